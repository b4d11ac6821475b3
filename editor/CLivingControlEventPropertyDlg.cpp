#include "editor/CLivingControlEventPropertyDlg.h"

#include "editor/CLivingActionListDlg.h"
#include "editor/PickName.h"

namespace {

// The Target list in its order, with the type word and the keywords of each tag.
constexpr EventTarget kTargets[] = {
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
    AddTargets();
    if (!m_categoryIn.IsEmpty())
        m_target = m_categoryIn;
    TakeLineIn();
}

std::span<const EventTarget> CLivingControlEventPropertyDlg::Targets() const
{
    return kTargets;
}

void CLivingControlEventPropertyDlg::ParseLine()
{
    CStringArray fields;
    SplitLineIn(fields);
    ClearSlots();
    if (const std::vector<EventKeyword>* table = CurrentTable())
        SetupFrom(*table, fields);
    ShowRawLine();
}

void CLivingControlEventPropertyDlg::BuildLine()
{
    const std::vector<EventKeyword>* table = CurrentTable();
    const EventKeyword* keyword = table ? FindKeyword(*table, m_request) : nullptr;
    // Anything else is the line as typed into its text, or kept by the base as it came.
    if (keyword && keyword->written)
        m_resultLine = BuildArguments(*keyword);
}

void CLivingControlEventPropertyDlg::RefCustom(CString& text)
{
    CLivingActionListDlg picker(this);
    picker.m_pLivingDefine = m_pLivingDefine;
    picker.SetTitleArgument("----");
    text = PickName(picker);
}
