#pragma once
// The Direct3D 9 family as the game includes it.

#include "platform/d3d/D3D9Caps.h"
#include "platform/d3d/D3D9Enums.h"
#include "platform/d3d/D3D9Structs.h"
#include "platform/d3d/D3D9Types.h"
#include "platform/d3d/IDirect3D9.h"
#include "platform/d3d/IDirect3DBaseTexture9.h"
#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/d3d/IDirect3DSurface9.h"
#include "platform/d3d/IDirect3DTexture9.h"
#include "platform/d3d/IDirect3DVertexBuffer9.h"
