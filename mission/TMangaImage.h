#pragma once
// One picture of the framed-message overlay: a texture placed, sized, faded and turned on
// the screen, moving from its start values to its targets over a time.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CArchive;

class TMangaImage {
public:
    TMangaImage() = default;
    TMangaImage(const TMangaImage& other) = default;
    TMangaImage& operator=(const TMangaImage& other) = default;
    virtual ~TMangaImage();

    // name, texture, start x, y, size, alpha, angle, target x, y, size, alpha, angle, time,
    // elapsed, stretch, mirrored. A short load answers FALSE and leaves the picture as it was.
    virtual BOOL Serialize(CArchive& ar);

    // Elapsed time grows by the step, never past the time.
    void FrameMove(float dt);
    // The share of the move done: elapsed / time through the shared guard, at most 1
    // (a time of 0 shows the targets at once).
    float GetProgress() const;
    // The values the picture shows now.
    float GetX() const;
    float GetY() const;
    float GetSize() const;
    float GetAlpha() const;
    float GetAngle() const;

    // Draws the picture as one quad on the back buffer; nothing when its texture does not bind.
    void Render() const;

    CString m_strName;     // the key events address it by
    CString m_strTexture;  // image file bound through the texture manager
    // Centre in fractions of the screen width and height, height as a fraction of the
    // screen height, alpha 0..1, angle in degrees (clockwise on the screen).
    float m_fStartX = 0.0f;
    float m_fStartY = 0.0f;
    float m_fStartSize = 0.0f;
    float m_fStartAlpha = 0.0f;
    float m_fStartAngle = 0.0f;
    float m_fTargetX = 0.0f;
    float m_fTargetY = 0.0f;
    float m_fTargetSize = 0.0f;
    float m_fTargetAlpha = 0.0f;
    float m_fTargetAngle = 0.0f;
    float m_fTime = 0.0f;      // seconds from start to target
    float m_fElapsed = 0.0f;   // seconds since the move began, never above the time
    BOOL m_bStretch = FALSE;   // width the same screen fraction as the height
    BOOL m_bReverse = FALSE;   // mirrored left to right
};
