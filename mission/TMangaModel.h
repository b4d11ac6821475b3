#pragma once
// One small model of the framed-message overlay: a map-piece geometry drawn in the
// overlay's own little scene, spinning about its vertical axis and moving, scaling and
// fading from start values to targets over a time.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class CArchive;

class TMangaModel {
public:
    TMangaModel() = default;
    TMangaModel(const TMangaModel& other) = default;
    TMangaModel& operator=(const TMangaModel& other) = default;
    virtual ~TMangaModel();

    // name, texture, piece, spin speed, start position (x, y, z), start scale, start alpha,
    // target position, target scale, target alpha, time, elapsed, spin angle. A short load
    // answers FALSE and leaves the model as it was.
    virtual BOOL Serialize(CArchive& ar);

    // Spin angle grows by dt x spin speed and is kept in -180..180; elapsed grows, never
    // past the time.
    void FrameMove(float dt);
    // elapsed / time through the shared guard, at most 1.
    float GetProgress() const;

    // Draws this model with the camera, light and render states the caller set up
    // (CFramedMessage::RenderModels): texture, world transform (scale, spin, position,
    // times the world scale), material with the alpha and an ambient share of 0.7, then the
    // piece. A texture that does not bind is ignored; an unknown piece draws nothing.
    void Render() const;

    CString m_strName;
    CString m_strTexture;
    CString m_strParts;         // map-piece geometry name
    float m_fSpinSpeed = 0.0f;  // degrees per second
    float m_fStartX = 0.0f;
    float m_fStartY = 0.0f;
    float m_fStartZ = 0.0f;
    float m_fStartScale = 0.0f;
    float m_fStartAlpha = 0.0f;
    float m_fTargetX = 0.0f;
    float m_fTargetY = 0.0f;
    float m_fTargetZ = 0.0f;
    float m_fTargetScale = 0.0f;
    float m_fTargetAlpha = 0.0f;
    float m_fTime = 0.0f;
    float m_fElapsed = 0.0f;
    float m_fSpinAngle = 0.0f;  // degrees, -180..180
};
