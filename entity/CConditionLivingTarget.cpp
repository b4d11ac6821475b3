#include "entity/CConditionLivingTarget.h"

BOOL CConditionLivingTarget::Evaluate(float /*dt*/)
{
    return FALSE;
}
