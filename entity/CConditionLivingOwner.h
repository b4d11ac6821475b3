#pragma once
// The "<Owner>" living condition: tests the owner living itself. The line is split at ","
// and ";"; the keyword is matched exactly, and a line whose keyword is unknown or whose
// arguments are too few holds. Without an owner the condition answers FALSE and asks
// nothing. The text is written back unchanged.
//
// Keywords (arguments; "op" is Equal, NotEqual, Less, LessEqual, More or MoreEqual with the
// measured value first; "expected" is TRUE or FALSE):
//   [ActionTimePassed], value (LivingState number), op     time in the current action
//   [Hp], value, op                                         HP / max HP (guarded)
//   [IsSwitchArea], expected             standing in an object with a "[SwitchedFunction]"
//   [IsWater], low, height, expected     the first typed area in the band is of type 1
//   [InertialY], value, op / [InertialXZ], value, op / [InertialZ], value, op
//   [IsGround], expected / [IsTouched], expected / [IsCriff], expected
//   [IsEnableJumpHang], expected         a ledge within this frame's fall (uses dt)
//   [IsEnableCriffHang], expected        a ledge below the edge ahead, while not rising
//   [IsEnableHang], expected / [IsEnableHangRoof], expected / [IsEnableHangWall], expected
//   [IsEnableClimb], expected
//   [IsEnableCriffUp], depth, expected
//   [IsEnableSlip], expected
//   [OneShot]                            holds; sets the one-shot flag
//   [IsEnableSpace], expected, offset x, y, z, size x, y, z   (the living's own frame)
//   [IsEnablePush], expected / [IsEnablePull], expected
//   [IsAction], category                 the current action's category, quotes removed
//   [IsCheat], switch name, expected     the developer switch is enabled
//   [Grip], value, op                    the grip of the surface underfoot

#include "entity/CConditionLiving.h"

#include <span>

class CConditionLivingOwner : public CConditionLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CConditionLiving* Clone() const override
    {
        auto* copy = new CConditionLivingOwner;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return CString("<Owner>"); }
    // The keywords above; only "[IsEnableJumpHang]" uses the time step (seconds).
    BOOL Evaluate(float dt) override;
};
