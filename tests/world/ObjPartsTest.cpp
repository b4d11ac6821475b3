// Placed objects: the stage map line (every keyword, the older forms, values read through
// the mission state store), the written line, Reset, the world matrix, bounds and the
// saved-game record.

#include "core/CIdentify.h"
#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CStateManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "world/CBacklightParameter.h"
#include "world/CCollision.h"
#include "world/CFurniture.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The switch registry writes tarvin.ini into the program folder at exit.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Copies through the C string pointer, so comparisons work on std::string and a failure prints
// readable text.
std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

// Gives the tests the protected fields that no map line or accessor reaches.
class TestObject : public CFurniture {
public:
    using CObjParts::m_backlightFrom;
    using CObjParts::m_backlightTo;
    using CObjParts::m_fBacklightFadeElapsed;
    using CObjParts::m_fBacklightFadeTime;
    using CObjParts::m_fBacklightPulseAmplitude;
    using CObjParts::m_fBacklightPulsePeriod;
    using CObjParts::m_fBacklightSpinAngle;
    using CObjParts::m_fBacklightSpinSpeed;
    using CObjParts::m_fVisibleRotateX;
    using CObjParts::m_fVisibleRotateY;
    using CObjParts::m_fVisibleRotateZ;
    using CObjParts::m_strBacklightTexture;
    using CObjPartsFunctional::m_bPreset;
    using CObjPartsFunctional::m_bRunning;
    using CObjPartsFunctional::m_fAlphaFadeElapsed;
    using CObjPartsFunctional::m_fAlphaStart;
    using CObjPartsFunctional::m_fAlphaTarget;
    using CObjPartsFunctional::m_fColourFadeElapsed;
    using CObjPartsFunctional::m_fColourFadeTime;
    using CObjPartsFunctional::m_fColourStart;
    using CObjPartsFunctional::m_fPresetColour;
    using CObjPartsFunctional::m_fSpinRateX;
    using CObjPartsFunctional::m_fSpinRateY;
    using CObjPartsFunctional::m_fAlphaFadeTime;
    using CObjPartsFunctional::m_fColourTarget;
    using CObjPartsFunctional::m_fLoopSoundVolume;
    using CObjPartsFunctional::m_fSpinRateZ;
    using CObjPartsFunctional::m_fWaitTime;
    using CObjPartsFunctional::m_nScriptPosition;
    using CObjPartsFunctional::m_strCaller;
    using CObjPartsFunctional::m_strFunction;
    using CObjPartsFunctional::m_strLoopSound;
};

// Splits at semicolons and commas and parses from the first token. Groups missing from the line
// leave the object as it was, so a second call can change a single value, as the bounds test does
// with [Posture].
void ParseLine(CObjParts& object, const char* line)
{
    CStringArray tokens;
    SplitFields(line, tokens, ";,", TRUE);
    object.Parse(0, tokens);
}

class ObjPartsTest : public ::testing::Test {
protected:
    // State variables and definitions live in shared singletons. Several tests add a definition
    // called crate with different sizes, and the first of equal names is found, so a leftover
    // would supply the wrong volume.
    void SetUp() override
    {
        ResetGameSingletons();
    }
    void TearDown() override
    {
        ResetGameSingletons();
    }

    // A stage definition with a box volume from `offset` to `offset + size`.
    static CObjPartsDefine* AddDefine(const char* name, const CDoubleVector& offset,
                                      const CDoubleVector& size)
    {
        auto define = std::make_unique<CObjPartsDefine>();
        define->SetName(name);
        // The same model for each definition, different from most of their names, so a check on
        // the parts name shows that it comes from the definition.
        define->SetModelName("lamp:");
        define->GetCollision()->SetOffset(offset);
        define->GetCollision()->SetSizeVector(size);
        define->GetCollision()->SetSwitch(CCollision::kSwitchCollision, 1);
        // Taken before the move, which leaves the unique_ptr empty. The registry owns the
        // definition from then on, so the pointer is good only until the stage table is emptied.
        CObjPartsDefine* raw = define.get();
        CObjPartsManager::GetInstance()->AddStageDefine(std::move(define));
        return raw;
    }
};

// One row per keyword: the line and what it must leave in the object.
struct TKeywordRow {
    // Shown in a failure message to tell the rows apart.
    const char* name;
    const char* line;
    // Sees the object right after the parse, as const, so a check cannot change what it looks at.
    std::function<void(const TestObject&)> check;
};

// Each row is parsed into an object of its own, so what a check finds comes from that line or from
// the defaults of a new object. The last rows cover how groups are counted and how keywords are
// matched.
TEST_F(ObjPartsTest, EveryKeywordOfTheMapLineIsRead)
{
    const std::vector<TKeywordRow> rows = {
        {"Profile keeps names as written", "[Profile], \"()\", \"wall/2x3\"",
         [](const TestObject& o) {
             // In other groups "()" stands for the object's own name, but the names of [Profile]
             // are taken literally. The definition id stays -1 because parsing does not look the
             // definition up.
             EXPECT_EQ(Str(o.GetName()), "()");
             EXPECT_EQ(Str(o.GetDefineName()), "wall/2x3");
             EXPECT_EQ(o.GetDefineIdentify().GetId(), -1);
         }},
        {"Position sets stored and current", "[Position], 1, 2.5, -3",
         [](const TestObject& o) {
             // The stored position is the one Reset returns to, the current one is where the
             // object is now. A map line sets both.
             EXPECT_EQ(o.GetStoredPosition(), CDoubleVector(1, 2.5, -3));
             EXPECT_EQ(o.GetPosition(), CDoubleVector(1, 2.5, -3));
         }},
        {"Material sets stored and current", "[Material], \"brick.bmp\"",
         [](const TestObject& o) {
             EXPECT_EQ(Str(o.GetStoredTexture()), "brick.bmp");
             EXPECT_EQ(Str(o.GetTexture()), "brick.bmp");
         }},
        {"FieldMaterial", "[FieldMaterial], \"ice\", TRUE",
         [](const TestObject& o) {
             EXPECT_EQ(Str(o.GetFieldMaterial()), "ice");
             EXPECT_TRUE(o.IsClimbable());
         }},
        {"Movable", "[Movable], TRUE, FALSE",
         [](const TestObject& o) {
             EXPECT_TRUE(o.IsPushable());
             EXPECT_FALSE(o.IsPullable());
         }},
        {"Posture is not wrapped", "[Posture], 10, 400, -30",
         [](const TestObject& o) {
             EXPECT_FLOAT_EQ(o.GetPostureX(), 10.0f);
             // The setter would have turned 400 into 40; the line keeps the value as written.
             EXPECT_FLOAT_EQ(o.GetPostureY(), 400.0f);
             EXPECT_FLOAT_EQ(o.GetPostureZ(), -30.0f);
         }},
        {"Camera", "[Camera], TRUE", [](const TestObject& o) { EXPECT_TRUE(o.IsCamera()); }},
        {"Visible: the third value decides", "[Visible], TRUE, TRUE, TRUE, 0.5, 0.25, 1",
         [](const TestObject& o) {
             // The first value makes the object translucent and a third value of TRUE turns stage
             // lighting off. The colour goes to both the ambient and the reflect light, with an
             // alpha of 1 that the line does not give.
             EXPECT_TRUE(o.IsTranslucent());
             EXPECT_EQ(o.GetAmbientLight().nStageLighting, 0);
             EXPECT_FLOAT_EQ(o.GetAmbientLight().colColour.g, 0.25f);
             EXPECT_FLOAT_EQ(o.GetReflectLight().colColour.r, 0.5f);
             EXPECT_FLOAT_EQ(o.GetReflectLight().colColour.a, 1.0f);
             // This form has no value for additive drawing, so that stays off.
             EXPECT_FALSE(o.IsAdditive());
         }},
        {"Visible: third FALSE turns stage lighting on", "[Visible], FALSE, FALSE, FALSE, 1, 1, 1",
         [](const TestObject& o) { EXPECT_EQ(o.GetAmbientLight().nStageLighting, 1); }},
        {"VisibleEx", "[VisibleEx], FALSE, TRUE, TRUE, 0.5, 0.5, 0.5, TRUE",
         [](const TestObject& o) {
             EXPECT_FALSE(o.IsTranslucent());
             // As with [Visible], TRUE in third place means no stage lighting. The seventh value
             // is the one this form adds.
             EXPECT_EQ(o.GetAmbientLight().nStageLighting, 0);
             EXPECT_FLOAT_EQ(o.GetAmbientLight().colColour.b, 0.5f);
             EXPECT_TRUE(o.IsAdditive());
         }},
        {"VisibleRotateY", "[VisibleRotateY], 45",
         [](const TestObject& o) {
             EXPECT_FLOAT_EQ(o.GetStoredVisibleRotateY(), 45.0f);
             EXPECT_FLOAT_EQ(o.GetVisibleRotateY(), 45.0f);
             // The rotation keyword sets no pivot, so the turn is about the origin of the model.
             EXPECT_EQ(o.GetPivotY(), CDoubleVector());
         }},
        {"VisibleRotate", "[VisibleRotate], 10, 20, 30",
         [](const TestObject& o) {
             // Stored and current rotations are both set; the checks take x from the stored side
             // and y and z from the current one.
             EXPECT_FLOAT_EQ(o.GetStoredVisibleRotateX(), 10.0f);
             EXPECT_FLOAT_EQ(o.GetVisibleRotateY(), 20.0f);
             EXPECT_FLOAT_EQ(o.GetVisibleRotateZ(), 30.0f);
         }},
        {"AreaDisposeArrange", "[AreaDisposeArrange], FALSE",
         [](const TestObject& o) { EXPECT_FALSE(o.IsArrangeByArea()); }},
        {"Reflect", "[Reflect], FALSE",
         [](const TestObject& o) {
             // This short form carries only the reflect flag, so the light's remaining values are
             // fixed ones.
             const CRoomLight& l = o.GetReflectLight();
             EXPECT_FALSE(o.IsReflect());
             EXPECT_EQ(l.nStageLighting, 0);
             EXPECT_EQ(l.nMode, 0);
             EXPECT_EQ(l.nOwnLight, 0);
             EXPECT_FLOAT_EQ(l.vecDirection.y, 1.0f);
         }},
        {"ReflectEx", "[ReflectEx], TRUE, TRUE",
         [](const TestObject& o) {
             const CRoomLight& l = o.GetReflectLight();
             EXPECT_TRUE(o.IsReflect());
             EXPECT_EQ(l.nStageLighting, 1);
             EXPECT_EQ(l.nMode, 1);
             EXPECT_EQ(l.nOwnLight, 0);
             // Neither the alpha of 1 nor the direction along y is in the line: two flags are all
             // that this form holds.
             EXPECT_FLOAT_EQ(l.colLight.a, 1.0f);
             EXPECT_FLOAT_EQ(l.vecDirection.y, 1.0f);
         }},
        {"ReflectEx2 with full darkness", "[ReflectEx2], TRUE, TRUE, 1.0, TRUE",
         [](const TestObject& o) {
             const CRoomLight& l = o.GetReflectLight();
             // The third value is a darkness, and the alpha is 1 minus it: 1.0 gives 0 here. With
             // full darkness the light ends up pointing down and without its own light.
             EXPECT_FLOAT_EQ(l.colLight.a, 0.0f);
             EXPECT_FLOAT_EQ(l.vecDirection.x, 0.0f);
             EXPECT_FLOAT_EQ(l.vecDirection.y, -1.0f);
             EXPECT_FLOAT_EQ(l.vecDirection.z, 0.0f);
             EXPECT_EQ(l.nOwnLight, 0);
             EXPECT_EQ(l.nMode, 1);
         }},
        {"ReflectEx2 with a weight", "[ReflectEx2], FALSE, FALSE, 0.25, FALSE",
         [](const TestObject& o) {
             const CRoomLight& l = o.GetReflectLight();
             // 1 - 0.25 gives 0.75. A partial weight like this switches the own light on.
             EXPECT_FLOAT_EQ(l.colLight.a, 0.75f);
             EXPECT_FLOAT_EQ(l.vecDirection.y, 1.0f);
             EXPECT_EQ(l.nOwnLight, 1);
         }},
        {"ReflectEx3: weight first in the file",
         "[ReflectEx3], FALSE, FALSE, TRUE, TRUE, 0.5, 0.1, 0.2, 0.3, 1, 0, 0",
         [](const TestObject& o) {
             // The file order is reflect, stage lighting, mode, own light, alpha, red, green, blue
             // and then the direction. The alpha comes before the colour, so 0.5 must land in a
             // and 0.1 in r.
             const CRoomLight& l = o.GetReflectLight();
             EXPECT_FALSE(o.IsReflect());
             EXPECT_EQ(l.nStageLighting, 0);
             EXPECT_EQ(l.nMode, 1);
             EXPECT_EQ(l.nOwnLight, 1);
             EXPECT_FLOAT_EQ(l.colLight.a, 0.5f);
             EXPECT_FLOAT_EQ(l.colLight.r, 0.1f);
             EXPECT_FLOAT_EQ(l.colLight.b, 0.3f);
             EXPECT_FLOAT_EQ(l.vecDirection.x, 1.0f);
         }},
        {"short group at the end is skipped", "[Camera], TRUE, [Position], 1, 2",
         [](const TestObject& o) {
             // [Position] needs three values and only two tokens are left, so the whole group is
             // dropped, not filled up with zeros. The group before it still counts.
             EXPECT_EQ(o.GetStoredPosition(), CDoubleVector());
             EXPECT_TRUE(o.IsCamera());
         }},
        {"only the count is checked: a keyword can be taken as a value",
         "[Position], 1, 2, [Camera], TRUE",
         [](const TestObject& o) {
             // Three tokens follow [Position], so [Camera] is used up as z and reads as 0. Parsing
             // goes on at TRUE, which is no keyword, and the camera flag is never set.
             EXPECT_EQ(o.GetStoredPosition(), CDoubleVector(1, 2, 0));
             EXPECT_FALSE(o.IsCamera());
         }},
        {"keywords are exact", "[camera], TRUE, [Camera]",
         [](const TestObject& o) { EXPECT_FALSE(o.IsCamera()); }},
    };

    for (const TKeywordRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Made inside the loop so that no value carries over from the row before.
        TestObject object;
        ParseLine(object, row.line);
        row.check(object);
    }
}

// Two steps apply to a value: "()" is replaced by the object's name, and the result is then looked
// up in the state store. A name without a variable stays as plain text.
TEST_F(ObjPartsTest, ValuesMayNameStateVariablesAndTheOwnName)
{
    // [Profile] has to come first, since the name it sets goes into the later values: "flag()"
    // becomes "flag(lamp)" and "x()" becomes "x(lamp)".
    const char* line = "[Profile], \"lamp\", \"x\", [Material], \"()\", [Camera], \"flag()\", "
                       "[Position], \"x()\", 0, 0";

    TestObject plain;
    ParseLine(plain, line);
    EXPECT_EQ(Str(plain.GetStoredTexture()), "lamp");
    // Without a variable the value is the text "flag(lamp)", which does not read as TRUE.
    EXPECT_FALSE(plain.IsCamera());
    EXPECT_EQ(plain.GetStoredPosition(), CDoubleVector());  // "x(lamp)" is no number

    CStateManager* state = CStateManager::GetInstance();
    state->SetState("lamp", "glow.bmp");
    state->SetState("flag(lamp)", "TRUE");
    state->SetState("x(lamp)", "2.5");
    // Parsed after the variables are set, because values are resolved while the line is read and
    // not when they are used.
    TestObject bound;
    ParseLine(bound, line);
    EXPECT_EQ(Str(bound.GetStoredTexture()), "glow.bmp");
    EXPECT_TRUE(bound.IsCamera());
    EXPECT_EQ(bound.GetStoredPosition(), CDoubleVector(2.5, 0, 0));

    // The names of "[Profile]" are never looked up.
    state->SetState("wall", "other");
    // The variable "wall" exists at this point, so a lookup would turn both names into "other".
    TestObject named;
    ParseLine(named, "[Profile], wall, wall");
    EXPECT_EQ(Str(named.GetName()), "wall");
    EXPECT_EQ(Str(named.GetDefineName()), "wall");
}

// The writer puts out each group, also those absent from the line that was read, and uses the
// newest keyword forms such as [VisibleEx] and [ReflectEx3]. Numbers have four decimals, and the
// line ends with a comma and a space.
TEST_F(ObjPartsTest, WrittenLineIsTheDefaultLineAndReadsBack)
{
    TestObject object;
    object.SetRecordLine("[Profile], \"a\", \"wall/2x3\", [Position], 1, 2, 3");
    // Reads the line just set as the record line; the object does not parse it when it is set.
    object.LoadFromLine();
    EXPECT_EQ(Str(object.ToString()),
              "[Profile], \"a\", \"wall/2x3\", [Position], 1.0000, 2.0000, 3.0000, [Material], \"\", "
              "[FieldMaterial], \"\", FALSE, [Movable], FALSE, FALSE, [Posture], 0.0000, 0.0000, "
              "0.0000, [VisibleEx], FALSE, TRUE, FALSE, 1.0000, 1.0000, 1.0000, FALSE, "
              "[VisibleRotate], 0.0000, 0.0000, 0.0000, [Camera], FALSE, [AreaDisposeArrange], TRUE, "
              "[ReflectEx3], TRUE, TRUE, FALSE, FALSE, 1.0000, 1.0000, 1.0000, 1.0000, 0.0000, "
              "-1.0000, 0.0000, ");

    // An object with a default name: the written line reads back whole.
    TestObject source;
    // The rest of the test depends on a generated name, which starts with two underscores.
    ASSERT_EQ(Str(source.GetName()).substr(0, 2), "__");
    // These values differ from the defaults and fit into four decimals, so writing them loses
    // nothing: 0.125 comes back as 0.1250.
    ParseLine(source, "[Position], 4, 5, 6, [Material], \"t.dds\", [Movable], TRUE, TRUE, "
                      "[Posture], 0, 90, 0, [VisibleEx], TRUE, FALSE, TRUE, 0.5, 0.25, 0.125, TRUE, "
                      "[VisibleRotate], 1, 2, 3, [Camera], TRUE, [AreaDisposeArrange], FALSE, "
                      "[ReflectEx3], FALSE, FALSE, TRUE, TRUE, 0.5, 0.1, 0.2, 0.3, 0, 1, 0");
    // The line had no [Profile] group, so the definition name is given separately.
    source.SetDefineName("wall/2x3");
    const CString written = source.ToString();

    TestObject copy;
    copy.SetRecordLine(written);
    copy.LoadFromLine();
    EXPECT_EQ(Str(copy.GetName()), Str(source.GetName()));
    // Comparing the two written lines covers each value a map line can carry at once.
    EXPECT_EQ(Str(copy.ToString()), Str(written));
}

// A map line may name no definition: the object is written all the same and reads back with
// its name, its empty definition name and its values.
TEST_F(ObjPartsTest, AnEmptyDefinitionNameIsWrittenAndReadBack)
{
    TestObject object;
    object.SetRecordLine("[Profile], \"crate\", \"\", [Position], 1, 2, 3, [Material], \"wood.bmp\"");
    object.LoadFromLine();
    ASSERT_EQ(Str(object.GetDefineName()), "");
    const CString written = object.ToString();
    // A search that may match only at position 0, so this tests the start of the line and leaves
    // the rest open.
    EXPECT_EQ(Str(written).rfind("[Profile], \"crate\", \"\", [Position], 1.0000, 2.0000, 3.0000, "
                                 "[Material], \"wood.bmp\", ",
                                 0),
              0u)
        << Str(written);
    // An empty definition name does not keep an object out of the written map.
    EXPECT_TRUE(object.IsWritable());

    TestObject copy;
    copy.SetRecordLine(written);
    copy.LoadFromLine();
    EXPECT_EQ(Str(copy.GetName()), "crate");
    EXPECT_EQ(Str(copy.GetDefineName()), "");
    EXPECT_EQ(copy.GetStoredPosition(), CDoubleVector(1, 2, 3));
    EXPECT_EQ(Str(copy.ToString()), Str(written));
}

TEST_F(ObjPartsTest, DefaultNamesAreUniqueAndReadBackFromTheirMapLine)
{
    // Equal names would collapse into one entry, so the final size counts the distinct ones.
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        // Each object is gone before the next one is made, so a name that depended only on the
        // object's address could come up again.
        TestObject object;
        const std::string name = Str(object.GetName());
        EXPECT_EQ(name.substr(0, 2), "__");
        names.insert(name);

        // A newly placed object keeps its name through a save and a load of the map.
        object.SetDefineName("crate");
        EXPECT_TRUE(object.IsWritable()) << name;
        TestObject loaded;
        // The generated name must survive the parser as it stands, without being replaced or given
        // a new one.
        ParseLine(loaded, object.ToString());
        EXPECT_EQ(Str(loaded.GetName()), name);
    }
    EXPECT_EQ(names.size(), 50u);
}

// The written line takes the rotation from the stored values. A script's turn changes only the
// current ones and must not end up in the map.
TEST_F(ObjPartsTest, ToStringWritesTheRotationTheObjectWasPlacedWithNotAScriptsTurn)
{
    TestObject object;
    ParseLine(object, "[Profile], a, b, [VisibleRotate], 0, 10, 0");
    // Writes the current value directly, because the setter would change the stored one as well.
    object.m_fVisibleRotateY = 70.0f;   // turned by a script
    EXPECT_NE(Str(object.ToString()).find("[VisibleRotate], 0.0000, 10.0000, 0.0000, "), std::string::npos);
    // The editor's turn is the object's own.
    object.SetVisibleRotateY(30.0f);
    EXPECT_NE(Str(object.ToString()).find("[VisibleRotate], 0.0000, 30.0000, 0.0000, "), std::string::npos);
}

// One row per stored texture: the sorted flag after Reset.
TEST_F(ObjPartsTest, ResetGoesBackToTheStoredState)
{
    // An object is sorted when its texture name ends in a lower-case ".dds". The extension is what
    // follows the last dot, so "a.dds.bmp" does not count and "dir.v2/glow.dds" does.
    const struct {
        const char* texture;
        BOOL sorted;
    } rows[] = {
        {"glass.dds", TRUE}, {"wall.bmp", FALSE}, {"glass.DDS", FALSE}, {"", FALSE},
        {"a.dds.bmp", FALSE}, {"dir.v2/glow.dds", TRUE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.texture);
        TestObject object;
        CString line;
        line.Format("[Position], 1, 2, 3, [Material], \"%s\", [VisibleRotate], 5, 6, 7", row.texture);
        ParseLine(object, line);

        // From here on each value is moved away from what Reset should give, so a value Reset
        // forgets shows up below. Only the current position changes; the stored 1, 2, 3 stays.
        object.SetCurrentPosition(CDoubleVector(9, 9, 9));
        object.SetTexture("other.bmp");
        object.SetAlpha(0.5f);
        object.SetActive(FALSE);
        object.SetVisible(FALSE);
        object.SetCollisionEnabled(FALSE);
        object.SetAreaHitCollision(FALSE);
        object.SetHiddenByArea(TRUE);
        object.SetEditorHidden(TRUE);
        object.GetBacklight() = CBacklightParameter(1, 2, 3, 4, 5);
        object.m_backlightFrom = CBacklightParameter(1, 1, 1, 1, 1);
        object.m_backlightTo = CBacklightParameter(2, 2, 2, 2, 2);
        object.m_fBacklightFadeTime = 3.0f;
        object.m_fBacklightFadeElapsed = 1.0f;
        object.m_fBacklightPulseAmplitude = 0.9f;
        object.m_fBacklightPulsePeriod = 4.0f;
        object.m_fBacklightSpinSpeed = 30.0f;
        object.m_fBacklightSpinAngle = 123.0f;
        object.m_strBacklightTexture = "ring.dds";
        // Written to the field directly, so the stored rotation keeps its 5 for Reset to return
        // to.
        object.m_fVisibleRotateX = 99.0f;
        D3DXMATRIX turned;
        D3DXMatrixRotationX(&turned, 1.0f);
        object.SetBaseMatrix(turned);
        // Stands for an id cached by an earlier lookup, which may no longer fit the tables after a
        // reset.
        object.GetDefineIdentify().SetId(12);

        // The qualified call runs exactly this class's Reset, whatever a derived class overrides.
        object.CObjParts::Reset();

        EXPECT_EQ(object.IsSorted(), row.sorted);
        EXPECT_EQ(object.GetPosition(), CDoubleVector(1, 2, 3));
        // A stored empty texture is restored too: "other.bmp" must not remain.
        EXPECT_EQ(Str(object.GetTexture()), row.texture[0] ? row.texture : "");
        EXPECT_FLOAT_EQ(object.GetAlpha(), 1.0f);
        EXPECT_TRUE(object.IsActive());
        EXPECT_TRUE(object.IsVisible());
        EXPECT_TRUE(object.IsCollisionEnabled());
        EXPECT_TRUE(object.IsAreaHitCollision());
        EXPECT_FALSE(object.IsHiddenByArea());
        EXPECT_FLOAT_EQ(object.GetBacklight().fSize, 0.0f);
        EXPECT_FLOAT_EQ(object.m_backlightTo.fExtent, 0.0f);
        EXPECT_FLOAT_EQ(object.m_fBacklightFadeTime, 0.0f);
        EXPECT_FLOAT_EQ(object.m_fBacklightFadeElapsed, 0.0f);
        // Not everything returns to zero. The amplitude, the period and the texture have defaults
        // of their own, and the pulse divides by the period, so that one must not be 0.
        EXPECT_FLOAT_EQ(object.m_fBacklightPulseAmplitude, 0.25f);
        EXPECT_FLOAT_EQ(object.m_fBacklightPulsePeriod, 1.0f);
        EXPECT_FLOAT_EQ(object.m_fBacklightSpinSpeed, 0.0f);
        EXPECT_EQ(Str(object.m_strBacklightTexture), "flash003.dds");
        EXPECT_FLOAT_EQ(object.GetVisibleRotateX(), 5.0f);
        EXPECT_TRUE(D3DXMatrixIsIdentity(&object.GetBaseMatrix()));
        // With the id gone, the definition is looked up by its name again.
        EXPECT_EQ(object.GetDefineIdentify().GetId(), -1);
        // Kept.
        EXPECT_TRUE(object.IsEditorHidden());
        // The spin angle is not part of the reset, so a glow goes on from the angle it had.
        EXPECT_FLOAT_EQ(object.m_fBacklightSpinAngle, 123.0f);
    }
}

TEST_F(ObjPartsTest, PostureSettersWrapButTheMapLineDoesNot)
{
    TestObject object;
    ParseLine(object, "[Posture], 0, 400, 0");
    EXPECT_FLOAT_EQ(object.GetPostureY(), 400.0f);
    object.SetPostureY(400.0f);
    // 400 - 360 = 40.
    EXPECT_FLOAT_EQ(object.GetPostureY(), 40.0f);
    object.SetVisibleRotateZ(-200.0f);
    // -200 + 360 = 160, and the stored rotation receives the wrapped value too.
    EXPECT_FLOAT_EQ(object.GetVisibleRotateZ(), 160.0f);
    EXPECT_FLOAT_EQ(object.GetStoredVisibleRotateZ(), 160.0f);
}

// The world matrix checked by carrying points through each step by hand.
TEST_F(ObjPartsTest, WorldMatrixAppliesEveryStepInOrder)
{
    CObjPartsDefine* define = AddDefine("lamp", CDoubleVector(0, 0, 0), CDoubleVector(1, 1, 1));
    define->SetScale(D3DXVECTOR3(2.0f, 3.0f, 0.5f));
    define->SetOffset(D3DXVECTOR3(0.25f, -1.0f, 2.0f));

    TestObject object;
    ParseLine(object, "[Profile], o, lamp, [Position], 10, 20, 30, [Posture], 15, 40, -25, "
                      "[VisibleRotate], 30, -60, 90");
    object.SetPivotX(CDoubleVector(1, 0, 0));
    object.SetPivotY(CDoubleVector(0, 2, 1));
    object.SetPivotZ(CDoubleVector(-1, 0.5, 3));
    D3DXMATRIX base;   // a quarter turn about Z, as "[SpinComfirm]" leaves it
    D3DXMatrixRotationZ(&base, static_cast<float>(M_PI / 2));
    object.SetBaseMatrix(base);
    // Cleared so that the 1 checked below must come from UpdateTransform.
    object.GetPartsNode().nDraw = 0;
    object.UpdateTransform();

    const TPartsNode& node = object.GetPartsNode();
    // The parts name is the definition's model with its colon, not the definition's name. The
    // parts id remains the value for no parts.
    EXPECT_EQ(Str(node.strPartsName), "lamp:");
    EXPECT_EQ(node.wPartsId, TPartsNode::kNoParts);
    EXPECT_EQ(node.nDraw, 1);

    const double rad = M_PI / 180.0;
    struct P {
        double x, y, z;
    };
    // The signs follow Direct3D's row vectors: a positive turn about X takes +y to +z, about Y
    // takes +z to +x, and about Z takes +x to +y.
    const auto rotX = [](P p, double a) {
        return P{p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a)};
    };
    const auto rotY = [](P p, double a) {
        return P{p.x * std::cos(a) + p.z * std::sin(a), p.y, -p.x * std::sin(a) + p.z * std::cos(a)};
    };
    const auto rotZ = [](P p, double a) {
        return P{p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a), p.z};
    };
    // Moves the pivot to the origin, turns, and moves back, so the pivot itself stays where it is.
    const auto around = [](P p, P c, const std::function<P(P)>& turn) {
        P q = turn(P{p.x - c.x, p.y - c.y, p.z - c.z});
        return P{q.x + c.x, q.y + c.y, q.z + c.z};
    };

    // The origin and the three unit points fix an affine transform completely; the fifth point is
    // a check with mixed values.
    for (const P start : {P{0, 0, 0}, P{1, 0, 0}, P{0, 1, 0}, P{0, 0, 1}, P{0.5, -2, 3}}) {
        // For the start (1, 0, 0) the quarter turn gives (0, 1, 0), the scale makes it (0, 3, 0)
        // and the offset (0.25, 2, 2). Scaling before the turn would have given a 2 in place of
        // the 3.
        P p = rotZ(start, M_PI / 2);                                   // base matrix
        p = P{p.x * 2.0, p.y * 3.0, p.z * 0.5};                        // scale
        p = P{p.x + 0.25, p.y - 1.0, p.z + 2.0};                       // offset
        p = around(p, P{1, 0, 0}, [&](P q) { return rotX(q, 30 * rad); });
        p = around(p, P{0, 2, 1}, [&](P q) { return rotY(q, -60 * rad); });
        p = around(p, P{-1, 0.5, 3}, [&](P q) { return rotZ(q, 90 * rad); });
        // Posture turns about the object's origin and comes before the position, so the object
        // turns in place instead of swinging around the centre of the world.
        p = rotX(p, 15 * rad);                                         // posture x, z, y
        p = rotZ(p, -25 * rad);
        p = rotY(p, 40 * rad);
        p = P{p.x + 10, p.y + 20, p.z + 30};                           // position

        D3DXVECTOR3 out;
        const D3DXVECTOR3 in(static_cast<float>(start.x), static_cast<float>(start.y),
                             static_cast<float>(start.z));
        D3DXVec3TransformCoord(&out, &in, &node.matWorld);
        // The matrix works in floats and the steps here in doubles, hence the tolerance.
        EXPECT_NEAR(out.x, p.x, 1e-3);
        EXPECT_NEAR(out.y, p.y, 1e-3);
        EXPECT_NEAR(out.z, p.z, 1e-3);
    }
}

TEST_F(ObjPartsTest, BoundsFollowTheVolumeAndThePosition)
{
    // Without a definition every bound is the current position.
    TestObject bare;
    ParseLine(bare, "[Profile], a, default, [Position], 1, 2, 3");
    // No definition called "default" is registered, and the name holds no size to build one from.
    EXPECT_EQ(bare.GetCollision(), nullptr);
    // Even the size falls back to the position here, so a caller that needs a real size has to
    // make sure there is a volume.
    EXPECT_EQ(bare.GetCollisionSize(), CDoubleVector(1, 2, 3));
    EXPECT_EQ(bare.GetBoundsMin(), CDoubleVector(1, 2, 3));
    EXPECT_EQ(bare.GetAreaType(), 0);
    // The position lies inside this box, but without a definition there is no function area to
    // hit.
    EXPECT_FALSE(bare.IsFunctionAreaHit(CDoubleVector(0, 0, 0), CDoubleVector(9, 9, 9)));

    AddDefine("crate", CDoubleVector(0, 0, 0), CDoubleVector(2, 1, 2));
    TestObject crate;
    ParseLine(crate, "[Profile], c, crate, [Position], 10, 0, 10");
    // Volume offset plus position gives the low corner, 10 + 0. The high corner adds the size: 10
    // + 2 in x and 0 + 1 in y.
    EXPECT_EQ(crate.GetCollisionMin(), CDoubleVector(10, 0, 10));
    EXPECT_EQ(crate.GetCollisionMax(), CDoubleVector(12, 1, 12));

    // A turn that is no quarter turn gives the box around the eight turned corners.
    ParseLine(crate, "[Posture], 0, 45, 0");
    // The 2 by 2 footprint turned by 45 degrees is as wide as its diagonal, 2 x sqrt(2) or about
    // 2.83. The height is along the axis of the turn and stays 1.
    const CDoubleVector size = crate.GetCollisionSize();
    EXPECT_NEAR(size.x, 2.0 * std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(size.z, 2.0 * std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(size.y, 1.0, 1e-6);
}

TEST_F(ObjPartsTest, OverlapNeedsTheCollisionSwitchOrForce)
{
    AddDefine("crate", CDoubleVector(0, 0, 0), CDoubleVector(2, 2, 2));
    TestObject crate;
    // The quarter turn about Y maps the volume's z to x and its x to -z, so the crate covers x 10
    // to 12 and z 8 to 10 in the world.
    ParseLine(crate, "[Profile], c, crate, [Position], 10, 0, 10, [Posture], 0, 90, 0");

    // A box straddling the crate's face at world x = 10 (the turned crate spans x 10..12).
    const CDoubleVector boxMin(9.5, 0.5, 9.0);
    // Reaches 0.5 into the crate through its low x face and lies within its y and z range, so x is
    // the shallowest way out.
    const CDoubleVector boxMax(10.5, 1.5, 9.5);
    CDoubleVector normal;
    EXPECT_TRUE(crate.GetOverlapNormal(boxMin, boxMax, nullptr, &normal));
    // The normal points out of the crate, towards the side the box came from.
    EXPECT_NEAR(normal.x, -1.0, 1e-4);
    EXPECT_NEAR(normal.y, 0.0, 1e-4);
    EXPECT_NEAR(normal.z, 0.0, 1e-4);

    // Well clear of the crate. No normal is wanted here, so null is passed for it.
    EXPECT_FALSE(crate.GetOverlapNormal(CDoubleVector(20, 0, 20), CDoubleVector(21, 1, 21), nullptr,
                                        nullptr));

    crate.SetCollisionEnabled(FALSE);
    EXPECT_FALSE(crate.GetOverlapNormal(boxMin, boxMax, nullptr, &normal));
    // The force argument is a pointer: null means no override, and a value of 1 makes the test run
    // although the object's collision is off.
    const int force = 1;
    EXPECT_TRUE(crate.GetOverlapNormal(boxMin, boxMax, &force, &normal));
}

TEST_F(ObjPartsTest, HiddenObjectsAreNeverInView)
{
    // With the view frustum test off, an object far from the camera still counts as in view, so
    // only the three hiding flags decide the result.
    CCheat::GetInstance()->SetEnabled(CheatId::OBJECTVIEWFRUSTUM, FALSE);
    const struct {
        const char* name;
        BOOL visible, editorHidden, hiddenByArea, inView;
    } rows[] = {
        {"shown", TRUE, FALSE, FALSE, TRUE},
        {"invisible", FALSE, FALSE, FALSE, FALSE},
        {"hidden in the editor", TRUE, TRUE, FALSE, FALSE},
        {"hidden with an area", TRUE, FALSE, TRUE, FALSE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TestObject object;
        ParseLine(object, "[Position], 1000, 1000, 1000");   // far from any camera
        // Each flag hides the object by itself; one row turns on just one of them.
        object.SetVisible(row.visible);
        object.SetEditorHidden(row.editorHidden);
        object.SetHiddenByArea(row.hiddenByArea);
        EXPECT_EQ(object.IsInView(), row.inView);
    }
}

// The pulse rises from 1 to 1 + amplitude in the first half of the period and falls back in the
// second.
TEST_F(ObjPartsTest, BacklightPulseIsATriangleWave)
{
    TestObject object;
    object.m_fBacklightPulseAmplitude = 0.5f;
    object.m_fBacklightPulsePeriod = 2.0f;
    // s = 2 x clock / period: 0.25 -> rising, 1.25 -> falling.
    EXPECT_FLOAT_EQ(object.GetBacklightPulse(0.25f), 1.125f);
    // s is 1.25, so the falling side gives 2 - 1.25 = 0.75, and 1 + 0.5 x 0.75 = 1.375. For the
    // clock 0.25 above, s is 0.25 and the result 1 + 0.5 x 0.25 = 1.125.
    EXPECT_FLOAT_EQ(object.GetBacklightPulse(1.25f), 1.375f);
    EXPECT_FLOAT_EQ(object.GetBacklightPulse(2.0f), 1.0f);

    // The arguments are size, red, green, blue and extent.
    object.GetBacklight() = CBacklightParameter(2.0f, 1.0f, 0.5f, 0.0f, 0.0f);
    EXPECT_FALSE(object.IsBacklightLit());   // the extent is 0
    object.GetBacklight().fExtent = 0.5f;
    EXPECT_TRUE(object.IsBacklightLit());
    // Red is in the lowest byte, then green, then blue: 1.0 gives FF, 0.5 gives 7F and 0 gives 00.
    EXPECT_EQ(object.GetBacklightColour(), 0x00007FFFu);
    // The size times the pulse at that clock: 2.0 x 1.125.
    EXPECT_FLOAT_EQ(object.GetBacklightGlow(0.25f).size, 2.25f);

    // Each value x 255 is cut to a whole number whose lowest byte is kept: 2.0 gives 510
    // (0xFE), 0.5 gives 127; a product beyond the 32-bit range gives 0.
    object.GetBacklight() = CBacklightParameter(1.0f, 1e30f, 2.0f, 0.5f, 1.0f);
    // Red overflows to 00, green 2.0 keeps FE and blue 0.5 gives 7F, which reads 7F FE 00 from the
    // top byte down.
    EXPECT_EQ(object.GetBacklightColour(), 0x007FFE00u);
}

// The MFC encodings of a glow record and a definition reference, byte for byte.
TEST_F(ObjPartsTest, GlowAndIdentifyRecordsKeepTheirBytes)
{
    CMemFile file;
    {
        // The archive lives in a block of its own because it may still hold buffered bytes until
        // it is destroyed; the file is read only after that.
        CArchive ar(&file, CArchive::store);
        CBacklightParameter glow(1.0f, 0.5f, -2.0f, 0.0f, 0.25f);
        glow.Serialize(ar);
        CIdentify identify;
        identify.SetName("ab");
        identify.SetId(7);
        identify.Serialize(ar);
    }
    const std::vector<BYTE> expected = {
        0x00, 0x00, 0x80, 0x3F,  // 1.0
        0x00, 0x00, 0x00, 0x3F,  // 0.5
        0x00, 0x00, 0x00, 0xC0,  // -2.0
        0x00, 0x00, 0x00, 0x00,  // 0.0
        0x00, 0x00, 0x80, 0x3E,  // 0.25
        0x02, 'a', 'b',          // the name with its length byte
        0x07, 0x00, 0x00, 0x00,  // the id
    };
    // Compares the whole file, so an extra byte fails as well as a wrong one.
    EXPECT_EQ(file.Data(), expected);

    CMemFile in(expected);
    CArchive ar(&in, CArchive::load);
    CBacklightParameter glow;
    EXPECT_TRUE(glow.Serialize(ar));
    // Reading goes through the same Serialize as writing; the archive's direction decides which
    // happens. The fourth value is blue, the third green and the fifth the extent.
    EXPECT_FLOAT_EQ(glow.fBlue, 0.0f);
    EXPECT_FLOAT_EQ(glow.fGreen, -2.0f);
    EXPECT_FLOAT_EQ(glow.fExtent, 0.25f);

    // A short record keeps the values.
    CMemFile shortFile(std::vector<BYTE>(expected.begin(), expected.begin() + 10));
    // Ten bytes hold the first two floats and half of the third.
    CArchive shortAr(&shortFile, CArchive::load);
    CBacklightParameter kept(9, 9, 9, 9, 9);
    EXPECT_FALSE(kept.Serialize(shortAr));
    // The size was complete in the short record and still is not taken over, so a failed read does
    // not leave a half-changed glow.
    EXPECT_FLOAT_EQ(kept.fSize, 9.0f);
}

// Fills an object with values unlike the defaults, writes it, reads it into a new one and
// compares. The map line covers part of the state, and the checks after it cover what only a saved
// game holds.
TEST_F(ObjPartsTest, SavedRecordRestoresEveryField)
{
    AddDefine("door", CDoubleVector(0, 0, 0), CDoubleVector(1, 2, 1));
    TestObject source;
    source.SetRecordLine("[Profile], \"door1\", \"door\", [Position], 1, 2, 3, [Material], \"d.dds\", "
                         "[FieldMaterial], \"wood\", TRUE, [Movable], TRUE, FALSE, [Posture], 5, 6, 7, "
                         "[VisibleEx], TRUE, FALSE, TRUE, 0.5, 0.25, 0.125, TRUE, "
                         "[VisibleRotate], 10, 20, 30, [Camera], TRUE, [AreaDisposeArrange], FALSE, "
                         "[ReflectEx3], FALSE, FALSE, TRUE, TRUE, 0.5, 0.1, 0.2, 0.3, 0, 1, 0");
    source.LoadFromLine();
    source.SetPhase("locked");
    // Differs from the stored 1, 2, 3, so a record that kept only one of the two positions would
    // be noticed.
    source.SetCurrentPosition(CDoubleVector(4, 5, 6));
    source.SetPivotZ(CDoubleVector(1, 1, 1));
    source.GetBacklight() = CBacklightParameter(1, 2, 3, 4, 5);
    source.m_fBacklightSpinAngle = 33.0f;
    source.SetEditorHidden(TRUE);
    source.m_strFunction = "Open";
    source.m_nScriptPosition = 4;
    source.m_strCaller = "Player";
    source.m_fSpinRateZ = 12.0f;
    source.m_fWaitTime = 0.5f;
    source.GetMoveRequest().bActive = TRUE;
    source.GetMoveRequest().vecTarget = CDoubleVector(0, 3, 0);
    source.GetMoveRequest().strLabel = "up";
    source.GetMoveRequest().strCollisionMode = "TouchStop";
    source.GetSpinRequest(1).fTarget = 90.0f;
    source.GetSpinRequest(2).bWait = TRUE;
    source.m_strLoopSound = "hum.wav";
    source.m_fLoopSoundVolume = 0.75f;
    source.SetThrowVelocity(CDoubleVector(1, 2, 3));
    source.SetThrown(TRUE);
    source.m_bPreset[0] = TRUE;
    source.SetMotionFlag(TRUE);
    CVisualEffect effect;
    effect.strType = "Burn";
    effect.scale = 2.0f;
    effect.vecOffset = CDoubleVector(0, 1, 0);
    source.GetVisualEffects().push_back(effect);
    // push_back has copied the first effect, so this changes only the second one, which shares its
    // scale and offset.
    effect.strType = "Ripple";
    source.GetVisualEffects().push_back(effect);
    source.m_fAlphaFadeTime = 2.0f;
    source.m_fColourTarget[1] = 0.5f;
    // The text between these two stays empty, to show that a gap keeps its place.
    source.SetReservedText(0, "one");
    source.SetReservedText(2, "three");

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(source.Serialize(ar));
        // A marker right behind the record. If loading read a byte too many or too few, this
        // number would come out wrong.
        ar << static_cast<int32_t>(0x5EC0DE);   // the next record of a saved game
    }

    // The record opens with the phase, the base matrix, the name and the definition, and
    // closes with the three reserved texts.
    const std::vector<BYTE>& bytes = file.Data();
    // Guards the fixed offsets used below.
    ASSERT_GT(bytes.size(), 100u);
    // A length byte of 6 and the six letters of "locked" make 7 bytes.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 7), std::string("\x06locked"));
    // The matrix takes 16 floats, or 64 bytes, so this is the length byte of the name.
    EXPECT_EQ(bytes[7 + 64], 5);   // "door1"
    // The marker fills the last 4 bytes and the texts the 11 before them: 4 for "one", 1 for the
    // empty text and 6 for "three". The length is passed explicitly because the text contains a
    // zero byte, which would otherwise end it.
    EXPECT_EQ(std::string(bytes.end() - 15, bytes.end() - 4), std::string("\x03one\x00\x05three", 11));

    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    TestObject copy;
    ASSERT_TRUE(copy.Serialize(ar));
    int32_t next = 0;
    ar >> next;
    EXPECT_EQ(next, 0x5EC0DE);

    // Covers in one comparison everything that a map line carries.
    EXPECT_EQ(Str(copy.ToString()), Str(source.ToString()));
    // A loaded object starts without a cached id and finds its definition by name.
    EXPECT_EQ(copy.GetDefineIdentify().GetId(), -1);
    EXPECT_EQ(Str(copy.GetPhase()), "locked");
    EXPECT_EQ(copy.GetPosition(), CDoubleVector(4, 5, 6));
    EXPECT_EQ(copy.GetPivotZ(), CDoubleVector(1, 1, 1));
    EXPECT_TRUE(copy.IsSorted());
    EXPECT_FLOAT_EQ(copy.GetBacklight().fExtent, 5.0f);
    EXPECT_FLOAT_EQ(copy.m_fBacklightSpinAngle, 33.0f);
    EXPECT_TRUE(copy.IsEditorHidden());
    // The model that AddDefine gives to the definition "door".
    EXPECT_EQ(Str(copy.GetPartsNode().strPartsName), "lamp:");
    EXPECT_EQ(Str(copy.m_strFunction), "Open");
    EXPECT_EQ(copy.m_nScriptPosition, 4);
    EXPECT_EQ(Str(copy.m_strCaller), "Player");
    EXPECT_FLOAT_EQ(copy.m_fSpinRateZ, 12.0f);
    EXPECT_FLOAT_EQ(copy.m_fWaitTime, 0.5f);
    EXPECT_TRUE(copy.GetMoveRequest().bActive);
    EXPECT_EQ(copy.GetMoveRequest().vecTarget, CDoubleVector(0, 3, 0));
    EXPECT_EQ(Str(copy.GetMoveRequest().strLabel), "up");
    EXPECT_EQ(Str(copy.GetMoveRequest().strCollisionMode), "TouchStop");
    EXPECT_FLOAT_EQ(copy.GetSpinRequest(1).fTarget, 90.0f);
    EXPECT_TRUE(copy.GetSpinRequest(2).bWait);
    EXPECT_EQ(Str(copy.m_strLoopSound), "hum.wav");
    EXPECT_FLOAT_EQ(copy.m_fLoopSoundVolume, 0.75f);
    EXPECT_EQ(copy.GetThrowVelocity(), CDoubleVector(1, 2, 3));
    EXPECT_TRUE(copy.IsThrown());
    EXPECT_TRUE(copy.m_bPreset[0]);
    // Not set by this test: preset 5 is on in a new object, while preset 0 was turned on above.
    EXPECT_TRUE(copy.m_bPreset[5]);
    EXPECT_TRUE(copy.GetMotionFlag());
    // Stops before the indexing below if the count is wrong.
    ASSERT_EQ(copy.GetVisualEffects().size(), 2u);
    EXPECT_EQ(Str(copy.GetVisualEffects()[1].strType), "Ripple");
    EXPECT_FLOAT_EQ(copy.GetVisualEffects()[0].scale, 2.0f);
    EXPECT_EQ(copy.GetVisualEffects()[0].vecOffset, CDoubleVector(0, 1, 0));
    EXPECT_FLOAT_EQ(copy.m_fAlphaFadeTime, 2.0f);
    EXPECT_FLOAT_EQ(copy.m_fColourTarget[1], 0.5f);
    EXPECT_EQ(Str(copy.GetReservedText(0)), "one");
    EXPECT_EQ(Str(copy.GetReservedText(1)), "");
    EXPECT_EQ(Str(copy.GetReservedText(2)), "three");
}

// A record that breaks off at any of the points tried must be reported as failed, and a count that
// the remaining bytes cannot hold must be refused before effects are made for it.
TEST_F(ObjPartsTest, TruncatedRecordFailsAndHugeEffectCountIsRefused)
{
    TestObject source;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        source.Serialize(ar);
    }
    const std::vector<BYTE> bytes = file.Data();
    // Three bytes in, half way, and one byte short, where only the length byte of the last empty
    // text is missing.
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        CMemFile in(std::vector<BYTE>(bytes.begin(), bytes.begin() + cut));
        CArchive ar(&in, CArchive::load);
        TestObject copy;
        EXPECT_FALSE(copy.Serialize(ar));
    }

    // The effect count stands before the fades (56 bytes) and the three empty reserved
    // texts (3 bytes).
    std::vector<BYTE> huge = bytes;
    // 56 + 3 bytes follow the count, and the count itself takes 4.
    const size_t countAt = huge.size() - 59 - 4;
    // The source has no effects, so a nonzero byte here would mean that the position is wrong.
    ASSERT_EQ(huge[countAt], 0);
    // The highest byte of a little-endian number, so the count becomes 0x7F000000, more than two
    // billion effects.
    huge[countAt + 3] = 0x7F;
    CMemFile in(huge);
    CArchive ar(&in, CArchive::load);
    TestObject copy;
    EXPECT_FALSE(copy.Serialize(ar));
    // The refusal leaves the list empty.
    EXPECT_TRUE(copy.GetVisualEffects().empty());
}

// The record read field by field in its documented order and form: 32-bit booleans, floats
// of 4 bytes, doubles of 8, strings with their length byte.
TEST_F(ObjPartsTest, SavedRecordKeepsItsFieldOrderAndForms)
{
    // Neighbouring fields get different values where possible, so two fields swapped in the record
    // show up as a wrong value and not as a lucky match.
    TestObject source;
    ParseLine(source, "[Profile], nm, df, [Position], 1, 2, 3, [Material], s.bmp, "
                      "[FieldMaterial], fm, TRUE, [Movable], FALSE, TRUE, [Posture], 7, 8, 9, "
                      "[VisibleEx], TRUE, TRUE, FALSE, 0.1, 0.2, 0.3, TRUE, [Camera], TRUE, "
                      "[VisibleRotate], 21, 22, 23, [AreaDisposeArrange], FALSE, "
                      "[ReflectEx3], TRUE, FALSE, TRUE, FALSE, 0.5, 0.6, 0.7, 0.8, 1, 0, 0");
    source.SetPhase("ph");
    D3DXMATRIX base;
    D3DXMatrixRotationZ(&base, 0.5f);
    source.SetBaseMatrix(base);
    // Set by hand so that the record's id field can be told apart from the -1 of an identify that
    // was never looked up.
    source.GetDefineIdentify().SetId(5);
    source.SetCurrentPosition(CDoubleVector(4, 5, 6));
    // The current texture, while the stored one remains "s.bmp" from the line; the record has to
    // hold both.
    source.SetTexture("c.bmp");
    source.SetPivotX(CDoubleVector(10, 11, 12));
    source.SetPivotY(CDoubleVector(13, 14, 15));
    source.SetPivotZ(CDoubleVector(16, 17, 18));
    source.GetBacklight() = CBacklightParameter(1, 2, 3, 4, 5);
    source.m_fBacklightFadeTime = 6.0f;
    source.m_fBacklightFadeElapsed = 7.0f;
    source.m_backlightFrom = CBacklightParameter(8, 8, 8, 8, 8);
    source.m_backlightTo = CBacklightParameter(9, 9, 9, 9, 9);
    source.m_fBacklightPulseAmplitude = 0.3f;
    source.m_fBacklightPulsePeriod = 2.0f;
    source.m_fBacklightSpinSpeed = 40.0f;
    source.m_fBacklightSpinAngle = 50.0f;
    source.m_strBacklightTexture = "bt.dds";
    source.SetAlpha(0.5f);
    // The text is only kept here and never parsed, so it does not disturb the values set above.
    source.SetRecordLine("rl");
    // The current rotation differs from the stored 21, 22, 23 of the line, which the record keeps
    // as well.
    source.m_fVisibleRotateX = 31.0f;
    source.m_fVisibleRotateY = 32.0f;
    source.m_fVisibleRotateZ = 33.0f;
    source.SetActive(FALSE);
    source.SetCollisionEnabled(FALSE);
    source.SetEditorHidden(TRUE);
    // The functional part.
    source.m_bRunning = TRUE;
    source.m_strFunction = "fn";
    source.m_nScriptPosition = 3;
    source.m_strCaller = "cl";
    source.m_fSpinRateX = 1.5f;
    source.m_fSpinRateY = 2.5f;
    source.m_fSpinRateZ = 3.5f;
    source.m_fWaitTime = 4.5f;
    TMoveReuest& move = source.GetMoveRequest();
    move.bActive = TRUE;
    move.vecTarget = CDoubleVector(0.25, 0.5, 0.75);
    move.strLabel = "lb";
    move.fSpeed = 6.0f;
    move.fExtra = 7.0f;
    move.strCollisionMode = "Force";
    move.bWait = FALSE;
    source.GetSpinRequest(2).fTarget = 45.0f;
    source.GetSpinRequest(2).fSpeed = 90.0f;
    source.GetSpinRequest(2).bWait = TRUE;
    source.m_strLoopSound = "ls";
    source.m_fLoopSoundVolume = 0.75f;
    source.SetThrowVelocity(CDoubleVector(-1, -2, -3));
    source.SetThrown(TRUE);
    source.m_fPresetColour[3] = 0.25f;
    source.SetMotionFlag(TRUE);
    source.m_fAlphaTarget = 0.1f;
    source.m_fAlphaFadeTime = 0.2f;
    source.m_fAlphaFadeElapsed = 0.3f;
    source.m_fAlphaStart = 0.4f;
    source.m_fColourTarget[0] = 0.6f;
    source.m_fColourFadeTime = 0.7f;
    source.m_fColourFadeElapsed = 0.8f;
    source.m_fColourStart[2] = 0.9f;
    source.SetReservedText(1, "r1");

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(source.Serialize(ar));
    }
    CMemFile in(file.Data());
    CArchive ar(&in, CArchive::load);
    // Each helper takes the next value from the archive, so the order of the calls below is the
    // record's layout. A call left out or added shifts everything after it.
    const auto text = [&ar]() {
        CString value;
        ar >> value;
        return Str(value);
    };
    const auto flag = [&ar]() {
        // Starts at -1 so that a read that delivers nothing is not mistaken for a FALSE.
        int32_t value = -1;
        ar >> value;
        return value;
    };
    const auto real = [&ar]() {
        float value = -1.0f;
        ar >> value;
        return value;
    };
    const auto vector = [&ar]() {
        // Three doubles, 24 bytes in all.
        CDoubleVector value;
        ar >> value.x >> value.y >> value.z;
        return value;
    };

    EXPECT_EQ(text(), "ph");
    D3DXMATRIX matrix;
    // Fills the matrix here because the archive is loading. The floats are stored bit for bit, so
    // the result can be compared exactly.
    SerializeMatrix(ar, matrix);
    EXPECT_TRUE(matrix == base);
    EXPECT_EQ(text(), "nm");
    CIdentify define;
    define.Serialize(ar);
    EXPECT_EQ(Str(define.GetName()), "df");
    // The cached id is part of the record, behind the name.
    EXPECT_EQ(define.GetId(), 5);
    EXPECT_EQ(flag(), 0);   // arrange by area
    EXPECT_EQ(flag(), 1);   // reflect
    CRoomLight light;
    light.Serialize(ar);
    EXPECT_TRUE(light.IsEqual(source.GetReflectLight()));
    EXPECT_EQ(vector(), CDoubleVector(1, 2, 3));
    // The stored position comes first and the current one second; the two textures follow the same
    // order.
    EXPECT_EQ(vector(), CDoubleVector(4, 5, 6));
    EXPECT_EQ(text(), "s.bmp");
    EXPECT_EQ(text(), "c.bmp");
    EXPECT_EQ(text(), "fm");
    EXPECT_EQ(flag(), 1);   // climbable
    EXPECT_EQ(flag(), 0);   // pushable
    EXPECT_EQ(flag(), 1);   // pullable
    EXPECT_FLOAT_EQ(real(), 7.0f);
    EXPECT_FLOAT_EQ(real(), 8.0f);
    EXPECT_FLOAT_EQ(real(), 9.0f);
    EXPECT_EQ(vector(), CDoubleVector(10, 11, 12));
    EXPECT_EQ(vector(), CDoubleVector(13, 14, 15));
    EXPECT_EQ(vector(), CDoubleVector(16, 17, 18));
    EXPECT_EQ(flag(), 1);   // translucent
    // Off because the current texture, "c.bmp", is no ".dds" file.
    EXPECT_EQ(flag(), 0);   // sorted
    EXPECT_EQ(flag(), 1);   // additive
    // Overwrites the reflect light read earlier; this second light record is the ambient one.
    light.Serialize(ar);
    EXPECT_TRUE(light.IsEqual(source.GetAmbientLight()));
    // FALSE as the third value of [VisibleEx] turns stage lighting on.
    EXPECT_EQ(light.nStageLighting, 1);
    EXPECT_EQ(flag(), 1);   // camera
    CBacklightParameter glow;
    // Three glow records use this variable in turn: the current glow, then after the fade's time
    // and elapsed time the glow it starts from and the one it goes to.
    glow.Serialize(ar);
    EXPECT_FLOAT_EQ(glow.fExtent, 5.0f);
    EXPECT_FLOAT_EQ(real(), 6.0f);
    EXPECT_FLOAT_EQ(real(), 7.0f);
    glow.Serialize(ar);
    EXPECT_FLOAT_EQ(glow.fSize, 8.0f);
    glow.Serialize(ar);
    EXPECT_FLOAT_EQ(glow.fSize, 9.0f);
    EXPECT_FLOAT_EQ(real(), 0.3f);
    EXPECT_FLOAT_EQ(real(), 2.0f);
    EXPECT_FLOAT_EQ(real(), 40.0f);
    EXPECT_FLOAT_EQ(real(), 50.0f);
    EXPECT_EQ(text(), "bt.dds");
    EXPECT_FLOAT_EQ(real(), 0.5f);
    EXPECT_EQ(text(), "rl");
    TPartsNode node;
    // A nested record of its own size; reading it with its own Serialize keeps the position right
    // for the fields behind it.
    node.Serialize(ar);
    EXPECT_EQ(node.wPartsId, source.GetPartsNode().wPartsId);
    // The current rotation for three floats, then the stored one.
    EXPECT_FLOAT_EQ(real(), 31.0f);
    EXPECT_FLOAT_EQ(real(), 32.0f);
    EXPECT_FLOAT_EQ(real(), 33.0f);
    EXPECT_FLOAT_EQ(real(), 21.0f);
    EXPECT_FLOAT_EQ(real(), 22.0f);
    EXPECT_FLOAT_EQ(real(), 23.0f);
    EXPECT_EQ(flag(), 0);   // active
    EXPECT_EQ(flag(), 1);   // visible
    EXPECT_EQ(flag(), 0);   // collision
    EXPECT_EQ(flag(), 1);   // area-hit collision
    EXPECT_EQ(flag(), 1);   // editor hidden
    EXPECT_EQ(flag(), 0);   // hidden by area

    // The functional part starts here, directly behind the last flag of the placed object with no
    // marker between them.
    EXPECT_EQ(flag(), 1);   // running
    EXPECT_EQ(text(), "fn");
    EXPECT_EQ(flag(), 3);
    EXPECT_EQ(text(), "cl");
    EXPECT_FLOAT_EQ(real(), 1.5f);
    EXPECT_FLOAT_EQ(real(), 2.5f);
    EXPECT_FLOAT_EQ(real(), 3.5f);
    EXPECT_FLOAT_EQ(real(), 4.5f);
    EXPECT_EQ(flag(), 1);   // move: active, vector, label, speed, extra, mode, wait
    EXPECT_EQ(vector(), CDoubleVector(0.25, 0.5, 0.75));
    EXPECT_EQ(text(), "lb");
    EXPECT_FLOAT_EQ(real(), 6.0f);
    EXPECT_FLOAT_EQ(real(), 7.0f);
    EXPECT_EQ(text(), "Force");
    EXPECT_EQ(flag(), 0);
    // The spin requests for x and y were never set, so all four of their fields are zero.
    for (int axis = 0; axis < 2; ++axis) {
        EXPECT_EQ(flag(), 0);
        EXPECT_FLOAT_EQ(real(), 0.0f);
        EXPECT_FLOAT_EQ(real(), 0.0f);
        EXPECT_EQ(flag(), 0);
    }
    EXPECT_EQ(flag(), 0);   // spin z: active, target, speed, wait
    EXPECT_FLOAT_EQ(real(), 45.0f);
    EXPECT_FLOAT_EQ(real(), 90.0f);
    EXPECT_EQ(flag(), 1);
    EXPECT_EQ(text(), "ls");
    EXPECT_FLOAT_EQ(real(), 0.75f);
    EXPECT_EQ(vector(), CDoubleVector(-1, -2, -3));
    EXPECT_EQ(flag(), 1);   // thrown, then the six presets
    // Presets 1 and 5 are on in a new object without the test setting them.
    for (const int32_t preset : {0, 1, 0, 0, 0, 1})
        EXPECT_EQ(flag(), preset);
    // The first three components keep the default of 3.5; only the fourth was set.
    for (const float component : {3.5f, 3.5f, 3.5f, 0.25f})
        EXPECT_FLOAT_EQ(real(), component);
    EXPECT_EQ(flag(), 1);   // motion
    EXPECT_EQ(flag(), 0);   // no visual effects
    // The alpha fade comes as target, time, elapsed and start, then the colour fade as four target
    // components, time, elapsed and four start components. These 14 floats are the 56 bytes that
    // the test of the huge count steps over.
    for (const float value : {0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 1.0f, 1.0f, 1.0f, 0.7f, 0.8f, 1.0f,
                              1.0f, 0.9f, 1.0f})
        EXPECT_FLOAT_EQ(real(), value);
    EXPECT_EQ(text(), "");
    EXPECT_EQ(text(), "r1");
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(ar.IsFailed());
    // Nothing is left over, so the record has no field beyond those read here.
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
}

// Effects whose records are as short as a record can be, at the very end of an archive.
TEST_F(ObjPartsTest, ManyShortEffectsAtTheEndOfAnArchiveLoad)
{
    CFurniture source;
    CVisualEffect effect;
    // An empty name shrinks to its length byte, which makes the record as short as it gets.
    effect.strTexture = "";
    for (int i = 0; i < 20; ++i)
        source.GetVisualEffects().push_back(effect);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(source.Serialize(ar));
    }
    CMemFile in(file.Data());
    CArchive ar(&in, CArchive::load);
    CFurniture copy;
    EXPECT_TRUE(copy.Serialize(ar));
    // A limit on the count that is judged by the bytes left has to reckon with records this small;
    // one based on a typical size would refuse these twenty.
    EXPECT_EQ(copy.GetVisualEffects().size(), 20u);
}

// This keyword is handled by ParseFurniture and has rules of its own. The second value sets stage
// lighting directly, where [Visible] reverses its third, and the group needs all five values or it
// changes nothing.
TEST_F(ObjPartsTest, VisibleTypeIsReadLiterally)
{
    const struct {
        const char* name;
        const char* line;
        BOOL translucent;
        int32_t stageLighting;
        float red, green, blue;
    } rows[] = {
        {"full group", "[VisibleType], TRUE, FALSE, 1, 0, 0", TRUE, 0, 1, 0, 0},
        {"one value only", "[VisibleType], TRUE", FALSE, 1, 1, 1, 1},
        {"four values only", "[VisibleType], TRUE, FALSE, 1, 0", FALSE, 1, 1, 1, 1},
        {"tokens before it", "x, [Position], [VisibleType],  true , TRUE, 0.5, 0.25, 2", TRUE, 1, 0.5f,
         0.25f, 2},
        {"names are not looked up", "[VisibleType], flag, FALSE, red, 0, 0", FALSE, 0, 0, 0, 0},
    };
    // With these variables set, a lookup would give TRUE and 1. The last row expects FALSE and 0,
    // since the words themselves are neither a TRUE nor a number.
    CStateManager::GetInstance()->SetState("flag", "TRUE");
    CStateManager::GetInstance()->SetState("red", "1");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFurniture furniture;
        CStringArray tokens;
        SplitFields(row.line, tokens, ";,", TRUE);
        // Parsing starts at the first token and still finds a keyword further on, as the row with
        // other tokens in front shows. Spaces around a value and lower-case "true" are accepted
        // there.
        furniture.ParseFurniture(0, tokens);
        EXPECT_EQ(furniture.IsTranslucent(), row.translucent);
        EXPECT_EQ(furniture.GetAmbientLight().nStageLighting, row.stageLighting);
        // One colour in the line fills both lights.
        for (const CRoomLight* light : {&furniture.GetAmbientLight(), &furniture.GetReflectLight()}) {
            EXPECT_FLOAT_EQ(light->colColour.r, row.red);
            EXPECT_FLOAT_EQ(light->colColour.g, row.green);
            // Values are not limited to 1: the row with a blue of 2 keeps it.
            EXPECT_FLOAT_EQ(light->colColour.b, row.blue);
            EXPECT_FLOAT_EQ(light->colColour.a, 1.0f);
        }
    }
}

} // namespace
