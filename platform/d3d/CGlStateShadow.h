#pragma once
// The GL state the device last set, so that a draw makes only the GL calls that change
// something. With "force all" on every call is made again (to find faults in the shadow).

#include <array>
#include <bit>
#include <cstdint>

class CGlStateShadow {
public:
    enum Slot : int {
        DepthTest, DepthFunc, DepthMask, DepthRange,
        CullFace, CullFaceMode, FrontFace,
        Blend, BlendFunc, BlendEquation,
        AlphaTest, AlphaFunc,
        StencilTest, StencilFuncFront, StencilFuncBack, StencilOpFront, StencilOpBack, StencilWriteMask,
        ColorMask, ShadeModel, PolygonMode,
        Fog, FogMode, FogStart, FogEnd, FogDensity, FogColor, FogDistance,
        Lighting, Normalize, ColorMaterial, ColorMaterialMode, LightModelAmbient,
        Light0, Light1, Light2, Light3, Light4, Light5, Light6, Light7,
        Texture2D, BoundTexture, TexEnvMode, TexEnvCombineRgb, TexEnvCombineAlpha, TexEnvSourcesRgb,
        TexEnvOperandsRgb, TexEnvSourcesAlpha, TexEnvOperandsAlpha, TexEnvScale, TexEnvColor,
        ArrayBuffer, VertexArray, NormalArray, ColorArray, TexCoordArray, CurrentColor, CurrentNormal,
        Viewport, ScissorTest, ScissorBox, ClearColor, ClearDepth, ClearStencil,
        SlotCount
    };

    // True when the GL call for this slot must be made with these values (they differ from
    // the last ones, nothing is known yet, or every call is forced); the values are kept.
    bool Update(Slot slot, uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0)
    {
        Entry& entry = m_entries[slot];
        const Entry wanted{true, {a, b, c, d}};
        if (!m_forceAll && entry == wanted) {
            return false;
        }
        entry = wanted;
        return true;
    }
    bool UpdateFloat(Slot slot, float a, float b = 0.0f, float c = 0.0f, float d = 0.0f)
    {
        return Update(slot, std::bit_cast<uint32_t>(a), std::bit_cast<uint32_t>(b), std::bit_cast<uint32_t>(c),
                      std::bit_cast<uint32_t>(d));
    }

    // Forgets one slot (GL left it undefined, e.g. the current colour after a colour array).
    void Forget(Slot slot) { m_entries[slot] = Entry{}; }
    // Forgets everything: the next call of each slot reaches GL (after another GL user).
    void Invalidate() { m_entries = {}; }
    void SetForceAll(bool on) { m_forceAll = on; }
    bool IsForceAll() const { return m_forceAll; }

private:
    struct Entry {
        bool known = false;
        uint32_t values[4] = {0, 0, 0, 0};
        bool operator==(const Entry&) const = default;
    };

    std::array<Entry, SlotCount> m_entries{};
    bool m_forceAll = false;
};
