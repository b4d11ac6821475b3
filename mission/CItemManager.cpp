/*
 * Builds the item list from its data file, keeps the counts and runs an item's use action. The
 * first GetInstance call constructs the manager, and the constructor loads the file, so the list
 * is filled before a caller can ask for an item. The manager owns the items and deletes them at
 * each Load. Counts pass straight through to the shared state manager under the item's name, so a
 * reload does not touch them. UseItem tries the action text as a mission name first and as a file
 * second.
 */
#include "mission/CItemManager.h"

#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/MathUtil.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CEntity.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CItem.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"

#include <cmath>
#include <cstdint>

namespace {

// Group, name, piece, scale, texture, use action, label and description; the extra text
// after them is optional.
constexpr int kItemFields = 8;

// FALSE means only that this manager has no such mission, so the caller can try the next place.
// Reset leaves the enabled flag alone, hence the separate SetEnabled. On a mission that is
// running, Reset waits until the running step is over, while the flag is set at once.
BOOL RestartMission(CMissionManager* missions, const char* name)
{
    CMission* mission = missions->FindMission(name);
    if (mission == nullptr)
        return FALSE;
    mission->Reset();
    mission->SetEnabled(TRUE);
    return TRUE;
}

}  // namespace

CItemManager* CItemManager::GetInstance()
{
    static CItemManager instance;
    return &instance;
}

CItemManager::CItemManager()
{
    Load();
}

CItemManager::~CItemManager()
{
    DeleteAll();
}

// Pointers handed out earlier by FindItem or GetItem dangle after this, so no caller may hold one
// across a Load.
void CItemManager::DeleteAll()
{
    for (CItem* item : m_items)
        delete item;
    m_items.clear();
}

void CItemManager::Load()
{
    // Emptied before anything is read, so each early return below leaves an empty list and not the
    // old items.
    DeleteAll();
    m_fileReport.Empty();
    constexpr const char* kFileName = "item_define.txt";
    const CString path = ResolveRootDataPath(kFileName);
    CDataFileReport report("Item file", "Item line", kFileName);
    report.SetEncoding(CheckFileEncoding(path));
    // A UTF-16 file has a NUL in every other byte: named for what it is, not as unreadable.
    if (report.IsUtf16()) {
        m_fileReport = report.GetLines().front();
        AddMessageOnce("%s", m_fileReport);
        return;
    }
    std::vector<NumberedLine> lines;
    m_fileReport = ReadNamedDataLines("Item file", kFileName, path, lines);
    // A text here means the lines could not be had; on success it is empty, which also clears the
    // report for this load.
    if (!m_fileReport.IsEmpty()) {
        AddMessageOnce("%s", m_fileReport);
        return;
    }
    // Saved or copied only in part: the file ends inside its last line, and the items of the
    // cut half are missing.
    const int cut = FindCutLastLine(path);
    BOOL cutNamed = FALSE;
    for (const NumberedLine& line : lines) {
        auto* item = new CItem;
        const int fields = item->Parse(line.text);
        m_items.push_back(item);
        // Kept, as every line is, but it has no name: no menu, event or use can reach it.
        if (fields < kItemFields) {
            CString reason;
            reason.Format("%d fields, not %d", fields, kItemFields);
            // The cut explains the missing fields: a last line that ends after 3 fields is named
            // "cut short", not "3 fields, not 8". cutNamed then keeps the check at the end from
            // naming the same line twice.
            if (line.number == cut) {
                reason = "cut short";
                cutNamed = TRUE;
            }
            report.AddUnusable(line.number, reason);
        } else {
            report.AddUsable();
        }
    }
    const std::vector<CString> reports = report.GetLines();
    // Kept only when the file as a whole is of little use; a few bad lines give messages but leave
    // m_fileReport empty.
    if (report.IsMostlyUnusable())
        m_fileReport = reports.front();
    for (const CString& text : reports)
        AddMessageOnce("%s", text);
    // A cut line that still reads as an item, or a cut comment, is named all the same.
    if (cut > 0 && !cutNamed && !report.IsMostlyUnusable()) {
        CString text;
        text.Format("Item line not usable : %s line %d : cut short", kFileName, cut);
        AddMessageOnce("%s", text);
    }
}

CItem* CItemManager::FindItem(const char* name) const
{
    const CString wanted(name);
    for (CItem* item : m_items) {
        if (item->GetName() == wanted)
            return item;
    }
    return nullptr;
}

BOOL CItemManager::IsSystemItem(const char* name) const
{
    if (FindItem(name) == nullptr)
        return FALSE;
    return CStateManager::IsSystemKey(name);
}

CItem* CItemManager::GetItem(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return nullptr;
    return m_items[static_cast<size_t>(index)];
}

int CItemManager::GetCount(const char* itemName) const
{
    if (itemName == nullptr || *itemName == '\0')
        return 0;
    return TruncateToInt(CStateManager::GetInstance()->GetFloat(itemName));
}

void CItemManager::AddCount(const char* itemName, int count)
{
    if (itemName == nullptr || *itemName == '\0')
        return;
    CStateManager* states = CStateManager::GetInstance();
    // Adds to the stored float and not to GetCount's whole number, so a fraction survives: 1.5
    // plus 2 is stored as 3.5, and GetCount answers 3.
    states->SetFloat(itemName, states->GetFloat(itemName) + static_cast<float>(count));
}

void CItemManager::SubCount(const char* itemName, int count)
{
    if (itemName == nullptr || *itemName == '\0')
        return;
    CStateManager* states = CStateManager::GetInstance();
    float left = states->GetFloat(itemName) - static_cast<float>(count);
    // Taking 5 from 2 gives -3, which is stored as 0.
    if (left <= 0.0f)
        left = 0.0f;
    states->SetFloat(itemName, left);
}

void CItemManager::SetCount(const char* itemName, int count)
{
    if (itemName == nullptr || *itemName == '\0')
        return;
    CStateManager::GetInstance()->SetFloat(itemName, static_cast<float>(count));
}

void CItemManager::ResetCounts(BOOL all)
{
    for (CItem* item : m_items) {
        // Only defined items are walked, so a count kept under any other name stays even when all
        // is TRUE.
        if (!all && IsSystemItem(item->GetName()))
            continue;
        SetCount(item->GetName(), 0);
    }
}

BOOL CItemManager::UseItem(const char* itemName, const char* targetName)
{
    const CItem* item = FindItem(itemName);
    if (item == nullptr || item->GetAction().IsEmpty())
        return TRUE;
    const CString action = item->GetAction();

    if (RestartMission(CMissionManager::GetStageInstance(), action))
        return TRUE;
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    if (RestartMission(scenario, action))
        return TRUE;
    if (!ResolveDemoPath(action).IsEmpty()) {
        scenario->AddFileMission("@item", action);
        return TRUE;
    }

    // A name that fits both kinds of file runs as an animation. Both lookups come before the
    // target is sought, so an action that names nothing is reported even when the entity is
    // absent.
    const BOOL animation = !ResolveAnimationPath(action).IsEmpty();
    const BOOL effect = !animation && !ResolveEffectPath(action).IsEmpty();
    if (!animation && !effect) {
        CString report;
        report.Format("Item action not found : %s (%s)", action.GetString(), item->GetName().GetString());
        AddMessageOnce("%s", report);
        return FALSE;
    }
    CEntity* target = CEntityManager::GetInstance()->FindEntity(targetName);
    // The action runner is required for an effect too, though only an animation uses it.
    if (target == nullptr || !target->IsActive() || target->GetAction() == nullptr)
        return TRUE;
    if (animation) {
        CAction* runner = target->GetAction();
        runner->Stop();
        runner->LoadScript(action);
        runner->RunScript();
        return TRUE;
    }
    // An entity that is not a living has no demo effects to add to: nothing starts, and the answer
    // is still TRUE.
    if (auto* living = dynamic_cast<CEntityLiving*>(target))
        living->GetDemoEffects().Add(action);
    return TRUE;
}
