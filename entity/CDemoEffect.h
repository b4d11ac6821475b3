#pragma once
// One demo effect script running on a living beside its action: lines run each frame until
// one waits ("TimeWait"). Its lines add effect records and attack spheres to the living's
// action runner, tint the living, play sounds, change the screen's illumination, spread to
// nearby livings and run mission and living events.
//
// Run safety: one Update takes at most CMission::MaxEventSteps lines (repeats included);
// past it the script stops for the frame with a message line naming its file and carries
// on from the same line next frame.

#include "core/CDoubleVector.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

class CArchive;
class CEntity;

class CDemoEffect {
public:
    CDemoEffect() = default;
    virtual ~CDemoEffect() = default;
    CDemoEffect(const CDemoEffect&) = delete;
    CDemoEffect& operator=(const CDemoEffect&) = delete;

    // Reads the script file found by name as an animation file, else as an effect file.
    // Starts over with one run; FALSE when no file opens (the script then has no lines).
    BOOL Load(const char* name);
    // Runs lines until one waits: TRUE when the script waits, FALSE when it is finished or
    // still inside an earlier wait (no line runs in a frame that counts a wait down).
    BOOL Update(float dt);
    // Runs one line: 1 to go on, 0 to wait.
    int ExecuteLine(const char* line);
    // The next line is the one after the line ":label:" (past the end when there is none).
    void JumpToLabel(const char* label);
    void SetEmissive(float r, float g, float b, float a);
    void ResetEmissive();
    // Starts the file on every living around the owner but those of the owner's name: the
    // centre is the offset in owner widths, turned into the owner's frame; the radius is
    // scale widths.
    void ReflectDemoEffect(const CDoubleVector& offset, float scale, const char* fileName);
    // Everything but the owner, which becomes the given one.
    void CopyFrom(CEntity* owner, const CDemoEffect& other);
    // Name, lines, program counter (u16), repeat count, wait flag and wait left (float
    // bits, u32). The emissive colour is not kept. A short load answers FALSE.
    BOOL Serialize(CArchive& ar);

    const CString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    CEntity* GetOwner() const { return m_pOwner; }
    void SetOwner(CEntity* owner) { m_pOwner = owner; }
    const CStringArray& GetLines() const { return m_lines; }
    int GetLineCount() const { return static_cast<int>(m_lines.GetSize()); }
    WORD GetProgramCounter() const { return m_wProgramCounter; }
    // The script is done with its lines (its repeats used up, or its last line a wait).
    BOOL IsAtEnd() const { return m_wProgramCounter >= m_lines.GetSize(); }
    int GetRepeatCount() const { return m_nRepeatCount; }
    // One more run after the current one ends (started again while running).
    void AddRepeat() { ++m_nRepeatCount; }
    BOOL IsWaiting() const { return m_bWait; }
    float GetWaitLeft() const { return m_fWaitLeft; }
    BOOL IsEmissive() const { return m_bEmissive; }
    // r, g, b, a.
    const float* GetEmissive() const { return m_fEmissive; }

private:
    // The verbs that go to the owner's action runner (effect records and attack spheres);
    // FALSE when the line is none of them.
    BOOL ExecuteRunnerLine(const CStringArray& fields);

    CString m_strName;
    CStringArray m_lines;
    WORD m_wProgramCounter = 0;
    int m_nRepeatCount = 1;
    BOOL m_bWait = FALSE;
    float m_fWaitLeft = 0.0f;
    BOOL m_bEmissive = FALSE;
    float m_fEmissive[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    CEntity* m_pOwner = nullptr;

    // Run safety (not saved): the budget message is given once per script.
    bool m_bBudgetReported = false;
};
