#pragma once
// The window's key presses in the order they came, each with the keys held at that moment, for
// the readers that must see every press however short the tap and however late the frame (the
// developer console's typing, the map editor's shortcuts). GetAsyncKeyState keeps one latch per
// key and answers "down now", so a key pressed and released between two frames is no hit there,
// and two keys hit in one frame lose their order. Fed by the key state table; safe to use from
// any thread.
//
// Each reader keeps its own cursor. A press can also be taken: a taken press is read by no one
// afterwards (the console takes what is typed in it; a modal loop takes what was pressed before
// it ended).

#include "platform/window/TKeyPress.h"

#include <bitset>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class CKeyPressQueue {
public:
    static CKeyPressQueue& GetInstance();

    // The key state table records a press (not a repeat) of `vk`.
    void Add(int vk, const std::bitset<256>& held);
    // The presses after `cursor` that are not taken, oldest first; `cursor` moves on to the
    // newest press made so far. A cursor of 0 reads every press still kept.
    std::vector<TKeyPress> ReadAfter(uint64_t& cursor);
    // The sequence of the newest press; 0 before the first. A reader that starts from it reads
    // only presses made after it started.
    uint64_t GetLast();
    // Every press up to `sequence` is taken.
    void TakeThrough(uint64_t sequence);
    // Every press made so far is taken.
    void TakeAll();
    bool IsTaken(uint64_t sequence);

private:
    // More than any reader lets pass between two of its reads; the oldest go first.
    static constexpr size_t kKept = 512;

    std::mutex m_mutex;
    std::deque<TKeyPress> m_presses;
    uint64_t m_last = 0;
    uint64_t m_takenThrough = 0;
};
