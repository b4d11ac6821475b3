#include "entity/CEventLivingLivingState.h"

int CEventLivingLivingState::ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/)
{
    return 1;
}
