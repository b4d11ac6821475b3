/*
 * Numbers key presses in order and keeps the newest kKept of them under one mutex; taking raises
 * one mark, m_takenThrough, that ReadAfter applies on top of each reader's cursor, so nothing is
 * removed.
 */
#include "platform/window/CKeyPressQueue.h"

#include <algorithm>

CKeyPressQueue& CKeyPressQueue::GetInstance()
{
    static CKeyPressQueue queue;
    return queue;
}

void CKeyPressQueue::Add(int vk, const std::bitset<256>& held)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TKeyPress press;
    press.sequence = ++m_last;
    // Keeps the code within the 256 bits of held.
    press.vk = vk & 0xFF;
    press.held = held;
    m_presses.push_back(press);
    while (m_presses.size() > kKept)
        m_presses.pop_front();
}

std::vector<TKeyPress> CKeyPressQueue::ReadAfter(uint64_t& cursor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const uint64_t after = std::max(cursor, m_takenThrough);
    std::vector<TKeyPress> presses;
    for (const TKeyPress& press : m_presses) {
        if (press.sequence > after)
            presses.push_back(press);
    }
    cursor = std::max(cursor, m_last);
    return presses;
}

uint64_t CKeyPressQueue::GetLast()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_last;
}

void CKeyPressQueue::TakeThrough(uint64_t sequence)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // min keeps presses not yet made from being taken in advance; max keeps the mark from moving
    // back.
    m_takenThrough = std::max(m_takenThrough, std::min(sequence, m_last));
}

void CKeyPressQueue::TakeAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_takenThrough = m_last;
}

bool CKeyPressQueue::IsTaken(uint64_t sequence)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return sequence <= m_takenThrough;
}
