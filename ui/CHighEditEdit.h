#pragma once
// A one-line number field of the editor widgets. While active it takes the period, the
// digits and the letters (always as capitals) from the keyboard, up to 32 characters;
// Backspace or Delete takes the last one off. Enter, or a press elsewhere, commits: the text
// is read as a number, shown again with three decimals and passed along the linked chain.

#include "ui/CHighEdit.h"

class CHighEditEdit : public CHighEdit {
public:
    // Keys are taken only while the text is shorter than this.
    static constexpr int kMaxLength = 32;

    CHighEditEdit() = default;
    ~CHighEditEdit() override = default;

    // The frame, a white highlight while active, and the text with a blinking "|" after it.
    void Render() override;
    // The keyboard entry, only while active.
    void Update(float dt) override;
    // Commits the value ("%0.03f"; a text that reads as no number gives 0.000), passes it
    // along the linked chain and clears `active`.
    void Deactivate() override;

    // The text as drawn now: the caret bar follows it while active, every other half second
    // of the game clock.
    CString GetShownText() const;
};
