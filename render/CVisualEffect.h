#pragma once
// One named visual effect: its kind, texture, numbers and two vectors. Placed objects keep
// an array of them and emit them at an interval; each emission makes new billboards (or, for
// "Attack", hurts the entities in a box), so the record itself holds none.

#include "core/CDoubleVector.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"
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

    // Emits the effect once its interval has passed since the last emission (the default
    // interval 0: every call); otherwise counts the step.
    void SpawnAt(float dt, const CDoubleVector& position, const D3DXMATRIX& matrix,
                 const CDoubleVector& boxCorner, const CDoubleVector& boxSize);
    // Emits the effect once at the position plus the offset turned by the owner's matrix.
    // The box (world units) is read by "Attack" only. A type of no kind emits nothing.
    void Spawn(const CDoubleVector& position, const D3DXMATRIX& matrix, const CDoubleVector& boxCorner,
               const CDoubleVector& boxSize);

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

// The most billboards one emission of an effect makes, for every kind: a frame draws two such
// emissions at full speed even on a software renderer. Larger counts asked for are cut to it
// (the field materials clamp the counts they read, with a message line).
constexpr int kMaxEffectBillboards = 1024;

// The billboard generators, shared with the field materials. Each takes the emission point
// and makes its billboards in the last layer, each already updated once with a step of 0 so
// that its first drawing shows its starting alpha and scale. Randomness comes from the shared
// generator, drawn in a fixed order, so a seeded run repeats.

// Rising puffs; a count below 1 is the chance of one emission, a larger one the number made.
void SpawnBurnEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                     float count, float spread, float horizontal, int additive, float roll);
// Sparks flying out in random directions.
void SpawnThunderEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                        WORD count, float spread, float horizontal, int additive);
// Specks flying in towards the point, always additive.
void SpawnShrinkEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                       WORD count);
// Drops flying out from the point at one speed.
void SpawnSplashEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                       WORD count, int additive);
// Glitter falling from a disc above the point.
void SpawnTinkerbellEffect(float x, float y, float z, const char* texture, float size, float fall, float life,
                           float count, float spread, float horizontal, int additive);
// A ring lying on the floor piece, with the given chance.
void SpawnRippleEffect(float x, float y, float z, const char* texture, float size, float life, float probability,
                       int additive);
// One billboard whose phases are all given.
void SpawnParticleEffect(float x, float y, float z, const char* texture, int additive, float startJitter,
                         const D3DXVECTOR3& velocity, float directionJitter, float startScale, float inTimeSpan,
                         float inScale, float liveTimeSpan, float liveScale, float outTimeSpan, float outScale);
// Water thrown up and falling back slower.
void SpawnWaterColumnEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                            WORD count, float spread, float horizontal, int additive);
// Dust spreading low over the ground.
void SpawnDustCloudEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                          WORD count, float spread, float horizontal, int additive);
