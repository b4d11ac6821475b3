#include "mission/CEventFrame.h"

#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CStateManager.h"
#include "platform/mfc/CArchive.h"

void CEventFrame::CopyFrom(const CEvent& other)
{
    CEvent::CopyFrom(other);
    if (const auto* frame = dynamic_cast<const CEventFrame*>(&other))
        m_fElapsed = frame->m_fElapsed;
}

CEvent* CEventFrame::Clone() const
{
    auto* copy = new CEventFrame;
    copy->CopyFrom(*this);
    return copy;
}

BOOL CEventFrame::Serialize(CArchive& ar)
{
    if (!CEvent::Serialize(ar))
        return FALSE;
    if (ar.IsStoring())
        ar << m_fElapsed;
    else
        ar >> m_fElapsed;
    return ar.IsFailed() ? FALSE : TRUE;
}

CString CEventFrame::GetCategory() const
{
    return CString("<Frame>");
}

void CEventFrame::Reset()
{
    m_fElapsed = 0.0f;
}

void CEventFrame::JumpTo(const char* label) const
{
    if (m_pOwner)
        m_pOwner->JumpToLabel(label);
}

BOOL CEventFrame::Execute(float dt)
{
    m_fElapsed += dt;

    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    const int arguments = count > 0 ? count - 1 : 0;
    CStateManager* state = CStateManager::GetInstance();

    if (keyword == ":Jump" && arguments >= 1) {
        JumpTo(state->GetState(fields[1]));
        return FALSE;
    }
    if (keyword == ":JumpIfString" && arguments >= 4) {
        if (CompareTextByOperator(state->GetState(fields[2]), state->GetState(fields[3]),
                                  state->GetState(fields[4])))
            JumpTo(state->GetState(fields[1]));
        return TRUE;
    }
    if (keyword == ":JumpIfFloat" && arguments >= 4) {
        if (CompareByOperator(state->GetFloat(fields[2]), state->GetFloat(fields[3]),
                              state->GetState(fields[4])))
            JumpTo(state->GetState(fields[1]));
        return TRUE;
    }
    if (keyword == ":JumpIfBool" && arguments >= 3) {
        const BOOL a = state->GetBool(fields[2]) ? TRUE : FALSE;
        const BOOL b = state->GetBool(fields[3]) ? TRUE : FALSE;
        if (a == b)
            JumpTo(state->GetState(fields[1]));
        return TRUE;
    }

    // No keyword matched.
    if (keyword.GetLength() >= 2 && keyword[0] == '@' && keyword[1] == '@') {
        // The separator right after the keyword is skipped; the line is the rest.
        CFramedMessage::GetInstance()->AddMacroLine(keyword.Mid(2),
                                                    m_strText.Mid(keyword.GetLength() + 1));
        return TRUE;
    }
    // Labels, unknown bracket keywords and keywords with too few arguments do nothing;
    // so, until the overlay exists, does every other line.
    return TRUE;
}
