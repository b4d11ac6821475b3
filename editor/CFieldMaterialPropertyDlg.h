#pragma once
// One field material: its name, slip angle and grip, its actions (listed with their effect
// counts) and, for the action selected, its effect lines.
//
// Action operations change the material at once, and always the action at the row's index
// (two actions may share a name). The effect list holds text lines only: they become the
// action's effects through Apply, OK, or choosing another action, each of which rebuilds the
// action shown from them once they were edited. All of it happens on the dialog's own copy:
// the caller copies the material into m_material and copies it out on IDOK, so Cancel drops
// every edit.

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/mfc/CString.h"
#include "world/CFieldMaterial.h"

class CFieldMaterialPropertyDlg : public CDialog {
public:
    enum { IDD = 283 };
    static constexpr int IDC_NAME = 2183;
    static constexpr int IDC_ACTIONS = 2184;
    static constexpr int IDC_EFFECTS = 2185;
    static constexpr int IDC_ADD_ACTION = 2186;
    static constexpr int IDC_DUPLICATE_ACTION = 2187;
    static constexpr int IDC_EDIT_ACTION = 2188;
    static constexpr int IDC_ACTION_UP = 2189;
    static constexpr int IDC_ACTION_DOWN = 2190;
    static constexpr int IDC_REMOVE_ACTION = 2191;
    static constexpr int IDC_ADD_EFFECT = 2192;
    static constexpr int IDC_DUPLICATE_EFFECT = 2193;
    static constexpr int IDC_EDIT_EFFECT = 2194;
    static constexpr int IDC_EFFECT_UP = 2195;
    static constexpr int IDC_EFFECT_DOWN = 2196;
    static constexpr int IDC_REMOVE_EFFECT = 2197;
    static constexpr int IDC_SLIP = 2198;
    static constexpr int IDC_GRIP = 2199;
    static constexpr int IDC_APPLY = 2200;

    explicit CFieldMaterialPropertyDlg(CWnd* parent = nullptr);

    CFieldMaterial m_material;

    // The action row whose effects the effect list shows; -1 for none.
    static int s_currentAction;
    // The text of the effect row last selected.
    static CString s_currentEffectText;

protected:
    const CDialogTemplate* GetTemplate() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnActionChanged(NMHDR* header, LRESULT* result);
    void OnActionDblClk(NMHDR*, LRESULT*) { OnEditAction(); }
    void OnAddAction();
    void OnDuplicateAction();
    void OnEditAction();
    void OnActionUp();
    void OnActionDown();
    void OnRemoveAction();
    void OnApply();

    void OnEffectChanged(NMHDR* header, LRESULT* result);
    void OnEffectDblClk(NMHDR*, LRESULT*) { OnEditEffect(); }
    void OnAddEffect();
    void OnDuplicateEffect();
    void OnEditEffect();
    void OnEffectUp();
    void OnEffectDown();
    void OnRemoveEffect();

    // Replaces the effect rows by the text lines of action `index`'s effects.
    void ShowActionEffects(int index);
    // Rebuilds action `s`'s effects from the effect rows (nothing when there is no action `s`).
    void ApplyEffects(int s);
    // The rows shown, when edited since they were shown or applied, become their action's
    // effects: called before the rows are replaced or their action is read.
    void KeepEditedEffects();

    CListCtrl m_actionList;
    CListCtrl m_effectList;
    CString m_name;
    float m_grip = 0.0f;
    float m_slip = 0.0f;
    // The effect rows differ from the effects of the action shown.
    bool m_effectsEdited = false;

private:
    int SelectedAction() const;
    int SelectedEffect() const;
    void InsertActionRow(int row, const CString& name, int effectCount);
};
