#pragma once
// One choice on a ring of an in-game menu: a small model drawn at its place on the ring,
// with the caption and description shown while it is in front.

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CRingMenuItem {
public:
    CRingMenuItem() = default;
    virtual ~CRingMenuItem() = default;
    CRingMenuItem(const CRingMenuItem&) = delete;
    CRingMenuItem& operator=(const CRingMenuItem&) = delete;

    void SetName(const char* name) { m_name = name; }
    void SetCaption(const char* caption) { m_caption = caption; }
    void SetCount(int count) { m_nCount = count; }
    void SetPartName(const char* name) { m_partName = name; }
    void SetTextureName(const char* name) { m_textureName = name; }
    void SetDescription(const char* text) { m_description = text; }
    // Whether "(" ... ")" in the description is a reading drawn small (the default) or plain
    // text, as in the texts a menu builds from file names, dates and guide words.
    void SetDescriptionMarkup(BOOL markup) { m_bDescriptionMarkup = markup; }
    void SetScale(float scale) { m_fScale = scale; }
    void SetIndex(WORD index) { m_nIndex = index; }
    void SetBrightness(float brightness) { m_fBrightness = brightness; }
    void SetAlpha(float alpha) { m_fAlpha = alpha; }
    void SetPosition(float x, float y, float z);

    const CString& GetName() const { return m_name; }
    const CString& GetCaption() const { return m_caption; }
    int GetCount() const { return m_nCount; }
    const CString& GetPartName() const { return m_partName; }
    const CString& GetTextureName() const { return m_textureName; }
    const CString& GetDescription() const { return m_description; }
    BOOL GetDescriptionMarkup() const { return m_bDescriptionMarkup; }
    float GetScale() const { return m_fScale; }
    float GetBrightness() const { return m_fBrightness; }
    float GetAlpha() const { return m_fAlpha; }
    const float* GetPosition() const { return m_position; }
    WORD GetIndex() const { return m_nIndex; }
    float GetSpin() const { return m_fSpin; }
    float GetSpinAngle() const { return m_fSpinAngle; }

    // Turns the model about the vertical axis by `amount` quarter turns.
    void Spin(float amount);
    // Binds the texture, sets the world matrix and material and draws the part; nothing
    // when the texture cannot be bound or no part has the name (a message line names it).
    void Render(float zoom);
    // World matrix: scale by zoom x scale, the part's offset, the spin about y, the position.
    void SetTransform(float zoom);
    // That matrix before the world scale that SetTransform adds.
    D3DXMATRIX BuildTransform(float zoom) const;
    void SetMaterial();
    // The caption ("%s x %d" with a count above 1) and the description, variables expanded.
    void DrawCaption();
    // The description from 0.73 of the screen height down; lines that would pass the
    // bottom edge lift it (up to the caption's box), so that every line stays in the picture.
    void DrawDescription();
    // The text DrawCaption shows.
    CString GetCaptionText() const;

private:
    CString m_name;
    CString m_caption;
    int m_nCount = 0;
    CString m_partName;
    CString m_textureName;
    CString m_description;
    BOOL m_bDescriptionMarkup = TRUE;
    float m_fScale = 1.0f;
    float m_fBrightness = 1.0f;
    float m_fAlpha = 0.0f;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    WORD m_nIndex = 0;
    float m_fSpin = 0.0f;
    float m_fSpinAngle = 0.0f;
};
