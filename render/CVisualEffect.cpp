/*
 * Turns one effect record into billboards or, for "Attack", into damage inside a box. SpawnAt
 * paces the record with its own timer and hands over to Spawn, which works out the world point and
 * picks an effect by comparing the type name. The spawn functions draw random starts and
 * velocities, take billboards from the shared manager and give them three phases in a row: appear,
 * keep and vanish. The phases must be set before Settle runs, because it updates the billboard
 * from them. The water column and the dust cloud have no type name in Spawn.
 */
#include "render/CVisualEffect.h"

#include "core/MathUtil.h"
#include "render/CBillboardBase.h"
#include "render/CBillboardManager.h"
#include "render/CRenderWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The clans an "Attack" effect hurts.
constexpr DWORD kAttackClanMask = 6;

// (R % 200) * 0.01: 0.00 to 1.99.
double GetRandomHalfRange()
{
    return (GetRandom() % 200) * 0.01;
}

// The number of billboards a count asks for: at least one, at most the bound.
int CountOf(WORD count)
{
    // The explicit int gives the WORD and the bound one common type. A count of 0 becomes 1, so an
    // effect with a count still shows something.
    return std::clamp<int>(count, 1, kMaxEffectBillboards);
}

// The same for a count given as a float (truncated).
int CountOf(float count)
{
    // Tested before the cast, because converting a float too large for int is undefined. The
    // negated comparison also catches NaN, which then fails the second test and gives 1.
    if (!(count < static_cast<float>(kMaxEffectBillboards)))
        return count >= 1.0f ? kMaxEffectBillboards : 1;
    // 2.9 gives 2; 0.4 and -3 both give 1.
    return std::max(static_cast<int>(count), 1);
}

// The piece stays null except for the ripple, which names a floor piece.
CBillboardBase* AddParticle(const char* texture, int additive, const char* piece = nullptr)
{
    return CBillboardManager::GetInstance()->AddLast(texture, 1, additive, 0.0f, piece);
}

// A new billboard shows its starting alpha and scale on its first drawing.
void Settle(CBillboardBase* billboard)
{
    // A step of zero time takes over the values without ageing the billboard. It belongs after the
    // phases, since it has nothing to show before they are set.
    billboard->Update(0.0f);
}

// (1, 0, 0) turned by the angle (degrees) about the axis, as a unit vector.
D3DXVECTOR3 TurnUnitX(float degrees, const D3DXVECTOR3& axis)
{
    D3DXVECTOR3 unitAxis;
    // Only the axis direction counts, so callers may pass a random vector of any length. Turning
    // by 90 degrees about (0, 0, 2) uses the axis (0, 0, 1) and gives (0, 1, 0).
    D3DXVec3Normalize(&unitAxis, &axis);
    D3DXMATRIX rotation;
    D3DXMatrixRotationAxis(&rotation, &unitAxis, degrees * kDegreeToRadian);
    const D3DXVECTOR3 unitX(1.0f, 0.0f, 0.0f);
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, &unitX, &rotation);
    D3DXVECTOR3 direction;
    // The rotation keeps the length apart from rounding; this removes the rounding, so that
    // callers can scale the result directly.
    D3DXVec3Normalize(&direction, &turned);
    return direction;
}

}  // namespace

void CVisualEffect::SpawnAt(float dt, const CDoubleVector& position, const D3DXMATRIX& matrix,
                            const CDoubleVector& boxCorner, const CDoubleVector& boxSize)
{
    // At most one emission per call, however large dt is. With an interval of 0.1, a dt of 0.05
    // and the timer at 0, two calls raise it to 0.1 and the third spawns. The spawning call does
    // not count its own dt, and time beyond the interval is dropped by the reset.
    if (fInterval - fElapsed < kNearlyEqualEpsilon) {
        Spawn(position, matrix, boxCorner, boxSize);
        fElapsed = 0.0f;
    } else {
        fElapsed += dt;
    }
}

void CVisualEffect::Spawn(const CDoubleVector& position, const D3DXMATRIX& matrix, const CDoubleVector& boxCorner,
                          const CDoubleVector& boxSize)
{
    D3DXMATRIX offset;
    D3DXMatrixTranslation(&offset, static_cast<float>(vecOffset.x), static_cast<float>(vecOffset.y),
                          static_cast<float>(vecOffset.z));
    D3DXMATRIX placed;
    // With row vectors the left matrix acts first: the offset is turned and scaled by the effect's
    // matrix, then moved by its translation. An offset of (0, 2, 0) under a scale of 3 and a
    // translation of (5, 0, 0) lands at (5, 6, 0), and the position is added to that.
    D3DXMatrixMultiply(&placed, &offset, &matrix);
    const float x = static_cast<float>(position.x) + placed._41;
    const float y = static_cast<float>(position.y) + placed._42;
    const float z = static_cast<float>(position.z) + placed._43;
    const char* texture = strTexture;
    const char* type = strType;

    // Names must match exactly, case included; an unknown type spawns nothing. The meaning of
    // fSpread depends on the type: a distance for some, a lifetime for others.
    if (std::strcmp(type, "Burn") == 0) {
        // A count of 1 passes the chance test in SpawnBurnEffect on every draw, so this gives one
        // puff per emission.
        SpawnBurnEffect(x, y, z, texture, scale, 1.0f, 0.5f, 1.0f, fSpread, 1.0f, 1, 0.0f);
    } else if (std::strcmp(type, "Thunder") == 0) {
        SpawnThunderEffect(x, y, z, texture, scale, 3.0f, 0.15f, 1, fSpread, 1.0f, 1);
    } else if (std::strcmp(type, "Shrink") == 0) {
        // Here fSpread sets the lifetime, not a distance: 2 gives a life of 0.4.
        SpawnShrinkEffect(x, y, z, texture, scale, 5.5f, fSpread * 0.2f, 1);
    } else if (std::strcmp(type, "Splash") == 0) {
        // Again a lifetime: an fSpread of 2 gives a life of 1.
        SpawnSplashEffect(x, y, z, texture, scale, 2.0f, fSpread * 0.5f, 1, 1);
    } else if (std::strcmp(type, "Panel") == 0) {
        // A flash of one frame in the late layer, drawn over the translucent passes.
        CBillboardBase* panel = CBillboardManager::GetInstance()->AddLate(texture, 1, 1, 0.0f, nullptr);
        // The panel gets no phases and no Settle, so its alpha, colour and scale are written
        // directly.
        panel->bDrawOnce = 1;
        panel->fAlphaFactor = 0.5f;
        panel->fAlpha = 0.5f;
        panel->dwColour = 0xFFFFFF;
        panel->fScale = scale;
        panel->vecPosition = D3DXVECTOR3(x, y, z);
    } else if (std::strcmp(type, "Tinkerbell") == 0) {
        SpawnTinkerbellEffect(x, y, z, texture, scale, 1.0f, 1.0f, 1.0f, fSpread, 0.0f, 1);
    } else if (std::strcmp(type, "Ripple") == 0) {
        SpawnRippleEffect(x, y, z, texture, scale * 3.0f, 1.0f, 1.0f, 1);
    } else if (std::strcmp(type, "Diffuse") == 0) {
        // The burn motion at half speed with a count of 5, so the size drift between puffs comes
        // into play here.
        SpawnBurnEffect(x, y, z, texture, scale, 0.5f, 2.0f, 5.0f, fSpread, 0.5f, 1, 0.0f);
    } else if (std::strcmp(type, "Dialog") == 0) {
        SpawnBurnEffect(x, y, z, texture, scale, 0.5f, 1.0f, 1.0f, fSpread, 0.5f, 0, 0.0f);
    } else if (std::strcmp(type, "Attack") == 0) {
        // Collision units are 1/4096 of a world unit; the box stands still.
        CRenderWorld::Get().DamageEntitiesInBox(boxCorner * 4096.0, boxSize * 4096.0, kAttackClanMask, scale);
    } else if (std::strcmp(type, "Particle") == 0) {
        // For this type the record supplies the motion and all phase times and scales itself;
        // fSpread becomes the start jitter and scale the starting scale.
        const D3DXVECTOR3 velocity(static_cast<float>(vecDirection.x), static_cast<float>(vecDirection.y),
                                   static_cast<float>(vecDirection.z));
        SpawnParticleEffect(x, y, z, texture, nAdditive, fSpread, velocity, fDirectionJitter, scale, fInTimeSpan,
                            fInScale, fLiveTimeSpan, fLiveScale, fOutTimeSpan, fOutScale);
    }
}

void SpawnBurnEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                     float count, float spread, float horizontal, int additive, float roll)
{
    // A count below 1 acts as a chance: 0.25 becomes 250, and the draws 0 to 250 out of 0 to 999
    // go on. From 1 upwards no draw can exceed the limit, so the emission always happens.
    if (GetRandom() % 1000 > std::trunc(count * 1000.0f))
        return;
    // While below max(count, 1): 2.5 gives three puffs.
    const float number = std::min(std::max(count, 1.0f), static_cast<float>(kMaxEffectBillboards));
    for (int i = 0; i < number; ++i) {
        // The growth accumulates: later puffs of one emission drift in size.
        const double growth = GetRandomHalfRange();
        // The factor lies between 0.8 and 1.198. From size 1, growths of 1.5 and then 0.5 give 1.1
        // and then 0.99.
        size = static_cast<float>(size * (1.0 + 0.2 * (growth - 1.0)));
        // a and c lie in -1.00 to 0.99, while b lies in 0 to 3.98, so with positive size and speed
        // a puff never sinks.
        const float a = static_cast<float>(GetRandomHalfRange() - 1.0);
        const float b = static_cast<float>(2.0 * GetRandomHalfRange());
        const float c = static_cast<float>(GetRandomHalfRange() - 1.0);
        // The velocity grows with the size, so larger puffs also move faster; horizontal scales
        // only the sideways part.
        const D3DXVECTOR3 velocity(a * size * speed * horizontal, b * size * speed, c * size * speed * horizontal);

        CBillboardBase* puff = AddParticle(texture, additive);
        // The a and c of the velocity are used again here, so a puff starts on the side it drifts
        // towards. The height is not spread.
        puff->vecPosition = D3DXVECTOR3(x + a * spread, y, z + c * spread);
        // The keep phase takes no time, so life is split between growing and fading: 0.5 gives
        // 0.15 and 0.35.
        puff->SetAppear(life * 0.3f, &velocity, 0.0f, size);
        puff->SetKeep(0.0f, &velocity, size, size);
        puff->SetVanish(life * 0.7f, &velocity, size, size * 0.5f);
        puff->fRoll = roll;
        Settle(puff);
    }
}

void SpawnThunderEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                        WORD count, float spread, float horizontal, int additive)
{
    for (int i = 0; i < CountOf(count); ++i) {
        // Sparks differ in size but do not shrink to nothing: a random fraction of 0.5 gives 0.7
        // of the size.
        const float s = static_cast<float>((GetRandomFraction() * 0.6 + 0.4) * size);
        const float angle = static_cast<float>(GetRandomFraction() * 360.0);
        // The axis is drawn z first, then y, then x.
        D3DXVECTOR3 axis;
        axis.z = static_cast<float>(GetRandomFraction() - 0.5);
        axis.y = static_cast<float>(GetRandomFraction() - 0.5);
        axis.x = static_cast<float>(GetRandomFraction() - 0.5);
        const D3DXVECTOR3 d = TurnUnitX(angle, axis);
        // The direction and s also set the start position, so sparks fly outwards from the point,
        // and larger ones start farther out and move faster.
        const D3DXVECTOR3 velocity(d.x * s * speed * horizontal, d.y * s * speed, d.z * s * speed * horizontal);

        CBillboardBase* spark = AddParticle(texture, additive);
        spark->vecPosition = D3DXVECTOR3(x + d.x * s * spread, y + d.y * s * spread, z + d.z * s * spread);
        // The angle that turned the direction also rolls the picture, so no further random number
        // is drawn.
        spark->fRoll = angle;
        spark->SetAppear(life * 0.3f, &velocity, 0.0f, s);
        spark->SetKeep(0.0f, &velocity, s, s);
        spark->SetVanish(life * 0.7f, &velocity, s, s * 0.9f);
        Settle(spark);
    }
}

void SpawnShrinkEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                       WORD count)
{
    for (int i = 0; i < CountOf(count); ++i) {
        D3DXVECTOR3 velocity;
        // Each component lies in -0.50 to 0.49 times the speed, so a speck may come from any side.
        velocity.x = static_cast<float>((GetRandom() % 100) * 0.01 - 0.5) * speed;
        velocity.y = static_cast<float>((GetRandom() % 100) * 0.01 - 0.5) * speed;
        velocity.z = static_cast<float>((GetRandom() % 100) * 0.01 - 0.5) * speed;
        const D3DXVECTOR3 halfVelocity = velocity * 0.5f;

        // Starts where it will have flown from, so that it arrives at the point.
        CBillboardBase* speck = AddParticle(texture, 1);
        speck->vecPosition = D3DXVECTOR3(x - velocity.x * life, y - velocity.y * life, z - velocity.z * life);
        // The speck creeps in at half velocity up to a fifth of its size, then grows to full size
        // in the keep phase. The two phases use up the whole life, leaving none for vanishing.
        speck->SetAppear(life * 0.2f, &halfVelocity, 0.0f, size * 0.2f);
        speck->SetKeep(life * 0.8f, &velocity, size * 0.2f, size);
        speck->SetVanish(0.0f, &velocity, size, 0.0f);
        Settle(speck);
    }
}

void SpawnSplashEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                       WORD count, int additive)
{
    for (int i = 0; i < CountOf(count); ++i) {
        const double dx = GetRandomFraction() - 0.5;
        const double dy = GetRandomFraction() - 0.5;
        const double dz = GetRandomFraction() - 0.5;
        // A direction of length 0 (one draw in a million) flies off at the guarded quotient.
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Dividing by the length gives the drops one common speed in different directions: (0.3,
        // 0, 0.4) has length 0.5, and at speed 2 it becomes (1.2, 0, 1.6).
        const D3DXVECTOR3 velocity(static_cast<float>(SafeDivide(dx, length)) * speed,
                                   static_cast<float>(SafeDivide(dy, length)) * speed,
                                   static_cast<float>(SafeDivide(dz, length)) * speed);

        CBillboardBase* drop = AddParticle(texture, additive);
        drop->vecPosition = D3DXVECTOR3(x, y, z);
        // Appearing takes no time, so a drop is at full size from the start and only shrinks: to
        // 0.7 in the first fifth of life, then to nothing.
        drop->SetAppear(0.0f, &velocity, size * 0.5f, size);
        drop->SetKeep(life * 0.2f, &velocity, size, size * 0.7f);
        drop->SetVanish(life * 0.8f, &velocity, size * 0.7f, 0.0f);
        Settle(drop);
    }
}

void SpawnTinkerbellEffect(float x, float y, float z, const char* texture, float size, float fall, float life,
                           float count, float spread, float horizontal, int additive)
{
    // The float overload truncates, so 2.5 gives two pieces of glitter here, where SpawnBurnEffect
    // would give three puffs.
    const int number = CountOf(count);
    for (int i = 0; i < number; ++i) {
        const float angle = static_cast<float>(GetRandomFraction() * 360.0);
        D3DXVECTOR3 axis;
        // The draws run x, y, z here, unlike those of the sparks. Separate statements fix that
        // order, which C++ leaves open for constructor arguments.
        axis.x = static_cast<float>(GetRandomFraction() - 0.5);
        axis.y = static_cast<float>(GetRandomFraction() - 0.5);
        axis.z = static_cast<float>(GetRandomFraction() - 0.5);
        const D3DXVECTOR3 d = TurnUnitX(angle, axis);
        // Glitter drops straight down, with a varying speed: a random fraction of 0.5 gives 1.5
        // times the fall.
        const D3DXVECTOR3 velocity(0.0f * horizontal, static_cast<float>(-(GetRandomFraction() + 1.0)) * fall,
                                   0.0f * horizontal);
        const D3DXVECTOR3 still(0.0f, 0.0f, 0.0f);

        CBillboardBase* glitter = AddParticle(texture, additive);
        // d.y is left out, so all the glitter starts at one height above the point: size 2 and
        // spread 0.5 put it 1 higher.
        glitter->vecPosition = D3DXVECTOR3(x + d.x * size * spread, y + size * spread, z + d.z * size * spread);
        // Appear and keep take no time, so the whole life is the vanish phase, shrinking from full
        // size to a twentieth.
        glitter->SetAppear(0.0f, &still, 0.0f, 0.0f);
        glitter->SetKeep(0.0f, &velocity, 0.0f, 0.0f);
        glitter->SetVanish(life, &velocity, size, size * 0.05f);
        glitter->fRoll = static_cast<float>(GetRandom() % 360);
        Settle(glitter);
    }
}

void SpawnRippleEffect(float x, float y, float z, const char* texture, float size, float life, float probability,
                       int additive)
{
    // Decided before the manager is asked for a billboard, so a skipped ripple costs nothing. The
    // negated form also skips on a NaN probability.
    if (!(GetRandomFraction() < probability))
        return;
    CBillboardBase* ring = AddParticle(texture, additive, "_a_floor:");
    ring->vecPosition = D3DXVECTOR3(x, y, z);
    ring->SetAppear(0.0f, nullptr, 0.0f, 0.0f);
    // Both timed phases ask for the same growth rate, so the ring widens without a jolt: with size
    // 3 and life 1 it gains 2.1 in 0.7, then 0.9 in 0.3.
    ring->SetKeep(life * 0.7f, nullptr, 0.0f, size * 0.7f);
    ring->SetVanish(life * 0.3f, nullptr, size * 0.7f, size);
    // Lies as the floor piece is modelled instead of facing the camera.
    D3DXMatrixIdentity(&ring->matOrientation);
    ring->bFixedOrientation = 1;
    Settle(ring);
}

void SpawnParticleEffect(float x, float y, float z, const char* texture, int additive, float startJitter,
                         const D3DXVECTOR3& velocity, float directionJitter, float startScale, float inTimeSpan,
                         float inScale, float liveTimeSpan, float liveScale, float outTimeSpan, float outScale)
{
    D3DXVECTOR3 position(x, y, z);
    // Each axis is shifted on its own by up to the jitter either way, so starts fill a cube. A
    // random fraction of 0.75 with a jitter of 2 shifts by +1.
    position.x += static_cast<float>(2.0 * GetRandomFraction() - 1.0) * startJitter;
    position.y += static_cast<float>(2.0 * GetRandomFraction() - 1.0) * startJitter;
    position.z += static_cast<float>(2.0 * GetRandomFraction() - 1.0) * startJitter;
    D3DXVECTOR3 v = velocity;
    // Drawn once per particle and used in all three phases, so it keeps its course throughout.
    v.x += static_cast<float>(2.0 * GetRandomFraction() - 1.0) * directionJitter;
    v.y += static_cast<float>(2.0 * GetRandomFraction() - 1.0) * directionJitter;
    v.z += static_cast<float>(2.0 * GetRandomFraction() - 1.0) * directionJitter;

    CBillboardBase* particle = AddParticle(texture, additive);
    particle->vecPosition = position;
    // Each phase starts at the scale where the one before ended, so the size never jumps, whatever
    // scales the caller gives.
    particle->SetAppear(inTimeSpan, &v, startScale, inScale);
    particle->SetKeep(liveTimeSpan, &v, inScale, liveScale);
    particle->SetVanish(outTimeSpan, &v, liveScale, outScale);
    particle->fRoll = static_cast<float>(GetRandom() % 360);
    Settle(particle);
}

void SpawnWaterColumnEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                            WORD count, float spread, float horizontal, int additive)
{
    for (int i = 0; i < CountOf(count); ++i) {
        const float a = static_cast<float>(GetRandomHalfRange() - 1.0);
        const float b = static_cast<float>(GetRandomHalfRange() - 1.0);
        const float c = static_cast<float>(GetRandomHalfRange() - 1.0);
        // b + 1 lies in 0 to 1.99, so with a positive speed the water never starts downwards, and
        // the sideways part may go either way.
        const D3DXVECTOR3 velocity(a * speed * horizontal, (b + 1.0f) * speed, c * speed * horizontal);
        // Falling back, the water slows.
        const D3DXVECTOR3 falling(velocity.x * 0.5f, velocity.y * 0.25f, velocity.z * 0.5f);

        CBillboardBase* water = AddParticle(texture, additive);
        water->vecPosition = D3DXVECTOR3(x + a * spread, y, z + c * spread);
        // The size stays constant through all phases; only the velocity changes, when the last 0.6
        // of life switches to the slower one.
        water->SetAppear(0.0f, &velocity, size, size);
        water->SetKeep(life * 0.4f, &velocity, size, size);
        water->SetVanish(life * 0.6f, &falling, size, size);
        water->fRoll = static_cast<float>(GetRandom() % 360);
        Settle(water);
    }
}

void SpawnDustCloudEffect(float x, float y, float z, const char* texture, float size, float speed, float life,
                          WORD count, float spread, float horizontal, int additive)
{
    for (int i = 0; i < CountOf(count); ++i) {
        const float a = static_cast<float>(GetRandomHalfRange() - 1.0);
        const float b = static_cast<float>(GetRandomHalfRange() - 1.0);
        const float c = static_cast<float>(GetRandomHalfRange() - 1.0);
        // The vertical part is cut to a tenth and may point down, so dust spreads along the ground
        // more than it rises.
        const D3DXVECTOR3 velocity(a * speed * horizontal, b * 0.1f * speed, c * speed * horizontal);

        CBillboardBase* dust = AddParticle(texture, additive);
        dust->vecPosition = D3DXVECTOR3(x + a * spread, y, z + c * spread);
        dust->SetAppear(0.0f, &velocity, size * 0.5f, size);
        dust->SetKeep(0.0f, &velocity, size, size);
        // The first two phases take no time, so this one covers the whole life. It begins at half
        // size again, so dust of size 4 grows from 2 to 4 as it fades.
        dust->SetVanish(life, &velocity, size * 0.5f, size);
        dust->fRoll = static_cast<float>(GetRandom() % 360);
        Settle(dust);
    }
}
