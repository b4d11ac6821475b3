#pragma once
// The loading progress screen: a picture over the whole back buffer and, once started, a
// progress bar near its bottom that turns from red to green. Drawn and presented at once,
// from the main thread (the splash) or from whichever loader thread runs.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class CFieldLoader {
public:
    static CFieldLoader* GetInstance();

    virtual ~CFieldLoader() = default;
    CFieldLoader(const CFieldLoader&) = delete;
    CFieldLoader& operator=(const CFieldLoader&) = delete;

    // Shows the bar from now on (nothing hides it again), at 0 of 100 steps, with `image`
    // as the picture; the picture is bound now so that it is loaded before a thread draws.
    void Start(const char* image);
    CString GetImageName() const { return m_strImageName; }

    // A new step count; the steps done restart at 0, the ratio stays.
    void SetTotal(int count);
    // One more step done (the count is not used); the ratio becomes done / total.
    void Step(int count);
    float GetRatio() const { return m_fRatio; }
    void SetRatio(float ratio) { m_fRatio = ratio; }
    BOOL IsActive() const { return m_bActive; }

    // Draws the bound picture and, when started, the bar; then presents. Answers 1.
    BOOL Draw();
    // How many presents Draw has made on `thread` (for the program's exit report: it shows
    // which thread drew the loading screen).
    int GetPresentCount(std::thread::id thread) const;

private:
    CFieldLoader() = default;

    CString m_strImageName;
    BOOL m_bActive = FALSE;
    float m_fRatio = 0.0f;
    int32_t m_nTotal = 0;
    int32_t m_nCurrent = 0;
    // Presents by thread; Draw runs on the main thread and on the loader threads.
    mutable std::mutex m_presentsLock;
    std::vector<std::pair<std::thread::id, int>> m_presents;
};
