/*
 * Turns Direct3D 9 values into the short text used in trace lines. Plain enumerations go through
 * Lookup, which finds one exact match, while bit masks go through Flags, which joins the names of
 * the bits that are set. Vertex formats and texture arguments mix a coded field with single bits,
 * so they have their own decoding. A value without a name still shows up as a number, so nothing
 * is dropped silently. The functions keep no state, and the spelling and the order of the table
 * entries decide the exact text that a trace comparison sees.
 */
#include "platform/d3d/D3D9Names.h"

#include <bit>
#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <utility>

namespace {

// One row of a name table. The name is not owned; the tables here use string literals, which live
// as long as the program.
struct NamedValue {
    DWORD value;
    const char* name;
};

// Decimal text, the shared fallback for plain counts, booleans and enumeration values that have no
// name.
std::string Number(DWORD value)
{
    return std::to_string(value);
}

// Scans the table from the front and returns the first exact match, so with duplicate values the
// earlier row wins. A value that is not listed comes back in decimal: a comparison function of 99
// prints as "99". Not meant for combined bits, which would match no row.
std::string Lookup(std::initializer_list<NamedValue> table, DWORD value)
{
    for (const NamedValue& entry : table) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return Number(value);
}

// Names the bits of a mask in table order, not in bit order, joined with '|'. Bits without a row
// are gathered into one hex number at the end. With TARGET as 1, the value 9 gives
// "TARGET|0x00000008".
std::string Flags(std::initializer_list<NamedValue> table, DWORD value)
{
    std::string text;
    DWORD rest = value;
    for (const NamedValue& entry : table) {
        // An entry of 0 would match every value, so it is skipped; an entry with several bits
        // counts only when all of them are set.
        if (entry.value != 0 && (value & entry.value) == entry.value) {
            if (!text.empty()) {
                text += '|';
            }
            text += entry.name;
            rest &= ~entry.value;
        }
    }
    // The second condition covers a value of 0, which would otherwise give an empty string; it
    // prints as "0x00000000".
    if (rest != 0 || text.empty()) {
        if (!text.empty()) {
            text += '|';
        }
        text += D3DHexText(rest);
    }
    return text;
}

// Shared by the depth, alpha and both stencil comparison states.
std::string CmpName(DWORD value)
{
    return Lookup({{D3DCMP_NEVER, "NEVER"}, {D3DCMP_LESS, "LESS"}, {D3DCMP_EQUAL, "EQUAL"},
                   {D3DCMP_LESSEQUAL, "LESSEQUAL"}, {D3DCMP_GREATER, "GREATER"}, {D3DCMP_NOTEQUAL, "NOTEQUAL"},
                   {D3DCMP_GREATEREQUAL, "GREATEREQUAL"}, {D3DCMP_ALWAYS, "ALWAYS"}},
                  value);
}

// Source and destination factors use the same enumeration, so one table serves both.
std::string BlendName(DWORD value)
{
    return Lookup({{D3DBLEND_ZERO, "ZERO"}, {D3DBLEND_ONE, "ONE"}, {D3DBLEND_SRCCOLOR, "SRCCOLOR"},
                   {D3DBLEND_INVSRCCOLOR, "INVSRCCOLOR"}, {D3DBLEND_SRCALPHA, "SRCALPHA"},
                   {D3DBLEND_INVSRCALPHA, "INVSRCALPHA"}, {D3DBLEND_DESTALPHA, "DESTALPHA"},
                   {D3DBLEND_INVDESTALPHA, "INVDESTALPHA"}, {D3DBLEND_DESTCOLOR, "DESTCOLOR"},
                   {D3DBLEND_INVDESTCOLOR, "INVDESTCOLOR"}, {D3DBLEND_SRCALPHASAT, "SRCALPHASAT"}},
                  value);
}

std::string StencilOpName(DWORD value)
{
    return Lookup({{D3DSTENCILOP_KEEP, "KEEP"}, {D3DSTENCILOP_ZERO, "ZERO"}, {D3DSTENCILOP_REPLACE, "REPLACE"},
                   {D3DSTENCILOP_INCRSAT, "INCRSAT"}, {D3DSTENCILOP_DECRSAT, "DECRSAT"},
                   {D3DSTENCILOP_INVERT, "INVERT"}, {D3DSTENCILOP_INCR, "INCR"}, {D3DSTENCILOP_DECR, "DECR"}},
                  value);
}

std::string FogModeName(DWORD value)
{
    return Lookup({{D3DFOG_NONE, "NONE"}, {D3DFOG_EXP, "EXP"}, {D3DFOG_EXP2, "EXP2"}, {D3DFOG_LINEAR, "LINEAR"}},
                  value);
}

std::string MaterialSourceName(DWORD value)
{
    return Lookup({{D3DMCS_MATERIAL, "MATERIAL"}, {D3DMCS_COLOR1, "COLOR1"}, {D3DMCS_COLOR2, "COLOR2"}}, value);
}

std::string TextureOpName(DWORD value)
{
    return Lookup({{D3DTOP_DISABLE, "DISABLE"}, {D3DTOP_SELECTARG1, "SELECTARG1"}, {D3DTOP_SELECTARG2, "SELECTARG2"},
                   {D3DTOP_MODULATE, "MODULATE"}, {D3DTOP_MODULATE2X, "MODULATE2X"},
                   {D3DTOP_MODULATE4X, "MODULATE4X"}, {D3DTOP_ADD, "ADD"}},
                  value);
}

// The low bits select one source and the higher bits modify it, so the two parts are decoded
// separately. For example 0x12 is source 2 with the complement bit and gives "TEXTURE|COMPLEMENT".
std::string TextureArgName(DWORD value)
{
    // Lookup compares for equality, so the modifier bits must be masked off first or a modified
    // argument would never find its name.
    std::string text = Lookup({{D3DTA_DIFFUSE, "DIFFUSE"}, {D3DTA_CURRENT, "CURRENT"}, {D3DTA_TEXTURE, "TEXTURE"},
                               {D3DTA_TFACTOR, "TFACTOR"}, {D3DTA_SPECULAR, "SPECULAR"}},
                              value & D3DTA_SELECTMASK);
    if (value & D3DTA_COMPLEMENT) {
        text += "|COMPLEMENT";
    }
    if (value & D3DTA_ALPHAREPLICATE) {
        text += "|ALPHAREPLICATE";
    }
    // Bits that are neither source nor modifier are still shown, in hex.
    const DWORD rest = value & ~(D3DTA_SELECTMASK | D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE);
    if (rest != 0) {
        text += "|" + D3DHexText(rest);
    }
    return text;
}

} // namespace

// Always eight upper-case digits, so masks and colours line up: 255 gives "0x000000FF".
std::string D3DHexText(DWORD value)
{
    // The text needs 11 bytes with its terminator, so it is never cut off.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08X", value);
    return buffer;
}

std::string D3DFloatText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
    return std::string(buffer, result.ptr);
}

// Gives only the name of the state; its value is formatted by D3DRenderStateValueText. A new state
// needs a row here, and a case there as well unless plain decimal suits its value.
std::string D3DRenderStateName(D3DRENDERSTATETYPE state)
{
    return Lookup(
        {{D3DRS_ZENABLE, "ZENABLE"},
         {D3DRS_FILLMODE, "FILLMODE"},
         {D3DRS_SHADEMODE, "SHADEMODE"},
         {D3DRS_ZWRITEENABLE, "ZWRITEENABLE"},
         {D3DRS_ALPHATESTENABLE, "ALPHATESTENABLE"},
         {D3DRS_LASTPIXEL, "LASTPIXEL"},
         {D3DRS_SRCBLEND, "SRCBLEND"},
         {D3DRS_DESTBLEND, "DESTBLEND"},
         {D3DRS_CULLMODE, "CULLMODE"},
         {D3DRS_ZFUNC, "ZFUNC"},
         {D3DRS_ALPHAREF, "ALPHAREF"},
         {D3DRS_ALPHAFUNC, "ALPHAFUNC"},
         {D3DRS_DITHERENABLE, "DITHERENABLE"},
         {D3DRS_ALPHABLENDENABLE, "ALPHABLENDENABLE"},
         {D3DRS_FOGENABLE, "FOGENABLE"},
         {D3DRS_SPECULARENABLE, "SPECULARENABLE"},
         {D3DRS_FOGCOLOR, "FOGCOLOR"},
         {D3DRS_FOGTABLEMODE, "FOGTABLEMODE"},
         {D3DRS_FOGSTART, "FOGSTART"},
         {D3DRS_FOGEND, "FOGEND"},
         {D3DRS_FOGDENSITY, "FOGDENSITY"},
         {D3DRS_RANGEFOGENABLE, "RANGEFOGENABLE"},
         {D3DRS_STENCILENABLE, "STENCILENABLE"},
         {D3DRS_STENCILFAIL, "STENCILFAIL"},
         {D3DRS_STENCILZFAIL, "STENCILZFAIL"},
         {D3DRS_STENCILPASS, "STENCILPASS"},
         {D3DRS_STENCILFUNC, "STENCILFUNC"},
         {D3DRS_STENCILREF, "STENCILREF"},
         {D3DRS_STENCILMASK, "STENCILMASK"},
         {D3DRS_STENCILWRITEMASK, "STENCILWRITEMASK"},
         {D3DRS_TEXTUREFACTOR, "TEXTUREFACTOR"},
         {D3DRS_CLIPPING, "CLIPPING"},
         {D3DRS_LIGHTING, "LIGHTING"},
         {D3DRS_AMBIENT, "AMBIENT"},
         {D3DRS_FOGVERTEXMODE, "FOGVERTEXMODE"},
         {D3DRS_COLORVERTEX, "COLORVERTEX"},
         {D3DRS_LOCALVIEWER, "LOCALVIEWER"},
         {D3DRS_NORMALIZENORMALS, "NORMALIZENORMALS"},
         {D3DRS_DIFFUSEMATERIALSOURCE, "DIFFUSEMATERIALSOURCE"},
         {D3DRS_SPECULARMATERIALSOURCE, "SPECULARMATERIALSOURCE"},
         {D3DRS_AMBIENTMATERIALSOURCE, "AMBIENTMATERIALSOURCE"},
         {D3DRS_EMISSIVEMATERIALSOURCE, "EMISSIVEMATERIALSOURCE"},
         {D3DRS_COLORWRITEENABLE, "COLORWRITEENABLE"},
         {D3DRS_BLENDOP, "BLENDOP"},
         {D3DRS_TWOSIDEDSTENCILMODE, "TWOSIDEDSTENCILMODE"},
         {D3DRS_CCW_STENCILFAIL, "CCW_STENCILFAIL"},
         {D3DRS_CCW_STENCILZFAIL, "CCW_STENCILZFAIL"},
         {D3DRS_CCW_STENCILPASS, "CCW_STENCILPASS"},
         {D3DRS_CCW_STENCILFUNC, "CCW_STENCILFUNC"}},
        state);
}

// The state decides how the same 32 bits are read: 2 is "LESS" for ZFUNC but "2" for ALPHAREF. An
// enumerated value outside its table falls back to decimal inside Lookup.
std::string D3DRenderStateValueText(D3DRENDERSTATETYPE state, DWORD value)
{
    switch (state) {
    case D3DRS_FILLMODE:
        return Lookup({{D3DFILL_POINT, "POINT"}, {D3DFILL_WIREFRAME, "WIREFRAME"}, {D3DFILL_SOLID, "SOLID"}}, value);
    case D3DRS_SHADEMODE:
        return Lookup({{D3DSHADE_FLAT, "FLAT"}, {D3DSHADE_GOURAUD, "GOURAUD"}, {D3DSHADE_PHONG, "PHONG"}}, value);
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        return BlendName(value);
    case D3DRS_CULLMODE:
        return Lookup({{D3DCULL_NONE, "NONE"}, {D3DCULL_CW, "CW"}, {D3DCULL_CCW, "CCW"}}, value);
    case D3DRS_ZFUNC:
    case D3DRS_ALPHAFUNC:
    case D3DRS_STENCILFUNC:
    case D3DRS_CCW_STENCILFUNC:
        return CmpName(value);
    // The clockwise and counter-clockwise stencil operations share one enumeration.
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
    case D3DRS_CCW_STENCILFAIL:
    case D3DRS_CCW_STENCILZFAIL:
    case D3DRS_CCW_STENCILPASS:
        return StencilOpName(value);
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
        return FogModeName(value);
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
        return MaterialSourceName(value);
    case D3DRS_BLENDOP:
        return Lookup({{D3DBLENDOP_ADD, "ADD"}, {D3DBLENDOP_SUBTRACT, "SUBTRACT"},
                       {D3DBLENDOP_REVSUBTRACT, "REVSUBTRACT"}, {D3DBLENDOP_MIN, "MIN"}, {D3DBLENDOP_MAX, "MAX"}},
                      value);
    // Colours and masks are read by their bytes or bits, which decimal would hide.
    case D3DRS_FOGCOLOR:
    case D3DRS_AMBIENT:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
    case D3DRS_COLORWRITEENABLE:
        return D3DHexText(value);
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
        // Render states are DWORDs, so these floats arrive as their bit pattern. The bits must be
        // reinterpreted, not converted: 0x3F800000 prints as "1", while a numeric conversion would
        // give 1065353216.
        return D3DFloatText(std::bit_cast<float>(value));
    default:
        // On/off states and plain numbers end here, such as the 1 in "SetRenderState ZENABLE 1".
        return Number(value);
    }
}

std::string D3DStageStateName(D3DTEXTURESTAGESTATETYPE type)
{
    return Lookup({{D3DTSS_COLOROP, "COLOROP"}, {D3DTSS_COLORARG1, "COLORARG1"}, {D3DTSS_COLORARG2, "COLORARG2"},
                   {D3DTSS_ALPHAOP, "ALPHAOP"}, {D3DTSS_ALPHAARG1, "ALPHAARG1"}, {D3DTSS_ALPHAARG2, "ALPHAARG2"},
                   {D3DTSS_TEXCOORDINDEX, "TEXCOORDINDEX"},
                   {D3DTSS_TEXTURETRANSFORMFLAGS, "TEXTURETRANSFORMFLAGS"}},
                  type);
}

// Operations and arguments have separate numberings, so the type must pick the table: 2 is
// "SELECTARG1" as an operation but "TEXTURE" as an argument.
std::string D3DStageStateValueText(D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
        return TextureOpName(value);
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
        return TextureArgName(value);
    default:
        return Number(value);
    }
}

std::string D3DSamplerStateName(D3DSAMPLERSTATETYPE type)
{
    return Lookup({{D3DSAMP_ADDRESSU, "ADDRESSU"}, {D3DSAMP_ADDRESSV, "ADDRESSV"}, {D3DSAMP_ADDRESSW, "ADDRESSW"},
                   {D3DSAMP_BORDERCOLOR, "BORDERCOLOR"}, {D3DSAMP_MAGFILTER, "MAGFILTER"},
                   {D3DSAMP_MINFILTER, "MINFILTER"}, {D3DSAMP_MIPFILTER, "MIPFILTER"},
                   {D3DSAMP_MIPMAPLODBIAS, "MIPMAPLODBIAS"}, {D3DSAMP_MAXMIPLEVEL, "MAXMIPLEVEL"},
                   {D3DSAMP_MAXANISOTROPY, "MAXANISOTROPY"}},
                  type);
}

// Address modes and filters overlap in their numbers too: 1 is "WRAP" for ADDRESSU but "POINT" for
// MAGFILTER.
std::string D3DSamplerStateValueText(D3DSAMPLERSTATETYPE type, DWORD value)
{
    switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
    case D3DSAMP_ADDRESSW:
        return Lookup({{D3DTADDRESS_WRAP, "WRAP"}, {D3DTADDRESS_MIRROR, "MIRROR"}, {D3DTADDRESS_CLAMP, "CLAMP"},
                       {D3DTADDRESS_BORDER, "BORDER"}, {D3DTADDRESS_MIRRORONCE, "MIRRORONCE"}},
                      value);
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
    case D3DSAMP_MIPFILTER:
        return Lookup({{D3DTEXF_NONE, "NONE"}, {D3DTEXF_POINT, "POINT"}, {D3DTEXF_LINEAR, "LINEAR"},
                       {D3DTEXF_ANISOTROPIC, "ANISOTROPIC"}},
                      value);
    case D3DSAMP_BORDERCOLOR:
        return D3DHexText(value);
    default:
        return Number(value);
    }
}

// Transforms without a row, such as those of further texture stages, print as their decimal state
// number.
std::string D3DTransformName(D3DTRANSFORMSTATETYPE state)
{
    return Lookup({{D3DTS_WORLD, "WORLD"}, {D3DTS_VIEW, "VIEW"}, {D3DTS_PROJECTION, "PROJECTION"},
                   {D3DTS_TEXTURE0, "TEXTURE0"}},
                  state);
}

std::string D3DPrimitiveName(D3DPRIMITIVETYPE type)
{
    return Lookup({{D3DPT_POINTLIST, "POINTLIST"}, {D3DPT_LINELIST, "LINELIST"}, {D3DPT_LINESTRIP, "LINESTRIP"},
                   {D3DPT_TRIANGLELIST, "TRIANGLELIST"}, {D3DPT_TRIANGLESTRIP, "TRIANGLESTRIP"},
                   {D3DPT_TRIANGLEFAN, "TRIANGLEFAN"}},
                  type);
}

// The DXT formats are four-character codes, so a code of that kind without a row prints as a large
// decimal number.
std::string D3DFormatName(D3DFORMAT format)
{
    return Lookup({{D3DFMT_UNKNOWN, "UNKNOWN"}, {D3DFMT_R8G8B8, "R8G8B8"}, {D3DFMT_A8R8G8B8, "A8R8G8B8"},
                   {D3DFMT_X8R8G8B8, "X8R8G8B8"}, {D3DFMT_R5G6B5, "R5G6B5"}, {D3DFMT_X1R5G5B5, "X1R5G5B5"},
                   {D3DFMT_A1R5G5B5, "A1R5G5B5"}, {D3DFMT_A4R4G4B4, "A4R4G4B4"}, {D3DFMT_A8, "A8"},
                   {D3DFMT_D16, "D16"}, {D3DFMT_D24S8, "D24S8"}, {D3DFMT_D24X8, "D24X8"}, {D3DFMT_D32, "D32"},
                   {D3DFMT_DXT1, "DXT1"}, {D3DFMT_DXT3, "DXT3"}, {D3DFMT_DXT5, "DXT5"}},
                  format);
}

std::string D3DPoolName(D3DPOOL pool)
{
    return Lookup({{D3DPOOL_DEFAULT, "DEFAULT"}, {D3DPOOL_MANAGED, "MANAGED"}, {D3DPOOL_SYSTEMMEM, "SYSTEMMEM"},
                   {D3DPOOL_SCRATCH, "SCRATCH"}},
                  pool);
}

std::string D3DUsageText(DWORD usage)
{
    // Handled before Flags, which would print no usage as "0x00000000" instead of the short "0".
    if (usage == 0) {
        return "0";
    }
    return Flags({{D3DUSAGE_RENDERTARGET, "RENDERTARGET"}, {D3DUSAGE_DEPTHSTENCIL, "DEPTHSTENCIL"},
                  {D3DUSAGE_WRITEONLY, "WRITEONLY"}, {D3DUSAGE_DYNAMIC, "DYNAMIC"},
                  {D3DUSAGE_AUTOGENMIPMAP, "AUTOGENMIPMAP"}},
                 usage);
}

// Splits a vertex format into position, single flags, texture coordinate count and leftover bits,
// in that order. For example 0x142 is 0x002 for the position, 0x040 for diffuse and 0x100 for one
// coordinate set, and gives "XYZ|DIFFUSE|TEX1".
std::string D3DFvfText(DWORD fvf)
{
    // Without this a format of 0 would name nothing and return an empty string.
    if (fvf == 0) {
        return "0";
    }
    std::string text;
    auto add = [&text](const char* name) {
        if (!text.empty()) {
            text += '|';
        }
        text += name;
    };
    // Each part that gets a name is cleared from rest, so whatever remains at the end is exactly
    // what was not recognised.
    DWORD rest = fvf;
    // The position is a code within a field, not a set of independent flags, so the whole field is
    // compared. Other position codes stay in rest and come out in hex.
    if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZ) {
        add("XYZ");
        rest &= ~D3DFVF_POSITION_MASK;
    } else if ((fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW) {
        add("XYZRHW");
        rest &= ~D3DFVF_POSITION_MASK;
    }
    // The pairs are spelled out because the loop deduces the list type from its elements, which
    // must all have the same type.
    for (const auto& [bit, name] : {std::pair{D3DFVF_NORMAL, "NORMAL"}, std::pair{D3DFVF_PSIZE, "PSIZE"},
                                    std::pair{D3DFVF_DIFFUSE, "DIFFUSE"}, std::pair{D3DFVF_SPECULAR, "SPECULAR"}}) {
        if (fvf & bit) {
            add(name);
            rest &= ~bit;
        }
    }
    // The count is a number stored in the middle of the format, so it is shifted down before
    // printing: 0x200 becomes "TEX2". A count of 0 adds nothing.
    const DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (texCount != 0) {
        add(("TEX" + std::to_string(texCount)).c_str());
        rest &= ~D3DFVF_TEXCOUNT_MASK;
    }
    if (rest != 0) {
        add(D3DHexText(rest).c_str());
    }
    return text;
}

// No flags at all gives "0x00000000" here, since there is no special case for 0 as in
// D3DUsageText.
std::string D3DClearFlagsText(DWORD flags)
{
    return Flags({{D3DCLEAR_TARGET, "TARGET"}, {D3DCLEAR_ZBUFFER, "ZBUFFER"}, {D3DCLEAR_STENCIL, "STENCIL"}}, flags);
}

std::string D3DLightTypeName(D3DLIGHTTYPE type)
{
    return Lookup({{D3DLIGHT_POINT, "POINT"}, {D3DLIGHT_SPOT, "SPOT"}, {D3DLIGHT_DIRECTIONAL, "DIRECTIONAL"}},
                  type);
}
