/*
 * Runs the current action of an owner entity: it advances the clocks, applies scripted movement,
 * attack spheres and effects, and interprets demo scripts line by line. LoadScript fills the line
 * list and switches to ActionDemo; from then on FrameMove calls RunScript, which feeds lines to
 * ExecuteCommand until one asks to wait or the list ends, and the end leads to ActionIdle. The
 * program counter, the two wait flags and the restart flag are the state these steps share.
 * EmitDemoEffects is called apart from FrameMove but depends on the elapsed times FrameMove adds
 * up.
 */
#include "entity/CAction.h"

#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CSoundEffect.h"
#include "entity/CActionLiving.h"
#include "entity/CDemoEffect.h"
#include "entity/CEntity.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CEventLiving.h"
#include "entity/LivingCommandFactory.h"
#include "mission/CMission.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "render/CBillboardBase.h"
#include "render/CBillboardManager.h"
#include "render/CMotionManager.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"
#include "world/CCompositeField.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// An AddCustomTexture line whose texture is not there: the line runs, and the piece it names
// is not drawn.
struct MissingTexture {
    int number;
    CString texture;
};

// "3-5, 9" of ascending line numbers.
CString LineRanges(const std::vector<MissingTexture>& missing)
{
    CString text;
    // One pass takes one run of consecutive numbers. For 3, 4, 5, 9 the first pass ends with last
    // at 2 and writes "3-5"; i then becomes 3 and the 9 stands alone.
    for (size_t i = 0; i < missing.size();) {
        size_t last = i;
        while (last + 1 < missing.size() && missing[last + 1].number == missing[last].number + 1)
            ++last;
        CString range;
        if (last == i)
            range.Format("%d", missing[i].number);
        else
            range.Format("%d-%d", missing[i].number, missing[last].number);
        text += (text.IsEmpty() ? "" : ", ") + range;
        i = last + 1;
    }
    return text;
}

// The missing textures of a script that runs, in one line: the line of one, or the lines of
// all with the textures they name (a few, the rest as "...").
CString MissingTexturesLine(const CString& shown, const std::vector<MissingTexture>& missing)
{
    // Expects at least one entry, which ReportScript checks before it calls.
    CString line;
    if (missing.size() == 1) {
        line.Format("Action script line not usable : %s line %d : texture not found : %s", shown.GetString(),
                    missing[0].number, missing[0].texture.GetString());
        return line;
    }
    constexpr size_t kNamesShown = 3;
    std::vector<CString> names;
    bool more = false;
    for (const MissingTexture& texture : missing) {
        // A repeated name is skipped before the limit is tested, so three textures used on ten
        // lines do not bring up the "...". The fourth different name does.
        if (std::find(names.begin(), names.end(), texture.texture) != names.end())
            continue;
        if (names.size() == kNamesShown) {
            more = true;
            break;
        }
        names.push_back(texture.texture);
    }
    CString listed;
    for (const CString& name : names)
        listed += (listed.IsEmpty() ? "" : ", ") + name;
    if (more)
        listed += ", ...";
    line.Format("Action script lines not usable : %s lines %s : %s not found : %s", shown.GetString(),
                LineRanges(missing).GetString(), names.size() == 1 ? "texture" : "textures", listed.GetString());
    return line;
}

// Names a script that cannot be used as a whole in one line, once a stage; else its lines
// that do nothing, and its missing textures in one line.
void ReportScript(const char* path, const CString& shown, CDataFileReport& report,
                  std::vector<MissingTexture> missing)
{
    report.SetEncoding(CheckFileEncoding(path));
    // Nothing to run: the living goes on without what the script would have done, so the
    // line says why. A line whose texture is missing runs: it counts for the script.
    CString only;
    if (report.GetLineCount() == 0 && !report.IsUtf16()) {
        only = "Action script is empty : " + shown;
    } else if (report.IsUtf16() || report.IsMostlyUnusable()) {
        // The first line of the report stands for the whole script here; its other lines and the
        // missing textures are not listed.
        only = report.GetLines().front();
    } else {
        // Saved or copied only in part: it runs as far as it goes, and the line cut short is
        // named for that alone.
        const int cut = FindCutLastLine(path);
        // cutNamed tells whether the cut line already has a message, so that it gets just one. If
        // the report holds the line, its reason is changed there. If it stands among the missing
        // textures, it is taken out of that list and named by the last message below. Looking at
        // the back of the list is enough, because the numbers ascend and the cut line is the last.
        bool cutNamed = cut > 0 && report.ChangeReason(cut, "cut short");
        if (cut > 0 && !missing.empty() && missing.back().number == cut) {
            missing.pop_back();
            cutNamed = false;
        }
        for (const CString& line : report.GetLines())
            CGeneral::GetInstance()->AddMessageOnce(line);
        if (!missing.empty())
            CGeneral::GetInstance()->AddMessageOnce(MissingTexturesLine(shown, missing));
        if (cut > 0 && !cutNamed) {
            CString line;
            line.Format("Action script line not usable : %s line %d : cut short", shown.GetString(), cut);
            CGeneral::GetInstance()->AddMessageOnce(line);
        }
        return;
    }
    CGeneral::GetInstance()->AddMessageOnce(only);
}

// The commands ExecuteCommand knows by their first field (keep the two together).
const char* const kScriptCommands[] = {
    "Motion", "MotionAsync", "MotionWait", "TimeWait", "MoveForMotion", "MoveForTime", "Play3D", "Damage",
    "SetCollision", "AddEffect", "RemoveEffect", "RemoveAllEffect", "AddAttack", "RemoveAllAttack",
    "JumpToLabel", ":Jump", ":JumpIfDistance", ":JumpIfStateString", ":JumpIfStateFloat", "JumpToDemo",
    "ResetCustomParts", "RemoveCustomParts", "AddCustomParts", "AddCustomTexture", "HideParts", "AddShadowParts",
};

// The tags whose events come from the mission factory, and those from the living one.
BOOL IsMissionTag(const CString& tag)
{
    return tag == "<Camera>" || tag == "<Cheat>" || tag == "<Object>" || tag == "<Living>";
}

BOOL IsLivingTag(const CString& tag)
{
    return tag == "<Effect>" || tag == "<Owner>" || tag == "<Move>" || tag == "<MissionState>" ||
           tag == "<LivingState>";
}

// Why a script line split into `fields` does nothing when it runs (an unknown command, event
// tag or keyword); "" for a line that does something, a label and a blank line.
CString FindUnknownScriptLine(const CString& line, const CStringArray& fields)
{
    if (fields.GetSize() < 1)
        return CString();
    const CString& first = fields[0];
    // The commands are tested before the label form, and ":Jump" is found here although it begins
    // with a colon.
    for (const char* command : kScriptCommands) {
        if (first == command)
            return CString();
    }
    // Trim edits the string in place, so it works on a copy of the line.
    CString trimmed = line;
    trimmed.Trim();
    if (trimmed.GetLength() >= 2 && trimmed[0] == ':' && trimmed[trimmed.GetLength() - 1] == ':')
        return CString();
    // The keyword after these tags is not checked; they pass whatever follows. Only the mission
    // tags below have their keyword looked up.
    if (first == "<DemoEffect>" || IsLivingTag(first))
        return CString();
    if (IsMissionTag(first)) {
        const CString keyword = FindUnknownEventKeyword(first, GetCommandTextAfterTag(line));
        return keyword.IsEmpty() ? CString() : "unknown keyword " + keyword;
    }
    if (!first.IsEmpty() && first[0] == '<')
        return "unknown event " + first;
    return "unknown command " + first;
}

// These names must match row names in the action table: SetAction ignores a name without a row,
// and PlayDemoMotion needs the ActionDemo row to write into.
const char* const kActionDemo = "ActionDemo";
const char* const kActionIdle = "ActionIdle";

// Scripts running inside lines of other runners' scripts.
int g_scriptNesting = 0;

void AddMessage(const CString& line)
{
    CGeneral::GetInstance()->AddMessage(line);
}

// Null for a null entity as well as for one that is no living, so callers need a single test.
CEntityLiving* AsLiving(CEntity* entity)
{
    return dynamic_cast<CEntityLiving*>(entity);
}

} // namespace

CAction::~CAction()
{
    Clear();
}

// ================= Virtual operations.

void CAction::CopyFrom(const CAction& other)
{
    // Without this test Clear would empty the source's lists before they are copied.
    if (&other == this)
        return;
    Clear();
    m_demoEffects = other.m_demoEffects;
    m_demoAttacks = other.m_demoAttacks;
    // Replaced, not appended: a copy equals its source.
    m_scriptLines.RemoveAll();
    m_scriptLines.Append(other.m_scriptLines);
    m_wProgramCounter = other.m_wProgramCounter;
    m_strUnused = other.m_strUnused;
    m_fMoveTimeLeft = other.m_fMoveTimeLeft;
    m_vecMoveVelocity = other.m_vecMoveVelocity;
    m_bTimeWait = other.m_bTimeWait;
    m_fTimeWaitLeft = other.m_fTimeWaitLeft;
    m_bMotionWait = other.m_bMotionWait;
    m_profileLog = other.m_profileLog;
    m_actionTable = other.m_actionTable;
    m_wMotionId = other.m_wMotionId;
    m_strAction = other.m_strAction;
    m_strCategory = other.m_strCategory;
    m_fAnimationClock = other.m_fAnimationClock;
    m_fActionClock = other.m_fActionClock;
    m_fTurnAngle = other.m_fTurnAngle;
    // The pointer is shared, not owned: the copy acts on the same owner. The demo entity is not
    // copied, and neither are the flags of a running frame or script.
    m_pOwner = other.m_pOwner;
    m_strScriptName = other.m_strScriptName;
}

// Saving and loading must list the same fields in the same order and widths, since the record
// carries no names. A new member has to be added to both halves and to CopyFrom.
BOOL CAction::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_demoEffects.size());
        for (TDemoEffect& effect : m_demoEffects)
            effect.Serialize(ar);
        ar << static_cast<uint32_t>(m_demoAttacks.size());
        for (TDemoAttack& attack : m_demoAttacks)
            attack.Serialize(ar);
        m_scriptLines.Serialize(ar);
        ar << m_wProgramCounter << m_strUnused << m_fMoveTimeLeft;
        ar << m_vecMoveVelocity.x << m_vecMoveVelocity.y << m_vecMoveVelocity.z;
        ar << static_cast<uint32_t>(m_bTimeWait) << m_fTimeWaitLeft << static_cast<uint32_t>(m_bMotionWait);
        ar << static_cast<uint32_t>(m_profileLog.size());
        for (const CString& line : m_profileLog)
            ar << line;
        ar << static_cast<uint32_t>(m_actionTable.size());
        for (TActionAnimation& row : m_actionTable)
            row.Serialize(ar);
        ar << m_wMotionId << m_strAction << m_strCategory;
        ar << m_fAnimationClock << m_fActionClock << m_fTurnAngle;
        ar << (m_pOwner != nullptr ? m_pOwner->GetName() : CString());
        return TRUE;
    }

    // Clear empties the effects, attacks and log before anything is read. The remaining members
    // are assigned only after the last read, so a failed load leaves script, table and clocks
    // unchanged.
    Clear();
    // The smallest records: two empty strings, a visual effect's fixed part and a word; a
    // part name, three floats, a float, a kind, two words; a row's three strings and two
    // words.
    uint32_t count = 0;
    // The count has to be accepted before a vector is sized by it. The second argument is the
    // least size of one record, here 6 bytes; it must follow if the record's format changes.
    if (!ar.ReadCount(count, 2 + 4))
        return FALSE;
    std::vector<TDemoEffect> effects(count);
    for (TDemoEffect& effect : effects) {
        if (!effect.Serialize(ar))
            return FALSE;
    }
    if (!ar.ReadCount(count, 1 + 12 + 4 + 1 + 4 + 4))
        return FALSE;
    std::vector<TDemoAttack> attacks(count);
    for (TDemoAttack& attack : attacks) {
        if (!attack.Serialize(ar))
            return FALSE;
    }
    CStringArray lines;
    lines.Serialize(ar);
    WORD counter = 0;
    CString unused;
    float moveTime = 0.0f;
    CDoubleVector velocity;
    ar >> counter >> unused >> moveTime >> velocity.x >> velocity.y >> velocity.z;
    uint32_t timeWait = 0, motionWait = 0;
    float timeLeft = 0.0f;
    ar >> timeWait >> timeLeft >> motionWait;
    if (!ar.ReadCount(count, 1))
        return FALSE;
    std::list<CString> log;
    for (uint32_t i = 0; i < count; ++i) {
        CString line;
        ar >> line;
        log.push_back(line);
    }
    if (!ar.ReadCount(count, 1 + 1 + 4 + 4 + 1))
        return FALSE;
    std::vector<TActionAnimation> table(count);
    for (TActionAnimation& row : table) {
        if (!row.Serialize(ar))
            return FALSE;
    }
    WORD motion = 0;
    CString action, category, ownerName;
    float animationClock = 0.0f, actionClock = 0.0f, turn = 0.0f;
    ar >> motion >> action >> category >> animationClock >> actionClock >> turn >> ownerName;
    // The reads above are not tested one by one; the archive's failed state is asked once, before
    // the first member is assigned.
    if (ar.IsFailed())
        return FALSE;

    m_demoEffects = std::move(effects);
    m_demoAttacks = std::move(attacks);
    m_scriptLines.RemoveAll();
    m_scriptLines.Append(lines);
    m_wProgramCounter = counter;
    m_strUnused = unused;
    m_fMoveTimeLeft = moveTime;
    m_vecMoveVelocity = velocity;
    m_bTimeWait = static_cast<BOOL>(timeWait);
    m_fTimeWaitLeft = timeLeft;
    m_bMotionWait = static_cast<BOOL>(motionWait);
    m_profileLog = std::move(log);
    m_actionTable = std::move(table);
    m_wMotionId = motion;
    m_strAction = action;
    m_strCategory = category;
    m_fAnimationClock = animationClock;
    m_fActionClock = actionClock;
    m_fTurnAngle = turn;
    // The owner is saved by name because a pointer means nothing in a later run. The entity must
    // therefore be known to the entity manager before this record is loaded. An empty name stands
    // for no owner.
    m_pOwner = ownerName.IsEmpty() ? nullptr : CEntityManager::GetInstance()->FindEntity(ownerName);
    return TRUE;
}

BOOL CAction::IsDemo() const
{
    return m_strAction == kActionDemo;
}

// Decides what happens when the clock passes the end of the current action's row: a demo holds its
// pose, an action with a different successor changes to it, and an action that names itself loops.
// An action without a row is left alone.
void CAction::UpdateAnimation()
{
    const int row = FindActionAnimation(m_strAction);
    if (row < 0)
        return;
    const float length = m_actionTable[row].fLength;
    float& clock = m_fAnimationClock;
    // The end counts as reached slightly early, by kEpsilon, so a clock equal to the length
    // already qualifies.
    if (length - clock - kEpsilon < 0.0f) {
        if (m_strAction == kActionDemo) {
            // The demo motion holds its last pose; a script waiting for it goes on.
            clock = length - kEpsilon;
            m_bMotionWait = FALSE;
        } else if (m_actionTable[row].NextAction != m_strAction) {
            const CString next = m_actionTable[row].NextAction;
            SetAction(next);
        } else if (clock > length) {
            // The overshoot is kept so the loop stays in time: with length 1.0 a clock of 1.02
            // becomes 0.02, not 0.
            clock -= length;
        }
    } else if (clock < 0.0f) {
        // For a clock below the start: with length 1.0, -0.1 becomes 0.9.
        clock += length;
    }
}

// The order matters: movement comes before the attacks, so they strike from the new position, and
// the animation comes before the script, so a motion that ends now lets the script go on in the
// same frame.
void CAction::FrameMove(float dt)
{
    // A nested call does nothing, so clocks and timers advance once. The flag is cleared on the
    // last line; a return added in between would have to clear it, or the action would stand still
    // from then on.
    if (m_bInFrameMove)
        return;
    m_bInFrameMove = TRUE;

    m_fAnimationClock += dt;
    m_fActionClock += dt;

    if (m_fMoveTimeLeft > 0.0f && m_pOwner != nullptr) {
        m_fMoveTimeLeft -= dt;
        // The velocity is kept in the owner's own axes and transformed anew for each step, so an
        // owner that turns during the move bends its path.
        const CDoubleVector velocity = m_pOwner->TransformByWorldMatrix(m_vecMoveVelocity);
        const CDoubleVector move = velocity * static_cast<double>(dt);
        const CEntityLiving* living = AsLiving(m_pOwner);
        // An owner that is no living moves with collision. A living in GhostFlight is placed
        // directly, without the collision step.
        if (living == nullptr || !living->GetActionLiving().GetStateFlag(CActionLiving::StateFlag::GhostFlight)) {
            // The inertia is left as it was: the physics step of the frame keeps its own.
            CDoubleVector direction = m_pOwner->GetInertia() * static_cast<double>(dt);
            m_pOwner->MoveWithCollision(move, &direction, nullptr);
        } else {
            m_pOwner->SetFixedPosition(m_pOwner->GetFixedPosition() + move);
        }
    }

    // Runs whatever dt is, so a record strikes once per FrameMove for as long as it stays in the
    // list.
    RunDemoAttacks();

    if (dt > 0.0f) {
        // Walked from the back because erasing shifts the later records, which have then been
        // handled.
        for (size_t i = m_demoEffects.size(); i-- > 0;) {
            CVisualEffect& effect = m_demoEffects[i].effect;
            effect.fElapsed += dt;
            // A lifetime of 0 removes the effect, a negative one keeps it until it is removed by
            // command, and a positive one counts down. With 0.05 and frames of 0.03 it goes to
            // 0.02, then to 0, and the third frame removes it, so the effect can still be emitted
            // after reaching 0.
            if (std::fabs(effect.lifetime) < kEpsilon) {
                m_demoEffects.erase(m_demoEffects.begin() + static_cast<std::ptrdiff_t>(i));
            } else if (effect.lifetime > 0.0f) {
                effect.lifetime -= dt;
                if (effect.lifetime <= 0.0f)
                    effect.lifetime = 0.0f;
            }
        }
    }

    UpdateAnimation();

    if (m_strAction == kActionDemo) {
        // The frame in which the wait runs out does not run the script; the next line follows one
        // frame later. Even a TimeWait of 0 therefore costs a frame.
        if (m_bTimeWait) {
            m_fTimeWaitLeft -= dt;
            m_bTimeWait = m_fTimeWaitLeft > 0.0f;
        } else {
            RunScript();
        }
    }
    m_bInFrameMove = FALSE;
}

void CAction::SetAction(const char* name)
{
    const CString wanted(name);
    // Asking for the current action again changes nothing, so its clocks run on and a caller may
    // ask repeatedly.
    if (wanted == m_strAction)
        return;
    // Comes before the lookup: a name without a row still ends a running script, although the
    // action's name then stays ActionDemo.
    if (m_strAction == kActionDemo)
        Stop();
    const int row = FindActionAnimation(wanted);
    if (row < 0)
        return;
    m_strAction = wanted;
    m_strCategory = m_actionTable[row].Category;
    m_wMotionId = static_cast<WORD>(m_actionTable[row].dwMotionId);
    m_fAnimationClock = 0.0f;
    m_fActionClock = 0.0f;
}

// Spawns the effects whose interval has passed at the owner's parts, then draws the attack spheres
// when the cheat asks for them. An owner that is no living has no parts and gets neither.
void CAction::EmitDemoEffects()
{
    if (m_pOwner == nullptr)
        return;
    const TPartsNodeList* parts = GetOwnerParts();
    if (parts == nullptr)
        return;
    CPartsManager* partsManager = CPartsManager::GetInstance();
    for (size_t i = 0; i < m_demoEffects.size(); ++i) {
        CVisualEffect& effect = m_demoEffects[i].effect;
        // Due when the elapsed time reaches the interval: 0.5 against 0.5 leaves 0, and taking off
        // kEpsilon makes it negative.
        if (effect.fInterval - effect.fElapsed - kEpsilon >= 0.0f)
            continue;
        const WORD id = partsManager->GetPartsId(m_demoEffects[i].strPartName);
        for (const TPartsNode& node : *parts) {
            if (node.wPartsId == id) {
                // Spawn may add billboards only; the record is copied in case it moves.
                CVisualEffect emitted = effect;
                emitted.Spawn(CDoubleVector(), node.matWorld, CDoubleVector(), CDoubleVector());
                break;
            }
        }
        // Also reset when the owner has no such part, so the effect waits a full interval before
        // it is tried again. The size is tested again because the index is used after Spawn.
        if (i < m_demoEffects.size())
            m_demoEffects[i].effect.fElapsed = 0.0f;
    }

    if (!CCheat::GetInstance()->IsEnabled(CheatId::VISIBLEATTACKAREA))
        return;
    for (size_t i = 0; i < m_demoAttacks.size(); ++i) {
        const TDemoAttack attack = m_demoAttacks[i];
        const WORD id = partsManager->GetPartsId(attack.strPartName);
        BOOL found = FALSE;
        for (const TPartsNode& node : *parts) {
            if (node.wPartsId == id) {
                found = TRUE;
                break;
            }
        }
        // GetAttackCentre would fall back to the owner's position; without the part no sphere is
        // drawn.
        if (!found)
            continue;
        const CDoubleVector centre = GetAttackCentre(attack, parts, TRUE);
        CBillboardBase* sphere = CBillboardManager::GetInstance()->AddLate("light.dds", 1, 1, 1.0f, nullptr);
        sphere->bDrawOnce = TRUE;
        sphere->fAlphaFactor = 0.5f;
        sphere->fAlpha = 0.5f;
        // The scale takes the full diameter, while RunDemoAttacks passes half of it as the radius.
        sphere->fScale = attack.fDiameter;
        sphere->dwColour = 0x00FF00FF;
        sphere->vecPosition = centre.GetD3DXVector();
    }
}

D3DXMATRIX* CAction::GetRotationMatrix(D3DXMATRIX* out) const
{
    D3DXMatrixRotationY(out, m_fTurnAngle);
    return out;
}

// Puts the counter behind the last line, so the next RunScript finds nothing to run and goes to
// ActionIdle. The lines and the action's name stay as they are.
void CAction::Stop()
{
    m_wProgramCounter = static_cast<WORD>(m_scriptLines.GetSize());
    m_bMotionWait = FALSE;
    m_bTimeWait = FALSE;
}

// Runs one script line. FALSE tells RunScript to stop for this frame, as motions and waits do;
// TRUE lets it go on, also for a line that is unknown or too short. The field counts tested below
// include the verb, so n >= 2 means one argument.
BOOL CAction::ExecuteCommand(const char* text)
{
    const CString line(text);
    CStringArray fields;
    const int n = SplitFields(line, fields, ",", TRUE);
    // Without an owner the line is passed over, not waited on.
    if (m_pOwner == nullptr || n < 1)
        return TRUE;
    const CString verb = fields[0];
    CMotionManager* motions = CMotionManager::GetInstance();
    // A verb added here goes into kScriptCommands too, or its lines are named as unknown.

    // Motions, waits, moves and the owner.
    if (verb == "Motion") {
        if (n >= 2) {
            PlayDemoMotion(fields[1]);
            m_bMotionWait = TRUE;
            return FALSE;
        }
    } else if (verb == "MotionAsync") {
        if (n >= 2) {
            PlayDemoMotion(fields[1]);
            // Still ends this frame's run, but with no wait set the next line follows in the next
            // frame instead of after the motion.
            m_bMotionWait = FALSE;
            return FALSE;
        }
    } else if (verb == "MotionWait") {
        m_bMotionWait = TRUE;
        return FALSE;
    } else if (verb == "TimeWait") {
        if (n >= 2) {
            m_bTimeWait = TRUE;
            m_fTimeWaitLeft = ParseFloat(fields[1]);
            return FALSE;
        }
    } else if (verb == "MoveForMotion" || verb == "MoveForTime") {
        if (n >= 5) {
            // The last three fields are the whole distance, not a speed. "MoveForTime, 2, 0, 0, 6"
            // gives a velocity of (0, 0, 3) for 2 seconds. A time of 0 is not divided by, and
            // FrameMove then makes no move.
            const float time = verb == "MoveForTime"
                                   ? ParseFloat(fields[1])
                                   : motions->GetMotionLength(motions->FindMotion(fields[1]));
            m_fMoveTimeLeft = time;
            m_vecMoveVelocity = CDoubleVector(ParseFloat(fields[2]), ParseFloat(fields[3]), ParseFloat(fields[4]));
            if (time > 0.0f)
                m_vecMoveVelocity = m_vecMoveVelocity / static_cast<double>(time);
        }
    } else if (verb == "Play3D") {
        if (n >= 2 && !CCheat::GetInstance()->IsEnabled(CheatId::MUTELIVINGSOUND)) {
            const CDoubleVector centre = m_pOwner->GetCenter();
            // The field may be a sound name or the key of a living's state that holds one.
            CSoundEffect::GetInstance()->Play3D(GetStateText(fields[1]), centre.GetD3DXVector(), 1.0f, 0,
                                                nullptr, nullptr);
        }
    } else if (verb == "Damage") {
        if (n >= 2)
            m_pOwner->TakeDamage(ParseFloat(fields[1]));
    } else if (verb == "SetCollision") {
        if (n >= 7)
            m_pOwner->SetBox(CDoubleVector(ParseFloat(fields[1]), ParseFloat(fields[2]), ParseFloat(fields[3])),
                             CDoubleVector(ParseFloat(fields[4]), ParseFloat(fields[5]), ParseFloat(fields[6])));
    }
    // Demo effects and attack spheres.
    else if (verb == "AddEffect") {
        TDemoEffect record;
        if (n >= 8) {
            record.strPartName = fields[1];
            record.effect.strType = fields[2];
            record.effect.strTexture = fields[3];
            record.effect.scale = ParseFloat(fields[4]);
            record.effect.vecOffset = CDoubleVector(ParseFloat(fields[5]), ParseFloat(fields[6]), ParseFloat(fields[7]));
            if (n >= 9)
                record.effect.fInterval = ParseFloat(fields[8]);
            if (n >= 10)
                record.effect.lifetime = ParseFloat(fields[9]);
            if (n >= 11)
                record.strName = fields[10];
        }
        // Starts as if the interval had just passed, so the first EmitDemoEffects spawns it at
        // once instead of after one interval.
        record.effect.fElapsed = record.effect.fInterval;
        AddDemoEffect(record);
    } else if (verb == "RemoveEffect") {
        // An empty name makes RemoveDemoEffect take every effect.
        RemoveDemoEffect(n >= 2 ? fields[1].GetString() : "");
    } else if (verb == "RemoveAllEffect") {
        RemoveDemoEffect("");
    } else if (verb == "AddAttack") {
        AddDemoAttack(TDemoAttack::FromLine(fields));
    } else if (verb == "RemoveAllAttack") {
        RemoveAllDemoAttacks();
    }
    // Flow.
    else if (verb == "JumpToLabel" || verb == ":Jump") {
        if (n >= 2)
            JumpToLabel(fields[1]);
    } else if (verb == ":JumpIfDistance") {
        if (n >= 5) {
            // Stays 0 when the named entity is not found, so the comparison is made as if it stood
            // at the owner's centre.
            double distance = 0.0;
            if (const CEntity* other = CEntityManager::GetInstance()->FindEntity(GetStateText(fields[2])))
                distance = DoubleVectorLength(other->GetCenter() - m_pOwner->GetCenter());
            // The value, the operator and the label may each be a literal or a state key;
            // JumpToLabel as a command takes its label literally.
            if (CompareByOperator(distance, GetStateNumber(fields[3]), GetStateText(fields[4])))
                JumpToLabel(GetStateText(fields[1]));
        }
    } else if (verb == ":JumpIfStateString") {
        if (n >= 5 && CompareTextByOperator(GetStateText(fields[2]), GetStateText(fields[3]), GetStateText(fields[4])))
            JumpToLabel(GetStateText(fields[1]));
    } else if (verb == ":JumpIfStateFloat") {
        if (n >= 5 && CompareByOperator(GetStateNumber(fields[2]), GetStateNumber(fields[3]), GetStateText(fields[4])))
            JumpToLabel(GetStateText(fields[1]));
    } else if (verb == "JumpToDemo") {
        if (n >= 2) {
            // The new script's first line runs next, in this same frame (an explicit
            // restart of the running loop rather than a counter that wraps).
            Stop();
            const CString file = fields[1];
            // A failed load leaves an empty line list, so the script ends on the next step and the
            // action goes to ActionIdle.
            LoadScript(file);
            m_wProgramCounter = 0;
            if (m_bInRunScript)
                m_bRestart = TRUE;
        }
    }
    // Attached parts of a living.
    else if (verb == "ResetCustomParts" || verb == "RemoveCustomParts" || verb == "AddCustomParts" ||
             verb == "AddCustomTexture" || verb == "HideParts" || verb == "AddShadowParts") {
        // These commands need a living; for another owner the line is passed over and the script
        // goes on.
        CEntityLiving* living = AsLiving(m_pOwner);
        if (living == nullptr)
            return TRUE;
        if (verb == "ResetCustomParts") {
            living->ResetCustomParts();
        } else if (verb == "RemoveCustomParts") {
            if (n >= 2)
                living->RemoveCustomParts(fields[1]);
        } else if (verb == "AddCustomParts") {
            if (n >= 13) {
                float v[9];
                // Nine numbers from fields 4 to 12, which is why 13 fields are needed; field 13 is
                // optional.
                for (int i = 0; i < 9; ++i)
                    v[i] = ParseFloat(fields[4 + i]);
                living->AddCustomParts(fields[1], fields[2], fields[3], v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                                       v[7], v[8], n >= 14 ? fields[13].GetString() : "");
            }
        } else if (verb == "AddCustomTexture") {
            if (n >= 3) {
                // A texture that is not there was named with the script's line when the
                // script was loaded; a command run outside a script is named here. The
                // texture manager adds no line of its own.
                if (!fields[2].IsEmpty() && ResolveTexturePath(fields[2]).IsEmpty()) {
                    if (m_strScriptName.IsEmpty())
                        AddMessageOnce("Texture not found : %s", fields[2]);
                    CTextureManager::GetInstance()->NoteNotFound(fields[2]);
                }
                living->AddCustomTexture(fields[1], fields[2]);
            }
        } else if (verb == "HideParts") {
            if (n >= 2)
                living->HideParts(fields[1]);
        } else if (n >= 12) {
            // The second and third triples are handed over swapped; content relies on it.
            float v[9];
            // Fields 3 to 11 fill v. Fields 6 to 8 are therefore handed over as the last triple
            // and fields 9 to 11 as the middle one.
            for (int i = 0; i < 9; ++i)
                v[i] = ParseFloat(fields[3 + i]);
            living->AddShadowParts(fields[1], fields[2], v[0], v[1], v[2], v[6], v[7], v[8], v[3], v[4], v[5],
                                   n >= 13 ? fields[12].GetString() : "");
        }
    } else {
        // Whatever is no verb is tried as an event tag. The answer is not used, so an unknown word
        // does not hold the script.
        ExecuteTag(fields, line);
    }
    return TRUE;
}

// Runs lines until one waits, the step limit is reached or the script ends. TRUE means the script
// is waiting to go on; FALSE means it ended or was not run.
BOOL CAction::RunScript()
{
    // A line may lead back to this same runner; the loop already running goes on with the script
    // instead.
    if (m_bInRunScript)
        return FALSE;
    if (m_bMotionWait || m_bTimeWait)
        return FALSE;
    if (g_scriptNesting >= CMission::MaxNesting) {
        CString line;
        line.Format("Action script %s : nested more than %d deep, not run", m_strScriptName.GetString(),
                    CMission::MaxNesting);
        AddMessage(line);
        return FALSE;
    }
    m_bInRunScript = TRUE;
    // The counter is shared by all runners, so it measures how deep scripts start one another. It
    // is taken back after the loop, which must therefore be left by break and not by return.
    ++g_scriptNesting;

    BOOL waiting = FALSE;
    BOOL ended = FALSE;
    int steps = 0;
    for (;;) {
        // Tested before a line is fetched, so an empty script or a counter moved past the end by
        // Stop ends here.
        if (m_wProgramCounter >= m_scriptLines.GetSize()) {
            ended = TRUE;
            break;
        }
        if (steps >= CMission::MaxEventSteps) {
            // A jump loop or a script loading itself: stop for this frame, same line next.
            if (!m_bBudgetReported) {
                // Reported once, not in every frame a looping script hits the limit. LoadScript
                // clears the flag unless it is called from inside the running script.
                m_bBudgetReported = TRUE;
                CString line;
                line.Format("Action script %s : more than %d steps in one frame, stopped",
                            m_strScriptName.GetString(), CMission::MaxEventSteps);
                AddMessage(line);
            }
            waiting = TRUE;
            break;
        }
        ++steps;
        // Copied, because the command may load another script and replace the list while the text
        // is in use.
        const CString line = m_scriptLines[m_wProgramCounter];
        const BOOL goOn = ExecuteCommand(line);
        if (m_bRestart) {
            m_bRestart = FALSE;
            m_wProgramCounter = 0;
        } else if (m_wProgramCounter < 0xFFFF) {
            // The counter is a WORD; stopping at 0xFFFF keeps it from wrapping to 0 and starting
            // the script over.
            ++m_wProgramCounter;
        }
        // Tested after the counter has moved, so the script resumes behind the waiting command and
        // does not run it again.
        if (!goOn) {
            waiting = TRUE;
            break;
        }
    }

    --g_scriptNesting;
    m_bInRunScript = FALSE;
    if (ended) {
        // Called after the running flag and the nesting count are restored, as SetAction changes
        // the state the loop works on.
        SetAction(kActionIdle);
        return FALSE;
    }
    return waiting;
}

// ================= Table, records, log.

int CAction::FindActionAnimation(const char* name) const
{
    // Asked every frame with the current action: compared in place, no name is built.
    for (size_t i = 0; i < m_actionTable.size(); ++i) {
        // The first row wins when a name occurs twice.
        if (m_actionTable[i].Name == name)
            return static_cast<int>(i);
    }
    return -1;
}

BOOL CAction::BuildActionTable(const TActionAnimationDefine* defines, int count)
{
    m_actionTable.clear();
    const CMotionManager* motions = CMotionManager::GetInstance();
    for (int i = 0; i < count; ++i) {
        TActionAnimation row;
        row.Name = defines[i].Name;
        row.Category = defines[i].Category;
        row.NextAction = defines[i].NextAction;
        // Motion names are resolved here, once, into an id and a length. The motions must be
        // loaded before the table is built, and the table built again if their ids or lengths
        // change.
        const WORD id = motions->FindMotion(defines[i].Motion);
        row.dwMotionId = id;
        row.fLength = motions->GetMotionLength(id);
        m_actionTable.push_back(row);
    }
    return TRUE;
}

void CAction::AddDemoEffect(const TDemoEffect& effect)
{
    m_demoEffects.push_back(effect);
}

void CAction::RemoveDemoEffect(const char* name)
{
    const CString wanted(name);
    for (size_t i = m_demoEffects.size(); i-- > 0;) {
        // Takes out every effect of that name, not just the first.
        if (wanted.IsEmpty() || m_demoEffects[i].strName == wanted)
            m_demoEffects.erase(m_demoEffects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CAction::AddDemoAttack(const TDemoAttack& attack)
{
    m_demoAttacks.push_back(attack);
}

void CAction::RemoveAllDemoAttacks()
{
    m_demoAttacks.clear();
}

void CAction::RunDemoAttacks()
{
    if (m_pOwner == nullptr)
        return;
    const TPartsNodeList* parts = GetOwnerParts();
    // An entity hit may change the list (a dying living stops its runner): walk by index,
    // a copy of each record, the size checked again at every step.
    for (size_t i = 0; i < m_demoAttacks.size() && m_pOwner != nullptr; ++i) {
        const TDemoAttack attack = m_demoAttacks[i];
        const CDoubleVector centre = GetAttackCentre(attack, parts, FALSE);
        // An attack on all clans uses a mask of sixteen set bits in place of the owner's own
        // targets.
        const DWORD clans = attack.bAllClans ? 0xFFFF : m_pOwner->GetTargetClan();
        CCompositeField::GetInstance()->AttackEntitiesInRange(attack.strKind, attack.fPower, centre,
                                                              static_cast<double>(attack.fDiameter * 0.5f), clans,
                                                              m_pOwner);
    }
}

void CAction::AddProfileLog(const char* line)
{
    if (m_pOwner == nullptr)
        return;
    const CCheat* cheat = CCheat::GetInstance();
    // Lines are kept only while the cheat is on and this owner is the one being profiled, so other
    // owners collect nothing.
    if (!cheat->IsEnabled(CheatId::VISIBLEPROFILE) || m_pOwner->GetName() != cheat->GetProfileTarget())
        return;
    m_profileLog.emplace_back(line);
    // One line goes out for one that came in, so a full log keeps its length and loses the oldest.
    if (static_cast<int>(m_profileLog.size()) > kMaxProfileLines)
        m_profileLog.pop_front();
}

// Gives back the reference to the demo entity and drops the effects, attacks and log. Script
// lines, table, clocks and action name are not touched; CopyFrom and Serialize replace those
// themselves.
void CAction::Clear()
{
    if (m_pDemoEntity != nullptr) {
        m_pDemoEntity->Release();
        m_pDemoEntity = nullptr;
    }
    m_demoEffects.clear();
    m_demoAttacks.clear();
    m_profileLog.clear();
}

// ================= Demo scripts.

BOOL CAction::LoadScript(const char* fileName)
{
    const CString name(fileName);
    m_scriptLines.RemoveAll();
    m_wProgramCounter = 0;
    const CString path = ResolveAnimationPath(name);
    bool tooLong = false;
    const CString shown = "animation\\" + name;
    CDataFileReport report("Action script", "Action script line", shown);
    std::vector<MissingTexture> missing;
    CStringArray fields;
    const BOOL opened = ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int number, const CString& line) {
        // Tested before adding, so a script of exactly kMaxScriptLines loads and one more line
        // sets the flag and ends the reading.
        tooLong = m_scriptLines.GetSize() >= kMaxScriptLines;
        if (!tooLong)
            m_scriptLines.Add(line);
        // The line is already stored when it is judged. The checks below feed the report and do
        // not take lines out of the script, so positions and labels stay as written.
        if (CDataFileReport::HoldsControlBytes(line)) {
            report.AddUnusable(number, "bytes that are no text");
            return !tooLong;
        }
        const int n = SplitFields(line, fields, ",", TRUE);
        if (const CString unknown = FindUnknownScriptLine(line, fields); !unknown.IsEmpty()) {
            report.AddUnusable(number, unknown);
            return !tooLong;
        }
        if (n >= 3 && fields[0] == "AddCustomTexture" && !fields[2].IsEmpty() && ResolveTexturePath(fields[2]).IsEmpty()) {
            // Named here, where its number is known, and the texture manager adds no line of
            // its own.
            missing.push_back({number, fields[2]});
            CTextureManager::GetInstance()->NoteNotFound(fields[2]);
        }
        report.AddUsable();
        return !tooLong;
    });
    if (!opened) {
        if (!name.IsEmpty()) {
            // Once per stage: a living may ask for the same script again and again.
            CString message;
            // An empty path means the file was not found; a path that did not open means it could
            // not be read.
            message.Format(path.IsEmpty() ? "Action not found : %s" : "Action not readable : %s", name.GetString());
            CGeneral::GetInstance()->AddMessageOnce(message);
        }
        return FALSE;
    }
    if (tooLong) {
        // A script over the limit is dropped whole, not run up to the limit.
        m_scriptLines.RemoveAll();
        CString message;
        message.Format("Action script %s : more than %d lines, not loaded", name.GetString(), kMaxScriptLines);
        AddMessage(message);
        return FALSE;
    }
    ReportScript(path, shown, report, std::move(missing));
    // Set directly, not through SetAction, which would need a table row and would reset the
    // clocks. Setting it is what makes FrameMove run the script.
    m_strAction = kActionDemo;
    m_strScriptName = name;
    if (m_bInRunScript)
        m_bRestart = TRUE;   // the running loop goes on at the new first line
    else
        m_bBudgetReported = FALSE;
    return TRUE;
}

void CAction::JumpToLabel(const char* label)
{
    CString target;
    // "Loop" is looked for as the line ":Loop:", with blanks around it ignored. If several lines
    // match, the first is taken. If none does, the counter ends at the line count and the script
    // is over.
    target.Format(":%s:", label);
    const int count = m_scriptLines.GetSize();
    m_wProgramCounter = 0;
    while (m_wProgramCounter < count) {
        CString line = m_scriptLines[m_wProgramCounter];
        if (line.Trim() == target)
            break;
        ++m_wProgramCounter;
    }
    const int row = FindActionAnimation(m_strAction);
    if (row >= 0) {
        const float length =
            CMotionManager::GetInstance()->GetMotionLength(static_cast<WORD>(m_actionTable[row].dwMotionId));
        // With both clocks at the motion's end, the next UpdateAnimation treats the motion as
        // finished and clears a motion wait.
        m_fAnimationClock = length;
        m_fActionClock = length;
    }
}

// Reuses the table's ActionDemo row for whichever motion the script names. Without that row the
// motion stays as it is and only the action clock is reset.
void CAction::PlayDemoMotion(const char* motion)
{
    const int row = FindActionAnimation(kActionDemo);
    if (row < 0) {
        m_fActionClock = 0.0f;
        return;
    }
    CString line;
    line.Format("ActionDemo : %s", motion);
    AddProfileLog(line);
    const CMotionManager* motions = CMotionManager::GetInstance();
    m_strAction = kActionDemo;
    m_wMotionId = motions->FindMotion(motion);
    m_fAnimationClock = 0.0f;
    TActionAnimation& demo = m_actionTable[row];
    demo.Name = kActionDemo;
    demo.NextAction = kActionIdle;
    demo.dwMotionId = m_wMotionId;
    // The row must carry the new length, because UpdateAnimation measures the clock against it to
    // find the motion's end.
    demo.fLength = motions->GetMotionLength(m_wMotionId);
    m_fActionClock = 0.0f;
}

// ================= Helpers.

const TPartsNodeList* CAction::GetOwnerParts() const
{
    // Null without an owner or for one that is no living; callers then do without part positions.
    const auto* living = dynamic_cast<const CEntityLiving*>(m_pOwner);
    return living != nullptr ? living->GetCurrentParts() : nullptr;
}

CString CAction::GetStateText(const CString& text) const
{
    // A living's state answers the key itself for a key it does not have.
    if (const CEntityLiving* living = AsLiving(m_pOwner))
        return living->GetActionLiving().GetStateString(text);
    return text;
}

float CAction::GetStateNumber(const CString& text) const
{
    // A literal such as "2.5" that is no state key comes back as itself and is parsed; a key gives
    // the number in its value.
    return ParseFloat(GetStateText(text));
}

CDoubleVector CAction::GetAttackCentre(const TDemoAttack& attack, const TPartsNodeList* parts, BOOL firstNode) const
{
    // The owner's position is the answer when there are no parts or none matches.
    CDoubleVector centre = m_pOwner != nullptr ? m_pOwner->GetPosition() : CDoubleVector();
    if (parts == nullptr)
        return centre;
    const WORD id = CPartsManager::GetInstance()->GetPartsId(attack.strPartName);
    for (const TPartsNode& node : *parts) {
        if (node.wPartsId != id)
            continue;
        D3DXMATRIX offset, world;
        D3DXMatrixTranslation(&offset, attack.vecOffset.x, attack.vecOffset.y, attack.vecOffset.z);
        // The offset is applied before the part's matrix, so it lies in the part's own axes and
        // turns with it. For an unturned part at (5, 2, 0) an offset of (0, 1, 0) gives (5, 3, 0),
        // read from the matrix's translation row.
        D3DXMatrixMultiply(&world, &offset, &node.matWorld);
        centre = CDoubleVector(world._41, world._42, world._43);
        // With firstNode the first matching node counts; otherwise the loop runs on and the last
        // match decides.
        if (firstNode)
            break;
    }
    return centre;
}

// Makes the event for a tag, or answers null for a tag of neither family. The caller owns the
// event and must delete it, as ExecuteTag does.
CEvent* CAction::CreateTagEvent(const char* tag, CEntity* owner)
{
    const CString key(tag);
    if (IsMissionTag(key))
        return CreateEvent(key);
    if (!IsLivingTag(key))
        return nullptr;
    CEventLiving* event = CreateLivingEvent(key);
    if (event != nullptr)
        event->SetOwnerLiving(AsLiving(owner));
    return event;
}

BOOL CAction::ExecuteTag(const CStringArray& fields, const CString& line)
{
    const CString tag = fields[0];
    if (tag == "<DemoEffect>") {
        // A one-line demo effect script without a name: its effect removals take every
        // demo effect of the owner.
        CDemoEffect effect;
        effect.SetOwner(m_pOwner);
        // The text after the tag is passed on; a line with a single field is handed over whole.
        effect.ExecuteLine(fields.GetSize() >= 2 ? GetCommandTextAfterTag(line) : line);
        return TRUE;
    }
    CEvent* event = CreateTagEvent(tag, m_pOwner);
    if (event == nullptr)
        return FALSE;
    // With nothing after the tag the event is made and deleted without being run.
    if (fields.GetSize() >= 2) {
        // Run once; an event that would wait does not hold the script.
        event->SetText(GetCommandTextAfterTag(line));
        // Living events have their own entry point, so the type decides the call. Both get a time
        // of 0, as the event lives for this one line.
        if (auto* living = dynamic_cast<CEventLiving*>(event))
            living->ExecuteLiving(0.0f, nullptr);
        else
            event->Execute(0.0f);
    }
    delete event;
    return TRUE;
}
