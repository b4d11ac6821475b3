#include "editor/CEventPropertyDlg.h"

#include "core/DataLine.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"

namespace {

// The Target list in its order, with the type word and the keywords each tag gives.
constexpr EventTarget kTargets[] = {
    {"<Camera>", "Camera", &CameraEventKeywords},
    {"<Frame>", "Frame", &FrameEventKeywords},
    {"<Mission>", "Mission", &MissionEventKeywords},
    {"<Cheat>", "Cheat", &CheatEventKeywords},
    {"<State>", "State", &StateEventKeywords},
    {"<Living>", "Living", &LivingEventKeywords},
    {"<Object>", "Object", &ObjectEventKeywords},
    {"<Item>", "Item", &ItemEventKeywords},
    {"<MissionFile>", "MissionFile", &MissionFileEventKeywords},
    {"<----->", "-----", &CommentEventKeywords},
};

constexpr const char* kCommentType = "-----";

bool IsBlankByte(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

CEventPropertyDlg::CEventPropertyDlg(CWnd* parent) : CKeywordTableDlg(parent) {}

void CEventPropertyDlg::SetupTargets()
{
    SetWindowText("MissionEvent Property");
    AddTargets();
    m_target = m_categoryIn;
    TargetToType();
    FillRequests();
    CStringArray fields;
    SplitLineIn(fields);
    if (fields.GetSize() > 0) {
        m_request = fields[0];
        // An older spelling shows as the keyword it is written as.
        if (const EventKeyword* keyword = FindKeyword(*CurrentTable(), m_request))
            m_request = keyword->keyword;
    }
    ParseLine();
}

std::span<const EventTarget> CEventPropertyDlg::Targets() const
{
    return kTargets;
}

void CEventPropertyDlg::TargetToType()
{
    CKeywordTableDlg::TargetToType();
    // A target that is no tag may name an entity, whose kind is then the type.
    if (m_type == "(unknown)" && !m_target.IsEmpty()) {
        if (const CEntity* entity = CEntityManager::GetInstance()->FindEntity(m_target))
            m_type = entity->GetKind();
    }
}

void CEventPropertyDlg::FillRequests()
{
    if (CurrentTable() == &EntityEventKeywords()) {
        m_requestCombo.ResetContent();
        return;   // entity keywords are typed, not offered
    }
    CKeywordTableDlg::FillRequests();
}

void CEventPropertyDlg::ParseLine()
{
    CStringArray fields;
    SplitLineIn(fields);
    ClearSlots();
    if (m_type == "Camera")
        SetupCamera(fields);
    else if (m_type == "Frame")
        SetupFrame(fields);
    else if (m_type == "Mission")
        SetupMission(fields);
    else if (m_type == "Cheat")
        SetupCheat(fields);
    else if (m_type == "State")
        SetupState(fields);
    else if (m_type == "Living")
        SetupLiving(fields);
    else if (m_type == "Object")
        SetupObject(fields);
    else if (m_type == "Item")
        SetupItem(fields);
    else if (m_type == "MissionFile")
        SetupMissionFile(fields);
    else if (m_type == kCommentType)
        LayOutKeyword(CommentEventKeywords().front(), fields);   // whatever the request
    else
        // Entity lines are read by the builder's order, so that a line only opened and
        // confirmed keeps its arguments.
        SetupFrom(EntityEventKeywords(), fields);
    ShowRawLine();
}

void CEventPropertyDlg::SetupCamera(const CStringArray& fields) { SetupFrom(CameraEventKeywords(), fields); }
void CEventPropertyDlg::SetupFrame(const CStringArray& fields) { SetupFrom(FrameEventKeywords(), fields); }
void CEventPropertyDlg::SetupMission(const CStringArray& fields) { SetupFrom(MissionEventKeywords(), fields); }
void CEventPropertyDlg::SetupCheat(const CStringArray& fields) { SetupFrom(CheatEventKeywords(), fields); }
void CEventPropertyDlg::SetupState(const CStringArray& fields) { SetupFrom(StateEventKeywords(), fields); }
void CEventPropertyDlg::SetupLiving(const CStringArray& fields) { SetupFrom(LivingEventKeywords(), fields); }
void CEventPropertyDlg::SetupObject(const CStringArray& fields) { SetupFrom(ObjectEventKeywords(), fields); }
void CEventPropertyDlg::SetupItem(const CStringArray& fields) { SetupFrom(ItemEventKeywords(), fields); }
void CEventPropertyDlg::SetupMissionFile(const CStringArray& fields)
{
    SetupFrom(MissionFileEventKeywords(), fields);
}

const std::vector<EventKeyword>* CEventPropertyDlg::CurrentTable() const
{
    if (const std::vector<EventKeyword>* table = CKeywordTableDlg::CurrentTable())
        return table;
    return &EntityEventKeywords();
}

void CEventPropertyDlg::BuildLine()
{
    const EventKeyword* keyword = FindKeyword(*CurrentTable(), m_request);
    if (!keyword)
        return;   // the line as its text, or the base's rule
    m_resultLine = Build(*keyword);
}

CString CEventPropertyDlg::Build(const EventKeyword& keyword) const
{
    CString line = BuildArguments(keyword);
    if (keyword.tail) {
        // A line of this keyword that carried more after its last argument (further
        // text-record groups of a "[Born]", the state key of a "[Save]") keeps that text in
        // place of the closing tail.
        CStringArray fields;
        SplitLineIn(fields);
        CString rest;
        if (fields.GetSize() > 0 && FindKeyword(*CurrentTable(), fields[0]) == &keyword)
            rest = RawTextAfterField(static_cast<int>(keyword.arguments.size()));
        CString trimmed = rest;
        trimmed.Trim();
        if (trimmed.IsEmpty() || trimmed == keyword.tail)
            line += keyword.tail;
        else
            line += rest;
    }
    return line;
}

CString CEventPropertyDlg::RawTextAfterField(int index) const
{
    // The field splitter's rules: a field whose first non-blank byte is a quote protects
    // commas up to the next quote.
    const std::string_view bytes = m_lineIn.View();
    const size_t n = bytes.size();
    size_t i = 0;
    for (int field = 0; field <= index; ++field) {
        while (i < n && IsBlankByte(bytes[i]))
            ++i;
        bool quoted = false;
        if (i < n && bytes[i] == '"') {
            quoted = true;
            ++i;
        }
        for (; i < n; ++i) {
            if (bytes[i] == '"')
                quoted = false;
            if (!quoted && bytes[i] == ',')
                break;
        }
        if (i >= n)
            return CString();
        if (field < index)
            ++i;   // past the separator into the next field
    }
    return CString(std::string(bytes.substr(i)));
}
