#include "entity/CConditionLivingLivingState.h"

BOOL CConditionLivingLivingState::Evaluate(float /*dt*/)
{
    return FALSE;
}
