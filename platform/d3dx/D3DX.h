#pragma once
// The D3DX math: vectors, matrices, quaternions, planes and colours with the
// Windows names and conventions (row vectors, left-handed, 32-bit floats).

#include "platform/d3d/D3D9Types.h"
#include "platform/d3dx/D3DXCOLOR.h"
#include "platform/d3dx/D3DXConstants.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXPLANE.h"
#include "platform/d3dx/D3DXQUATERNION.h"
#include "platform/d3dx/D3DXTexture.h"
#include "platform/d3dx/D3DXVECTOR2.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/d3dx/D3DXVECTOR4.h"
