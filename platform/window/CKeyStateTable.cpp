/*
 * Answers polled key queries from one entry per code, all guarded by a single mutex.
 * CSdlWindow::HandleEvent feeds KeyDown and KeyUp; Query reads an entry and uses up its latch. A
 * left or right code updates its generic entry under the same lock, so a reader sees both change
 * together.
 */
#include "platform/window/CKeyStateTable.h"

#include "platform/window/CKeyPressQueue.h"
#include "platform/window/WinWindow.h"

#include <bitset>

CKeyStateTable& CKeyStateTable::GetInstance()
{
    static CKeyStateTable table;
    return table;
}

int CKeyStateTable::GenericOf(int vk)
{
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return 0;
    }
}

void CKeyStateTable::UpdateGeneric(int generic)
{
    int left = 0;
    int right = 0;
    switch (generic) {
    case VK_SHIFT: left = VK_LSHIFT; right = VK_RSHIFT; break;
    case VK_CONTROL: left = VK_LCONTROL; right = VK_RCONTROL; break;
    case VK_MENU: left = VK_LMENU; right = VK_RMENU; break;
    default: return;
    }
    // With left Shift held back and right Shift newly pressed, VK_SHIFT reads as down; once the
    // right one is released, it is held back again.
    Entry& key = m_keys[generic];
    key.down = m_keys[left].down || m_keys[right].down;
    // Held back while a side held back is all that holds it.
    key.heldBack = key.down && (!m_keys[left].down || m_keys[left].heldBack) &&
                   (!m_keys[right].down || m_keys[right].heldBack);
}

void CKeyStateTable::KeyDown(int vk)
{
    vk &= 0xFF;
    if (vk == 0)
        return;
    std::bitset<256> held;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry& key = m_keys[vk];
        // A held-back key still counts as down here, so another press cannot lift the hold; that
        // takes KeyUp or ReleaseAll.
        if (key.down)
            return;
        key.down = true;
        key.latched = true;
        if (int generic = GenericOf(vk)) {
            m_keys[generic].latched = true;
            UpdateGeneric(generic);
        }
        // Copied after the new key is marked, so the set includes it and its generic code. The
        // copy lets Add run without m_mutex held.
        for (size_t i = 0; i < m_keys.size(); ++i)
            held[i] = m_keys[i].down && !m_keys[i].heldBack;
    }
    CKeyPressQueue::GetInstance().Add(vk, held);
}

void CKeyStateTable::KeyUp(int vk)
{
    vk &= 0xFF;
    if (vk == 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_keys[vk].down = false;
    m_keys[vk].heldBack = false;
    if (int generic = GenericOf(vk))
        UpdateGeneric(generic);
}

SHORT CKeyStateTable::Query(int vk)
{
    vk &= 0xFF;
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry& key = m_keys[vk];
    // The first query of a newly held key gives 0x8001, the next 0x8000; both are negative as a
    // SHORT.
    unsigned bits = (key.down && !key.heldBack ? 0x8000u : 0u) | (key.latched ? 0x0001u : 0u);
    key.latched = false;
    return static_cast<SHORT>(static_cast<USHORT>(bits));
}

void CKeyStateTable::ClearLatches()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Entry& key : m_keys)
            key.latched = false;
    }
    CKeyPressQueue::GetInstance().TakeAll();
}

void CKeyStateTable::HoldBackHeldKeys()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Generic entries are covered by the same pass, so VK_SHIFT is held back along with VK_LSHIFT
    // without UpdateGeneric.
    for (Entry& key : m_keys)
        key.heldBack = key.down;
}

void CKeyStateTable::ReleaseAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Entry& key : m_keys) {
        key.down = false;
        key.heldBack = false;
    }
}

void ClearKeyLatches()
{
    CKeyStateTable::GetInstance().ClearLatches();
}

void ForgetModalKeys()
{
    CKeyStateTable& keys = CKeyStateTable::GetInstance();
    keys.ClearLatches();
    keys.HoldBackHeldKeys();
}
