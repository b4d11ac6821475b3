#pragma once
// A living carried by another on one of its bones: the carrier owns it, places it on the
// bone's node at the offset each frame, poses, draws and archives it with itself.

#include "core/CDoubleVector.h"
#include "core/CIdentify.h"

#include <memory>

class CEntityLiving;

struct TSubParts {
    std::unique_ptr<CEntityLiving> pLiving;  // owned
    CIdentify identify;                      // name: the bone's piece name, id: its piece id
    CDoubleVector offset;                    // in the bone's space, world units
};
