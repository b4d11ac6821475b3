#pragma once
// A push button or a check box.

#include "platform/dialog/CWnd.h"

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
};
