/*
 * Edits a list of field materials through row handlers that change m_materials and m_entryNames
 * together, so that index i means the same material in both. Insert, edit and duplicate prepare a
 * separate CFieldMaterial first and copy it into m_materials once its name is settled, so a
 * cancelled dialog changes nothing.
 */
#include "editor/CFieldMaterialEntryDlg.h"

#include "editor/CFieldMaterialPropertyDlg.h"
#include "editor/CNameUsers.h"
#include "platform/win32/MessageBox.h"
#include "world/CFieldMaterial.h"

#include <algorithm>

namespace {

CString NameOf(CFieldMaterialPropertyDlg& dlg)
{
    return dlg.m_material.GetName();
}

}  // namespace

CFieldMaterialEntryDlg::CFieldMaterialEntryDlg(CWnd* parent) : CCommonEntryDlg(parent) {}

void CFieldMaterialEntryDlg::Setup()
{
    SetWindowText("FieldMaterial Entry");
    m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    for (int i = 0; i < m_materials.GetCount(); ++i)
        m_entryNames.Add(m_materials.GetItemByIndex(static_cast<WORD>(i))->GetName());
}

int CFieldMaterialEntryDlg::InsertCopy(int index, const CFieldMaterial& material)
{
    // The manager appends only: the new material is appended and moved up to its place.
    const int at = std::clamp(index, 0, m_materials.GetCount());
    m_materials.AddMaterial("")->CopyFrom(material);
    // With three materials and index 1, the copy is appended at 3, then swapped with 2 and with 1;
    // the others keep their order. A negative index has become 0 above.
    for (int i = m_materials.GetCount() - 1; i > at; --i)
        m_materials.SwapMaterials(i - 1, i);
    return at;
}

void CFieldMaterialEntryDlg::OnInsertEntry(int index)
{
    CFieldMaterialPropertyDlg dlg(this);
    dlg.m_material.SetName("(new FieldMaterial)");
    if (!RunForFreeName(dlg, m_entryNames, -1, NameOf))
        return;
    const int at = InsertCopy(index, dlg.m_material);
    // InsertCopy may have clamped the index, so the name goes to the place it answered.
    InsertEntryName(at, dlg.m_material.GetName());
}

void CFieldMaterialEntryDlg::OnRemoveEntry(int index)
{
    if (index < 0 || index >= m_materials.GetCount())
        return;
    const CString name = m_entryNames[index];
    if (!ConfirmRemove("FieldMaterial Remove?", name, CNameUsers::OfFieldMaterial(name)))
        return;
    m_materials.RemoveMaterial(index);
    RemoveEntryName(index);
}

void CFieldMaterialEntryDlg::OnEditEntry(int index)
{
    if (index < 0 || index >= m_materials.GetCount())
        return;
    CFieldMaterial* material = m_materials.GetItemByIndex(static_cast<WORD>(index));
    CFieldMaterialPropertyDlg dlg(this);
    dlg.m_material.CopyFrom(*material);
    if (!RunForFreeName(dlg, m_entryNames, index, NameOf))
        return;
    // A used name is renamed only when the user agrees; what uses it is not rewritten.
    const CString name = m_entryNames[index];
    // Declining the rename puts back the old name only; the other edits are still copied below.
    if (!ConfirmRename(name, NameOf(dlg), CNameUsers::OfFieldMaterial(name)))
        dlg.m_material.SetName(name);
    material->CopyFrom(dlg.m_material);
    SetEntryName(index, material->GetName());
}

void CFieldMaterialEntryDlg::OnDuplicateEntry(int index)
{
    if (index < 0 || index >= m_materials.GetCount())
        return;
    CFieldMaterial copy;
    copy.CopyFrom(*m_materials.GetItemByIndex(static_cast<WORD>(index)));
    copy.SetName(FreeCopyName(m_entryNames, copy.GetName()));
    // The copy goes in front of the material it copies.
    InsertCopy(index, copy);
    InsertEntryName(index, copy.GetName());
}

void CFieldMaterialEntryDlg::OnSwapEntries(int a, int b)
{
    // The names follow only a swap that the manager reports as done, which keeps both lists in
    // step.
    if (m_materials.SwapMaterials(a, b))
        SwapEntryNames(a, b);
}
