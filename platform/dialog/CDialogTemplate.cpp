/*
 * Builds dialog descriptions through chained calls and keeps them in one map by resource id,
 * guarded by a mutex. Register() stores a copy, and Find() hands out a pointer into the map.
 */
#include "platform/dialog/CDialogTemplate.h"

#include <map>
#include <mutex>

namespace {

std::mutex g_mutex;

std::map<UINT, CDialogTemplate>& Registry()
{
    // Created on first use, so templates can be registered while other static objects are still
    // being constructed.
    static std::map<UINT, CDialogTemplate> registry;
    return registry;
}

}  // namespace

CDialogTemplate::CDialogTemplate(const char* caption, int width, int height)
    : caption(caption ? caption : ""), width(width), height(height)
{
}

CDialogTemplate& CDialogTemplate::SetResizable(bool on)
{
    resizable = on;
    return *this;
}

CDialogTemplate& CDialogTemplate::Add(DialogControlKind kind, int id, const char* text, int x, int y, int w,
                                      int h, DWORD style)
{
    Control c;
    c.kind = kind;
    c.id = id;
    c.text = text ? text : "";
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.style = style;
    controls.push_back(std::move(c));
    return *this;
}

CDialogTemplate& CDialogTemplate::WithEntries(std::vector<std::string> entries)
{
    // Replaces the entries of the last control added; with no control yet, the call changes
    // nothing.
    if (!controls.empty())
        controls.back().entries = std::move(entries);
    return *this;
}

void CDialogTemplate::Register(UINT id, const CDialogTemplate& dialogTemplate)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Assigns into an existing entry, so a pointer found earlier then shows the new template.
    Registry()[id] = dialogTemplate;
}

const CDialogTemplate* CDialogTemplate::Find(UINT id)
{
    // Entries are never removed, so the pointer stays valid after the lock.
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Registry().find(id);
    return it == Registry().end() ? nullptr : &it->second;
}
