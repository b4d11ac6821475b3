#include "app/CAppDoc.h"
