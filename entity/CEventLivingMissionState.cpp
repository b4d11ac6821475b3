#include "entity/CEventLivingMissionState.h"

int CEventLivingMissionState::ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/)
{
    return 1;
}
