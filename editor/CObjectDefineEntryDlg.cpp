/*
 * Keeps two parallel lists in step: the definitions in m_defines and the base dialog's
 * m_entryNames, where index i means the same entry in both. Setup rebuilds the names from the
 * definitions, and the handlers for insert, remove, edit, duplicate and swap change both lists
 * together. The registry is read while the dialog works but written only by CopyDefinesTo, so
 * leaving out that call discards the edits. CopyDefinesFrom also records its table in m_table,
 * which later decides what the user counts for Remove and rename cover.
 */
#include "editor/CObjectDefineEntryDlg.h"

#include "editor/CNameUsers.h"
#include "editor/CObjectDefinePropertyDlg.h"
#include "platform/win32/MessageBox.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <utility>

namespace {

std::unique_ptr<CObjPartsDefine> CopyOf(const CObjPartsDefine& define)
{
    auto copy = std::make_unique<CObjPartsDefine>();
    copy->CopyFrom(define);
    return copy;
}

CString NameOf(CObjectDefinePropertyDlg& dlg)
{
    return dlg.m_name;
}

}  // namespace

CObjectDefineEntryDlg::CObjectDefineEntryDlg(CWnd* parent) : CCommonEntryDlg(parent) {}

// Defaulted here because destroying the unique_ptr elements of m_defines needs the full
// CObjPartsDefine, which the header only forward-declares.
CObjectDefineEntryDlg::~CObjectDefineEntryDlg() = default;

void CObjectDefineEntryDlg::CopyDefinesFrom(const CObjPartsManager& registry, DefineTable table)
{
    m_defines.clear();
    m_table = table;
    const bool scenario = table == DefineTable::Scenario;
    const int count = scenario ? registry.GetScenarioDefineCount() : registry.GetStageDefineCount();
    for (int i = 0; i < count; ++i) {
        const CObjPartsDefine* define = scenario ? registry.GetScenarioDefineAt(i) : registry.GetStageDefineAt(i);
        // A null slot stays null, so that working copy indexes match those of the table.
        m_defines.push_back(define ? CopyOf(*define) : nullptr);
    }
}

void CObjectDefineEntryDlg::CopyDefinesTo(CObjPartsManager& registry, DefineTable table) const
{
    const bool scenario = table == DefineTable::Scenario;
    // The table is emptied before it is refilled, so no pointer to one of its old definitions may
    // be held across this call.
    if (scenario)
        registry.RemoveScenarioDefines();
    else
        registry.RemoveStageDefines();
    for (const auto& define : m_defines) {
        // A gap left in the list has nothing to copy; the registry holds no empty slots.
        if (!define)
            continue;
        if (scenario)
            registry.AddScenarioDefine(CopyOf(*define));
        else
            registry.AddStageDefine(CopyOf(*define));
    }
}

CObjPartsDefine* CObjectDefineEntryDlg::DefineAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_defines.size()))
        return nullptr;
    return m_defines[index].get();
}

// Passing -1 leaves nothing out, as no index matches it. The pointers are borrowed and hold only
// until the working copy or the registry changes.
std::vector<const CObjPartsDefine*> CObjectDefineEntryDlg::DefinesBeside(int removed) const
{
    std::vector<const CObjPartsDefine*> defines;
    for (int i = 0; i < static_cast<int>(m_defines.size()); ++i) {
        if (i != removed && m_defines[i])
            defines.push_back(m_defines[i].get());
    }
    if (!m_table)
        return defines;
    // The working copy stands in for one table only, so the other is read from the live registry:
    // with m_table Scenario, the stage's definitions are appended.
    const CObjPartsManager* registry = CObjPartsManager::GetInstance();
    const bool otherIsStage = *m_table == DefineTable::Scenario;
    const int count = otherIsStage ? registry->GetStageDefineCount() : registry->GetScenarioDefineCount();
    for (int i = 0; i < count; ++i)
        defines.push_back(otherIsStage ? registry->GetStageDefineAt(i) : registry->GetScenarioDefineAt(i));
    return defines;
}

CNameUsers::DefineTable CObjectDefineEntryDlg::UsersTable() const
{
    // An empty m_table compares unequal to Scenario and so gives Stage. The two enums list their
    // enumerators in opposite order, so a plain cast would swap the tables.
    return m_table == DefineTable::Scenario ? CNameUsers::DefineTable::Scenario : CNameUsers::DefineTable::Stage;
}

void CObjectDefineEntryDlg::InsertDefine(int index, std::unique_ptr<CObjPartsDefine> define)
{
    // Read before the move below, which leaves define null.
    const CString name = define->GetName();
    if (index < 0)
        index = 0;
    // With 2 entries and index 5 the list first grows to 5, with nulls at 2 to 4, so that begin()
    // + 5 is a valid position. At index 2 the resize changes nothing.
    if (index >= static_cast<int>(m_defines.size()))
        m_defines.resize(index);
    m_defines.insert(m_defines.begin() + index, std::move(define));
    InsertEntryName(index, name);
}

void CObjectDefineEntryDlg::Setup()
{
    SetWindowText("ObjectDefine Entry");
    m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    m_entryNames.RemoveAll();
    for (const auto& define : m_defines)
        m_entryNames.Add(define ? define->GetName() : CString("(broken data)"));
}

void CObjectDefineEntryDlg::OnInsertEntry(int index)
{
    CObjectDefinePropertyDlg dlg;
    dlg.m_name = "(new Define)";
    if (!RunForFreeName(dlg, m_entryNames, -1, NameOf))
        return;
    auto define = std::make_unique<CObjPartsDefine>();
    dlg.StoreToDefine(*define);
    InsertDefine(index, std::move(define));
}

void CObjectDefineEntryDlg::OnRemoveEntry(int index)
{
    // Tests the range instead of calling DefineAt, so that a null entry can be removed too.
    if (index < 0 || index >= static_cast<int>(m_defines.size()))
        return;
    const CString name = m_entryNames[index];
    if (!ConfirmRemove("Define Remove?", name, CNameUsers::OfDefine(name, DefinesBeside(index), UsersTable())))
        return;
    m_defines.erase(m_defines.begin() + index);
    RemoveEntryName(index);
}

void CObjectDefineEntryDlg::OnEditEntry(int index)
{
    CObjPartsDefine* define = DefineAt(index);
    if (!define)
        return;
    CObjectDefinePropertyDlg dlg;
    dlg.LoadFromDefine(*define);
    if (!RunForFreeName(dlg, m_entryNames, index, NameOf))
        return;
    // A used name is renamed only when the user agrees; what uses it is not rewritten. The
    // definition's own function lines stay with it and keep the old name too.
    const CString name = m_entryNames[index];
    if (!ConfirmRename(name, NameOf(dlg), CNameUsers::OfDefine(name, DefinesBeside(-1), UsersTable())))
        dlg.m_name = name;
    // When the rename is declined only the name was put back, so the other edits are still stored.
    dlg.StoreToDefine(*define);
    SetEntryName(index, define->GetName());
}

void CObjectDefineEntryDlg::OnDuplicateEntry(int index)
{
    const CObjPartsDefine* define = DefineAt(index);
    if (!define)
        return;
    auto copy = CopyOf(*define);
    copy->SetName(FreeCopyName(m_entryNames, define->GetName()));
    // The copy takes the original's index: duplicating entry 2 puts the copy at 2 and moves the
    // original to 3.
    InsertDefine(index, std::move(copy));
}

void CObjectDefineEntryDlg::OnSwapEntries(int a, int b)
{
    const int count = static_cast<int>(m_defines.size());
    if (a < 0 || b < 0 || a >= count || b >= count)
        return;
    std::swap(m_defines[a], m_defines[b]);
    SwapEntryNames(a, b);
}
