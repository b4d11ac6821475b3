/*
 * Runs effect scripts line by line for an owner entity. Load fills the line list and rewinds it;
 * each Update then either counts down a wait or feeds lines to ExecuteLine until one waits, the
 * repeats run out or the step budget is spent. ExecuteLine sends category tags to event objects,
 * handles its own verbs, offers the line to ExecuteRunnerLine and leaves the rest to
 * ExecuteEventLine. The program counter ties these together: Update advances it after each line,
 * and JumpToLabel moves it while a line is running. An owner must be set first, or the lines pass
 * without effect.
 */
#include "entity/CDemoEffect.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CActionLiving.h"
#include "entity/CEntity.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CEventLiving.h"
#include "entity/CEventLivingEffect.h"
#include "entity/CEventLivingLivingState.h"
#include "entity/CEventLivingMissionState.h"
#include "entity/CEventLivingMove.h"
#include "entity/CEventLivingOwner.h"
#include "entity/TDemoAttack.h"
#include "entity/TDemoEffect.h"
#include "mission/CEventCamera.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// How deep demo-effect runs may nest inside one another (a line whose event runs
// another living's scripts).
int g_updateNesting = 0;

// Arguments read through the owner's LivingState: a key gives its value, any other text
// stands for itself.
CString StateText(const CEntity* owner, const CString& text)
{
    // A null owner, or an entity that is not a living, fails the cast, and the text is then used
    // as written.
    if (const auto* living = dynamic_cast<const CEntityLiving*>(owner))
        return living->GetActionLiving().GetStateString(text);
    return text;
}

float StateNumber(const CEntity* owner, const CString& text)
{
    if (const auto* living = dynamic_cast<const CEntityLiving*>(owner))
        return living->GetActionLiving().GetStateFloat(text);
    return ParseFloat(text);
}

// Runs one living event of a category tag with the line's text after the tag, on the
// script's owner.
void RunLivingEvent(CEventLiving& event, CEntity* owner, const CString& text)
{
    // Text and owner have to be in place before the event executes. An owner that is not a living
    // is handed over as null.
    event.SetText(text);
    event.SetOwnerLiving(dynamic_cast<CEntityLiving*>(owner));
    event.ExecuteLiving(0.0f, nullptr);
}

}  // namespace

BOOL CDemoEffect::Load(const char* name)
{
    // Cleared before the file is looked for, so a failed load leaves an empty script and not the
    // old one. The name argument only finds the file; m_strName is not touched.
    m_lines.RemoveAll();
    m_wProgramCounter = 0;
    m_nRepeatCount = 1;

    CString path = ResolveAnimationPath(name);
    if (path.IsEmpty())
        path = ResolveEffectPath(name);
    // Comments and blank lines are not stored, so the program counter counts kept lines and not
    // lines of the file.
    const BOOL opened = ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& line) {
        m_lines.Add(line);
        return true;
    });
    if (!opened) {
        // A null or empty name fails without a message. Otherwise an empty path means that neither
        // lookup found the file, and a filled one that it could not be opened.
        if (name != nullptr && name[0] != '\0') {
            CString message;
            message.Format(path.IsEmpty() ? "Action not found : %s" : "Action not readable : %s", name);
            CGeneral::GetInstance()->AddMessageOnce(message);
        }
        return FALSE;
    }
    return TRUE;
}

BOOL CDemoEffect::Update(float dt)
{
    if (m_bWait) {
        m_fWaitLeft -= dt;
        // The frame that ends the wait runs no line either. A wait of 0.05 with steps of 0.02
        // leaves 0.03, 0.01 and -0.01, so three frames pass and lines resume in the fourth. The
        // negated test also ends a wait that is not a number.
        if (!(m_fWaitLeft > 0.0f))
            m_bWait = FALSE;
        return FALSE;
    }
    // No lines: nothing to repeat.
    if (m_lines.GetSize() == 0) {
        m_nRepeatCount = 0;
        return FALSE;
    }
    // Checked before the nesting count is raised, so this early return needs no decrement. The
    // program counter has not moved, and the same line is tried at the next Update.
    if (g_updateNesting >= CMission::MaxNesting) {
        CString message;
        message.Format("Demo effect %s : nested more than %d deep, stopped", m_strName.GetString(),
                       CMission::MaxNesting);
        AddMessageOnce("%s", message);
        return TRUE;
    }

    // The loop below is left by break and not by return, so that the decrement after it balances
    // this step.
    ++g_updateNesting;
    BOOL waiting = FALSE;
    int steps = 0;
    for (;;) {
        // The end is tested before a line is read. With a repeat count of 2, the first arrival
        // here lowers it to 1 and rewinds; the second lowers it to 0 and leaves, with the counter
        // still at the end, which is what IsAtEnd reports.
        if (m_wProgramCounter >= m_lines.GetSize()) {
            --m_nRepeatCount;
            if (m_nRepeatCount < 1)
                break;
            m_wProgramCounter = 0;
        }
        if (steps >= CMission::MaxEventSteps) {
            // A jump loop without a wait: stop for this frame, same line next frame.
            if (!m_bBudgetReported) {
                m_bBudgetReported = true;
                CString message;
                message.Format("Demo effect %s : more than %d lines in one frame, stopped",
                               m_strName.GetString(), CMission::MaxEventSteps);
                CGeneral::GetInstance()->AddMessage(message);
            }
            waiting = TRUE;
            break;
        }
        ++steps;
        const CString line = m_lines[m_wProgramCounter];
        const int answer = ExecuteLine(line);
        // Advanced only after the line has run. A jump leaves the counter on the label line, so
        // this step moves to the line below it, and a "TimeWait" is not run again when the wait is
        // over.
        ++m_wProgramCounter;
        if (answer == 0) {
            waiting = TRUE;
            break;
        }
    }
    --g_updateNesting;
    return waiting;
}

int CDemoEffect::ExecuteLine(const char* line)
{
    CStringArray fields;
    const int count = SplitFields(CString(line), fields, ",", TRUE);
    // Answers 1, so a script without an owner still moves on to its end instead of stalling.
    if (m_pOwner == nullptr || count < 1)
        return 1;
    const CString& verb = fields[0];

    // Category tags: one event of the owner, its answer ignored.
    if (count >= 2 && verb.GetLength() > 0 && verb[0] == '<') {
        // The event gets the raw text behind the tag and not the fields split above.
        const CString text = GetCommandTextAfterTag(CString(line));
        // The camera event is handled apart from the others because it takes no owner living and
        // runs through Execute.
        if (verb == "<Camera>") {
            CEventCamera event;
            event.SetText(text);
            event.Execute(0.0f);
            return 1;
        }
        std::unique_ptr<CEventLiving> event;
        if (verb == "<Effect>")
            event = std::make_unique<CEventLivingEffect>();
        else if (verb == "<Owner>")
            event = std::make_unique<CEventLivingOwner>();
        else if (verb == "<Move>")
            event = std::make_unique<CEventLivingMove>();
        else if (verb == "<MissionState>")
            event = std::make_unique<CEventLivingMissionState>();
        else if (verb == "<LivingState>")
            event = std::make_unique<CEventLivingLivingState>();
        // An unknown tag leaves this null, and the line goes on to ExecuteEventLine at the bottom.
        if (event) {
            RunLivingEvent(*event, m_pOwner, text);
            return 1;
        }
    }

    if (verb == "Play3D" && count >= 2) {
        // A muted sound still counts as a handled line, so it does not fall through to the event
        // lines.
        if (!CCheat::GetInstance()->IsEnabled(CheatId::MUTELIVINGSOUND)) {
            const CDoubleVector at = m_pOwner->GetPosition();
            CSoundEffect::GetInstance()->Play3D(StateText(m_pOwner, fields[1]),
                                                D3DXVECTOR3(static_cast<float>(at.x), static_cast<float>(at.y),
                                                            static_cast<float>(at.z)),
                                                1.0f, 0, nullptr, nullptr);
        }
        return 1;
    }
    if (verb == "Damage" && count >= 2) {
        m_pOwner->TakeDamage(ParseFloat(fields[1]));
        return 1;
    }
    if (verb == "ReflectDemoEffect") {
        // Arguments may be left off from the right: three give the offset, a fourth the scale and
        // a fifth the file. With fewer than three the offset stays zero.
        CDoubleVector offset(0.0, 0.0, 0.0);
        if (count >= 4) {
            offset = CDoubleVector(StateNumber(m_pOwner, fields[1]), StateNumber(m_pOwner, fields[2]),
                                   StateNumber(m_pOwner, fields[3]));
        }
        // Without a scale the reach is one owner width.
        const float scale = count >= 5 ? StateNumber(m_pOwner, fields[4]) : 1.0f;
        const CString file = count >= 6 ? StateText(m_pOwner, fields[5]) : CString();
        ReflectDemoEffect(offset, scale, file);
        return 1;
    }
    if (verb == "TimeWait" && count >= 2) {
        // Update stops at the 0 returned here. Even "TimeWait, 0" costs a full frame: this one
        // ends, the next only clears the flag, and the one after runs lines.
        m_bWait = TRUE;
        m_fWaitLeft = ParseFloat(fields[1]);
        return 0;
    }
    if (verb == "Emissive" && count >= 4) {
        SetEmissive(ParseFloat(fields[1]), ParseFloat(fields[2]), ParseFloat(fields[3]), 1.0f);
        return 1;
    }
    if (verb == "EmissiveReset") {
        ResetEmissive();
        return 1;
    }
    if (verb == "Illumination" && count >= 3) {
        // These two numbers come from the mission state store, not from the owner's LivingState as
        // in the jump lines.
        CStateManager* states = CStateManager::GetInstance();
        CFramedMessage::GetInstance()->SetIllumination(states->GetFloat(fields[1]), states->GetFloat(fields[2]));
        return 1;
    }
    if (verb == ":Jump" && count >= 2) {
        JumpToLabel(StateText(m_pOwner, fields[1]));
        return 1;
    }
    if (verb == ":JumpIfStateString" && count >= 5) {
        // The label comes first in the line, then left operand, right operand and operator. Each
        // is resolved through the LivingState, so the operator and the label may be state keys
        // too.
        if (CompareTextByOperator(StateText(m_pOwner, fields[2]), StateText(m_pOwner, fields[3]),
                                  StateText(m_pOwner, fields[4])))
            JumpToLabel(StateText(m_pOwner, fields[1]));
        return 1;
    }
    if (verb == ":JumpIfStateFloat" && count >= 5) {
        if (CompareByOperator(StateNumber(m_pOwner, fields[2]), StateNumber(m_pOwner, fields[3]),
                              StateText(m_pOwner, fields[4])))
            JumpToLabel(StateText(m_pOwner, fields[1]));
        return 1;
    }
    // Tried before the event lines, because a runner verb must be used up here even when it can do
    // nothing.
    if (ExecuteRunnerLine(fields))
        return 1;

    // Anything else is a mission event line of its first field's category.
    ExecuteEventLine(line);
    return 1;
}

BOOL CDemoEffect::ExecuteRunnerLine(const CStringArray& fields)
{
    const int count = static_cast<int>(fields.GetSize());
    const CString& verb = fields[0];
    // With too few fields "AddEffect" and "AddAttack" add records with the defaults.
    const bool addEffect = verb == "AddEffect";
    const bool addAttack = verb == "AddAttack";
    // Both spellings do the same: they remove the records marked with this script's name.
    const bool removeEffect = verb == "RemoveEffect" || verb == "RemoveAllEffect";
    const bool removeAttacks = verb == "RemoveAllAttack";
    if (!addEffect && !addAttack && !removeEffect && !removeAttacks)
        return FALSE;
    // Without a running action there is nothing to add to or remove from. TRUE still marks the
    // line as handled, which keeps it away from ExecuteEventLine.
    CAction* runner = m_pOwner->GetAction();
    if (runner == nullptr)
        return TRUE;

    if (addEffect) {
        TDemoEffect record;
        // The script's name marks its records, so "RemoveEffect" takes only its own.
        record.strName = m_strName;
        // Eight fields are the verb and seven arguments, up to the offset's z. A shorter line adds
        // a record that carries only the script's name.
        if (count < 8) {
            runner->AddDemoEffect(record);
            return TRUE;
        }
        record.strPartName = fields[1];
        record.effect.strType = fields[2];
        record.effect.strTexture = fields[3];
        record.effect.scale = ParseFloat(fields[4]);
        record.effect.vecOffset = CDoubleVector(ParseFloat(fields[5]), ParseFloat(fields[6]), ParseFloat(fields[7]));
        // The last two arguments are optional and fall back to an interval of 0 and a lifetime of
        // -1.
        record.effect.fInterval = count >= 9 ? ParseFloat(fields[8]) : 0.0f;
        record.effect.lifetime = count >= 10 ? ParseFloat(fields[9]) : -1.0f;
        // Due at the next drawing.
        record.effect.fElapsed = record.effect.fInterval;
        runner->AddDemoEffect(record);
    } else if (addAttack) {
        // The parser receives the whole line, verb included, so its argument positions start at
        // field 1.
        runner->AddDemoAttack(TDemoAttack::FromLine(fields));
    } else if (removeEffect) {
        runner->RemoveDemoEffect(m_strName);
    } else {
        runner->RemoveAllDemoAttacks();
    }
    return TRUE;
}

void CDemoEffect::JumpToLabel(const char* label)
{
    CString target;
    target.Format(":%s:", label);
    // The search starts at the top, so jumps work in both directions and the first of two equal
    // labels wins. The program counter itself is the search index: on a miss it stops at the line
    // count, which ends the current run but not the repeats left.
    m_wProgramCounter = 0;
    while (m_wProgramCounter < m_lines.GetSize()) {
        CString line = m_lines[m_wProgramCounter];
        line.Trim();
        // The whole trimmed line has to equal the label: "End" finds ":End:" but not ":End:, 1".
        if (line == target)
            return;
        ++m_wProgramCounter;
    }
}

void CDemoEffect::SetEmissive(float r, float g, float b, float a)
{
    m_bEmissive = TRUE;
    m_fEmissive[0] = r;
    m_fEmissive[1] = g;
    m_fEmissive[2] = b;
    m_fEmissive[3] = a;
}

void CDemoEffect::ResetEmissive()
{
    // Only the flag is cleared and the old colour stays in m_fEmissive, so a reader has to ask
    // IsEmissive first.
    m_bEmissive = FALSE;
}

void CDemoEffect::ReflectDemoEffect(const CDoubleVector& offset, float scale, const char* fileName)
{
    if (m_pOwner == nullptr)
        return;
    const double width = m_pOwner->GetBoxSize().x;
    // The offset is scaled before it is turned. With an owner 200 wide, an offset of 0.5, 0, 0
    // becomes 100 along the owner's own x, and a scale of 1.5 gives a radius of 300.
    const CDoubleVector centre = m_pOwner->GetPosition() + m_pOwner->TransformByWorldMatrix(offset * width);
    const float radius = static_cast<float>(width * scale);

    std::vector<CEntity*> reached;
    CEntityManager::GetInstance()->CollectInSphere(centre, radius, reached);
    const CString ownerName = m_pOwner->GetName();
    for (CEntity* entity : reached) {
        // Inactive entities and those with less than 0.000125 HP are left out, so the dead do not
        // pick up the effect. The name test skips each entity that shares the owner's name, not
        // only the owner.
        if (!entity->IsActive() || entity->GetHp() - 0.000125f < 0.0f || entity->GetName() == ownerName)
            continue;
        // The sphere may also hold entities that are not livings; they have no script list here
        // and are passed over.
        if (auto* living = dynamic_cast<CEntityLiving*>(entity))
            living->GetDemoEffects().Add(fileName);
    }
}

void CDemoEffect::CopyFrom(CEntity* owner, const CDemoEffect& other)
{
    m_strName = other.m_strName;
    m_lines.Copy(other.m_lines);
    m_wProgramCounter = other.m_wProgramCounter;
    m_nRepeatCount = other.m_nRepeatCount;
    m_bWait = other.m_bWait;
    m_fWaitLeft = other.m_fWaitLeft;
    m_bEmissive = other.m_bEmissive;
    std::memcpy(m_fEmissive, other.m_fEmissive, sizeof(m_fEmissive));
    // The copy may serve another entity, so the source's owner is not taken over. The budget flag
    // is not copied either, so the target's own flag decides whether it reports.
    m_pOwner = owner;
}

BOOL CDemoEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_strName;
        ar << static_cast<uint32_t>(m_lines.GetSize());
        for (int i = 0; i < m_lines.GetSize(); ++i)
            ar << m_lines[i];
        ar << m_wProgramCounter;
        ar << static_cast<uint32_t>(m_nRepeatCount);
        ar << static_cast<uint32_t>(m_bWait ? 1 : 0);
        // The float's bits are copied into an integer, which restores exactly the same wait on
        // loading. The order of the writes here must match the reads below.
        uint32_t bits = 0;
        std::memcpy(&bits, &m_fWaitLeft, sizeof(bits));
        ar << bits;
        return TRUE;
    }

    // Everything is read into locals first, so a load that fails partway leaves the script as it
    // was.
    CString name;
    ar >> name;
    uint32_t lineCount = 0;
    // Every line is at least its one-byte length.
    if (!ar.ReadCount(lineCount, 1))
        return FALSE;
    CStringArray lines;
    // Stops at the first failed read instead of adding lines up to the announced count.
    for (uint32_t i = 0; i < lineCount && !ar.IsFailed(); ++i) {
        CString line;
        ar >> line;
        lines.Add(line);
    }
    WORD programCounter = 0;
    uint32_t repeat = 0;
    uint32_t wait = 0;
    uint32_t bits = 0;
    ar >> programCounter >> repeat >> wait >> bits;
    if (ar.IsFailed())
        return FALSE;
    m_strName = name;
    m_lines.Copy(lines);
    // The value is not checked against the line count; Update treats a counter past the last line
    // as the end of a run. The owner is not in the archive, so SetOwner has to supply it.
    m_wProgramCounter = programCounter;
    // The cast back undoes the unsigned form used for storing: -1 is written as 4294967295 and
    // returns as -1.
    m_nRepeatCount = static_cast<int>(repeat);
    m_bWait = wait != 0 ? TRUE : FALSE;
    std::memcpy(&m_fWaitLeft, &bits, sizeof(bits));
    // The colour is not kept: a loaded script holds none until its next "Emissive".
    m_bEmissive = FALSE;
    return TRUE;
}
