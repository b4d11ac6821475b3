/*
 * Runs one camera command per line of script text. Execute splits the line, finds the branch for
 * its keyword, and reads the remaining fields in order through a small cursor that looks most
 * values up in the state store. The branches work on the single shared camera, which holds a
 * current and a target point for both eye and look-at, a path for each, and a followed name.
 * Commands that send a point somewhere first drop whatever else would steer it. Two wait commands
 * report whether the camera has arrived, and one of them keeps a flag between calls.
 */
#include "mission/CEventCamera.h"

#include "core/CDoubleVector.h"
#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CCheat.h"
#include "engine/CInput.h"
#include "engine/CStateManager.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "render/CCamera.h"
#include "render/CSmoothPath.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <cstring>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[LookAtApply]",
    "[EyeApply]",
    "[TargetEyeGimmickPos]",
    "[TargetEyeObjectPos]",
    "[TargetLookAtGimmickPos]",
    "[TargetLookAtObjectPos]",
    "[LookAtPos]",
    "[EyePos]",
    "[TargetLookAtPos]",
    "[TargetEyePos]",
    "[Speed]",
    "[EyeSpeed]",
    "[LookAtSpeed]",
    "[TargetLookAtGimmick]",
    "[TargetLookAtObject]",
    "[TargetEyeOffset]",
    "[TargetEyeRotate]",
    "[TargetCamera]",
    "[MoveType]",
    "[ActionWait]",
    "[ActionWaitEx]",
    "[LookAtResetPath]",
    "[LookAtSetPath]",
    "[LookAtLoopPath]",
    "[EyeResetPath]",
    "[EyeSetPath]",
    "[EyeLoopPath]",
    "[CameraVibration]",
    "[FixedCamera]",
};

consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

// Arrival distance of the waits, plus the comparison epsilon.
constexpr double kSettledDistance = 0.05 + kNearlyEqualEpsilon;

// The switch has to go off along with the reset: IsCameraSettled refuses to settle while it is on,
// so a switch left on would hold up a later wait.
void EyePathOff(CCamera* camera)
{
    camera->SetEyePathOn(FALSE);
    camera->GetEyePath().Reset();
}

void LookAtPathOff(CCamera* camera)
{
    camera->SetLookAtPathOn(FALSE);
    camera->GetLookAtPath().Reset();
}

// No followed living or object; the eye and look-at go only where they are sent.
void Free(CCamera* camera)
{
    camera->SetTargetEntity("");
    camera->SetTargetMode(0);
}

// Clears the orbit switch and the offset that [TargetEyeOffset] sets, for commands that take over
// the eye.
void PlainEye(CCamera* camera)
{
    camera->SetOrbitOn(FALSE);
    camera->SetTargetEyeOffset(CDoubleVector());
}

// The fields of one line, read in order from field 1.
class CArguments {
public:
    explicit CArguments(const CStringArray& fields) : m_fields(fields) {}

    // Each of these calls uses up one field, so a branch must call them in the order the script
    // writes its fields, and once per field.
    CString Text() { return CStateManager::GetInstance()->GetState(Next()); }
    double Number() { return CStateManager::GetInstance()->GetFloat(Next()); }
    BOOL Flag() { return CStateManager::GetInstance()->GetBool(Next()); }
    // As written: a state name reads as 0.
    float Literal() { return ParseFloat(Next()); }
    CDoubleVector Point()
    {
        // Named locals fix the reading order. Written as three arguments of one call, the reads
        // could run in any order and mix up x, y and z.
        const double x = Number();
        const double y = Number();
        const double z = Number();
        return CDoubleVector(x, y, z);
    }

private:
    // The index is not checked here, so the minimum a branch passes to is() must cover every read
    // it makes: [CameraVibration] reads three fields after the keyword and asks for 4.
    CString Next() { return m_fields[m_index++]; }

    // A reference, not a copy: the array must outlive this reader.
    const CStringArray& m_fields;
    int m_index = 1;
};

// Appends one key to the path from "x, y, z, tx, ty, tz[, length]" and turns it on.
void AddPathKey(CArguments& args, int count, CSmoothPath& path)
{
    // The keyword and two points make 7 fields, so a count of 8 means a length follows. It has to
    // be read after both points, because the cursor only moves forward.
    const CDoubleVector position = args.Point();
    const CDoubleVector tangent = args.Point();
    // Without a length the path measures the segment from its last key.
    const float length = count >= 8 ? static_cast<float>(args.Number()) : -1.0f;
    path.AddKey(TSmoothPathKey(position.GetD3DXVector(), tangent.GetD3DXVector(), length));
}

}  // namespace

CEvent* CEventCamera::Clone() const
{
    auto* copy = new CEventCamera;
    copy->CopyFrom(*this);
    return copy;
}

CString CEventCamera::GetCategory() const
{
    return "<Camera>";
}

void CEventCamera::Reset()
{
    // Execute only ever sets this flag. Clearing it here makes the next [ActionWaitEx] ignore a
    // press on its first check again.
    m_bSkipArmed = FALSE;
}

BOOL CEventCamera::IsCameraSettled()
{
    CCamera* camera = CCamera::GetInstance();
    // Tested first, so a stopped camera counts as settled even with a path on or the manual camera
    // enabled; otherwise a wait could hold for a camera that is not meant to arrive.
    if (camera->GetMoveType() == CCamera::kMoveStop)
        return TRUE;
    if (CCheat::GetInstance()->IsEnabled(CheatId::MANUALCAMERA))
        return FALSE;
    // A path counts as unsettled for as long as its switch is on, wherever the eye and look-at
    // happen to be.
    if (camera->IsLookAtPathOn() || camera->IsEyePathOn())
        return FALSE;
    // Both distances must pass: an eye 0.03 from its target with a look-at 0.2 away is not settled
    // yet.
    const double eyeDistance = DoubleVectorLength(camera->GetTargetEye() - camera->GetEye());
    const double lookAtDistance = DoubleVectorLength(camera->GetTargetLookAt() - camera->GetLookAt());
    return eyeDistance < kSettledDistance && lookAtDistance < kSettledDistance ? TRUE : FALSE;
}

// Only the two wait commands can return FALSE. Every other line returns TRUE at once, including
// one with an unknown keyword or too few fields.
BOOL CEventCamera::Execute(float dt)
{
    CStringArray fields;
    const int count = SplitText(fields);
    // Text without fields gives an empty keyword instead of reading fields[0] from an empty array.
    const CString keyword = count > 0 ? fields[0] : CString();
    // The minimum includes the keyword itself. A line that is too short matches no branch, so it
    // changes nothing on the camera.
    auto is = [&](const char* name, int minimum) { return count >= minimum && keyword == name; };

    CCamera* camera = CCamera::GetInstance();
    CArguments args(fields);

    if (is(K("[LookAtApply]"), 1)) {
        // Jumps to the target at once; the path switch and the followed name stay as they are.
        camera->SetLookAt(camera->GetTargetLookAt());
    } else if (is(K("[EyeApply]"), 1)) {
        camera->SetEye(camera->GetTargetEye());
    } else if (is(K("[TargetEyeGimmickPos]"), 5)) {
        const CString name = args.Text();
        const CDoubleVector offset = args.Point();
        if (CEntity* living = CEntityManager::GetInstance()->FindEntity(name))
            camera->SetTargetEye(living->GetCenter() + offset);
        // This part runs even when no living has that name: the eye keeps its earlier target, but
        // its path, orbit and offset are dropped all the same.
        EyePathOff(camera);
        camera->SetOrbitOn(FALSE);
        // The followed living, if any, still drives the look-at point.
        camera->SetTargetMode(0);
        camera->SetTargetEyeOffset(CDoubleVector());
    } else if (is(K("[TargetEyeObjectPos]"), 5)) {
        const CString name = args.Text();
        const CDoubleVector offset = args.Point();
        if (CObjParts* object = CCompositeField::GetInstance()->FindObject(name))
            camera->SetTargetEye(object->GetCollisionCenter() + offset);
        EyePathOff(camera);
        // Unlike the command for a living above, this one also drops the followed name.
        Free(camera);
        PlainEye(camera);
    } else if (is(K("[TargetLookAtGimmickPos]"), 5)) {
        const CString name = args.Text();
        const CDoubleVector offset = args.Point();
        if (CEntity* living = CEntityManager::GetInstance()->FindEntity(name))
            camera->SetTargetLookAt(living->GetCenter() + offset);
        LookAtPathOff(camera);
        Free(camera);
    } else if (is(K("[TargetLookAtObjectPos]"), 5)) {
        const CString name = args.Text();
        const CDoubleVector offset = args.Point();
        if (CObjParts* object = CCompositeField::GetInstance()->FindObject(name))
            camera->SetTargetLookAt(object->GetCollisionCenter() + offset);
        LookAtPathOff(camera);
        Free(camera);
    } else if (is(K("[LookAtPos]"), 4)) {
        const CDoubleVector point = args.Point();
        camera->SetLookAt(point);
        LookAtPathOff(camera);
        // Current and target point are made equal, so the look-at distance is zero and this half
        // counts as settled. With the old target left in place, a wait would still see a distance
        // to cover.
        camera->SetTargetLookAt(point);
        Free(camera);
    } else if (is(K("[EyePos]"), 4)) {
        const CDoubleVector point = args.Point();
        camera->SetEye(point);
        EyePathOff(camera);
        camera->SetTargetEye(point);
        PlainEye(camera);
        Free(camera);
    } else if (is(K("[TargetLookAtPos]"), 4)) {
        // Only the target changes here, so [ActionWait] can wait for the arrival, or [LookAtApply]
        // can jump there.
        camera->SetTargetLookAt(args.Point());
        LookAtPathOff(camera);
        Free(camera);
    } else if (is(K("[TargetEyePos]"), 4)) {
        camera->SetTargetEye(args.Point());
        EyePathOff(camera);
        PlainEye(camera);
        Free(camera);
    } else if (is(K("[Speed]"), 3)) {
        // Scripts give the look-at speed first; the camera takes the eye's first.
        const float lookAtSpeed = static_cast<float>(args.Number());
        const float eyeSpeed = static_cast<float>(args.Number());
        // "[Speed], 2, 5" reads 2 for the look-at and 5 for the eye, and so calls SetSpeed(5, 2).
        camera->SetSpeed(eyeSpeed, lookAtSpeed);
    } else if (is(K("[EyeSpeed]"), 3)) {
        const float speed = static_cast<float>(args.Number());
        const float time = static_cast<float>(args.Number());
        camera->SetEyeSpeed(speed, time);
    } else if (is(K("[LookAtSpeed]"), 3)) {
        const float speed = static_cast<float>(args.Number());
        const float time = static_cast<float>(args.Number());
        camera->SetLookAtSpeed(speed, time);
    } else if (is(K("[TargetLookAtGimmick]"), 2) || is(K("[TargetLookAtObject]"), 2)) {
        // The camera follows a living of that name, else an object of that name.
        camera->SetTargetEntity(args.Text());
        LookAtPathOff(camera);
        camera->SetTargetMode(0);
        camera->UpdateTarget(dt);
    } else if (is(K("[TargetEyeOffset]"), 4)) {
        camera->SetTargetEyeOffset(args.Point());
        EyePathOff(camera);
        camera->SetOrbitOn(FALSE);
        camera->SetTargetMode(0);
        camera->UpdateTarget(dt);
    } else if (is(K("[TargetEyeRotate]"), 5)) {
        const float distance = static_cast<float>(args.Number());
        const float startAngle = static_cast<float>(args.Number());
        const float angularSpeed = static_cast<float>(args.Number());
        const float height = static_cast<float>(args.Number());
        camera->SetOrbit(distance, startAngle, angularSpeed, height);
        EyePathOff(camera);
        camera->SetTargetMode(0);
        // Orbit and fixed offset exclude each other: this command clears the offset, and
        // [TargetEyeOffset] switches the orbit off.
        camera->SetTargetEyeOffset(CDoubleVector());
        camera->UpdateTarget(dt);
    } else if (is(K("[TargetCamera]"), 2)) {
        camera->SetTargetEntity(args.Text());
        // The one command that selects mode 1; the others that set a mode put it back to 0.
        camera->SetTargetMode(1);
        PlainEye(camera);
        camera->UpdateTarget(dt);
    } else if (is(K("[MoveType]"), 2)) {
        // The names are compared exactly, and any other text leaves the move type unchanged.
        // "Stop" also makes both waits finish at once.
        const CString type = args.Text();
        if (type == "Slowdown")
            camera->SetMoveType(CCamera::kMoveSlowdown);
        else if (type == "Uniform")
            camera->SetMoveType(CCamera::kMoveUniform);
        else if (type == "Stop")
            camera->SetMoveType(CCamera::kMoveStop);
    } else if (is(K("[ActionWait]"), 1)) {
        return IsCameraSettled();
    } else if (is(K("[ActionWaitEx]"), 2)) {
        const BOOL skippable = args.Flag();
        // Arrival ends the wait whether or not skipping is allowed, and without touching the flag.
        if (IsCameraSettled())
            return TRUE;
        // Only a press made after the wait began skips it, not the one that finished the
        // line before it in the same frame.
        const BOOL armed = m_bSkipArmed;
        // The old value is taken before this line sets it. On the first unsettled call armed is
        // FALSE, so even a press returns FALSE; from the second call on, a press returns TRUE if
        // the line allows skipping.
        m_bSkipArmed = TRUE;
        return skippable && armed && CInput::GetInstance()->IsAnyActionPressed() ? TRUE : FALSE;
    } else if (is(K("[LookAtResetPath]"), 1)) {
        LookAtPathOff(camera);
    } else if (is(K("[LookAtSetPath]"), 7)) {
        // Each such line appends one key, so several in a row build up one path.
        AddPathKey(args, count, camera->GetLookAtPath());
        camera->SetLookAtPathOn(TRUE);
        camera->SetTargetMode(0);
        // A look-at path ends the eye's orbit and offset too, but keeps the followed name.
        PlainEye(camera);
    } else if (is(K("[LookAtLoopPath]"), 2)) {
        camera->GetLookAtPath().SetLoop(args.Flag());
    } else if (is(K("[EyeResetPath]"), 1)) {
        EyePathOff(camera);
    } else if (is(K("[EyeSetPath]"), 7)) {
        AddPathKey(args, count, camera->GetEyePath());
        camera->SetEyePathOn(TRUE);
        camera->SetTargetMode(0);
        PlainEye(camera);
    } else if (is(K("[EyeLoopPath]"), 2)) {
        camera->GetEyePath().SetLoop(args.Flag());
    } else if (is(K("[CameraVibration]"), 4)) {
        // These three skip the state store, unlike the numbers of the other commands.
        const float startWidth = args.Literal();
        const float endWidth = args.Literal();
        const float time = args.Literal();
        camera->AddVibration(startWidth, endWidth, time);
    } else if (is(K("[FixedCamera]"), 5)) {
        // Read before the call, since the order of reads within one argument list is not fixed.
        // The point is read for FALSE as well, so switching off also needs all five fields.
        const BOOL on = args.Flag();
        camera->SetFixedCamera(on, args.Point());
    }
    return TRUE;
}

std::span<const char* const> CEventCamera::Keywords()
{
    return kKeywords.All();
}
