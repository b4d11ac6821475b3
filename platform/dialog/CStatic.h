#pragma once
// A static label (and a group box): text and enabled state only.

#include "platform/dialog/CWnd.h"

class CStatic : public CWnd {
};
