#include "entity/CEventLivingCheat.h"

int CEventLivingCheat::ExecuteLiving(float /*dt*/, CLivingActionControl* /*control*/)
{
    return 1;
}
