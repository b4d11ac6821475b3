// Visual effects read back from the real billboard layers: the emission interval, the kinds,
// and each generator's billboards with the shared generator seeded as the game seeds it. The
// expected numbers are worked out by hand from the draws that follow a seed of 0.

#include "render/CVisualEffect.h"

#include "core/MathUtil.h"
#include "platform/d3dx/D3DX.h"
#include "platform/win32/WinRandom.h"
#include "render/CBillboardBase.h"
#include "render/CBillboardManager.h"
#include "render/CRenderWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The first draws of the generator after a seed of 0.
constexpr int kDrawsFromSeed0[] = {38,    7719,  21238, 2437, 8855,  11797, 8365,  32285, 10450, 30612,
                                   5853,  28100, 1142,  281,  20537, 15921, 8945,  26285, 2997,  14680};

CBillboardManager* Billboards()
{
    return CBillboardManager::GetInstance();
}

int CountIn(CBillboardManager::Layer& layer)
{
    int count = 0;
    for (const TBillboardDesc& group : layer)
        count += static_cast<int>(group.billboards.size());
    return count;
}

std::vector<CBillboardBase*> BillboardsOf(CBillboardManager::Layer& layer)
{
    std::vector<CBillboardBase*> out;
    for (TBillboardDesc& group : layer) {
        for (auto& billboard : group.billboards)
            out.push_back(billboard.get());
    }
    return out;
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// Absolute below 1, relative above: the float products of the larger values keep only
// about seven digits.
void ExpectClose(double expected, double got, const std::string& what)
{
    EXPECT_NEAR(got, expected, 1e-6 * std::max(1.0, std::fabs(expected))) << what;
}

void ExpectVector(const D3DXVECTOR3& expected, const D3DXVECTOR3& got, const std::string& what)
{
    ExpectClose(expected.x, got.x, what + ".x");
    ExpectClose(expected.y, got.y, what + ".y");
    ExpectClose(expected.z, got.z, what + ".z");
}

struct Phase {
    float duration;
    D3DXVECTOR3 velocity;
    float from;
    float to;
};

void ExpectPhase(const Phase& expected, const TFadeDefine& got, const std::string& what)
{
    ExpectClose(expected.duration, got.fDuration, what + " duration");
    ExpectVector(expected.velocity, got.vecVelocity, what + " velocity");
    ExpectClose(expected.from, got.fFrom, what + " from");
    ExpectClose(expected.to, got.fTo, what + " to");
}

// One billboard as a generator leaves it, after its settling update of 0 s.
struct Expected {
    D3DXVECTOR3 position;
    Phase appear;
    Phase keep;
    Phase vanish;
    float roll;
    float alpha;
    float scale;
};

struct GeneratorCase {
    const char* name;
    std::function<void()> spawn;
    const char* piece;
    int additive;
    int draws;                       // random numbers the emission takes
    std::vector<Expected> billboards;
};

class VisualEffect : public ::testing::Test {
protected:
    void SetUp() override
    {
        Billboards()->RemoveAll();
        // The game seeds the generator at its first draw: that draw comes first here, so the
        // seeds the tests set hold whichever test runs first.
        GetRandom();
        WinSRand(0);
    }
    void TearDown() override { Billboards()->RemoveAll(); }
};

TEST_F(VisualEffect, SpawnAtEmitsOnceTheIntervalHasPassed)
{
    struct Case {
        float interval;
        float dt;
        int calls;
        std::vector<int> emittingCalls;   // 1-based
    };
    // 0.1 s steps reach 0.5 s after five calls: the sixth emits and starts counting again.
    const Case cases[] = {
        {0.5f, 0.1f, 18, {6, 12, 18}},
        {0.0f, 0.1f, 4, {1, 2, 3, 4}},
        {0.0f, 0.0f, 3, {1, 2, 3}},
        {0.25f, 0.1f, 8, {4, 8}},
    };
    for (const Case& c : cases) {
        Billboards()->RemoveAll();
        CVisualEffect effect;
        effect.strType = "Panel";
        effect.fInterval = c.interval;
        std::vector<int> emitted;
        for (int call = 1; call <= c.calls; ++call) {
            const int before = CountIn(Billboards()->GetLateLayer());
            effect.SpawnAt(c.dt, CDoubleVector(), Identity(), CDoubleVector(), CDoubleVector());
            if (CountIn(Billboards()->GetLateLayer()) != before) {
                emitted.push_back(call);
                EXPECT_EQ(effect.fElapsed, 0.0f) << "interval " << c.interval << " call " << call;
            }
        }
        EXPECT_EQ(emitted, c.emittingCalls) << "interval " << c.interval << ", step " << c.dt;
    }
}

TEST_F(VisualEffect, EachGeneratorMakesTheBillboardsItsFormulasGive)
{
    const std::vector<GeneratorCase> cases = {
        // R 38 <= 2500 emits; three puffs (count 2.5), four draws each: H size factor, H a,
        // H b, H c. The size factor accumulates: 2 x 1.038 = 2.076, x 1.194, x 0.824.
        {"burn",
         [] { SpawnBurnEffect(1, 2, 3, "spark.bmp", 2.0f, 1.5f, 0.5f, 2.5f, 0.5f, 0.5f, 1, 30.0f); },
         "_a_panel:", 1, 13,
         {{{0.69f, 2, 2.775f},
           {0.15f, {-0.96534f, 2.30436f, -0.70065f}, 0, 2.076f},
           {0, {-0.96534f, 2.30436f, -0.70065f}, 2.076f, 2.076f},
           {0.35f, {-0.96534f, 2.30436f, -0.70065f}, 2.076f, 1.038f},
           30, 0, 0},
          {{1.325f, 2, 2.75f},
           {0.15f, {1.2083877f, 6.3207972f, -0.929529f}, 0, 2.478744f},
           {0, {1.2083877f, 6.3207972f, -0.929529f}, 2.478744f, 2.478744f},
           {0.35f, {1.2083877f, 6.3207972f, -0.929529f}, 2.478744f, 1.239372f},
           30, 0, 0},
          {{0.765f, 2, 3.21f},
           {0.15f, {-0.719975982f, 6.12745517f, 0.643382793f}, 0, 2.04248506f},
           {0, {-0.719975982f, 6.12745517f, 0.643382793f}, 2.04248506f, 2.04248506f},
           {0.35f, {-0.719975982f, 6.12745517f, 0.643382793f}, 2.04248506f, 1.02124253f},
           30, 0, 0}}},
        // Per spark: F size, F angle, then the axis z, y, x; (1, 0, 0) turned by the angle.
        // Spark 1: s = 0.628 x 2, angle 0.19 x 360 = 68.4, axis (x, y, z) = (0.05, -0.13, -0.12).
        {"thunder",
         [] { SpawnThunderEffect(1, 2, 3, "spark.bmp", 2.0f, 3.0f, 0.15f, 2, 0.5f, 0.5f, 0); },
         "_a_panel:", 0, 10,
         {{{1.26053265f, 1.54256945f, 3.34243836f},
           {0.045f, {0.78159794f, -2.74458329f, 1.02731509f}, 0, 1.256f},
           {0, {0.78159794f, -2.74458329f, 1.02731509f}, 1.256f, 1.256f},
           {0.105f, {0.78159794f, -2.74458329f, 1.02731509f}, 1.256f, 1.1304f},
           68.4f, 0, 0},
          {{1.26636633f, 1.46177621f, 2.2230263f},
           {0.045f, {0.799098985f, -3.22934274f, -2.3309211f}, 0, 1.964f},
           {0, {0.799098985f, -3.22934274f, -2.3309211f}, 1.964f, 1.964f},
           {0.105f, {0.799098985f, -3.22934274f, -2.3309211f}, 1.964f, 1.7676f},
           234, 0, 0}}},
        // Per speck: x, y, z of the velocity, (R % 100) x 0.01 - 0.5 each, x 5.5; it starts
        // a life (0.4 s) of flight away from the point.
        {"shrink",
         [] { SpawnShrinkEffect(1, 2, 3, "smoke.bmp", 1.5f, 5.5f, 0.4f, 2); },
         "_a_panel:", 1, 6,
         {{{1.264f, 2.682f, 3.264f},
           {0.08f, {-0.33f, -0.8525f, -0.33f}, 0, 0.3f},
           {0.32f, {-0.66f, -1.705f, -0.66f}, 0.3f, 1.5f},
           {0, {-0.66f, -1.705f, -0.66f}, 1.5f, 0},
           0, 0, 0},
          {{1.286f, 1.89f, 1.966f},
           {0.08f, {-0.3575f, 0.1375f, 1.2925f}, 0, 0.3f},
           {0.32f, {-0.715f, 0.275f, 2.585f}, 0.3f, 1.5f},
           {0, {-0.715f, 0.275f, 2.585f}, 1.5f, 0},
           0, 0, 0}}},
        // Per drop: F x, y, z minus 0.5, scaled to length 2; no appear phase, so the settled
        // drop already stays at full alpha and size.
        {"splash",
         [] { SpawnSplashEffect(1, 2, 3, "splash.bmp", 1.0f, 2.0f, 0.5f, 2, 0); },
         "_a_panel:", 0, 6,
         {{{1, 2, 3},
           {0, {-0.679094202f, -1.75432669f, -0.679094202f}, 0.5f, 1},
           {0.1f, {-0.679094202f, -1.75432669f, -0.679094202f}, 1, 0.7f},
           {0.4f, {-0.679094202f, -1.75432669f, -0.679094202f}, 0.7f, 0},
           0, 1, 1},
          {{1, 2, 3},
           {0, {-0.530391387f, 0.203996687f, 1.91756886f}, 0.5f, 1},
           {0.1f, {-0.530391387f, 0.203996687f, 1.91756886f}, 1, 0.7f},
           {0.4f, {-0.530391387f, 0.203996687f, 1.91756886f}, 0.7f, 0},
           0, 1, 1}}},
        // Per glitter: F angle, the axis x, y, z, F fall, R % 360 roll; the count 2.7 makes
        // two. It starts 0.75 (size x spread) above the point and only vanishes.
        {"tinkerbell",
         [] { SpawnTinkerbellEffect(1, 2, 3, "spark.bmp", 1.5f, 1.0f, 1.0f, 2.7f, 0.5f, 0.0f, 1); },
         "_a_panel:", 1, 12,
         {{{1.4314165f, 2.75f, 3.58279707f},
           {0, {0, 0, 0}, 0, 0},
           {0, {0, -1.55f, 0}, 0, 0},
           {1, {0, -1.55f, 0}, 1.5f, 0.075f},
           277, 1, 1.5f},
          {{1.10572446f, 2.75f, 2.40658831f},
           {0, {0, 0, 0}, 0, 0},
           {0, {0, -1.53f, 0}, 0, 0},
           {1, {0, -1.53f, 0}, 1.5f, 0.075f},
           20, 1, 1.5f}}},
        // F 0.38 < 0.39: one ring on the floor piece.
        {"ripple",
         [] { SpawnRippleEffect(1, 2, 3, "ripple.bmp", 3.0f, 1.0f, 0.39f, 1); },
         "_a_floor:", 1, 1,
         {{{1, 2, 3},
           {0, {0, 0, 0}, 0, 0},
           {0.7f, {0, 0, 0}, 0, 2.1f},
           {0.3f, {0, 0, 0}, 2.1f, 3},
           0, 1, 0}}},
        // (2F - 1) x 0.25 on x, y, z of the position, (2F - 1) x 0.5 on the velocity, R % 360.
        {"particle",
         [] {
             SpawnParticleEffect(1, 2, 3, "spark.bmp", 0, 0.25f, D3DXVECTOR3(0, 1, 0), 0.5f, 0.2f, 0.1f, 1.0f,
                                 0.5f, 0.8f, 0.3f, 0.0f);
         },
         "_a_panel:", 0, 7,
         {{{0.94f, 1.845f, 2.94f},
           {0.1f, {-0.13f, 1.05f, 0.47f}, 0.2f, 1},
           {0.5f, {-0.13f, 1.05f, 0.47f}, 1, 0.8f},
           {0.3f, {-0.13f, 1.05f, 0.47f}, 0.8f, 0},
           85, 0, 0.2f}}},
        // Per column: H - 1 for a, b, c, then R % 360; it falls back at half the sideways
        // and a quarter of the upward speed.
        {"water column",
         [] { SpawnWaterColumnEffect(1, 2, 3, "splash.bmp", 1.0f, 2.0f, 1.0f, 2, 0.5f, 0.5f, 1); },
         "_a_panel:", 1, 8,
         {{{0.69f, 2, 2.69f},
           {0, {-0.62f, 2.38f, -0.62f}, 1, 1},
           {0.4f, {-0.62f, 2.38f, -0.62f}, 1, 1},
           {0.6f, {-0.31f, 0.595f, -0.31f}, 1, 1},
           277, 1, 1},
          {{0.775f, 2, 3.325f},
           {0, {-0.45f, 3.94f, 0.65f}, 1, 1},
           {0.4f, {-0.45f, 3.94f, 0.65f}, 1, 1},
           {0.6f, {-0.225f, 0.985f, 0.325f}, 1, 1},
           245, 1, 1}}},
        // The same draws as the water column; it rises at a tenth of b and only vanishes.
        {"dust cloud",
         [] { SpawnDustCloudEffect(1, 2, 3, "dust.bmp", 1.0f, 2.0f, 1.0f, 2, 0.5f, 0.5f, 1); },
         "_a_panel:", 1, 8,
         {{{0.69f, 2, 2.69f},
           {0, {-0.62f, 0.038f, -0.62f}, 0.5f, 1},
           {0, {-0.62f, 0.038f, -0.62f}, 1, 1},
           {1, {-0.62f, 0.038f, -0.62f}, 0.5f, 1},
           277, 1, 0.5f},
          {{0.775f, 2, 3.325f},
           {0, {-0.45f, 0.194f, 0.65f}, 0.5f, 1},
           {0, {-0.45f, 0.194f, 0.65f}, 1, 1},
           {1, {-0.45f, 0.194f, 0.65f}, 0.5f, 1},
           245, 1, 0.5f}}},
    };

    const char* textures[] = {"spark.bmp", "spark.bmp", "smoke.bmp", "splash.bmp", "spark.bmp",
                              "ripple.bmp", "spark.bmp", "splash.bmp", "dust.bmp"};
    for (size_t i = 0; i < cases.size(); ++i) {
        const GeneratorCase& c = cases[i];
        SCOPED_TRACE(c.name);
        Billboards()->RemoveAll();
        WinSRand(0);
        c.spawn();

        // Every generator draws in the last layer, in one group.
        EXPECT_TRUE(Billboards()->GetEarlyLayer().empty());
        EXPECT_TRUE(Billboards()->GetLateLayer().empty());
        CBillboardManager::Layer& last = Billboards()->GetLastLayer();
        ASSERT_EQ(last.size(), 1u);
        EXPECT_STREQ(last[0].strTexture, textures[i]);
        EXPECT_STREQ(last[0].strParts, c.piece);
        EXPECT_EQ(last[0].nDepthTest, 1);
        EXPECT_EQ(last[0].nAdditive, c.additive);

        // It took exactly its own draws, in its own order.
        EXPECT_EQ(GetRandom(), kDrawsFromSeed0[c.draws]);

        const std::vector<CBillboardBase*> got = BillboardsOf(last);
        ASSERT_EQ(got.size(), c.billboards.size());
        for (size_t k = 0; k < got.size(); ++k) {
            const Expected& e = c.billboards[k];
            const CBillboardBase& b = *got[k];
            const std::string at = "billboard " + std::to_string(k);
            ExpectVector(e.position, b.vecPosition, at + " position");
            ExpectPhase(e.appear, b.appear, at + " appear");
            ExpectPhase(e.keep, b.keep, at + " keep");
            ExpectPhase(e.vanish, b.vanish, at + " vanish");
            ExpectClose(e.roll, b.fRoll, at + " roll");
            ExpectClose(e.alpha, b.fAlpha, at + " alpha");
            ExpectClose(e.scale, b.fScale, at + " scale");
            EXPECT_EQ(b.dwColour, 0xFFFFFFu) << at;
            EXPECT_EQ(b.fAlphaFactor, 1.0f) << at;
            EXPECT_TRUE(b.bAlive) << at;
            EXPECT_FALSE(b.bDrawOnce) << at;
            EXPECT_EQ(b.fElapsed, 0.0f) << at;
            // Only the ring lies as its piece is modelled.
            const bool ripple = std::strcmp(c.name, "ripple") == 0;
            EXPECT_EQ(b.bFixedOrientation != FALSE, ripple) << at;
            if (ripple) {
                EXPECT_TRUE(D3DXMatrixIsIdentity(&b.matOrientation)) << at;
            }
        }
    }
}

TEST_F(VisualEffect, ARippleNeedsItsDrawBelowTheProbability)
{
    // The first draw gives F = 0.38.
    SpawnRippleEffect(0, 0, 0, "ripple.bmp", 1.0f, 1.0f, 0.38f, 1);
    EXPECT_TRUE(Billboards()->GetLastLayer().empty());
    EXPECT_EQ(GetRandom(), kDrawsFromSeed0[1]);
}

TEST_F(VisualEffect, ASplashDropWithoutADirectionFliesOffAtTheGuardedQuotient)
{
    // After this seed the first three draws are 50, 50 and 50 modulo 100: the direction
    // (0, 0, 0) has length 0, which the guarded division turns into 2147483647 per axis.
    WinSRand(136636);
    SpawnSplashEffect(0, 0, 0, "splash.bmp", 1.0f, 1.0f, 0.5f, 1, 1);
    const std::vector<CBillboardBase*> drops = BillboardsOf(Billboards()->GetLastLayer());
    ASSERT_EQ(drops.size(), 1u);
    const float quotient = static_cast<float>(kGuardedQuotient);
    for (const TFadeDefine* phase : {&drops[0]->appear, &drops[0]->keep, &drops[0]->vanish}) {
        EXPECT_EQ(phase->vecVelocity.x, quotient);
        EXPECT_EQ(phase->vecVelocity.y, quotient);
        EXPECT_EQ(phase->vecVelocity.z, quotient);
    }
}

TEST_F(VisualEffect, ABurnCountBelowOneIsTheChanceOfAnEmission)
{
    // Each call draws R and emits one puff (four more draws) when R % 1000 <= 500:
    // 38 yes; 797 no; 365 yes; 100 yes; 945 no; 285 yes; 655 no; 906 no; 457 yes; 278 yes;
    // 907 no; 237 yes.
    const std::vector<int> expected = {1, 1, 2, 3, 3, 4, 4, 4, 5, 6, 6, 7};
    std::vector<int> counts;
    for (size_t call = 0; call < expected.size(); ++call) {
        SpawnBurnEffect(0, 0, 0, "smoke.bmp", 1.0f, 1.0f, 0.5f, 0.5f, 0.0f, 1.0f, 1, 0.0f);
        counts.push_back(CountIn(Billboards()->GetLastLayer()));
    }
    EXPECT_EQ(counts, expected);
}

// An owner turned a quarter about y and moved to (10, 0, 0); the offset (1, 0, 0) turns to
// (0, 0, -1) and the owner's position (100, 0, 0) is added.
D3DXMATRIX QuarterTurnOwner()
{
    D3DXMATRIX turn;
    D3DXMatrixRotationY(&turn, 1.5707963f);
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 10, 0, 0);
    return turn * move;
}

TEST_F(VisualEffect, APanelFlashesOnceInTheLateLayerAtTheOwnersOffset)
{
    CVisualEffect effect;
    effect.strType = "Panel";
    effect.strTexture = "flash.bmp";
    effect.scale = 2.5f;
    effect.vecOffset = CDoubleVector(1, 0, 0);
    effect.Spawn(CDoubleVector(100, 0, 0), QuarterTurnOwner(), CDoubleVector(), CDoubleVector());

    EXPECT_TRUE(Billboards()->GetLastLayer().empty());
    CBillboardManager::Layer& late = Billboards()->GetLateLayer();
    ASSERT_EQ(late.size(), 1u);
    EXPECT_STREQ(late[0].strTexture, "flash.bmp");
    EXPECT_STREQ(late[0].strParts, "_a_panel:");
    EXPECT_EQ(late[0].nDepthTest, 1);
    EXPECT_EQ(late[0].nAdditive, 1);
    ASSERT_EQ(late[0].billboards.size(), 1u);
    const CBillboardBase& panel = *late[0].billboards.front();
    ExpectVector(D3DXVECTOR3(110, 0, -1), panel.vecPosition, "position");
    EXPECT_TRUE(panel.bDrawOnce);
    EXPECT_EQ(panel.fAlpha, 0.5f);
    EXPECT_EQ(panel.fAlphaFactor, 0.5f);
    EXPECT_EQ(panel.fScale, 2.5f);
    EXPECT_EQ(panel.dwColour, 0xFFFFFFu);
    // It takes no random draw.
    EXPECT_EQ(GetRandom(), kDrawsFromSeed0[0]);
}

// The billboards of every layer, in layer order (early, late, last).
std::vector<CBillboardBase*> AllBillboards()
{
    std::vector<CBillboardBase*> all;
    for (CBillboardManager::Layer* layer :
         {&Billboards()->GetEarlyLayer(), &Billboards()->GetLateLayer(), &Billboards()->GetLastLayer()}) {
        for (CBillboardBase* b : BillboardsOf(*layer))
            all.push_back(b);
    }
    return all;
}

struct Snapshot {
    std::string group;
    D3DXVECTOR3 position;
    float phases[18];
    float roll, alpha, scale;
};

// Every billboard with its group's keys, to compare two emissions.
std::vector<Snapshot> TakeSnapshot()
{
    std::vector<Snapshot> out;
    for (CBillboardManager::Layer* layer :
         {&Billboards()->GetEarlyLayer(), &Billboards()->GetLateLayer(), &Billboards()->GetLastLayer()}) {
        for (TBillboardDesc& group : *layer) {
            for (auto& b : group.billboards) {
                Snapshot s{};
                s.group = std::string(layer == &Billboards()->GetLastLayer() ? "last " : "other ") +
                          group.strTexture.GetString() + " " + group.strParts.GetString() + " " +
                          std::to_string(group.nDepthTest) + std::to_string(group.nAdditive);
                s.position = b->vecPosition;
                int i = 0;
                for (const TFadeDefine* phase : {&b->appear, &b->keep, &b->vanish}) {
                    s.phases[i++] = phase->fDuration;
                    s.phases[i++] = phase->vecVelocity.x;
                    s.phases[i++] = phase->vecVelocity.y;
                    s.phases[i++] = phase->vecVelocity.z;
                    s.phases[i++] = phase->fFrom;
                    s.phases[i++] = phase->fTo;
                }
                s.roll = b->fRoll;
                s.alpha = b->fAlpha;
                s.scale = b->fScale;
                out.push_back(s);
            }
        }
    }
    return out;
}

void ExpectSameBillboards(const std::vector<Snapshot>& expected, const std::vector<Snapshot>& got)
{
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        const std::string at = "billboard " + std::to_string(i);
        EXPECT_EQ(got[i].group, expected[i].group) << at;
        ExpectVector(expected[i].position, got[i].position, at + " position");
        for (int k = 0; k < 18; ++k)
            ExpectClose(expected[i].phases[k], got[i].phases[k], at + " phase value " + std::to_string(k));
        ExpectClose(expected[i].roll, got[i].roll, at + " roll");
        ExpectClose(expected[i].alpha, got[i].alpha, at + " alpha");
        ExpectClose(expected[i].scale, got[i].scale, at + " scale");
    }
}

TEST_F(VisualEffect, EachKindCallsItsGeneratorWithItsOwnNumbers)
{
    // The effect's numbers; the point is the owner's offset turned and moved: (110, 0, -1).
    const float x = 110, y = 0, z = -1;
    const float scale = 1.5f, spread = 2.0f;
    struct Case {
        const char* type;
        std::function<void()> direct;
    };
    const Case cases[] = {
        {"Burn", [&] { SpawnBurnEffect(x, y, z, "fx.bmp", scale, 1.0f, 0.5f, 1.0f, spread, 1.0f, 1, 0.0f); }},
        {"Thunder", [&] { SpawnThunderEffect(x, y, z, "fx.bmp", scale, 3.0f, 0.15f, 1, spread, 1.0f, 1); }},
        {"Shrink", [&] { SpawnShrinkEffect(x, y, z, "fx.bmp", scale, 5.5f, spread * 0.2f, 1); }},
        {"Splash", [&] { SpawnSplashEffect(x, y, z, "fx.bmp", scale, 2.0f, spread * 0.5f, 1, 1); }},
        {"Tinkerbell",
         [&] { SpawnTinkerbellEffect(x, y, z, "fx.bmp", scale, 1.0f, 1.0f, 1.0f, spread, 0.0f, 1); }},
        {"Ripple", [&] { SpawnRippleEffect(x, y, z, "fx.bmp", scale * 3.0f, 1.0f, 1.0f, 1); }},
        {"Diffuse", [&] { SpawnBurnEffect(x, y, z, "fx.bmp", scale, 0.5f, 2.0f, 5.0f, spread, 0.5f, 1, 0.0f); }},
        {"Dialog", [&] { SpawnBurnEffect(x, y, z, "fx.bmp", scale, 0.5f, 1.0f, 1.0f, spread, 0.5f, 0, 0.0f); }},
        {"Particle",
         [&] {
             SpawnParticleEffect(x, y, z, "fx.bmp", 0, spread, D3DXVECTOR3(0.5f, 2.0f, -1.0f), 0.25f, scale, 0.1f,
                                 2.0f, 0.7f, 1.25f, 0.4f, 0.5f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Billboards()->RemoveAll();
        WinSRand(0);
        c.direct();
        const std::vector<Snapshot> expected = TakeSnapshot();
        ASSERT_FALSE(expected.empty());

        Billboards()->RemoveAll();
        WinSRand(0);
        CVisualEffect effect;
        effect.strType = c.type;
        effect.strTexture = "fx.bmp";
        effect.scale = scale;
        effect.fSpread = spread;
        effect.vecOffset = CDoubleVector(1, 0, 0);
        // The particle numbers, read by "Particle" only.
        effect.vecDirection = CDoubleVector(0.5, 2.0, -1.0);
        effect.fDirectionJitter = 0.25f;
        effect.fInTimeSpan = 0.1f;
        effect.fInScale = 2.0f;
        effect.fLiveTimeSpan = 0.7f;
        effect.fLiveScale = 1.25f;
        effect.fOutTimeSpan = 0.4f;
        effect.fOutScale = 0.5f;
        effect.nAdditive = 0;
        effect.Spawn(CDoubleVector(100, 0, 0), QuarterTurnOwner(), CDoubleVector(), CDoubleVector());
        ExpectSameBillboards(expected, TakeSnapshot());
    }
    // "Diffuse" makes five puffs, "Dialog" one with plain blending.
    Billboards()->RemoveAll();
    CVisualEffect diffuse;
    diffuse.strType = "Diffuse";
    diffuse.Spawn(CDoubleVector(), Identity(), CDoubleVector(), CDoubleVector());
    EXPECT_EQ(CountIn(Billboards()->GetLastLayer()), 5);
}

TEST_F(VisualEffect, AnyOtherTypeOrLetterCaseEmitsNothing)
{
    for (const char* type : {"burn", "BURN", "Burn ", " Panel", "panel", "Fire", "", "Attack"}) {
        CVisualEffect effect;
        effect.strType = type;
        effect.SpawnAt(0.1f, CDoubleVector(), Identity(), CDoubleVector(-1, -1, -1), CDoubleVector(2, 2, 2));
        EXPECT_TRUE(AllBillboards().empty()) << "\"" << type << "\"";
        // No kind was reached: nothing was drawn from the generator.
        EXPECT_EQ(GetRandom(), kDrawsFromSeed0[0]) << "\"" << type << "\"";
        WinSRand(0);
    }
}

// Records the blows the world is asked to deal.
class BlowRecorder : public CRenderWorld {
public:
    void DamageEntitiesInBox(const CDoubleVector& corner, const CDoubleVector& size, DWORD mask,
                             float damage) override
    {
        blows.push_back({corner, size, mask, damage});
    }
    struct Blow {
        CDoubleVector corner;
        CDoubleVector size;
        DWORD mask;
        float damage;
    };
    std::vector<Blow> blows;
};

TEST_F(VisualEffect, AnAttackDealsItsScaleToTheEntitiesOfItsStandingBox)
{
    BlowRecorder world;
    CRenderWorld* previous = &CRenderWorld::Get();
    CRenderWorld::Install(&world);
    CVisualEffect effect;
    effect.strType = "Attack";
    effect.scale = 3.0f;
    effect.Spawn(CDoubleVector(5, 5, 5), Identity(), CDoubleVector(-1, 0.5, 2), CDoubleVector(2, 1, 0.25));
    // "attack" is no kind.
    effect.strType = "attack";
    effect.Spawn(CDoubleVector(), Identity(), CDoubleVector(), CDoubleVector(1, 1, 1));
    CRenderWorld::Install(previous);

    // The box in collision units (1/4096 of a world unit), clans 2 and 4.
    ASSERT_EQ(world.blows.size(), 1U);
    const BlowRecorder::Blow& blow = world.blows[0];
    EXPECT_DOUBLE_EQ(blow.corner.x, -4096.0);
    EXPECT_DOUBLE_EQ(blow.corner.y, 2048.0);
    EXPECT_DOUBLE_EQ(blow.corner.z, 8192.0);
    EXPECT_DOUBLE_EQ(blow.size.x, 8192.0);
    EXPECT_DOUBLE_EQ(blow.size.y, 4096.0);
    EXPECT_DOUBLE_EQ(blow.size.z, 1024.0);
    EXPECT_EQ(blow.mask, 6U);
    EXPECT_FLOAT_EQ(blow.damage, 3.0f);
    EXPECT_TRUE(AllBillboards().empty());
}

TEST_F(VisualEffect, ABurnOfScaleTwoGrowsThenShrinksToHalfWhileFading)
{
    CVisualEffect effect;
    effect.strType = "Burn";
    effect.scale = 2.0f;
    effect.Spawn(CDoubleVector(0, 1, 0), Identity(), CDoubleVector(), CDoubleVector());
    std::vector<CBillboardBase*> puffs = BillboardsOf(Billboards()->GetLastLayer());
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_EQ(Billboards()->GetLastLayer()[0].nAdditive, 1);
    CBillboardBase* puff = puffs[0];
    // H 1.19 makes the size 2 x 1.038.
    const float size = 2.076f;

    struct Step {
        float dt;
        float alpha;
        float scale;
    };
    // Grows over 0.15 s (0.3 of the life), then shrinks to half over 0.35 s while fading.
    const Step steps[] = {
        {0.075f, 0.5f, size * 0.5f},
        {0.075f, 1.0f, size},
        {0.175f, 0.5f, size * 0.75f},
        {0.1f, 0.75f / 3.5f, size * (1.0f - 0.5f * 2.75f / 3.5f)},
    };
    float elapsed = 0.0f;
    for (const Step& s : steps) {
        Billboards()->FrameMove(s.dt);
        elapsed += s.dt;
        ASSERT_EQ(BillboardsOf(Billboards()->GetLastLayer()).size(), 1u) << "at " << elapsed;
        EXPECT_NEAR(puff->fAlpha, s.alpha, 1e-4) << "at " << elapsed;
        EXPECT_NEAR(puff->fScale, s.scale, 1e-4) << "at " << elapsed;
    }
    Billboards()->FrameMove(0.1f);
    EXPECT_TRUE(BillboardsOf(Billboards()->GetLastLayer()).empty()) << "gone once its 0.5 s have passed";
}

}  // namespace
