// The material effect form on the scripted host: every kind's line goes through the form and
// through the effect it makes unchanged (counts aside), the slots each kind lays out, a new
// effect, values read by position after another kind is chosen, and the file browsers.

#include "core/DataLine.h"
#include "editor/CMaterialEffectPropertyDlg.h"
#include "platform/dialog/CDialogItem.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "world/CMaterialAction.h"
#include "world/CMaterialEffect.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CMaterialEffectPropertyDlg;
using keyword_form::ItemText;
using Strings = std::vector<std::string>;

class MaterialEffectDialogTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_host.PendingResponders(), 0u); }

    // The form opened on `line` and answered by `user`; the result line after OK.
    std::string Run(const std::string& line, const std::function<void(Dlg&)>& user)
    {
        m_host.Expect<Dlg>([user](CDialog& d) { user(static_cast<Dlg&>(d)); });
        Dlg dlg;
        dlg.m_categoryIn = "(Effect)";
        dlg.m_lineIn = line.c_str();
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(std::string(dlg.m_target.GetString()), "(Effect)");
        return dlg.m_resultLine.GetString();
    }
    std::string RunOk(const std::string& line)
    {
        return Run(line, [](Dlg& d) { d.ClickButton(IDOK); });
    }

    // The labels of the enabled string, float and check slots, in that order.
    static Strings Offered(Dlg& d)
    {
        Strings offered;
        auto add = [&](int valueId, const CString& label) {
            if (d.FindItem(valueId)->enabled)
                offered.push_back(label.GetString());
        };
        for (int i = 0; i < Dlg::kStringSlots; ++i)
            add(Dlg::kStringIds[i], d.m_stringLabels[i]);
        for (int i = 0; i < Dlg::kFloatSlots; ++i)
            add(Dlg::kFloatIds[i], d.m_floatLabels[i]);
        for (int i = 0; i < Dlg::kCheckSlots; ++i)
            add(Dlg::kCheckIds[i], d.m_checkLabels[i]);
        for (int i = 0; i < Dlg::kListSlots; ++i)
            add(Dlg::kListIds[i], d.m_listLabels[i]);
        return offered;
    }

    CScriptedDialogHost m_host;
};

// The effect's own text of a line, made as the field material file makes it.
std::string EffectText(const std::string& line)
{
    CStringArray fields;
    SplitFields(CString("material, action, ") + line.c_str(), fields, ";,", TRUE);
    CMaterialAction action("action");
    action.CreateEffect(fields);
    return action.GetEffectCount() == 1 ? action.GetEffect(0)->ToString().GetString() : "(no effect)";
}

TEST_F(MaterialEffectDialogTest, EveryKindComesBackThroughTheFormAndItsEffect)
{
    // The effect's own line, and the form's line for it: the same but for the counts, which
    // the form writes with four decimals like every number.
    const struct {
        const char* effect;
        const char* form;
    } rows[] = {
        {"[WaterColumn], \"water.bmp\", 1.5000, 2.0000, 0.7500, 12, 0.2500, 1.0000, TRUE",
         "[WaterColumn], \"water.bmp\", 1.5000, 2.0000, 0.7500, 12.0000, 0.2500, 1.0000, TRUE"},
        {"[Splash], \"splash.bmp\", 0.5000, 1.0000, 2.0000, 3, FALSE",
         "[Splash], \"splash.bmp\", 0.5000, 1.0000, 2.0000, 3.0000, FALSE"},
        {"[DustCloud], \"dust.bmp\", 0.2500, 0.5000, 1.0000, 8, 0.7500, 0.5000, FALSE",
         "[DustCloud], \"dust.bmp\", 0.2500, 0.5000, 1.0000, 8.0000, 0.7500, 0.5000, FALSE"},
        {"[Ripple], \"ring.bmp\", 1.0000, 0.1000, 1.5000, 0.5000, TRUE",
         "[Ripple], \"ring.bmp\", 1.0000, 0.1000, 1.5000, 0.5000, TRUE"},
        {"[Tinkerbell], \"star.bmp\", 0.1000, 3.0000, 0.5000, 20, 1.0000, 0.0000, TRUE",
         "[Tinkerbell], \"star.bmp\", 0.1000, 3.0000, 0.5000, 20.0000, 1.0000, 0.0000, TRUE"},
        {"[Particle], \"spark.bmp\", 0.0000, 1.0000, -0.5000, 0.2000, 0.1000, 0.3000, 0.5000, 1.0000, 2.0000, "
         "0.1000, 0.5000, 0.2500, TRUE",
         "[Particle], \"spark.bmp\", 0.0000, 1.0000, -0.5000, 0.2000, 0.1000, 0.3000, 0.5000, 1.0000, 2.0000, "
         "0.1000, 0.5000, 0.2500, TRUE"},
        {"[Play3D], \"step.wav\"", "[Play3D], \"step.wav\""},
        {"[Play3DLoop], \"river.wav\"", "[Play3DLoop], \"river.wav\""},
        {"[ForceFeedBack], \"rumble.wav\"", "[ForceFeedBack], \"rumble.wav\""},
    };
    ASSERT_EQ(std::size(rows), Dlg::Kinds().size());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.effect);
        EXPECT_EQ(RunOk(row.effect), row.form);
        EXPECT_EQ(RunOk(row.form), row.form);
        EXPECT_EQ(EffectText(row.form), row.effect);
    }
    // Values typed differently come back in the common form.
    EXPECT_EQ(RunOk("[Splash],\"a b.bmp\",1,2.5,0.125,4,true"),
              "[Splash], \"a b.bmp\", 1.0000, 2.5000, 0.1250, 4.0000, TRUE");
    EXPECT_EQ(RunOk("[Particle], \"p.bmp\", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, false"),
              "[Particle], \"p.bmp\", 1.0000, 2.0000, 3.0000, 4.0000, 5.0000, 6.0000, 7.0000, 8.0000, 9.0000, "
              "10.0000, 11.0000, 12.0000, FALSE");
}

TEST_F(MaterialEffectDialogTest, EachKindLaysOutItsSlots)
{
    const Strings burst = {"Texture", "Scale", "Speed", "LifeTime", "Density", "R", "Diffuse", "AddMarge"};
    const Strings splash = {"Texture", "Scale", "Speed", "LifeTime", "Diffuse", "AddMarge"};
    const struct {
        const char* keyword;
        Strings slots;
        int refType;
    } rows[] = {
        {"[WaterColumn]", burst, Dlg::kRefTexture},
        {"[Splash]", splash, Dlg::kRefTexture},
        {"[DustCloud]", burst, Dlg::kRefTexture},
        {"[Ripple]", splash, Dlg::kRefTexture},
        {"[Tinkerbell]", burst, Dlg::kRefTexture},
        {"[Particle]",
         {"Texture", "DirX", "DirY", "DirZ", "fStartScale", "fR", "fDiffuse", "fInScale", "fLiveScale", "fOutScale",
          "fInTimeSpan", "fLiveTimeSpan", "fOutTimeSpan", "AddMarge"},
         Dlg::kRefTexture},
        {"[Play3D]", {"Sound"}, Dlg::kRefSound},
        {"[Play3DLoop]", {"Sound"}, Dlg::kRefSound},
        {"[ForceFeedBack]", {"strFile"}, Dlg::kRefSound},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.keyword);
        Run(row.keyword, [&](Dlg& d) {
            EXPECT_EQ(m_host.Dialogs().back().caption, "FieldMaterial Effect Property");
            EXPECT_EQ(ItemText(d, Dlg::IDC_TYPE), "(Effect)");
            EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), row.keyword);
            EXPECT_EQ(Offered(d), row.slots);
            EXPECT_EQ(d.m_refTypes[0], row.refType);
            // Only the texture or sound has a Ref... to press.
            EXPECT_TRUE(d.FindItem(Dlg::kStringRefIds[0])->enabled);
            for (int i = 1; i < Dlg::kStringSlots; ++i)
                EXPECT_FALSE(d.FindItem(Dlg::kStringRefIds[i])->enabled) << i;
            d.ClickButton(IDOK);
        });
    }
}

TEST_F(MaterialEffectDialogTest, ASplashLineFillsItsSlots)
{
    Run("[Splash], \"drop.bmp\", 1.5, 2, 0.25, 6, TRUE", [](Dlg& d) {
        EXPECT_EQ(ItemText(d, Dlg::kStringIds[0]), "drop.bmp");
        EXPECT_EQ(ItemText(d, Dlg::kFloatIds[0]), "1.5");
        EXPECT_EQ(ItemText(d, Dlg::kFloatIds[3]), "6");
        EXPECT_EQ(d.IsDlgButtonChecked(Dlg::kCheckIds[0]), static_cast<UINT>(BST_CHECKED));
        d.ClickButton(IDOK);
    });
}

TEST_F(MaterialEffectDialogTest, ANewEffectStartsWithNoKindAndEmptySlots)
{
    const std::string none = Run("", [](Dlg& d) {
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "");
        EXPECT_EQ(Offered(d), Strings{});
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(none, "");

    const std::string ripple = Run("", [](Dlg& d) {
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 3);
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[Ripple]");
        EXPECT_EQ(Offered(d), (Strings{"Texture", "Scale", "Speed", "LifeTime", "Diffuse", "AddMarge"}));
        EXPECT_EQ(ItemText(d, Dlg::kStringIds[0]), "");
        d.TypeText(Dlg::kStringIds[0], "ring.bmp");
        d.TypeText(Dlg::kFloatIds[1], "0.5");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(ripple, "[Ripple], \"ring.bmp\", 0.0000, 0.5000, 0.0000, 0.0000, FALSE");

    // A typed-in kind that is none of the effects lays out nothing and makes no effect.
    const std::string typed = Run("", [](Dlg& d) {
        d.TypeText(Dlg::IDC_REQUEST, "[Smoke]");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(EffectText(typed), "(no effect)");
}

TEST_F(MaterialEffectDialogTest, AnotherKindReadsTheLineAtItsOwnPositions)
{
    const std::string line = "[Splash], \"drop.bmp\", 1, 2, 3, 4, TRUE";
    // "[Ripple]" has the same shape; "[Play3D]" takes the texture as its sound.
    EXPECT_EQ(Run(line, [](Dlg& d) {
                  d.ChooseComboEntry(Dlg::IDC_REQUEST, 3);
                  d.ClickButton(IDOK);
              }),
              "[Ripple], \"drop.bmp\", 1.0000, 2.0000, 3.0000, 4.0000, TRUE");
    EXPECT_EQ(Run(line, [](Dlg& d) {
                  d.ChooseComboEntry(Dlg::IDC_REQUEST, 6);
                  d.ClickButton(IDOK);
              }),
              "[Play3D], \"drop.bmp\"");
    // "[WaterColumn]" wants six numbers where the line has four: its numbers keep what the
    // splash put in the slots, and the flag is read where the numbers would have begun.
    EXPECT_EQ(Run(line, [](Dlg& d) {
                  d.ChooseComboEntry(Dlg::IDC_REQUEST, 0);
                  d.ClickButton(IDOK);
              }),
              "[WaterColumn], \"drop.bmp\", 1.0000, 2.0000, 3.0000, 4.0000, 0.0000, 0.0000, FALSE");
    // "[Particle]" takes the texture and the next three numbers as its velocity; its nine
    // numbers are not all there, and the flag comes from the field after the velocity.
    EXPECT_EQ(Run(line, [](Dlg& d) {
                  d.ChooseComboEntry(Dlg::IDC_REQUEST, 5);
                  EXPECT_EQ(ItemText(d, Dlg::kStringIds[0]), "drop.bmp");
                  EXPECT_EQ(ItemText(d, Dlg::kStringIds[3]), "3");
                  d.ClickButton(IDOK);
              }),
              "[Particle], \"drop.bmp\", 1.0000, 2.0000, 3.0000, 1.0000, 2.0000, 3.0000, 4.0000, 0.0000, 0.0000, "
              "0.0000, 0.0000, 0.0000, FALSE");
}

TEST_F(MaterialEffectDialogTest, TheSoundKindsBrowseSoundsAndTheOthersTextures)
{
    m_host.QueueFilePath("/game/story/room/sound/step.wav");
    m_host.QueueFilePath("/game/story/room/sound/rumble.wav");
    m_host.QueueFilePath("");
    EXPECT_EQ(Run("[Play3D], \"old.wav\"", [](Dlg& d) {
                  d.ClickButton(Dlg::kStringRefIds[0]);
                  d.ClickButton(IDOK);
              }),
              "[Play3D], \"step.wav\"");
    EXPECT_EQ(Run("[ForceFeedBack], \"old.wav\"", [](Dlg& d) {
                  d.ClickButton(Dlg::kStringRefIds[0]);
                  d.ClickButton(IDOK);
              }),
              "[ForceFeedBack], \"rumble.wav\"");
    // Cancelled: the texture stays.
    EXPECT_EQ(Run("[Splash], \"drop.bmp\", 1, 2, 3, 4, TRUE",
                  [](Dlg& d) {
                      d.ClickButton(Dlg::kStringRefIds[0]);
                      d.ClickButton(IDOK);
                  }),
              "[Splash], \"drop.bmp\", 1.0000, 2.0000, 3.0000, 4.0000, TRUE");
    ASSERT_EQ(m_host.FileRequests().size(), 3u);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(m_host.FileRequests()[i].filter.rfind("サウンドファイル|", 0), 0u) << i;
    EXPECT_EQ(m_host.FileRequests()[2].filter.rfind("画像ファイル|", 0), 0u);
}

}  // namespace
