#pragma once
// The base of every in-game editor widget: its state flags, its rectangle in fractions of the
// screen, its frame textures and text, and the operations a widget manager calls. The kinds
// (button, edit field, list and the composites) override what differs.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CHighEdit {
public:
    CHighEdit() = default;
    CHighEdit(const CHighEdit&) = delete;
    CHighEdit& operator=(const CHighEdit&) = delete;

    // ---- Virtual operations, in slot order ----
    virtual ~CHighEdit() = default;
    // Tab step: answers the old `active` and clears it (one Tab leaves a leaf widget).
    virtual int ActivateNext();
    // Shift+Tab step: the same.
    virtual int ActivatePrevious();
    virtual void SetRect(float left, float top, float w, float h);
    virtual void SetEnabled(int flag);
    virtual void ClearActive();
    // Entering the widget from before it.
    virtual void ActivateFirst(int flag);
    // Entering the widget from after it.
    virtual void ActivateLast(int flag);
    virtual int IsActive();
    // Shows the value with three decimals through SetText.
    virtual void SetValue(float value);
    // Sets the text here and in the linked widget (one level, assigned directly).
    virtual void SetText(const char* value);
    // 1 when `focus`, `enabled` and `visible` are all set.
    virtual int HasFocus();
    virtual void SetFocus();
    virtual void KillFocus();
    virtual void Render();
    // dt: the frame's time step in seconds.
    virtual void Update(float dt);
    // A press landed elsewhere (an edit field commits here).
    virtual void Deactivate();
    // Pointer in screen fractions: sets `hover` by the hit test.
    virtual void OnMouseMove(float px, float py);
    // Nonzero when the widget takes the press (decided by `hover`).
    virtual int OnLButtonDown(float px, float py);
    virtual void OnLButtonUp(float px, float py);
    // Answers `hover`.
    virtual int OnLButtonDblClk(float px, float py);
    virtual int OnRButtonDown(float px, float py);
    virtual void OnRButtonUp(float px, float py);
    // Composites build their children here.
    virtual void CreateChildren();

    // ---- Non-virtual ----
    void SetName(const char* value)
    {
        name = value;
        ++s_nameRevision;
    }
    // Counts the renamings of every widget, so that a manager's index of names knows when
    // it is out of date.
    static uint64_t GetNameRevision() { return s_nameRevision; }
    const CString& GetName() const { return name; }
    CString GetText() const { return text; }
    float GetTextAsFloat() const;
    // Each widget along the `linked` chain gets SetText with the text of the one before it.
    void PropagateText();
    // 0xFFFFFF when enabled, 0x808080 when not (GDI colour).
    DWORD GetTextColor() const;

    // The nine-piece frame over the rectangle (screen fractions) with the texture of the state.
    void DrawFrame(float left, float top, float w, float h, float alpha);
    // The named texture whole, in white at that alpha, over the rectangle in screen fractions;
    // a rectangle less than a pixel wide or high draws nothing.
    static void DrawImage(const char* textureName, float left, float top, float w, float h,
                          float alpha);
    // The texture DrawFrame binds for the current state.
    const CString& GetFrameTexture() const;

    // Flags.
    int IsEnabled() const { return enabled; }
    int IsVisible() const { return visible; }
    void SetVisible(int flag) { visible = flag; }
    // A panel that lies under the other widgets of its manager (the map editor's pads): drawn
    // before them and given a press only where none of them takes it, whatever its place in
    // the manager.
    int IsUnderlay() const { return underlay; }
    void SetUnderlay(int flag) { underlay = flag; }
    int IsToggle() const { return toggle; }
    void SetToggle(int flag) { toggle = flag; }
    int IsHover() const { return hover; }
    int GetActiveFlag() const { return active; }
    void SetActive(int flag) { active = flag; }
    int IsDown() const { return down; }
    void SetDown(int flag) { down = flag; }
    int IsHeld() const { return held; }
    int IsRightHeld() const { return rightHeld; }
    // The press latches: reading takes them (clears them).
    int TakeClicked();
    int TakeRightClicked();
    int PeekClicked() const { return clicked; }
    int PeekRightClicked() const { return rightClicked; }
    int GetFocusFlag() const { return focus; }

    // Rectangle.
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }

    // Frame textures.
    void SetTextures(const char* normal, const char* pushed, const char* standby);
    const CString& GetNormalTexture() const { return normalTexture; }
    const CString& GetPushedTexture() const { return pushedTexture; }
    const CString& GetStandbyTexture() const { return standbyTexture; }

    // The widget that receives every text set here; not owned.
    void SetLinked(CHighEdit* widget) { linked = widget; }
    CHighEdit* GetLinked() const { return linked; }

protected:
    static inline uint64_t s_nameRevision = 0;

    CString name;
    int32_t enabled = 1;
    int32_t visible = 1;
    int32_t toggle = 0;
    int32_t hover = 0;
    int32_t active = 0;
    int32_t down = 0;
    int32_t held = 0;
    int32_t clicked = 0;
    int32_t rightHeld = 0;
    int32_t rightClicked = 0;
    int32_t focus = 0;
    int32_t underlay = 0;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    CString normalTexture = "button_normal.dds";
    CString pushedTexture = "button_pushed.dds";
    CString standbyTexture = "button_standby.dds";
    CString text;
    CHighEdit* linked = nullptr;
};
