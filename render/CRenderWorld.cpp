#include "render/CRenderWorld.h"

namespace {

// The game's world behind the renderer; a world of nothing until the program installs its own.
CRenderWorld* g_pWorld = nullptr;

}  // namespace

CRenderWorld& CRenderWorld::Get()
{
    static CRenderWorld nothing;
    return g_pWorld != nullptr ? *g_pWorld : nothing;
}

void CRenderWorld::Install(CRenderWorld* world)
{
    g_pWorld = world;
}
