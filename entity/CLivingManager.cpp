/*
 * Keeps an ordered list of living types, filled from a text file and written back in the same
 * order. A load clears the old list and report, reads blocks until one fails, then closes the file
 * and goes through it a second time to report on its lines. Two results come out of that check:
 * message lines for the player, and a stored report that is set only when the file as a whole is
 * unusable. The list owns its entries, so pointers handed out by the lookups die when their entry
 * is removed or the list is reloaded.
 */
#include "entity/CLivingManager.h"

#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CGeneral.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingActionControl.h"
#include "entity/CLivingDefine.h"
#include "platform/mfc/CStdioFile.h"

#include <algorithm>
#include <utility>

// The shared list is built on the first call. The constructor stays public, so separate instances
// can hold copies.
CLivingManager* CLivingManager::GetInstance()
{
    static CLivingManager instance;
    return &instance;
}

CLivingManager::CLivingManager() = default;

CLivingManager::~CLivingManager() = default;

void CLivingManager::Load()
{
    // The current map folder's file first, then the root's, then "__common"'s.
    const CString path = ResolveRootDataPath(kFileName);
    if (path.IsEmpty()) {
        // Types of an earlier load must not survive into a stage that has no file.
        RemoveAll();
        m_fileReport.Empty();
        ReportFileNotFound(kFileName);
        return;
    }
    LoadFrom(path);
}

void CLivingManager::ReportFileNotFound(const char* name)
{
    // Without its types no living of the stage can be borne; the births name each type.
    CString line;
    line.Format("Living file not found : %s", name ? name : "");
    m_fileReport = line;
    CGeneral::GetInstance()->AddMessageOnce(line);
}

// Goes through the file line by line and matches each number against those the reader noted, so
// both must count lines alike.
void CLivingManager::CheckFile(const char* path, const char* name, const CDataFileReport& passedOver)
{
    CDataFileReport report("Living file", "Living line", name);
    report.SetEncoding(CheckFileEncoding(path));
    ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int number, const CString& line) {
        // Tested before the reader's own reason, so a line with control bytes gets this reason
        // even if the reader passed it over as well.
        if (CDataFileReport::HoldsControlBytes(line))
            report.AddUnusable(number, "bytes that are no text");
        else if (const char* reason = passedOver.FindUnusable(number))
            report.AddUnusable(number, reason);
        else
            report.AddUsable();
        return true;
    });
    std::vector<CString> lines;
    if (report.GetLineCount() == 0 && !report.IsUtf16()) {
        lines.push_back(CString("Living file is empty : ") + name);
    } else {
        lines = report.GetLines();
    }
    if (report.GetLineCount() == 0 || report.IsUtf16() || report.IsMostlyUnusable()) {
        m_fileReport = lines.front();
    } else if (const int cut = FindCutLastLine(path); cut > 0) {
        // Saved or copied only in part: the types of the cut half are missing, and the
        // stage names each one it asks for beside the file.
        CString line;
        line.Format("Living line not usable : %s line %d : cut short", name, cut);
        lines.push_back(line);
    }
    for (const CString& line : lines)
        CGeneral::GetInstance()->AddMessageOnce(line);
}

void CLivingManager::LoadFrom(const char* path)
{
    RemoveAll();
    // Must be emptied here, because CheckFile sets the report for a bad file and never clears it
    // for a good one.
    m_fileReport.Empty();
    m_fileName = kFileName;
    CStdioFile file;
    // A null or empty path leaves an empty list without any message, unlike a file that fails to
    // open.
    if (path == nullptr || path[0] == '\0') {
        return;
    }
    if (!file.Open(path, CFile::modeRead | CFile::typeText)) {
        ReportFileNotFound(GetPathFileName(path));
        return;
    }
    // Types follow one another to the end of the file; a type with an empty name is kept.
    // The lines passed over are noted with their numbers, for the file's check.
    CDataFileReport passedOver("Living file", "Living line", kFileName);
    for (;;) {
        auto define = std::make_unique<CLivingDefine>();
        // The define whose read fails is not added; its unique_ptr deletes it on leaving the loop.
        if (!define->Read(file, &passedOver)) {
            break;
        }
        // Appending at the end keeps file order. InsertAt takes over the released pointer.
        InsertAt(GetCount(), define.release());
    }
    file.Close();
    m_fileName = GetPathFileName(path);
    CheckFile(path, m_fileName, passedOver);
}

// Works in two passes, checking first and writing second. Opening with modeCreate empties an
// existing file, so every refusal has to come before it.
BOOL CLivingManager::Save(const char* path) const
{
    // Nothing is written unless every line reads back as written; the box names the entry.
    for (const auto& define : m_defines) {
        const CString living = "living " + define->GetName();
        if (!define->IsWritable()) {
            NoteRefusedRow(living);
            return FALSE;
        }
        for (int a = 0; a < define->GetActionCount(); ++a) {
            const CLivingAction* action = define->GetAction(a);
            if (action == nullptr) {
                continue;
            }
            // The box text grows with depth, for example "living Walker, action Idle, control
            // push".
            const CString actionRow = living + ", action " + action->GetName();
            if (!action->IsWritable()) {
                NoteRefusedRow(actionRow);
                return FALSE;
            }
            for (int c = 0; c < action->GetControlCount(); ++c) {
                const CLivingActionControl* control = action->GetControl(c);
                if (control && !control->IsWritable()) {
                    NoteRefusedRow(actionRow + ", control " + control->GetName());
                    return FALSE;
                }
            }
        }
    }
    CStdioFile file;
    if (path == nullptr || path[0] == '\0' ||
        !file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText)) {
        return FALSE;
    }
    for (const auto& define : m_defines) {
        define->Write(file);
    }
    // A failing close makes the whole save answer FALSE.
    return file.Close();
}

void CLivingManager::CopyFrom(const CLivingManager& other)
{
    // Without this test, copying a list onto itself would clear the source before it is read.
    if (&other == this) {
        return;
    }
    RemoveAll();
    for (const auto& define : other.m_defines) {
        // Clones keep the two lists independent: editing or deleting a type in one leaves the
        // other alone. The file name and report are not copied.
        m_defines.emplace_back(define->Clone());
    }
}

CLivingDefine* CLivingManager::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_defines[static_cast<size_t>(index)].get();
}

CLivingDefine* CLivingManager::FindByName(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    // With duplicate names the earliest entry hides the later ones, so list order matters.
    for (const auto& define : m_defines) {
        if (define->GetName() == name) {
            return define.get();
        }
    }
    return nullptr;
}

void CLivingManager::InsertAt(int index, CLivingDefine* define)
{
    if (define == nullptr) {
        return;
    }
    // Past the end appends: a gap would hold no type.
    const int at = std::clamp(index, 0, GetCount());
    // With three types, index 7 becomes 3 and appends, while -2 becomes 0 and inserts in front.
    m_defines.insert(m_defines.begin() + at, std::unique_ptr<CLivingDefine>(define));
}

void CLivingManager::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount()) {
        return;
    }
    m_defines.erase(m_defines.begin() + index);
}

BOOL CLivingManager::Swap(int first, int second)
{
    if (first < 0 || first >= GetCount() || second < 0 || second >= GetCount()) {
        return FALSE;
    }
    // Only the owning pointers trade places, so a CLivingDefine pointer held elsewhere stays
    // valid.
    std::swap(m_defines[static_cast<size_t>(first)], m_defines[static_cast<size_t>(second)]);
    return TRUE;
}

void CLivingManager::RemoveAll()
{
    m_defines.clear();
}
