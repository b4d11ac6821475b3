#pragma once
// The render groups of one frame. Every visible piece instance of the world (placed objects
// and the model parts of entities) is registered here by its owner and drawn in the play
// part's pass order. Instances that share a texture, a room light and a colour are drawn
// together with one texture bind and one material; instances that must be ordered are held
// one by one and drawn back to front.

#include "platform/d3dx/D3DXCOLOR.h"
#include "platform/win32/WinTypes.h"
#include "render/CRoomLight.h"
#include "render/TPartsDesc.h"
#include "render/TPartsNode.h"
#include "render/TPartsProfile.h"

#include <vector>

class CPartsRenderer {
public:
    using GroupArray = std::vector<TPartsDesc>;
    using ProfileList = std::vector<TPartsProfile>;

    static CPartsRenderer* GetInstance()
    {
        static CPartsRenderer instance;
        return &instance;
    }

    virtual ~CPartsRenderer() = default;
    CPartsRenderer(const CPartsRenderer&) = delete;
    CPartsRenderer& operator=(const CPartsRenderer&) = delete;

    // Registration. Each takes the instance, the alpha, the room light (none: the default
    // record) and the emissive colour, and ignores an instance whose draw flag is 0.
    void AddOpaque(const TPartsNode& node, float alpha, const CRoomLight* light, const D3DXCOLOR& colour);
    void AddFieldOpaque(const TPartsNode& node, float alpha, const CRoomLight* light, const D3DXCOLOR& colour);
    void AddAdditive(const TPartsNode& node, float alpha, const CRoomLight* light, const D3DXCOLOR& colour);
    void AddDirectionalLit(const TPartsNode& node, float alpha, const CRoomLight* light,
                           const D3DXCOLOR& colour);
    // To the lit field groups when the instance's piece is missing or lit (mode 0), else to
    // the vertex-coloured ones.
    void AddByLightingMode(const TPartsNode& node, float alpha, const CRoomLight* light,
                           const D3DXCOLOR& colour);
    void AddSorted(const TPartsNode& node, float alpha, const CRoomLight* light, const D3DXCOLOR& colour);
    void AddTranslucent(const TPartsNode& node, float alpha, const CRoomLight* light,
                        const D3DXCOLOR& colour);

    // A group takes an instance of the same texture name, an equal room light and a colour
    // whose four components each lie less than 0.000125 away. Alpha is not compared.
    static BOOL IsSameGroup(const TPartsDesc& group, const TPartsNode& node, const CRoomLight& light,
                            const D3DXCOLOR& colour);

    // Emptying: everything; the two lists with the lit and coloured field groups; the
    // additive groups.
    void RemoveAll();
    void RemoveSortedAndStatic();
    void RemoveAdditive();

    // Drawing; each answers 1.
    int RenderByLightingMode();
    int RenderFieldOpaque();
    int RenderOpaque();
    int RenderDirectionalLit();
    int RenderSorted();
    int RenderTranslucent();
    int RenderAdditive();

    const ProfileList& GetSorted() const { return m_sorted; }
    const ProfileList& GetTranslucent() const { return m_translucent; }
    const GroupArray& GetOpaqueGroups() const { return m_opaque; }
    const GroupArray& GetFieldOpaqueGroups() const { return m_fieldOpaque; }
    const GroupArray& GetAdditiveGroups() const { return m_additive; }
    const GroupArray& GetDirectionalGroups() const { return m_directional; }
    const GroupArray& GetLitFieldGroups() const { return m_litField; }
    const GroupArray& GetColoredFieldGroups() const { return m_coloredField; }

private:
    CPartsRenderer() = default;

    static void AddToGroups(GroupArray& groups, const TPartsNode& node, float alpha, const CRoomLight* light,
                            const D3DXCOLOR& colour);
    static void AddToList(ProfileList& list, const TPartsNode& node, float alpha, const CRoomLight* light,
                          const D3DXCOLOR& colour);
    // Texture, material and instances of each group whose texture binds.
    static void RenderGroups(const GroupArray& groups);
    static void RenderGroup(const TPartsDesc& group);
    // Back to front, faded with distance between VISIBLEFOGMIN and VISIBLEFOGMAX.
    static void RenderOrdered(const ProfileList& list, bool translucent);

    ProfileList m_sorted;
    ProfileList m_translucent;
    GroupArray m_opaque;
    GroupArray m_fieldOpaque;
    GroupArray m_additive;
    GroupArray m_directional;
    GroupArray m_litField;
    GroupArray m_coloredField;
};

// The material colours of a room light: the first becomes the diffuse colour, the second the
// ambient colour, both with `alpha` as their fourth component.
void CalcRoomLightColors(D3DXCOLOR* first, D3DXCOLOR* second, float alpha, const CRoomLight& light);
// Sets the device material: diffuse `first`, ambient `second`, emissive `emissive` (raised to
// VISIBLEMAXEMISSIVE while enabled, alpha 1), brightened by VISIBLEGAMMA while enabled.
void SetDeviceMaterial(const D3DXCOLOR& first, const D3DXCOLOR& second, const D3DXCOLOR& emissive);
