#pragma once
// One named visual effect: its kind, texture, numbers and two vectors. Placed objects keep
// an array of them and emit them at an interval. Completed by the visual-effects subsystem;
// until then it is a value record that saves and copies itself and emits nothing.

#include "core/CDoubleVector.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CVisualEffect {
public:
    CVisualEffect() = default;
    virtual ~CVisualEffect() = default;
    CVisualEffect(const CVisualEffect&) = default;
    CVisualEffect& operator=(const CVisualEffect&) = default;

    // Type and texture; interval, lifetime, elapsed, scale and spread; offset and direction
    // (doubles); the seven particle floats; additive. A load that runs short answers FALSE
    // and keeps the record.
    virtual BOOL Serialize(CArchive& ar)
    {
        if (ar.IsStoring()) {
            ar << strType << strTexture;
            ar << fInterval << lifetime << fElapsed << scale << fSpread;
            ar << vecOffset.x << vecOffset.y << vecOffset.z;
            ar << vecDirection.x << vecDirection.y << vecDirection.z;
            ar << fDirectionJitter << fInScale << fLiveScale << fOutScale;
            ar << fInTimeSpan << fLiveTimeSpan << fOutTimeSpan;
            ar << nAdditive;
            return TRUE;
        }
        CVisualEffect loaded;
        ar >> loaded.strType >> loaded.strTexture;
        ar >> loaded.fInterval >> loaded.lifetime >> loaded.fElapsed >> loaded.scale >> loaded.fSpread;
        ar >> loaded.vecOffset.x >> loaded.vecOffset.y >> loaded.vecOffset.z;
        ar >> loaded.vecDirection.x >> loaded.vecDirection.y >> loaded.vecDirection.z;
        ar >> loaded.fDirectionJitter >> loaded.fInScale >> loaded.fLiveScale >> loaded.fOutScale;
        ar >> loaded.fInTimeSpan >> loaded.fLiveTimeSpan >> loaded.fOutTimeSpan;
        ar >> loaded.nAdditive;
        if (ar.IsFailed())
            return FALSE;
        *this = loaded;
        return TRUE;
    }

    // Emits the effect at the position when its interval has passed: nothing is emitted yet.
    void SpawnAt(float /*dt*/, const CDoubleVector& /*position*/, const D3DXMATRIX& /*matrix*/,
                 const CDoubleVector& /*boxCorner*/, const CDoubleVector& /*boxSize*/)
    {
    }

    CString strType;                          // kind name; other names emit nothing
    CString strTexture = "solid_white.bmp";
    float fInterval = 0.0f;                   // seconds between two emissions
    float lifetime = -1.0f;                   // counted down by the action runner's demo effects
    float fElapsed = 0.0f;                    // seconds since the last emission
    float scale = 1.0f;                       // size; start scale of "Particle"; damage of "Attack"
    float fSpread = 0.0f;
    CDoubleVector vecOffset;                  // emission point in the owner's space
    CDoubleVector vecDirection;               // base velocity of "Particle"
    float fDirectionJitter = 0.0f;
    float fInScale = 0.0f;
    float fLiveScale = 0.0f;
    float fOutScale = 0.0f;
    float fInTimeSpan = 0.0f;
    float fLiveTimeSpan = 0.0f;
    float fOutTimeSpan = 0.0f;
    int32_t nAdditive = 1;
};
