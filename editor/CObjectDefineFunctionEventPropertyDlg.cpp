#include "editor/CObjectDefineFunctionEventPropertyDlg.h"

namespace {

// The Target list in its order, with the type word and the keywords of each tag.
constexpr EventTarget kTargets[] = {
    {"<Move>", "Move", &ObjectFunctionMoveKeywords},
    {"<Control>", "Control", &ObjectFunctionControlKeywords},
    {"<Living>", "Living", &ObjectFunctionLivingKeywords},
    {"<Mission>", "Mission", &ObjectFunctionMissionKeywords},
    {"<Sound>", "Sound", &ObjectFunctionSoundKeywords},
    {"<Visible>", "Visible", &ObjectFunctionVisibleKeywords},
};

constexpr const char* kFunctionKeyword = "[Function]";
constexpr const char* kFunctionTag = "<Function>";

}  // namespace

CString GetFunctionCategory(const CString& keyword)
{
    if (keyword == kFunctionKeyword)
        return kFunctionTag;
    for (const EventTarget& t : kTargets) {
        for (const EventKeyword& k : t.table()) {
            if (keyword == k.keyword)
                return t.tag;
        }
    }
    return CString();
}

CObjectDefineFunctionEventPropertyDlg::CObjectDefineFunctionEventPropertyDlg(CWnd* parent)
    : CKeywordTableDlg(parent)
{
}

void CObjectDefineFunctionEventPropertyDlg::SetupTargets()
{
    SetWindowText("ObjectDefineFunction Event Property");
    AddTargets();
    m_requestIn = m_request;
    if (!m_request.IsEmpty())
        m_target = GetFunctionCategory(m_request);
    // The request is the event's own, not taken from its parameter text.
    const CString request = m_request;
    TargetToType();
    FillRequests();
    m_request = request;
    ParseLine();
}

std::span<const EventTarget> CObjectDefineFunctionEventPropertyDlg::Targets() const
{
    return kTargets;
}

void CObjectDefineFunctionEventPropertyDlg::ParseLine()
{
    CStringArray fields;
    SplitLineIn(fields);
    // The tables count a line's fields from 1, the keyword being field 0.
    fields.InsertAt(0, m_request);
    ClearSlots();
    if (m_type == "Move")
        SetupMove(fields);
    else if (m_type == "Control")
        SetupControl(fields);
    else if (m_type == "Living")
        SetupLiving(fields);
    else if (m_type == "Mission")
        SetupMission(fields);
    else if (m_type == "Sound")
        SetupSound(fields);
    else if (m_type == "Visible")
        SetupVisible(fields);
    ShowRawLine();
}

void CObjectDefineFunctionEventPropertyDlg::SetupMove(const CStringArray& fields)
{
    SetupFrom(ObjectFunctionMoveKeywords(), fields);
}

void CObjectDefineFunctionEventPropertyDlg::SetupControl(const CStringArray& fields)
{
    SetupFrom(ObjectFunctionControlKeywords(), fields);
}

void CObjectDefineFunctionEventPropertyDlg::SetupLiving(const CStringArray& fields)
{
    SetupFrom(ObjectFunctionLivingKeywords(), fields);
}

void CObjectDefineFunctionEventPropertyDlg::SetupMission(const CStringArray& fields)
{
    SetupFrom(ObjectFunctionMissionKeywords(), fields);
}

void CObjectDefineFunctionEventPropertyDlg::SetupSound(const CStringArray& fields)
{
    SetupFrom(ObjectFunctionSoundKeywords(), fields);
}

void CObjectDefineFunctionEventPropertyDlg::SetupVisible(const CStringArray& fields)
{
    SetupFrom(ObjectFunctionVisibleKeywords(), fields);
}

void CObjectDefineFunctionEventPropertyDlg::BuildLine()
{
    const std::vector<EventKeyword>* table = CurrentTable();
    if (const EventKeyword* keyword = table ? FindKeyword(*table, m_request) : nullptr) {
        m_resultLine = keyword->leadingBlank ? CString(" ") : CString();
        m_resultLine += JoinArguments(*keyword);
        return;
    }
    // An event this form cannot lay out ("[Function]", a keyword of a newer program) has its
    // parameters as typed into their text.
    if (IsRawLineShown())
        m_resultLine = m_rawLine;
    else if (m_request == m_requestIn)
        m_resultLine = m_lineIn;
}

void CObjectDefineFunctionEventPropertyDlg::KeepUnbuiltLine()
{
    // An empty parameter text is a complete one here: the keyword is not part of it.
}
