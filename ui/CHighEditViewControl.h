#pragma once
// The map editor's camera panel: a pad and quarter-turn buttons that orbit, pan and turn the camera around the caret (named VIEW_CONTROL in the layout).

#include "ui/CHighEditComposite.h"

class CHighEditViewControl : public CHighEditComposite {
public:
    CHighEditViewControl();
    ~CHighEditViewControl() override;
};
