#pragma once
// The map editor's caret panel: a direction pad, arrow keys and spin fields that move and size the caret (named CARET_CONTROL in the layout).

#include "ui/CHighEditComposite.h"

class CHighEditCaretControl : public CHighEditComposite {
public:
    CHighEditCaretControl();
    ~CHighEditCaretControl() override;
};
