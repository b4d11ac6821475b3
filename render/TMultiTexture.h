#pragma once
// One animated texture of "texture.txt": a name that stands for one of its frame files,
// each shown for its own number of seconds, in file order and then from the start again.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <vector>

class TMultiTexture {
public:
    TMultiTexture() = default;
    // A new animated texture holding one frame.
    TMultiTexture(const char* name, const char* frameFile, float frameTime);

    // Appends a frame after the last one.
    void AddFrame(const char* frameFile, float frameTime);
    // Spends `seconds` in the current frame; at most one frame step per call.
    void Advance(float seconds);
    // The file of the frame shown, or "" when there is none.
    CString GetCurrentFile() const;

    CString m_strName;
    CStringArray m_frameFiles;
    std::vector<float> m_frameTimes;
    float m_fElapsed = 0.0f;
    WORD m_wCurrentFrame = 0;
};
