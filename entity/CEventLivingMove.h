#pragma once
// The "<Move>" living event: moves the owner living. The text is written back unchanged.
//
// Keywords (arguments; "frame" is an optional mission-state flag: TRUE gives the camera's
// horizontal frame, otherwise the living's own, in which (0, 0, -1) is its facing):
//   [Inertia], x, y, z[, frame]           [InertiaEx], x, y, z, frame
//   [InertiaXZ], x, z[, frame]            [InertiaY], y
//   [AddInertia], x, y, z[, frame]        (an acceleration, scaled by dt)
//   [AddInertiaConstant], x, y, z[, frame] (an impulse)
//   [AddInertiaConstantGroundXZ], x, z[, frame] (full on a gripping floor, a share on ice)
//   [Grip]  [Gravity]  [Turn], degrees per second
//   [TurnToScreen], angle, rate           [TurnToTarget], name, angle, rate
//   [BarrierFreeUp]  [BarrierFreeDown]  [BarrierFreeFore]  [HangPointDown]
//   [WaterBuoyancy], depth, rise speed    [CriffUp]  [ReflectWallPosture]  [ReflectSlip]
//   [InertiaReflectFloor]  [SetPosition], x, y, z  [ReflectSlopeJump], power
//   [Push]  [Pull]  [ReflectSlipFall], flag  [FixYPosture], flag  [FixPosture], flag
// Numbers other than those of "[TurnToScreen]", "[WaterBuoyancy]" and "[SetPosition]" are
// read through the living's LivingState (a key, or the number itself).

#include "core/CDoubleVector.h"
#include "entity/CEventLiving.h"

#include <span>

class CEventLivingMove : public CEventLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingMove;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Move>"); }
    // Runs the line once; always goes on, also without an owner, with an unknown keyword
    // or too few arguments (which change nothing).
    int ExecuteLiving(float dt, CLivingActionControl* control) override;
    // v turned into the camera's horizontal frame: (0, 0, -1) becomes the viewing direction.
    // A camera looking straight down has no horizontal direction: the frame is then the
    // one of a heading of 90 degrees.
    static void ToCameraFrame(CDoubleVector* v);
};
