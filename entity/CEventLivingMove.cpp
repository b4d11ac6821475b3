/*
 * Turns one line of text into a change of the owner living's motion. ExecuteLiving splits the
 * line, takes the first field as the keyword and runs the one branch that matches it with enough
 * arguments. The inertia branches read, change and write back the living's inertia; others turn
 * it, call its own movement methods or shift objects it pushes or pulls. Direction vectors are
 * first brought from the living's or the camera's frame into world axes, and turns are worked out
 * from headings in degrees.
 */
#include "entity/CEventLivingMove.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CSceneManager.h"
#include "engine/CStateManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "render/CCamera.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjParts.h"

#include <cmath>
#include <vector>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[Inertia]",
    "[InertiaEx]",
    "[InertiaXZ]",
    "[InertiaY]",
    "[AddInertia]",
    "[AddInertiaConstant]",
    "[AddInertiaConstantGroundXZ]",
    "[Grip]",
    "[Gravity]",
    "[Turn]",
    "[TurnToScreen]",
    "[TurnToTarget]",
    "[BarrierFreeUp]",
    "[BarrierFreeDown]",
    "[BarrierFreeFore]",
    "[HangPointDown]",
    "[WaterBuoyancy]",
    "[CriffUp]",
    "[ReflectWallPosture]",
    "[ReflectSlip]",
    "[InertiaReflectFloor]",
    "[SetPosition]",
    "[ReflectSlopeJump]",
    "[Push]",
    "[Pull]",
    "[ReflectSlipFall]",
    "[FixYPosture]",
    "[FixPosture]",
};

// Being consteval, the lookup is finished at compile time, and the comparisons in ExecuteLiving
// work with a constant pointer.
consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

// DropTiny compares strictly below this, so a component of exactly this size is kept.
constexpr float kEps = 0.000125f;

// The angle of a horizontal direction from +z, negative towards -x (degrees).
float HeadingOf(const CDoubleVector& direction)
{
    // The angle to +z alone cannot tell left from right, so the sign comes from x: (1, 0, 0) gives
    // 90 and (-1, 0, 0) gives -90. Straight back, (0, 0, -1), has x = 0 and stays at +180.
    float angle = GetAngleBetween(direction.GetD3DXVector(), D3DXVECTOR3(0.0f, 0.0f, 1.0f));
    if (direction.x < 0.0)
        angle = -angle;
    return angle;
}

// The camera's horizontal viewing direction, normalised.
CDoubleVector CameraHeading()
{
    const CCamera* camera = CCamera::GetInstance();
    CDoubleVector d = camera->GetLookAt() - camera->GetEye();
    // The height goes before normalising; the other way round, a tilted camera would give a vector
    // shorter than 1.
    d.y = 0.0;
    d.Normalize();
    return d;
}

// The living's facing, normalised.
CDoubleVector FacingOf(const CEntityLiving& living)
{
    CDoubleVector f;
    GetMatrixDirection(&f, living.GetMatrix());
    f.Normalize();
    return f;
}

// The share of the angle left that a turn at `rate` covers in dt: at most all of it.
float TurnShare(float dt, float rate)
{
    // With rate 5, a dt of 0.1 covers 0.5 of the angle left, while a dt of 0.25 would give 1.25
    // and is cut to 1. Without the cap a long frame would swing past the heading.
    const float k = rate * dt;
    return k >= 1.0f ? 1.0f : k;
}

// Turns the living by its share of the angle left to `heading`.
void TurnTowards(CEntityLiving& living, float heading, float dt, float rate)
{
    // Turn multiplies a time by a speed for "[Turn]"; here the share stands in for the time and
    // the whole angle left for the speed. Wrapping picks the short way round: from a facing of
    // -170 to a heading of 170 the difference is 340, which becomes -20.
    living.Turn(TurnShare(dt, rate), WrapAngle180(heading - HeadingOf(FacingOf(living))));
}

// The vector with the components too small to move anything set to 0.
CDoubleVector DropTiny(CDoubleVector v)
{
    for (double* c : {&v.x, &v.y, &v.z}) {
        if (std::fabs(*c) < kEps)
            *c = 0.0;
    }
    return v;
}

// The drive v (horizontal) on the living's floor: on a gripping floor (or one of no known
// material) it is the horizontal inertia; on a slippery one only a share of it by the grip
// is added, never in a direction the living already moves faster in, and the feet run
// faster for what the floor does not take.
void DriveOnGround(CEntityLiving& living, CDoubleVector v, float dt)
{
    // The grip factor divides the two cases: below 10 the drive is added as an acceleration scaled
    // by dt, otherwise it replaces the horizontal speed outright and dt plays no part.
    const CFieldMaterial* material = CFieldMaterialManager::GetInstance()->FindMaterial(living.GetFloorMaterial());
    CDoubleVector inertia = living.GetInertia();
    if (material != nullptr && material->GetGripFactor() < 10.0f) {
        // Each axis is judged alone. A drive of 2 is dropped when the living already moves at 3,
        // but kept at a speed of 1 or -3, so driving against the motion still brakes.
        auto noFaster = [](double drive, double moving) {
            return (drive > 0.0 && drive < moving) || (drive < 0.0 && drive > moving) ? 0.0 : drive;
        };
        v.x = noFaster(v.x, inertia.x);
        v.z = noFaster(v.z, inertia.z);
        // A factor of 4 gives g = 0.4: 0.4 of the drive is added over dt, and the animation clock
        // is moved forward by the other 0.6 of dt. As the factor is below 10 here, g stays below 1
        // and the clock is never moved back.
        const double g = material->GetGripFactor() * 0.1;
        living.AddInertia(v * g * static_cast<double>(dt));
        CActionLiving& runner = living.GetActionLiving();
        runner.SetAnimationClock(runner.GetAnimationClock() + static_cast<float>((1.0 - g) * dt));
        return;
    }
    // Only x and z are replaced, so the speed of a fall or a jump carries on.
    inertia.x = v.x;
    inertia.z = v.z;
    living.SetInertia(inertia);
}

}  // namespace

void CEventLivingMove::ToCameraFrame(CDoubleVector* v)
{
    // The input (0, 0, -1) has a heading of 180, so a rotation by a - 180 brings it to the heading
    // a. For a camera heading of 90 the rotation is -90 degrees and the result is (1, 0, 0).
    const float a = HeadingOf(CameraHeading());
    D3DXMATRIX rotation;
    D3DXMatrixRotationY(&rotation, (a - 180.0f) * kLivingDegreeToRadian);
    const D3DXVECTOR3 in = v->GetD3DXVector();
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &in, &rotation);
    *v = CDoubleVector(out);
}

int CEventLivingMove::ExecuteLiving(float dt, CLivingActionControl* /*control*/)
{
    CEntityLiving* living = m_pOwnerLiving;
    if (living == nullptr)
        return 1;
    CStringArray fields;
    const int count = SplitText(fields);
    // An empty line has no field 0 to read; the empty keyword used instead matches no branch.
    const CString keyword = count > 0 ? fields[0] : CString();
    CActionLiving& state = living->GetActionLiving();
    // Field i as a LivingState number.
    auto number = [&](int i) { return static_cast<double>(state.GetStateFloat(fields[i])); };
    // Field i as a mission-state flag.
    auto flag = [&](int i) { return CStateManager::GetInstance()->GetBool(fields[i]); };

    // A vector in the living's own frame, or the camera's when the flag field says so.
    auto inFrame = [&](CDoubleVector v, int flagField) {
        // The count is tested before the flag is read, so a line without the optional field never
        // indexes past the end and uses the living's own frame.
        if (count > flagField && flag(flagField))
            ToCameraFrame(&v);
        else
            v = living->TransformByWorldMatrix(v);
        return v;
    };

    // Counts include the keyword: three numbers need count 4, and the frame flag is field 4.
    // "[InertiaEx]" demands the flag, "[Inertia]" does not.
    if ((keyword == K("[Inertia]") && count >= 4) || (keyword == K("[InertiaEx]") && count >= 5)) {
        living->SetInertia(inFrame(CDoubleVector(number(1), number(2), number(3)), 4));
    } else if (keyword == K("[InertiaXZ]") && count >= 3) {
        const CDoubleVector v = inFrame(CDoubleVector(number(1), 0.0, number(2)), 3);
        CDoubleVector inertia = living->GetInertia();
        // Whatever height the frame change gives v is ignored, and the present vertical inertia is
        // kept.
        inertia.x = v.x;
        inertia.z = v.z;
        living->SetInertia(inertia);
    } else if (keyword == K("[InertiaY]") && count >= 2) {
        CDoubleVector inertia = living->GetInertia();
        inertia.y = number(1);
        living->SetInertia(inertia);
    } else if (keyword == K("[AddInertia]") && count >= 4) {
        living->AddInertia(inFrame(CDoubleVector(number(1), number(2), number(3)), 4) * static_cast<double>(dt));
    } else if (keyword == K("[AddInertiaConstant]") && count >= 4) {
        living->AddInertia(inFrame(CDoubleVector(number(1), number(2), number(3)), 4));
    } else if (keyword == K("[AddInertiaConstantGroundXZ]") && count >= 3) {
        DriveOnGround(*living, inFrame(CDoubleVector(number(1), 0.0, number(2)), 3), dt);
    } else if (keyword == K("[Grip]")) {
        const double grip = living->GetGrip();
        const CDoubleVector inertia = living->GetInertia();
        const double length = DoubleVectorLength(inertia);
        if (length > 0.0) {
            // Grip takes dt * grip off the length and keeps the direction, on all three axes. A
            // length of 5 with grip 20 and dt 0.1 leaves 3, a share of 0.6. Stopping at 0 keeps a
            // strong grip from reversing the motion, and the cap at 1 keeps this branch from
            // speeding the living up.
            double left = length - dt * grip;
            if (left < 0.0)
                left = 0.0;
            double share = SafeDivide(left, length);
            if (share > 1.0)
                share = 1.0;
            living->SetInertia(inertia * share);
        }
    } else if (keyword == K("[Gravity]")) {
        CDoubleVector inertia = living->GetInertia();
        inertia.y += GetGravity() * dt;
        living->SetInertia(inertia);
    } else if (keyword == K("[Turn]") && count >= 2) {
        living->Turn(dt, state.GetStateFloat(fields[1]));
    } else if (keyword == K("[TurnToScreen]") && count >= 3) {
        // The angle is an offset from the camera's heading: a heading of 30 and an angle of 90
        // turn the living towards 120.
        const float angle = ParseFloat(fields[1]);
        TurnTowards(*living, HeadingOf(CameraHeading()) + angle, dt, ParseFloat(fields[2]));
    } else if (keyword == K("[TurnToTarget]") && count >= 4) {
        const CString name = state.GetStateString(fields[1]);
        const CDoubleVector centre = living->GetCenter();
        CDoubleVector target = centre;
        bool found = false;
        if (const CObjParts* object = CCompositeField::GetInstance()->FindObject(name)) {
            target = object->GetCollisionCenter();
            found = true;
        }
        // Looked up after the placed objects, so an entity wins when both have the name.
        if (const CEntity* entity = CEntityManager::GetInstance()->FindEntity(name)) {
            target = entity->GetCenter();
            found = true;
        }
        // Nothing of that name: no direction to turn to.
        if (found) {
            CDoubleVector d = target - centre;
            // A difference in height must not affect the turn, so only the horizontal direction
            // counts.
            d.y = 0.0;
            d.Normalize();
            const float a1 = HeadingOf(d);
            const float a2 = HeadingOf(FacingOf(*living));
            // The offset is added before wrapping. With headings a1 = 40 and a2 = 10 and an offset
            // of 90, the angle left is 120; rate 2 and dt 0.1 give a share of 0.2, which turns 24
            // degrees this run.
            living->Turn(TurnShare(dt, state.GetStateFloat(fields[3])),
                         WrapAngle180(a1 - a2 + state.GetStateFloat(fields[2])));
        }
    } else if (keyword == K("[BarrierFreeUp]")) {
        living->BarrierFreeUp();
    } else if (keyword == K("[BarrierFreeDown]")) {
        living->BarrierFreeDown();
    } else if (keyword == K("[BarrierFreeFore]")) {
        living->BarrierFreeFore();
    } else if (keyword == K("[HangPointDown]")) {
        living->HangPointDown(dt);
    } else if (keyword == K("[WaterBuoyancy]") && count >= 3) {
        living->WaterBuoyancy(ParseFloat(fields[1]), ParseFloat(fields[2]));
    } else if (keyword == K("[CriffUp]")) {
        living->CriffUp(dt);
    } else if (keyword == K("[ReflectWallPosture]")) {
        living->ReflectWallPosture();
    } else if (keyword == K("[ReflectSlip]")) {
        living->ReflectSlip(dt);
    } else if (keyword == K("[InertiaReflectFloor]")) {
        // Accepted; changes nothing.
    } else if (keyword == K("[SetPosition]") && count >= 4) {
        // The text counts in steps of 4096: an argument of 1.5 becomes 6144.
        living->SetFixedPosition(CDoubleVector(ParseFloat(fields[1]), ParseFloat(fields[2]), ParseFloat(fields[3])) * 4096.0);
        living->RegisterInField();
    } else if (keyword == K("[ReflectSlopeJump]") && count >= 2) {
        living->ReflectSlopeJump(living->GetStateFloat(fields[1]));
    } else if (keyword == K("[Push]")) {
        std::vector<CObjParts*> objects;
        living->IsEnablePush(&objects, nullptr);
        // Tiny components are dropped from the speed, before dt is applied. An inertia of 300
        // along x with dt 0.02 moves each object by 6.
        const CDoubleVector move = DropTiny(living->GetInertia()) * static_cast<double>(dt);
        for (CObjParts* object : objects)
            object->MoveBy(move, "TouchStop");
    } else if (keyword == K("[Pull]")) {
        std::vector<CObjParts*> objects;
        living->IsEnablePull(&objects, nullptr);
        CDoubleVector back;
        GetMatrixDirection(&back, living->GetMatrix());
        // The pull goes against the facing. Height is removed before normalising, so the step is a
        // full eighth of the box's x size along the ground: a size of 80 gives 10 per run.
        back = CDoubleVector(-back.x, 0.0, -back.z);
        back.Normalize();
        // A fixed step each frame, whatever the time step.
        const CDoubleVector move = DropTiny(back * (living->GetBoxSize().x / 8.0));
        for (CObjParts* object : objects)
            object->MoveBy(move, "TouchStop");
    } else if (keyword == K("[ReflectSlipFall]") && count >= 2) {
        living->SetSlipFallReflection(flag(1) ? 1 : 0);
    } else if (keyword == K("[FixYPosture]") && count >= 2) {
        living->SetFixYPosture(flag(1) ? TRUE : FALSE);
    } else if (keyword == K("[FixPosture]") && count >= 2) {
        living->SetFixPosture(flag(1) ? TRUE : FALSE);
    }
    return 1;
}

std::span<const char* const> CEventLivingMove::Keywords()
{
    return kKeywords.All();
}
