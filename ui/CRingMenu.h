#pragma once
// A ring of items in front of the menu camera: "left"/"right" turn it, "draw" zooms and
// turns the front item by hand.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"
#include "ui/TMenuKeyPresses.h"

#include <vector>

class CRingMenuItem;

class CRingMenu {
public:
    explicit CRingMenu(const char* name);
    virtual ~CRingMenu();
    CRingMenu(const CRingMenu&) = delete;
    CRingMenu& operator=(const CRingMenu&) = delete;

    // Appends an item with these fields and answers it (the ring keeps it).
    CRingMenuItem* AddItem(const char* name, const char* caption, int count, const char* partName,
                           const char* textureName, WORD index, const char* description,
                           float scale);

    // One frame of input and animation of the current ring: each press of "right" or "left"
    // turns it one item, and a key held on turns it again each time a turn has finished.
    void Update(float step);
    // Draws the items in painter's order round the centre set by SetCentre.
    void Render();
    void RenderItem(int k);
    void RotateRight();
    void RotateLeft();
    // Forgets the presses not carried out yet: the ring is no longer the one in front.
    void DropPresses()
    {
        m_right.Drop();
        m_left.Drop();
    }
    void DrawTitle();
    void DrawTexts();

    void SetCentre(float x, float y, float z);
    void SetScale(float scale) { m_fScale = scale; }
    BOOL IsSettled() const;

    // The current item's name and index; "" and 0xFFFF when there is none.
    CString GetCurrentName() const;
    WORD GetCurrentIndex() const;

    const CString& GetName() const { return m_name; }
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    CRingMenuItem* GetItem(int i) const { return m_items[static_cast<size_t>(i)]; }
    WORD GetCurrentItem() const { return m_nCurrent; }
    float GetTurnOffset() const { return m_fTurnOffset; }
    float GetZoom() const { return m_fZoom; }
    const float* GetCentre() const { return m_centre; }
    float GetScale() const { return m_fScale; }

    // The length of a turn or ring switch, which is also the offset it starts from.
    static constexpr float kTurnTime = 0.3f;
    // An animation offset moved towards 0 by the time step.
    static float SettleOffset(float offset, float step)
    {
        if (offset > 0.0f)
            return offset > step ? offset - step : 0.0f;
        return offset < -step ? offset + step : 0.0f;
    }
    // An offset this close to 0 has finished its animation.
    static bool IsSettledOffset(float offset) { return offset > -0.000125f && offset < 0.000125f; }

    // The item order Render draws for n items with `current` in front (an item can repeat).
    static std::vector<int> DrawOrder(int n, int current);
    // Where item k of n stands round `centre` with `current` in front and the remaining turn
    // offset, how bright it is lit and its alpha on a ring of `ringScale`. The n items stand
    // 360/n degrees apart, every one of them on the ring.
    static void ItemPlacement(int k, int current, int n, float turnOffset, const float centre[3],
                              float ringScale, float position[3], float* brightness, float* alpha);

private:
    std::vector<CRingMenuItem*> m_items;
    WORD m_nCurrent = 0;
    float m_fTurnOffset = 0.0f;
    CString m_name;
    float m_centre[3] = {0.0f, 0.0f, 0.0f};
    float m_fScale = 0.0f;
    float m_fZoom = 1.0f;
    // Presses of "right" and "left" not carried out yet: made while the ring was turning.
    TMenuKeyPresses m_right{ActionSlot::RIGHT};
    TMenuKeyPresses m_left{ActionSlot::LEFT};
};
