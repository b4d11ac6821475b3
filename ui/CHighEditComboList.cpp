/*
 * Builds three named children and keeps the list's visibility in step with the toggle. A press
 * first runs through the composite's dispatch, which may flip "Down", and only then is the
 * visibility refreshed. A pick is noticed later, in Update, through the list's focus.
 */
#include "ui/CHighEditComboList.h"

#include "ui/CHighEditButton.h"
#include "ui/CHighEditListBox.h"
#include "ui/CHighEditManager.h"

namespace {

// Used for widths and heights alike: a combo 0.3 wide and 0.25 high gets an "Edit" 0.25 wide and a
// list 0.2 high.
const float kColumn = 0.05f;

} // namespace

CHighEditListBox* CHighEditComboList::GetListBox() const
{
    return dynamic_cast<CHighEditListBox*>(children->FindByName("List"));
}

void CHighEditComboList::CreateChildren()
{
    // SetRect runs this again, so the old children must go first; the new ones start without text
    // and with the list closed.
    children->RemoveAll();
    CHighEdit* edit = new CHighEditButton;
    edit->SetRect(x, y, width - kColumn, kColumn);
    edit->SetName("Edit");
    edit->SetEnabled(0);
    children->Add(edit);
    CHighEdit* down = new CHighEditButton;
    down->SetRect(x + width - kColumn, y, kColumn, kColumn);
    down->SetName("Down");
    down->SetToggle(1);
    children->Add(down);
    CHighEdit* list = new CHighEditListBox;
    list->SetRect(x, y + kColumn, width, height - kColumn);
    list->SetName("List");
    children->Add(list);
    UpdateVisibility();
}

void CHighEditComboList::UpdateVisibility()
{
    CHighEdit* edit = children->FindByName("Edit");
    CHighEdit* down = children->FindByName("Down");
    CHighEdit* list = children->FindByName("List");
    if (!edit || !down || !list)
        return;
    edit->SetVisible(1);
    down->SetVisible(1);
    list->SetVisible(down->IsDown() ? 1 : 0);
}

int CHighEditComboList::OnLButtonDown(float px, float py)
{
    CHighEdit* edit = children->FindByName("Edit");
    CHighEdit* down = children->FindByName("Down");
    CHighEdit* list = children->FindByName("List");
    if (!edit || !down || !list)
        return 0;
    const int answer = CHighEditComposite::OnLButtonDown(px, py);
    if (!answer)
        down->SetDown(0);
    UpdateVisibility();
    return answer;
}

void CHighEditComboList::Update(float /*dt*/)
{
    CHighEdit* edit = children->FindByName("Edit");
    CHighEdit* down = children->FindByName("Down");
    CHighEdit* list = children->FindByName("List");
    if (!edit || !down || !list)
        return;
    if (list->HasFocus()) {
        edit->SetText(list->GetText());
        down->SetDown(0);
        // Focus is the signal of a pick; left set, it would close the list again at every update.
        list->KillFocus();
        UpdateVisibility();
    }
}

void CHighEditComboList::KillFocus()
{
    if (CHighEdit* list = children->FindByName("List"))
        list->KillFocus();
    focus = 0;
}
