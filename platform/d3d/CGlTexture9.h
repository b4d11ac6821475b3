#pragma once
// A texture of the GL device: the memory texture plus a GL texture object that each level is
// uploaded to when it is unlocked. Every level exists from creation on and the highest level
// is capped at the last one made, so the texture is always mip-complete.

#include <memory>
#include <vector>

#include "platform/d3d/CGlContext.h"
#include "platform/d3d/CMemoryTexture9.h"

class CGlTexture9 : public CMemoryTexture9 {
public:
    struct SamplerParams {
        GLint minFilter = 0;
        GLint magFilter = 0;
        GLint wrapS = 0;
        GLint wrapT = 0;
        uint32_t border = 0;
        bool operator==(const SamplerParams&) const = default;
    };

    // The context must be current.
    CGlTexture9(std::shared_ptr<CGlContext> gl, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                D3DPOOL pool);

    GLuint Name() const { return m_name; }
    // Binds the texture and gives it the sampler settings of the stage it is bound to.
    void BindWithSampler(const SamplerParams& params);
    // Every texel of every level, as last uploaded, is opaque white: whatever the filter or
    // the address mode (but a border), a sample is (1, 1, 1, 1).
    bool IsOpaqueWhite() const { return m_whiteLevels == m_levelWhite.size(); }

protected:
    ~CGlTexture9() override;
    void OnUnlockLevel(UINT level) override;

private:
    void Upload(UINT level, bool allocate);
    void SetLevelWhite(UINT level, bool white);

    std::shared_ptr<CGlContext> m_gl;
    GLuint m_name = 0;
    bool m_applied = false;
    SamplerParams m_params;
    std::vector<bool> m_levelWhite;
    size_t m_whiteLevels = 0;
};
