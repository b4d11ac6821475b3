#pragma once
// Readable names of Direct3D enumerations and values, for the recording device's trace.
// Names drop their prefix ("D3DRS_ZENABLE" is "ZENABLE"); unknown values print as numbers.

#include <string>

#include "platform/d3d/D3D9Enums.h"

std::string D3DRenderStateName(D3DRENDERSTATETYPE state);
// The value as the state means it: a name for enumerated states, hex for colours and masks,
// a number for floats and plain values.
std::string D3DRenderStateValueText(D3DRENDERSTATETYPE state, DWORD value);
std::string D3DStageStateName(D3DTEXTURESTAGESTATETYPE type);
std::string D3DStageStateValueText(D3DTEXTURESTAGESTATETYPE type, DWORD value);
std::string D3DSamplerStateName(D3DSAMPLERSTATETYPE type);
std::string D3DSamplerStateValueText(D3DSAMPLERSTATETYPE type, DWORD value);
std::string D3DTransformName(D3DTRANSFORMSTATETYPE state);
std::string D3DPrimitiveName(D3DPRIMITIVETYPE type);
std::string D3DFormatName(D3DFORMAT format);
std::string D3DPoolName(D3DPOOL pool);
std::string D3DUsageText(DWORD usage);
std::string D3DFvfText(DWORD fvf);
std::string D3DClearFlagsText(DWORD flags);
std::string D3DLightTypeName(D3DLIGHTTYPE type);
std::string D3DHexText(DWORD value);
std::string D3DFloatText(float value);
