/*
 * Stores script variables as text in one sorted map and turns them into floats and booleans when
 * asked. GetState and ExpandVariables call each other: a key is expanded first, and a name found
 * between percent signs goes back to GetState, whose own expansion finds no further percent sign
 * and so ends the recursion. SetState and RemoveState take the key unexpanded and offer it to
 * ForEachInGroup before they touch a single entry. The typed setters format their value and go
 * through SetState, so group keys work for them too.
 */
#include "engine/CStateManager.h"

#include "core/CDoubleVector.h"
#include "core/DataLine.h"
#include "engine/CGeneral.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStdioFile.h"

#include <cstring>

namespace {

std::string ToStd(const CString& text)
{
    const std::string_view view = text.View();
    return std::string(view.data(), view.size());
}

// The first "(" of a key, or -1.
int FirstParen(const std::string& key)
{
    const size_t at = key.find('(');
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

bool HasLineBreakOrQuote(const std::string& text)
{
    return text.find_first_of("\"\r\n") != std::string::npos;
}

}  // namespace

BOOL CStateManager::IsSystemKey(const char* key)
{
    return key && std::strlen(key) > 2 && key[0] == '_' && key[1] == '_';
}

// Matches by bracket position alone: "Door(*)" gives group 4, so "Door(1)" and "Gate(x)" are both
// acted on. A "(*)" at position 0 makes no group key. TRUE is answered even when nothing matched,
// which stops the caller from creating an entry.
template <class Action>
BOOL CStateManager::ForEachInGroup(const CString& key, Action action)
{
    const int group = key.Find("(*)");
    if (group <= 0)
        return FALSE;
    for (auto it = m_states.begin(); it != m_states.end();) {
        // The successor is taken first because RemoveState's action erases the entry, which
        // invalidates that iterator but no other in a map.
        auto next = std::next(it);
        if (FirstParen(it->first) == group)
            action(it);
        it = next;
    }
    return TRUE;
}

CString CStateManager::GetState(const char* key) const
{
    const CString expanded = ExpandVariables(key);
    const auto found = m_states.find(ToStd(expanded));
    if (found != m_states.end())
        return CString(found->second);
    return expanded;
}

float CStateManager::GetFloat(const char* key) const
{
    const CString text = GetState(key);
    if (text.IsEmpty())
        return 0.0f;
    // One other character makes the result 0, so "1e3" or "+5" is not parsed in part.
    for (char ch : text.View()) {
        if (!(ch >= '0' && ch <= '9') && ch != '-' && ch != '.')
            return 0.0f;
    }
    return ParseFloat(text);
}

BOOL CStateManager::GetBool(const char* key) const
{
    return ParseBool(GetState(key));
}

BOOL CStateManager::HasState(const char* key) const
{
    return m_states.count(key ? std::string(key) : std::string()) ? TRUE : FALSE;
}

void CStateManager::SetState(const char* key, const char* value)
{
    const CString keyText(key);
    const std::string valueText = value ? value : "";
    if (ForEachInGroup(keyText, [&](auto it) { it->second = valueText; }))
        return;
    m_states[ToStd(keyText)] = valueText;
}

void CStateManager::SetFloat(const char* key, float value)
{
    SetState(key, FormatFloat(value));
}

void CStateManager::SetVector(const char* key, const CDoubleVector& v)
{
    // Key "pos" gives "pos(x)", "pos(y)" and "pos(z)", which a later "pos(*)" reaches as a group.
    CString name;
    name.Format("%s(x)", key);
    SetFloat(name, static_cast<float>(v.x));
    name.Format("%s(y)", key);
    SetFloat(name, static_cast<float>(v.y));
    name.Format("%s(z)", key);
    SetFloat(name, static_cast<float>(v.z));
}

void CStateManager::SetBool(const char* key, BOOL value)
{
    SetState(key, FormatBool(value));
}

void CStateManager::RemoveState(const char* key)
{
    const CString keyText(key);
    if (ForEachInGroup(keyText, [&](auto it) { m_states.erase(it); }))
        return;
    m_states.erase(ToStd(keyText));
}

void CStateManager::RemoveAll()
{
    m_states.clear();
}

CString CStateManager::ExpandVariables(const char* text) const
{
    const CString source(text);
    CString result;
    int pos = 0;
    for (;;) {
        const int open = source.Find('%', pos);
        if (open < 0) {
            result += source.Mid(pos);
            break;
        }
        result += source.Mid(pos, open - pos);
        // For "a%b%c" open is 1 and close is 3, so the name is "b" and the scan goes on at 4.
        const int close = source.Find('%', open + 1);
        if (close < 0)
            break;  // an unmatched "%" drops the rest
        // The name holds no "%", so looking it up cannot expand any further.
        result += GetState(source.Mid(open + 1, close - open - 1));
        pos = close + 1;
    }
    return result;
}

void CStateManager::WriteText(CStdioFile& file, BOOL system) const
{
    const bool wantSystem = system != FALSE;
    for (const auto& [key, value] : m_states) {
        if ((IsSystemKey(key.c_str()) != FALSE) != wantSystem)
            continue;
        if (!key.empty() && key[0] == '@')
            continue;
        // The line format has no escapes: a quote or line break inside a key or value
        // is written as it is and reads back differently. Say so rather than alter it.
        if (HasLineBreakOrQuote(key) || HasLineBreakOrQuote(value)) {
            CString warning;
            warning.Format("MissionState : quote or line break written as is : %s", key.c_str());
            CGeneral::GetInstance()->AddMessage(warning);
        }
        CString line;
        line.Format("<MissionState>, %s, %s\n", QuoteString(CString(key)).GetString(),
                    QuoteString(CString(value)).GetString());
        file.WriteString(line);
    }
}

BOOL CStateManager::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_states.size());
        for (const auto& [key, value] : m_states)
            ar << CString(key) << CString(value);
        return !ar.IsFailed();
    }

    // Read into a new map: a short or corrupt archive leaves the store as it was.
    int32_t count = 0;
    ar >> count;
    std::map<std::string, std::string> loaded;
    // A count of 10 needs at least 20 bytes left; testing this first keeps a corrupt count from
    // driving a long loop.
    if (count > 0 && static_cast<uint64_t>(count) > ar.GetBytesLeft() / 2)
        return FALSE;   // each entry needs two length bytes at least
    for (int32_t i = 0; i < count && !ar.IsFailed(); ++i) {
        CString key;
        CString value;
        ar >> key >> value;
        loaded[ToStd(key)] = ToStd(value);
    }
    if (ar.IsFailed())
        return FALSE;
    // Replaced only after the whole read succeeded; a key stored twice keeps its later value.
    m_states = std::move(loaded);
    return TRUE;
}
