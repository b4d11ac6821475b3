#include "mission/CEventMacro.h"

#include "core/DataLine.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"

CEventMacro::CEventMacro() : m_pSubMission(new CMission)
{
}

CEventMacro::~CEventMacro()
{
    delete m_pSubMission;
}

void CEventMacro::CopyFrom(const CEvent& other)
{
    CEvent::CopyFrom(other);
    const auto* macro = dynamic_cast<const CEventMacro*>(&other);
    if (!macro || macro == this)
        return;
    m_arguments.Copy(macro->m_arguments);
    m_pSubMission->CopyFrom(*macro->m_pSubMission);
    m_nValue = macro->m_nValue;
}

CEvent* CEventMacro::Clone() const
{
    auto* copy = new CEventMacro;
    copy->CopyFrom(*this);
    return copy;
}

BOOL CEventMacro::Serialize(CArchive& ar)
{
    if (!CEvent::Serialize(ar))
        return FALSE;
    m_arguments.Serialize(ar);
    if (!m_pSubMission->Serialize(ar))
        return FALSE;
    if (ar.IsStoring())
        ar << m_nValue;
    else
        ar >> m_nValue;
    return ar.IsFailed() ? FALSE : TRUE;
}

CString CEventMacro::GetCategory() const
{
    return CString("<Macro>");
}

void CEventMacro::Reset()
{
    // A sub-mission that is running keeps its commands until its step ends (CMission).
    m_pSubMission->Clear();
    m_pSubMission->Reset();
}

BOOL CEventMacro::Execute(float dt)
{
    CStringArray fields;
    const int count = SplitText(fields);
    if (count < 1)
        return TRUE;
    const CString& keyword = fields[0];
    CFramedMessage* overlay = CFramedMessage::GetInstance();

    if (keyword == "[SetMacro]" && count >= 3) {
        // Quotes are gone after the split, so a quoted field holding a comma comes back
        // as two fields when the line runs; scripts rely on that re-split.
        CString line;
        for (int i = 2; i < count; ++i) {
            line += fields[i];
            line += ',';
        }
        overlay->AddMacroLine(fields[1], line);
        return TRUE;
    }
    if (keyword == "[RemoveMacro]" && count >= 2) {
        overlay->RemoveMacro(fields[1]);
        return TRUE;
    }
    if (keyword == "[ResetMacro]") {
        overlay->RemoveAllMacros();
        return TRUE;
    }
    if (keyword == "[Macro]" && count >= 2)
        return RunMacro(CStateManager::GetInstance()->GetState(fields[1]), dt);
    if (!keyword.IsEmpty() && keyword[0] == '@')
        return RunMacro(keyword.Mid(1), dt);
    return TRUE;
}

BOOL CEventMacro::RunMacro(const CString& name, float dt)
{
    // A macro that calls itself (directly or through others) would nest without end.
    if (CMission::GetRunNesting() > CMission::MaxNesting) {
        if (!m_bNestingReported) {
            CString message;
            message.Format("Macro nesting too deep : %s", name.GetString());
            CGeneral::GetInstance()->AddMessage(message);
            m_bNestingReported = TRUE;
        }
        return TRUE;
    }
    if (m_pSubMission->GetEventCount() == 0) {
        LoadMacro(name);
        m_pSubMission->Reset();
        m_pSubMission->SetEnabled(TRUE);
        m_pSubMission->CheckConditions(dt);
    }
    const BOOL done = m_pSubMission->RunEvents(dt);
    if (done)
        Reset();
    return done;
}

void CEventMacro::LoadMacro(const char* name)
{
    Reset();
    // "[Solo]" inside the macro names the mission that runs it.
    if (m_pOwner)
        m_pSubMission->SetName(m_pOwner->GetName());
    // Named as scripts call it.
    m_pSubMission->SetSource(CString("@") + name);
    const CStringArray* found = CFramedMessage::GetInstance()->FindMacro(name);
    if (!found)
        return;
    CStringArray lines;
    lines.Copy(*found);
    for (int i = 0; i < lines.GetSize(); ++i) {
        if (!AddScriptLine(*m_pSubMission, lines[i]))
            break;
    }
}

BOOL CEventMacro::AddScriptLine(CMission& mission, const CString& line)
{
    CStringArray fields;
    const int count = SplitFields(line, fields, ",", TRUE);
    CString tag;
    CString text;
    CString trimmed = line;
    trimmed.TrimLeft();
    if (!trimmed.IsEmpty() && trimmed[0] == ':') {
        // A label (or a jump keyword) keeps its whole line, so jumps find ":name:".
        tag = count > 0 ? fields[0] : CString();
        text = trimmed;
    } else if (count == 1) {
        tag = fields[0];
        text = fields[0];
    } else if (count >= 2) {
        tag = fields[0];
        text = GetCommandTextAfterTag(line);
    }
    CEvent* event = CreateEvent(tag);
    event->SetText(text);
    return mission.AddEvent(event);
}
