#include "entity/CEventLivingMove.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "engine/CSceneManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CStateManager.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "render/CCamera.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <cmath>

namespace {

constexpr float kEps = 0.000125f;

// The angle of a horizontal direction from +z, negative towards -x (degrees).
float HeadingOf(const CDoubleVector& direction)
{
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

// Turns the living by the share rate x dt (at most all) of the angle left to `heading`.
void TurnTowards(CEntityLiving& living, float heading, float dt, float rate)
{
    float k = rate * dt;
    if (k >= 1.0f)
        k = 1.0f;
    living.Turn(k, WrapAngle180(heading - HeadingOf(FacingOf(living))));
}

}  // namespace

void CEventLivingMove::ToCameraFrame(CDoubleVector* v)
{
    const float a = HeadingOf(CameraHeading());
    D3DXMATRIX rotation;
    D3DXMatrixRotationY(&rotation, (a - 180.0f) * 0.0174533f);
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
    const CString keyword = count > 0 ? fields[0] : CString();
    const CActionLiving& state = living->GetActionLiving();

    // A vector in the living's own frame, or the camera's when the flag says so.
    auto inFrame = [&](CDoubleVector v, int flagField) {
        if (count > flagField && CStateManager::GetInstance()->GetBool(fields[flagField]))
            ToCameraFrame(&v);
        else
            v = living->TransformByWorldMatrix(v);
        return v;
    };

    if (keyword == "[InertiaXZ]" && count >= 3) {
        const CDoubleVector v = inFrame(CDoubleVector(state.GetStateFloat(fields[1]), 0.0, state.GetStateFloat(fields[2])), 3);
        CDoubleVector inertia = living->GetInertia();
        inertia.x = v.x;
        inertia.z = v.z;
        living->SetInertia(inertia);
    } else if (keyword == "[InertiaY]" && count >= 2) {
        CDoubleVector inertia = living->GetInertia();
        inertia.y = state.GetStateFloat(fields[1]);
        living->SetInertia(inertia);
    } else if (keyword == "[Grip]") {
        const double grip = living->GetGrip();
        const CDoubleVector inertia = living->GetInertia();
        const double length = DoubleVectorLength(inertia);
        if (length > 0.0) {
            double left = length - dt * grip;
            if (left < 0.0)
                left = 0.0;
            double share = SafeDivide(left, length);
            if (share > 1.0)
                share = 1.0;
            living->SetInertia(inertia * share);
        }
    } else if (keyword == "[Gravity]") {
        CDoubleVector inertia = living->GetInertia();
        inertia.y += GetGravity() * dt;
        living->SetInertia(inertia);
    } else if (keyword == "[TurnToScreen]" && count >= 3) {
        const float angle = ParseFloat(fields[1]);
        TurnTowards(*living, HeadingOf(CameraHeading()) + angle, dt, ParseFloat(fields[2]));
    } else if (keyword == "[TurnToTarget]" && count >= 4) {
        const CString name = state.GetStateString(fields[1]);
        const CDoubleVector centre = living->GetCenter();
        CDoubleVector target = centre;
        if (const CObjParts* object = CCompositeField::GetInstance()->FindObject(name))
            target = object->GetCollisionCenter();
        if (const CEntity* entity = CEntityManager::GetInstance()->FindEntity(name))
            target = entity->GetCenter();
        CDoubleVector d = target - centre;
        d.y = 0.0;
        d.Normalize();
        TurnTowards(*living, HeadingOf(d) + state.GetStateFloat(fields[2]), dt, state.GetStateFloat(fields[3]));
    }
    return 1;
}
