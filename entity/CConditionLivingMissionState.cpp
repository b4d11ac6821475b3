#include "entity/CConditionLivingMissionState.h"

BOOL CConditionLivingMissionState::Evaluate(float /*dt*/)
{
    return FALSE;
}
