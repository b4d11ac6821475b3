#include "editor/CLivingControlEventPropertyDlg.h"

#include "editor/CLivingActionListDlg.h"

namespace {

struct TargetType {
    const char* tag;
    const char* type;
    const std::vector<EventKeyword>& (*table)();
};

// The Target list in its order, with the type word and the keywords of each tag.
constexpr TargetType kTargets[] = {
    {"<Target>", "Target", &LivingTargetEventKeywords},
    {"<Owner>", "Owner", &LivingOwnerEventKeywords},
    {"<Move>", "Move", &LivingMoveEventKeywords},
    {"<MissionState>", "MissionState", &LivingMissionStateEventKeywords},
    {"<LivingState>", "LivingState", &LivingLivingStateEventKeywords},
    {"<Cheat>", "Cheat", &CheatEventKeywords},
    {"<Effect>", "Effect", &LivingEffectEventKeywords},
};

}  // namespace

CLivingControlEventPropertyDlg::CLivingControlEventPropertyDlg(CWnd* parent) : CKeywordTableDlg(parent) {}

void CLivingControlEventPropertyDlg::SetupTargets()
{
    SetWindowText("ControlEvent Property");
    m_targetCombo.ResetContent();
    for (const TargetType& t : kTargets)
        m_targetCombo.AddString(t.tag);
    if (!m_categoryIn.IsEmpty())
        m_target = m_categoryIn;
    TakeLineIn();
}

void CLivingControlEventPropertyDlg::TargetToType()
{
    m_type = "(unknown)";
    for (const TargetType& t : kTargets) {
        if (m_target == t.tag) {
            m_type = t.type;
            break;
        }
    }
    m_request.Empty();
}

const std::vector<EventKeyword>* CLivingControlEventPropertyDlg::CurrentTable() const
{
    for (const TargetType& t : kTargets) {
        if (m_type == t.type)
            return &t.table();
    }
    return nullptr;
}

void CLivingControlEventPropertyDlg::FillRequests()
{
    m_requestCombo.ResetContent();
    if (const std::vector<EventKeyword>* table = CurrentTable()) {
        for (const EventKeyword& keyword : *table) {
            if (keyword.offered)
                m_requestCombo.AddString(keyword.keyword);
        }
    }
}

void CLivingControlEventPropertyDlg::ParseLine()
{
    CStringArray fields;
    SplitLineIn(fields);
    ClearParams();
    if (const std::vector<EventKeyword>* table = CurrentTable())
        SetupFrom(*table, fields);
}

void CLivingControlEventPropertyDlg::BuildLine()
{
    const std::vector<EventKeyword>* table = CurrentTable();
    const EventKeyword* keyword = table ? FindKeyword(*table, m_request) : nullptr;
    // Anything else is kept by the base as it came: run-time-only keywords, unknown tags.
    if (keyword && keyword->written)
        m_resultLine = BuildArguments(*keyword);
}

void CLivingControlEventPropertyDlg::RefCustom(CString& text)
{
    text.Empty();
    CLivingActionListDlg dlg(this);
    dlg.m_pLivingDefine = m_pLivingDefine;
    dlg.SetTitleArgument("----");
    if (dlg.DoModal() == IDOK)
        text = dlg.GetPickedName();
}
