#include "engine/CAppDoc.h"
