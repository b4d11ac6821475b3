/*
 * Runs a script file as a private sub-mission, spread over as many calls as its events need. The
 * loaded flag links the calls: while it is clear, Execute reads the file and prepares the
 * sub-mission, and while it is set, Execute goes on with the events already there. The answer of
 * the sub-mission becomes the answer of this event.
 */
#include "mission/CEventMissionFile.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/TKeywordList.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "mission/CEventMacro.h"
#include "mission/CMission.h"
#include "platform/mfc/CArchive.h"

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[Load]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

CEventMissionFile::CEventMissionFile() : m_pSubMission(new CMission)
{
}

CEventMissionFile::~CEventMissionFile()
{
    delete m_pSubMission;
}

void CEventMissionFile::CopyFrom(const CEvent& other)
{
    CEvent::CopyFrom(other);
    const auto* file = dynamic_cast<const CEventMissionFile*>(&other);
    // Another kind of event gives only its base part, and a copy onto itself ends here.
    if (!file || file == this)
        return;
    // The flag must travel with the sub-mission, so that a copy of a half-run event goes on from
    // there instead of reading the file again.
    m_bLoaded = file->m_bLoaded;
    m_arguments.Copy(file->m_arguments);
    m_pSubMission->CopyFrom(*file->m_pSubMission);
    m_nValue = file->m_nValue;
}

CEvent* CEventMissionFile::Clone() const
{
    auto* copy = new CEventMissionFile;
    copy->CopyFrom(*this);
    return copy;
}

BOOL CEventMissionFile::Serialize(CArchive& ar)
{
    if (!CEvent::Serialize(ar))
        return FALSE;
    m_arguments.Serialize(ar);
    if (!m_pSubMission->Serialize(ar))
        return FALSE;
    if (ar.IsStoring()) {
        // Loading reads the same two values in this order, so both branches must change together.
        ar << static_cast<int32_t>(m_bLoaded) << m_nValue;
    } else {
        int32_t loaded = 0;
        ar >> loaded >> m_nValue;
        m_bLoaded = loaded ? TRUE : FALSE;
    }
    return ar.IsFailed() ? FALSE : TRUE;
}

CString CEventMissionFile::GetCategory() const
{
    return CString("<MissionFile>");
}

void CEventMissionFile::Reset()
{
    // The sub-mission keeps its old events for now; LoadFile clears them before filling it again.
    m_bLoaded = FALSE;
}

BOOL CEventMissionFile::Execute(float dt)
{
    CStringArray fields;
    const int count = SplitText(fields);
    if (count < 2 || fields[0] != K("[Load]"))
        return TRUE;
    const CString name = CStateManager::GetInstance()->GetState(fields[1]);

    // A file that loads itself (directly or through others) would nest without end.
    if (CMission::GetRunNesting() > CMission::MaxNesting) {
        // The flag is neither copied nor archived, so each event object reports once for itself.
        if (!m_bNestingReported) {
            CString message;
            message.Format("Event file nesting too deep : %s", name.GetString());
            CGeneral::GetInstance()->AddMessage(message);
            m_bNestingReported = TRUE;
        }
        return TRUE;
    }
    if (!m_bLoaded) {
        LoadFile(name);
        m_pSubMission->Reset();
        m_pSubMission->SetEnabled(TRUE);
        m_pSubMission->CheckConditions(dt);
    }
    const BOOL done = m_pSubMission->RunEvents(dt);
    // Clearing the flag at the end makes the next run start from the file again.
    m_bLoaded = done ? FALSE : TRUE;
    return done;
}

void CEventMissionFile::LoadFile(const char* name)
{
    m_bLoaded = TRUE;
    m_pSubMission->Clear();
    m_pSubMission->Reset();
    // "[Solo]" inside the file names the mission that runs it.
    if (m_pOwner)
        m_pSubMission->SetName(m_pOwner->GetName());
    m_pSubMission->SetSource(name);

    ForEachDataLine(ResolveDemoPath(name), DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& line) {
        return CEventMacro::AddScriptLine(*m_pSubMission, line) != FALSE;
    });
}

std::span<const char* const> CEventMissionFile::Keywords()
{
    return kKeywords.All();
}
