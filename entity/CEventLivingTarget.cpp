#include "entity/CEventLivingTarget.h"

int CEventLivingTarget::ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/)
{
    return 1;
}
