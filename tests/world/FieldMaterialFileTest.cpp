// fieldmaterial.txt read and written through the real manager: every effect kind's text
// form, the lines the reader forgives (short, unknown, not numbers), the slope and grip
// lines wherever they stand, and the editing operations the editors run on a copy.

#include "world/CFieldMaterialManager.h"

#include "core/DataLine.h"
#include "engine/CGeneral.h"
#include "render/CVisualEffect.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "world/CFieldMaterial.h"
#include "world/CMaterialAction.h"
#include "world/CMaterialEffect.h"
#include "world/CMaterialEffectParticle.h"
#include "world/CMaterialEffectSplash.h"
#include "world/CMaterialEffectTinkerbell.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The message lines, less the line that names the model list: the effects that draw models
// ask for it, and the test's program folder holds none.
std::vector<std::string> MaterialLines()
{
    std::vector<std::string> lines;
    const auto& messages = CGeneral::GetInstance()->GetMessages();
    for (int i = 0; i < messages.GetSize(); ++i) {
        const std::string line = messages[i].GetString();
        if (line.rfind("Model list ", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// One line of fields as the reader splits them.
CStringArray Fields(const char* line)
{
    CStringArray fields;
    SplitFields(line, fields, ";,", TRUE);
    return fields;
}

std::vector<std::string> EffectTexts(const CMaterialAction& action)
{
    std::vector<std::string> out;
    for (int i = 0; i < action.GetEffectCount(); ++i)
        out.emplace_back(static_cast<const char*>(action.GetEffect(i)->ToString()));
    return out;
}

std::vector<std::string> ActionNames(const CFieldMaterial& material)
{
    std::vector<std::string> out;
    for (int i = 0; i < material.GetActionCount(); ++i)
        out.emplace_back(static_cast<const char*>(material.GetAction(i)->GetName()));
    return out;
}

class FieldMaterialFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSingletons();
        CGeneral::GetInstance()->ForgetReportedOnce();
        materials.RemoveAll();
    }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.path + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }

    TempFolder folder;
    CFieldMaterialManager materials;
};

TEST_F(FieldMaterialFile, EveryKindRoundTripsAndTheForgivenLinesReadAsTheyShould)
{
    const std::string path = Write("in.txt", Crlf({
        "// a comment, then effect lines before the slope line",
        "\"grass\", \"walk\", [DustCloud], \"dust.dds\", 0.5, 1, 1, 3, 0.5, 1, TRUE",
        "   / an indented comment",
        "\"grass\", \"[SlipFallDegree]\", 45",
        "\"grass\"; \"[GripFactor]\"; 7.25",
        "\"a, b\", \"hit; hard\", [Splash], \"s.dds\", 0.5, 2, 0.8, 3, TRUE",
        "\"grass\", \"walk\", [Play3D], \"step.wav\"",
        "\"iron\"",
        "\"lead\", \"land\"",
        "\"iron\", \"jump\", [Bogus], \"x\"",
        "\"iron\", \"land\", [Particle], \"p.dds\", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, FALSE",
        "\"iron\", \"land\", [Tinkerbell], \"t.dds\", 0.25, 1.5, 2, 4, 0.75, 0.5, true ",
        "\"iron\", \"land\", [WaterColumn], \"w.dds\", 1, 2, 3, 70000, 5, 6, 1",
        "\"iron\", \"land\", [Ripple], \"r.dds\", 1.5, 9, 2.5, 0.4, FALSE",
        "\"iron\", \"land\", [Play3DLoop], \"hum.wav\"",
        "\"iron\", \"land\", [ForceFeedBack], \"impact.txt\"",
        "\"iron\", \"[GripFactor]\", lots",
        "\"grass\", \"[SlipFallDegree]\", 30",
        "",
        "\"iron\", \"land\", [DustCloud], \"d.dds\", -1.5, abc, 1, -1, 0.5, 1, TRUE",
    }));
    ASSERT_TRUE(materials.Load(path.c_str()));

    // Materials in the order of first mention; one- and two-field lines make a bare one.
    ASSERT_EQ(materials.GetCount(), 4);
    const char* names[] = {"grass", "a, b", "iron", "lead"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(materials.GetItemByIndex(static_cast<WORD>(i))->GetName(), names[i]);
    EXPECT_EQ(materials.GetItemByIndex(4), nullptr);

    const CFieldMaterial* grass = materials.FindMaterial("grass");
    EXPECT_FLOAT_EQ(grass->GetSlipFallDegree(), 30.0f) << "the last slope line wins";
    EXPECT_FLOAT_EQ(grass->GetGripFactor(), 7.25f);
    const CFieldMaterial* iron = materials.FindMaterial("iron");
    EXPECT_FLOAT_EQ(iron->GetSlipFallDegree(), 90.0f);
    EXPECT_FLOAT_EQ(iron->GetGripFactor(), 0.0f) << "a value that is no number reads 0";
    const CFieldMaterial* lead = materials.FindMaterial("lead");
    EXPECT_EQ(lead->GetActionCount(), 0) << "two fields make the material only";
    EXPECT_FLOAT_EQ(lead->GetGripFactor(), 10.0f);

    // The unknown keyword still made its action, with nothing in it.
    EXPECT_EQ(ActionNames(*iron), (std::vector<std::string>{"jump", "land"}));
    EXPECT_EQ(iron->FindAction("jump")->GetEffectCount(), 0);
    EXPECT_EQ(materials.FindMaterial("a, b")->FindAction("hit; hard")->GetEffectCount(), 1);

    // Every kind's text form: " true " reads TRUE, "1" FALSE, a count of 70000 is clamped to
    // 1024, a count of -1 is 0, a speed that is no number 0.
    EXPECT_EQ(EffectTexts(*iron->FindAction("land")),
              (std::vector<std::string>{
                  "[Particle], \"p.dds\", 1.0000, 2.0000, 3.0000, 4.0000, 5.0000, 6.0000, 7.0000, 8.0000, 9.0000, "
                  "10.0000, 11.0000, 12.0000, FALSE",
                  "[Tinkerbell], \"t.dds\", 0.2500, 1.5000, 2.0000, 4, 0.7500, 0.5000, TRUE",
                  "[WaterColumn], \"w.dds\", 1.0000, 2.0000, 3.0000, 1024, 5.0000, 6.0000, FALSE",
                  "[Ripple], \"r.dds\", 1.5000, 9.0000, 2.5000, 0.4000, FALSE",
                  "[Play3DLoop], \"hum.wav\"",
                  "[ForceFeedBack], \"impact.txt\"",
                  "[DustCloud], \"d.dds\", -1.5000, 0.0000, 1.0000, 0, 0.5000, 1.0000, TRUE",
              }));
    // The reader reports the clamped count, and names the lines that make no slope, grip or
    // effect (a bare material, an unknown keyword): a file cut short ends in such a line.
    EXPECT_EQ(MaterialLines(), (std::vector<std::string>{
                            "Effect count clamped to 1024 : iron, land, [WaterColumn]",
                            "Field material line not usable : in.txt line 8 : no material line",
                            "Field material line not usable : in.txt line 9 : no material line",
                            "Field material line not usable : in.txt line 10 : no material line",
                        }));

    // Written: per material the slope and grip lines first, then the effects; an effect-less
    // action writes one line with an empty effect keyword, a bare material none.
    const std::string saved = folder.path + "/out.txt";
    ASSERT_TRUE(materials.Save(saved.c_str()));
    const std::string expected = Crlf({
        "\"grass\", \"[SlipFallDegree]\", 30.0000",
        "\"grass\", \"[GripFactor]\", 7.2500",
        "\"grass\", \"walk\", [DustCloud], \"dust.dds\", 0.5000, 1.0000, 1.0000, 3, 0.5000, 1.0000, TRUE",
        "\"grass\", \"walk\", [Play3D], \"step.wav\"",
        "\"a, b\", \"[SlipFallDegree]\", 90.0000",
        "\"a, b\", \"[GripFactor]\", 10.0000",
        "\"a, b\", \"hit; hard\", [Splash], \"s.dds\", 0.5000, 2.0000, 0.8000, 3, TRUE",
        "\"iron\", \"[SlipFallDegree]\", 90.0000",
        "\"iron\", \"[GripFactor]\", 0.0000",
        "\"iron\", \"jump\", \"\"",
        "\"iron\", \"land\", [Particle], \"p.dds\", 1.0000, 2.0000, 3.0000, 4.0000, 5.0000, 6.0000, 7.0000, "
        "8.0000, 9.0000, 10.0000, 11.0000, 12.0000, FALSE",
        "\"iron\", \"land\", [Tinkerbell], \"t.dds\", 0.2500, 1.5000, 2.0000, 4, 0.7500, 0.5000, TRUE",
        "\"iron\", \"land\", [WaterColumn], \"w.dds\", 1.0000, 2.0000, 3.0000, 1024, 5.0000, 6.0000, FALSE",
        "\"iron\", \"land\", [Ripple], \"r.dds\", 1.5000, 9.0000, 2.5000, 0.4000, FALSE",
        "\"iron\", \"land\", [Play3DLoop], \"hum.wav\"",
        "\"iron\", \"land\", [ForceFeedBack], \"impact.txt\"",
        "\"iron\", \"land\", [DustCloud], \"d.dds\", -1.5000, 0.0000, 1.0000, 0, 0.5000, 1.0000, TRUE",
        "\"lead\", \"[SlipFallDegree]\", 90.0000",
        "\"lead\", \"[GripFactor]\", 10.0000",
    });
    EXPECT_EQ(ReadBytes(saved), expected);

    // Read back, the file gives the same materials: names with commas survive the quotes, and
    // every action is there in its place, the effect-less one too.
    CFieldMaterialManager again;
    ASSERT_TRUE(again.Load(saved.c_str()));
    ASSERT_EQ(again.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const CFieldMaterial* a = materials.GetItemByIndex(static_cast<WORD>(i));
        const CFieldMaterial* b = again.GetItemByIndex(static_cast<WORD>(i));
        EXPECT_EQ(a->GetName(), b->GetName());
        EXPECT_EQ(a->GetSlipFallDegree(), b->GetSlipFallDegree());
        EXPECT_EQ(a->GetGripFactor(), b->GetGripFactor());
        EXPECT_EQ(ActionNames(*b), ActionNames(*a));
        for (int j = 0; j < a->GetActionCount() && j < b->GetActionCount(); ++j)
            EXPECT_EQ(EffectTexts(*b->GetAction(j)), EffectTexts(*a->GetAction(j)));
    }
    const std::string saved2 = folder.path + "/out2.txt";
    ASSERT_TRUE(again.Save(saved2.c_str()));
    EXPECT_EQ(ReadBytes(saved2), expected);
}

// The actions an editor adds and leaves without effects: each is written as one line with an
// empty effect keyword and read back as the same action in the same place, and the second save
// writes the same bytes. A material whose only action has no effects keeps it too.
TEST_F(FieldMaterialFile, ActionsWithoutEffectsAreKeptThroughASaveAndARead)
{
    CFieldMaterial* sand = materials.AddMaterial("sand");
    sand->AddAction("walk")->CreateEffect(Fields("m, a, [Play3D], step.wav"));
    sand->InsertAction(1, "(New Action)");
    sand->AddAction("land")->CreateEffect(Fields("m, a, [Splash], s.dds, 0.5, 2, 0.8, 3, TRUE"));
    materials.AddMaterial("mud, wet")->InsertAction(0, "slide; fast");

    const std::string saved = folder.path + "/out.txt";
    ASSERT_TRUE(materials.Save(saved.c_str()));
    const std::string expected = Crlf({
        "\"sand\", \"[SlipFallDegree]\", 90.0000",
        "\"sand\", \"[GripFactor]\", 10.0000",
        "\"sand\", \"walk\", [Play3D], \"step.wav\"",
        "\"sand\", \"(New Action)\", \"\"",
        "\"sand\", \"land\", [Splash], \"s.dds\", 0.5000, 2.0000, 0.8000, 3, TRUE",
        "\"mud, wet\", \"[SlipFallDegree]\", 90.0000",
        "\"mud, wet\", \"[GripFactor]\", 10.0000",
        "\"mud, wet\", \"slide; fast\", \"\"",
    });
    EXPECT_EQ(ReadBytes(saved), expected);

    CFieldMaterialManager again;
    ASSERT_TRUE(again.Load(saved.c_str()));
    ASSERT_EQ(again.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const CFieldMaterial* a = materials.GetItemByIndex(static_cast<WORD>(i));
        const CFieldMaterial* b = again.GetItemByIndex(static_cast<WORD>(i));
        SCOPED_TRACE(a->GetName().GetString());
        EXPECT_EQ(b->GetName(), a->GetName());
        EXPECT_EQ(b->GetSlipFallDegree(), a->GetSlipFallDegree());
        EXPECT_EQ(b->GetGripFactor(), a->GetGripFactor());
        EXPECT_EQ(ActionNames(*b), ActionNames(*a));
        for (int j = 0; j < a->GetActionCount() && j < b->GetActionCount(); ++j)
            EXPECT_EQ(EffectTexts(*b->GetAction(j)), EffectTexts(*a->GetAction(j)));
    }
    EXPECT_EQ(again.FindMaterial("sand")->FindAction("(New Action)")->GetEffectCount(), 0);
    const std::string saved2 = folder.path + "/out2.txt";
    ASSERT_TRUE(again.Save(saved2.c_str()));
    EXPECT_EQ(ReadBytes(saved2), expected);
}

TEST_F(FieldMaterialFile, EachKindNeedsItsFieldsAndKeepsItsDefaultsWithFewer)
{
    struct Case {
        const char* line;
        const char* text;   // the effect's text form; empty: no effect made
    };
    const Case cases[] = {
        // n - 1 fields: the kind's defaults; n fields: the values.
        {"m, a, [Particle], p.dds, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12",
         "[Particle], \"\", 0.0000, 0.0000, 0.0000, 1.0000, 0.5000, 1.0000, 1.0000, 1.0000, 1.0000, 1.0000, "
         "1.0000, 1.0000, TRUE"},
        {"m, a, [Particle], p.dds, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, TRUE",
         "[Particle], \"p.dds\", 1.0000, 2.0000, 3.0000, 4.0000, 5.0000, 6.0000, 7.0000, 8.0000, 9.0000, 10.0000, "
         "11.0000, 12.0000, TRUE"},
        {"m, a, [Tinkerbell], t.dds, 2, 3, 4, 5, 6, 7",
         "[Tinkerbell], \"\", 1.0000, 1.0000, 1.0000, 1, 0.5000, 1.0000, TRUE"},
        {"m, a, [Tinkerbell], t.dds, 2, 3, 4, 5, 6, 7, FALSE",
         "[Tinkerbell], \"t.dds\", 2.0000, 3.0000, 4.0000, 5, 6.0000, 7.0000, FALSE"},
        {"m, a, [WaterColumn], t.dds, 2, 3, 4, 5, 6, 7",
         "[WaterColumn], \"\", 1.0000, 1.0000, 1.0000, 1, 0.5000, 1.0000, TRUE"},
        {"m, a, [WaterColumn], t.dds, 2, 3, 4, 5, 6, 7, FALSE",
         "[WaterColumn], \"t.dds\", 2.0000, 3.0000, 4.0000, 5, 6.0000, 7.0000, FALSE"},
        {"m, a, [DustCloud], t.dds, 2, 3, 4, 5, 6, 7",
         "[DustCloud], \"\", 1.0000, 1.0000, 1.0000, 1, 0.5000, 1.0000, TRUE"},
        {"m, a, [DustCloud], t.dds, 2, 3, 4, 5, 6, 7, FALSE",
         "[DustCloud], \"t.dds\", 2.0000, 3.0000, 4.0000, 5, 6.0000, 7.0000, FALSE"},
        {"m, a, [Ripple], r.dds, 2, 3, 4, 0.5", "[Ripple], \"\", 1.0000, 1.0000, 1.0000, 1.0000, TRUE"},
        {"m, a, [Ripple], r.dds, 2, 3, 4, 0.5, FALSE", "[Ripple], \"r.dds\", 2.0000, 3.0000, 4.0000, 0.5000, FALSE"},
        {"m, a, [Splash], s.dds, 2, 3, 4, 5", "[Splash], \"\", 1.0000, 1.0000, 1.0000, 1, TRUE"},
        // The line of the format's own example, and the additive flag's spellings.
        {"m, a, [Splash], \"splash.dds\", 0.5, 2, 0.8, 3, TRUE",
         "[Splash], \"splash.dds\", 0.5000, 2.0000, 0.8000, 3, TRUE"},
        {"m, a, [Splash], s.dds, 1, 1, 1, 1, true", "[Splash], \"s.dds\", 1.0000, 1.0000, 1.0000, 1, TRUE"},
        {"m, a, [Splash], s.dds, 1, 1, 1, 1,  TRUE ", "[Splash], \"s.dds\", 1.0000, 1.0000, 1.0000, 1, TRUE"},
        {"m, a, [Splash], s.dds, 1, 1, 1, 1, 1", "[Splash], \"s.dds\", 1.0000, 1.0000, 1.0000, 1, FALSE"},
        // Counts: as read up to the bound, the bound past it, a negative count is none.
        {"m, a, [Splash], s.dds, 1, 1, 1, 1024, TRUE", "[Splash], \"s.dds\", 1.0000, 1.0000, 1.0000, 1024, TRUE"},
        {"m, a, [Splash], s.dds, 1, 1, 1, 70000, TRUE", "[Splash], \"s.dds\", 1.0000, 1.0000, 1.0000, 1024, TRUE"},
        {"m, a, [Splash], s.dds, 1, 1, 1, -1, TRUE", "[Splash], \"s.dds\", 1.0000, 1.0000, 1.0000, 0, TRUE"},
        {"m, a, [Play3D]", "[Play3D], \"\""},
        {"m, a, [Play3D], step.wav", "[Play3D], \"step.wav\""},
        {"m, a, [Play3DLoop]", "[Play3DLoop], \"\""},
        {"m, a, [Play3DLoop], hum.wav", "[Play3DLoop], \"hum.wav\""},
        {"m, a, [ForceFeedBack]", "[ForceFeedBack], \"\""},
        {"m, a, [ForceFeedBack], impact.txt", "[ForceFeedBack], \"impact.txt\""},
        // Keywords are compared exactly.
        {"m, a, [splash], s.dds, 1, 1, 1, 1, TRUE", ""},
        {"m, a, Splash, s.dds, 1, 1, 1, 1, TRUE", ""},
        {"m, a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CMaterialAction action("a");
        action.CreateEffect(Fields(c.line));
        if (c.text[0] == '\0') {
            EXPECT_EQ(action.GetEffectCount(), 0);
            continue;
        }
        ASSERT_EQ(action.GetEffectCount(), 1);
        EXPECT_EQ(action.GetEffect(0)->ToString(), c.text);
    }
}

// One line must not bury a frame under billboards: every kind with a count keeps it up to
// the bound and clamps it past the bound, naming the line once a stage; the other numbers
// of the line are read as they stand.
TEST_F(FieldMaterialFile, CountsPastTheBoundAreClampedAndTheLineNamedOnce)
{
    ASSERT_EQ(kMaxEffectBillboards, 1024);
    const std::string huge = "4294967296";
    const std::string manyFields = ", " + huge + ", " + huge + ", " + huge + ", " + huge + ", " + huge + ", " + huge;
    const std::string material = Write(
        "fieldmaterial.txt",
        Crlf({"\"stone\", \"land\", [Tinkerbell], \"spark.dds\"" + manyFields + ", TRUE",
              "\"stone\", \"land\", [WaterColumn], \"w.dds\", 1, 1, 1, 1025, 1, 1, TRUE",
              "\"stone\", \"walk\", [DustCloud], \"d.dds\", 1, 1, 1, 65536, 1, 1, TRUE",
              "\"water\", \"land\", [Splash], \"s.dds\", 1, 1, 1, " + huge + ", TRUE",
              // At the bound, and ordinary counts: no line.
              "\"water\", \"walk\", [Splash], \"s.dds\", 1, 1, 1, 1024, TRUE",
              "\"grass\", \"walk\", [DustCloud], \"dust.dds\", 0.3, 0.4, 0.8, 2, 0.3, 1.0, FALSE",
              // The ring makes one billboard at most, whatever its chance.
              "\"water\", \"swim\", [Ripple], \"r.dds\", 1, 1, 1, " + huge + ", TRUE"}));
    CGeneral* general = CGeneral::GetInstance();
    general->ForgetReportedOnce();
    ASSERT_TRUE(materials.Load(material.c_str()));
    ASSERT_TRUE(materials.Load(material.c_str()));   // again in the same stage: no new lines

    const std::vector<std::string> expected = {
        "Effect count clamped to 1024 : stone, land, [Tinkerbell]",
        "Effect count clamped to 1024 : stone, land, [WaterColumn]",
        "Effect count clamped to 1024 : stone, walk, [DustCloud]",
        "Effect count clamped to 1024 : water, land, [Splash]",
    };
    EXPECT_EQ(MaterialLines(), expected);

    EXPECT_EQ(EffectTexts(*materials.FindMaterial("stone")->FindAction("land")),
              (std::vector<std::string>{"[Tinkerbell], \"spark.dds\", 4294967296.0000, 4294967296.0000, "
                                        "4294967296.0000, 1024, 4294967296.0000, 4294967296.0000, TRUE",
                                        "[WaterColumn], \"w.dds\", 1.0000, 1.0000, 1.0000, 1024, 1.0000, 1.0000, TRUE"}));
    EXPECT_EQ(EffectTexts(*materials.FindMaterial("water")->FindAction("walk")),
              std::vector<std::string>{"[Splash], \"s.dds\", 1.0000, 1.0000, 1.0000, 1024, TRUE"});
    EXPECT_EQ(EffectTexts(*materials.FindMaterial("water")->FindAction("swim")),
              std::vector<std::string>{"[Ripple], \"r.dds\", 1.0000, 1.0000, 1.0000, 4294967296.0000, TRUE"});

    // The next stage names them again (the lines on screen restart their time).
    int added = 0;
    CGeneral::SetMessageHook([&added](const char*) { ++added; });
    general->ForgetReportedOnce();
    ASSERT_TRUE(materials.Load(material.c_str()));
    CGeneral::SetMessageHook(nullptr);
    EXPECT_EQ(added, 4);
}

// A material "m" whose actions a, b and c each hold one Play3D of their own name.
void Fill(CFieldMaterial& material)
{
    for (const char* name : {"a", "b", "c"}) {
        CString line;
        line.Format("m, %s, [Play3D], %s.wav", name, name);
        material.ParseLine(Fields(line));
    }
}

std::string Describe(const CFieldMaterial& material)
{
    std::string text;
    for (int i = 0; i < material.GetActionCount(); ++i) {
        const CMaterialAction* action = material.GetAction(i);
        text += std::string(text.empty() ? "" : " ") + static_cast<const char*>(action->GetName()) + "(";
        for (int j = 0; j < action->GetEffectCount(); ++j) {
            // "[Play3D], "x.wav"" -> x
            const CString effect = action->GetEffect(j)->ToString();
            text += std::string(static_cast<const char*>(effect)).substr(11, 1);
        }
        text += ")";
    }
    return text;
}

TEST_F(FieldMaterialFile, EditingOperationsMoveActionsAndIgnoreIndexesOutOfRange)
{
    struct Case {
        const char* what;
        void (*edit)(CFieldMaterial&);
        const char* expected;
    };
    const Case cases[] = {
        {"insert at the front", [](CFieldMaterial& m) { m.InsertAction(0, "x"); }, "x() a(a) b(b) c(c)"},
        {"insert at the count appends", [](CFieldMaterial& m) { m.InsertAction(3, "x"); }, "a(a) b(b) c(c) x()"},
        {"insert past the end grows nothing", [](CFieldMaterial& m) { m.InsertAction(4, "x"); }, "a(a) b(b) c(c)"},
        {"insert before the front", [](CFieldMaterial& m) { m.InsertAction(-1, "x"); }, "a(a) b(b) c(c)"},
        {"copy goes behind its original", [](CFieldMaterial& m) { m.CopyAction(1, "b2"); },
         "a(a) b(b) b2(b) c(c)"},
        {"copy of the last", [](CFieldMaterial& m) { m.CopyAction(2, "c2"); }, "a(a) b(b) c(c) c2(c)"},
        {"copy out of range", [](CFieldMaterial& m) { m.CopyAction(3, "x"); }, "a(a) b(b) c(c)"},
        {"rename", [](CFieldMaterial& m) { m.RenameAction(2, "z"); }, "a(a) b(b) z(c)"},
        {"rename out of range", [](CFieldMaterial& m) { m.RenameAction(3, "z"); }, "a(a) b(b) c(c)"},
        {"up", [](CFieldMaterial& m) { m.MoveActionUp(2); }, "a(a) c(c) b(b)"},
        {"up from the top", [](CFieldMaterial& m) { m.MoveActionUp(0); }, "a(a) b(b) c(c)"},
        {"up past the end", [](CFieldMaterial& m) { m.MoveActionUp(3); }, "a(a) b(b) c(c)"},
        {"down", [](CFieldMaterial& m) { m.MoveActionDown(0); }, "b(b) a(a) c(c)"},
        {"down from the bottom", [](CFieldMaterial& m) { m.MoveActionDown(2); }, "a(a) b(b) c(c)"},
        {"down from before the top", [](CFieldMaterial& m) { m.MoveActionDown(-1); }, "a(a) b(b) c(c)"},
        {"remove", [](CFieldMaterial& m) { m.RemoveAction(1); }, "a(a) c(c)"},
        {"remove out of range", [](CFieldMaterial& m) { m.RemoveAction(3); }, "a(a) b(b) c(c)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFieldMaterial material("m");
        Fill(material);
        c.edit(material);
        EXPECT_EQ(Describe(material), c.expected);
    }
    CFieldMaterial material("m");
    Fill(material);
    EXPECT_EQ(material.FindAction("b"), material.GetAction(1));
    EXPECT_EQ(material.FindAction("B"), nullptr);
    EXPECT_EQ(material.GetAction(-1), nullptr);

    // The manager's list: swap answers whether it did, remove ignores what is not there.
    for (const char* name : {"one", "two", "three"})
        materials.AddMaterial(name);
    EXPECT_FALSE(materials.SwapMaterials(0, 3));
    EXPECT_FALSE(materials.SwapMaterials(-1, 0));
    EXPECT_TRUE(materials.SwapMaterials(0, 2));
    materials.RemoveMaterial(3);
    materials.RemoveMaterial(-1);
    ASSERT_EQ(materials.GetCount(), 3);
    materials.RemoveMaterial(1);
    ASSERT_EQ(materials.GetCount(), 2);
    EXPECT_EQ(materials.GetItemByIndex(0)->GetName(), "three");
    EXPECT_EQ(materials.GetItemByIndex(1)->GetName(), "one");
    EXPECT_EQ(materials.GetItemByIndex(0xFFFF), nullptr);
}

TEST_F(FieldMaterialFile, ActionNamesAreCollectedOnceInMaterialOrder)
{
    for (const char* line : {"m1, walk, [Play3D], a.wav", "m1, land, [Play3D], b.wav", "m2, run, [Play3D], c.wav",
                             "m2, walk, [Play3D], d.wav", "m2, Walk, [Play3D], e.wav"})
        materials.ParseLine(line);
    CStringArray names;
    names.Add("run");
    materials.CollectActionNames(names);
    ASSERT_EQ(names.GetSize(), 4);
    EXPECT_EQ(names[0], "run");
    EXPECT_EQ(names[1], "walk");
    EXPECT_EQ(names[2], "land");
    EXPECT_EQ(names[3], "Walk") << "names compare exactly";
}

TEST_F(FieldMaterialFile, CopiesGoThroughTheTextFormAndStandAlone)
{
    materials.ParseLine("m, \"[SlipFallDegree]\", 33.333333");
    materials.ParseLine("m, \"[GripFactor]\", 2.5");
    materials.ParseLine("m, hit, [Tinkerbell], t.dds, 0.123456, 1.00006, 2, 3, 0.5, 1, FALSE");
    materials.ParseLine("m, hit, [Particle], p.dds, 0.11111, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.987654, TRUE");

    CFieldMaterialManager copy;
    copy.CopyFrom(materials);
    ASSERT_EQ(copy.GetCount(), 1);
    CFieldMaterial* copied = copy.GetItemByIndex(0);
    EXPECT_FLOAT_EQ(copied->GetSlipFallDegree(), 33.333333f) << "the material's own numbers are copied as they are";
    EXPECT_FLOAT_EQ(copied->GetGripFactor(), 2.5f);
    const auto* tinkerbell = dynamic_cast<const CMaterialEffectTinkerbell*>(copied->GetAction(0)->GetEffect(0));
    ASSERT_NE(tinkerbell, nullptr);
    EXPECT_FLOAT_EQ(tinkerbell->m_fSize, 0.1235f) << "effects come back rounded to four decimals";
    EXPECT_FLOAT_EQ(tinkerbell->m_fSpeed, 1.0001f);
    EXPECT_FALSE(tinkerbell->m_bAdditive);
    const auto* particle = dynamic_cast<const CMaterialEffectParticle*>(copied->GetAction(0)->GetEffect(1));
    ASSERT_NE(particle, nullptr);
    EXPECT_FLOAT_EQ(particle->m_vecVelocity.x, 0.1111f);
    EXPECT_FLOAT_EQ(particle->m_fOutTimeSpan, 12.9877f);

    // Changing or deleting the original leaves the copy alone.
    materials.GetItemByIndex(0)->SetName("changed");
    materials.GetItemByIndex(0)->GetAction(0)->DeleteAllEffects();
    materials.GetItemByIndex(0)->RenameAction(0, "other");
    EXPECT_EQ(copied->GetName(), "m");
    EXPECT_EQ(copied->GetAction(0)->GetName(), "hit");
    EXPECT_EQ(copied->GetAction(0)->GetEffectCount(), 2);
    materials.RemoveAll();
    EXPECT_EQ(copied->GetAction(0)->GetEffect(0)->ToString(),
              "[Tinkerbell], \"t.dds\", 0.1235, 1.0001, 2.0000, 3, 0.5000, 1.0000, FALSE");

    // A copy of a copy onto itself keeps everything.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.GetCount(), 1);
}

}  // namespace

namespace {

}  // namespace

// A damaged material file is named in one message line, saying what is wrong with it; what
// is read of it is what was read before.
TEST_F(FieldMaterialFile, ADamagedFileIsNamedInOneLine)
{
    const std::string good = "\"grass\", \"[SlipFallDegree]\", 45.0000\r\n\"grass\", \"[GripFactor]\", 10.0000\r\n"
                             "\"grass\", \"walk\", [Play3D], \"step.wav\"\r\n\"sand\", \"land\", [Play3D], \"s.wav\"\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : good) {
        utf16 += c;
        utf16 += '\0';
    }
    struct Case {
        const char* what;
        std::string text;
        int materials;
        // The lines; one ending " : " only starts the line.
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"a good file", "// materials\r\n\r\n" + good, 2, {}},
        {"empty", "", 0, {"Field material file empty : fm.txt"}},
        {"only comments and blank lines", "// none yet\r\n\r\n  \r\n", 0, {"Field material file empty : fm.txt"}},
        {"its last line cut", good + "\"sand\", \"wa", 2, {"Field material line not usable : fm.txt line 5 : cut short"}},
        {"cut after a whole value", good + "\"sand\", \"walk\", [Play3D], \"step.wav\"", 2,
         {"Field material line not usable : fm.txt line 5 : cut short"}},
        {"an unknown effect", good + "\"sand\", \"walk\", [Sparkle], 1\r\n", 2,
         {"Field material line not usable : fm.txt line 5 : no material line"}},
        {"random bytes", NoiseBytes(4000, 2026), -1, {"Field material file not "}},
        {"UTF-16", utf16, -1, {"Field material file not Shift-JIS : fm.txt : UTF-16"}},
        {"UTF-8", good + "\"\xE3\x81\xAF\", \"walk\", [Play3D], \"a.wav\"\r\n", 3,
         {"Field material file not Shift-JIS : fm.txt : UTF-8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("fm.txt", c.text);
        CGeneral::GetInstance()->ForgetReportedOnce();
        AddedMessageLines added;
        EXPECT_TRUE(materials.Load(path.c_str()));
        if (c.materials >= 0)
            EXPECT_EQ(materials.GetCount(), c.materials);
        // The model list's own line (the effects ask for it; the test's folder has none) aside.
        std::vector<std::string> lines;
        for (const std::string& line : added.Lines()) {
            if (line.rfind("Model list ", 0) != 0)
                lines.push_back(line);
        }
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < c.lines.size(); ++i) {
            if (c.lines[i].back() == ' ')
                EXPECT_EQ(lines[i].rfind(c.lines[i], 0), 0u) << lines[i];
            else
                EXPECT_EQ(lines[i], c.lines[i]);
            EXPECT_NE(lines[i].find("fm.txt"), std::string::npos) << lines[i];
        }
    }
    // Cut or not, the lines before the cut read as they did.
    Write("fm.txt", good + "\"sand\", \"wa");
    materials.Load((folder.path + "/fm.txt").c_str());
    ASSERT_NE(materials.FindMaterial("grass"), nullptr);
    EXPECT_EQ(materials.FindMaterial("grass")->GetGripFactor(), 10.0f);

    // A file that is not there says nothing here: the stage loader names it.
    AddedMessageLines added;
    EXPECT_FALSE(materials.Load((folder.path + "/missing.txt").c_str()));
    EXPECT_EQ(added.Count(), 0);
}
