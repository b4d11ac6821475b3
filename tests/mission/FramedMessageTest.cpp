// The framed-message overlay without a screen: messages split into name and body and kept
// in the record, the timed storm, illumination and fog values and the switches they write,
// the record view's keys, the radio-button choice through the real menu and the saved record.

#include "mission/CFramedMessage.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CStateManager.h"
#include "platform/input/CScriptedInputBackend.h"
#include "platform/input/InputBackend.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "ui/CMenuBaseMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Each test calls setters on the CFramedMessage singleton, lets FrameMove advance the timed
// values, and checks the result through the getters and the CCheat switches the overlay writes.
// The overlay, the cheats, the states and the input devices are process-wide, so the fixtures put
// them back around each test. Store and Load pass the overlay through an in-memory archive. The
// key tests feed a scripted keyboard into CInput, which has to be polled before the overlay's
// frame reads it. The environment is registered while globals are initialised, before the tests
// run, and gtest owns it from then on.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Copies the characters out, so that EXPECT_EQ compares contents and prints them on failure.
std::string Str(const CString& s)
{
    return std::string(s.View());
}

// The overlay as a new run has it.
void FreshOverlay()
{
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    // Reset empties the record and the macros but keeps the box settings, which is why the frame
    // area and text scale are set by hand below.
    overlay->Reset();
    overlay->SetFrameArea(0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    overlay->SetTextScale(0.05f, 0.5f, 0.4f);
    overlay->SetIllumination(0.0f, 0.0f);
    // A change of illumination is only carried out by a frame. Running one here keeps it from
    // being left over for the first frame of a test.
    overlay->FrameMove(0.0f);
    // The record tests count on this limit: 25 messages leave 20 entries.
    CCheat::GetInstance()->SetValue(CheatId::MESSAGERECORDCOUNT, 20);
    CCheat::GetInstance()->SetEnabled(CheatId::MESSAGERECORD, FALSE);
    ResetGameSingletons();
}

// Cleans up on both sides of a test: before it, because the singletons may carry state from
// elsewhere, and after it, so that nothing set here reaches the next test in the same process.
class FramedMessageTest : public ::testing::Test {
protected:
    void SetUp() override { FreshOverlay(); }
    void TearDown() override { FreshOverlay(); }

    // Both pointers refer to singletons that outlive the fixture, so nothing is deleted here.
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
};

// ---------------------------------------------------------------------------------------
// Messages and the record

TEST_F(FramedMessageTest, TextsSplitIntoNameAndBodyAndFillTheRecord)
{
    // Gives %who% in one of the rows below its value.
    CStateManager::GetInstance()->SetState("who", "Eve");
    // One SetText call and the state expected after it. When a body is empty, records and last
    // repeat the row before, because nothing was added.
    struct Row {
        const char* text;
        const char* name;
        const char* body;
        int records;
        const char* last;  // newest entry
    };
    // One run: every row starts from what the rows before it left.
    const Row rows[] = {
        {"#Bob#Hi", "Bob", "Hi", 1, "#Bob#Hi"},
        {"plain", "Bob", "plain", 2, "#Bob#plain"},                 // no pair: the name stays
        {"#Ann", "Bob", "", 2, "#Bob#plain"},                       // unpaired "#" ends the body
        {"#Ann#a\\nb", "Ann", "a\nb", 3, "#Ann#a\nb"},              // the two-character break
        {"x#A#y#B#z", "B", "xyz", 4, "#B#xyz"},                     // the last pair names
        {"#%who%#%who% says", "Eve", "Eve says", 5, "#Eve#Eve says"},  // expanded first
        {"#Cy#", "Cy", "", 5, "#Eve#Eve says"},                     // empty body: not recorded
        // A Shift-JIS character whose trail byte is a backslash, followed by "n", stays whole.
        {"\x95\x5Cn", "Cy", "\x95\x5Cn", 6, "#Cy#\x95\x5Cn"},
        {"\x83\x5C\\n.", "Cy", "\x83\x5C\n.", 7, "#Cy#\x83\x5C\n."},
    };
    // Text outside the "#" pairs is joined: "x#A#y#B#z" gives x + y + z = "xyz", while A is
    // replaced by B as the name. An entry is stored as "#name#body", so that row records "#B#xyz".
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        overlay->SetText(row.text);
        // The text is kept exactly as passed, with its "#" pairs, %who% and two-character break.
        // Only the name, the body and the record entry hold the processed form.
        EXPECT_EQ(Str(overlay->GetText()), row.text);
        EXPECT_EQ(Str(overlay->GetNameLine()), row.name);
        EXPECT_EQ(Str(overlay->GetBody()), row.body);
        // Stops the test on a wrong count, because the next line uses the count to index the
        // newest entry.
        ASSERT_EQ(overlay->GetRecordCount(), row.records);
        EXPECT_EQ(Str(overlay->GetRecordEntry(row.records - 1)), row.last);
        EXPECT_EQ(overlay->GetRecordCursor(), row.records - 1) << "every message selects the newest entry";
    }
}

TEST_F(FramedMessageTest, TheRecordKeepsItsLimitAndShowsTheNewestEntries)
{
    // A limit of 0 still keeps one entry.
    cheat->SetValue(CheatId::MESSAGERECORDCOUNT, 0);
    overlay->SetText("one");
    overlay->SetText("two");
    ASSERT_EQ(overlay->GetRecordCount(), 1);
    // Without a name the entry still has both "#" signs, so a nameless "two" is stored as "##two".
    EXPECT_EQ(Str(overlay->GetRecordEntry(0)), "##two");

    // Brings back the limit of 20 and empties the record before the larger run.
    FreshOverlay();
    overlay->SetFrameArea(0.1f, 0.7f, 0.9f, 0.95f, 0.01f, 0.01f);
    // With 25 messages and room for 20, m1 to m5 drop out. Entry 0 is then m6 and entry 19 is m25.
    for (int i = 1; i <= 25; ++i) {
        CString text;
        text.Format("m%d", i);
        overlay->SetText(text);
    }
    ASSERT_EQ(overlay->GetRecordCount(), 20);
    EXPECT_EQ(Str(overlay->GetRecordEntry(0)), "##m6") << "the oldest entries go first";
    EXPECT_EQ(Str(overlay->GetRecordEntry(19)), "##m25");
    // -20 x 0.7f truncates to -13: eleven lines above a box at 0.7.
    EXPECT_EQ(overlay->GetRecordVisibleLines(), 11);
    EXPECT_EQ(overlay->GetRecordFirstLine(), 20 - 11);
    EXPECT_EQ(overlay->GetRecordCursor(), 19);

    // A box at the very top still lists one line.
    overlay->SetFrameArea(0.0f, 0.0f, 1.0f, 0.3f, 0.0f, 0.0f);
    // With the top at 0 the same sum would fall below one line, so the count is held at 1.
    EXPECT_EQ(overlay->GetRecordVisibleLines(), 1);
    // A new message moves the window to the end again. The record is full and stays at 20 entries,
    // so with one visible line the first line is 20 - 1 = 19.
    overlay->SetText("m26");
    EXPECT_EQ(overlay->GetRecordFirstLine(), 19);
}

TEST_F(FramedMessageTest, HidingClearsWhatWasShownAndResetKeepsTheBoxSettings)
{
    // The three flags are frame, text and pictures, in that order. The calls below switch off one
    // at a time to show what each one clears.
    overlay->SetFrameVisible(TRUE, TRUE, TRUE);
    overlay->SetFrameArea(0.1f, 0.6f, 0.9f, 0.9f, 0.02f, 0.03f);
    overlay->SetFrameColor(0.75f, 0x123456);
    overlay->SetTextColor(0x654321);
    overlay->SetTextAlign("DT_RIGHT");
    overlay->SetText("#N#body");
    overlay->SetHitAnyKey(TRUE);
    overlay->SetImage("face", "face.bmp", 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 0.0f, FALSE);
    // A model next to the picture, because hiding the pictures has to empty both lists.
    overlay->SetModel("gem", "", "rink", 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 90.0f, 0.0f);

    overlay->SetFrameVisible(TRUE, FALSE, TRUE);
    EXPECT_TRUE(overlay->GetText().IsEmpty());
    EXPECT_TRUE(overlay->GetNameLine().IsEmpty());
    EXPECT_TRUE(overlay->GetBody().IsEmpty());
    EXPECT_FALSE(overlay->IsHitAnyKey());
    // Hiding the text drops the text, the name, the body and the wait for a key, but not the
    // pictures.
    EXPECT_EQ(overlay->GetImages().size(), 1u);

    overlay->SetFrameVisible(TRUE, TRUE, FALSE);
    EXPECT_TRUE(overlay->GetImages().empty());
    EXPECT_TRUE(overlay->GetModels().empty());

    overlay->SetText("again");
    overlay->AddMacroLine("m", "<Mission>, [Enable], x, TRUE");
    // Read before Reset, because Reset empties the record without moving the cursor. Afterwards
    // the cursor is no valid index until another message arrives, so the count has to be checked
    // first.
    const int cursor = overlay->GetRecordCursor();
    overlay->Reset();
    EXPECT_EQ(overlay->GetRecordCount(), 0);
    EXPECT_EQ(overlay->GetRecordCursor(), cursor) << "the cursor stays";
    EXPECT_EQ(overlay->GetMacroCount(), 0);
    EXPECT_FALSE(overlay->IsFrameVisible());
    EXPECT_FALSE(overlay->IsTextVisible());
    EXPECT_FALSE(overlay->IsPicturesVisible());
    // From here on the values are those set at the top of the test; neither the hiding nor the
    // Reset may have touched them.
    EXPECT_FLOAT_EQ(overlay->GetFrameTop(), 0.6f);
    EXPECT_FLOAT_EQ(overlay->GetBorderHeight(), 0.03f);
    EXPECT_FLOAT_EQ(overlay->GetFrameAlpha(), 0.75f);
    EXPECT_EQ(overlay->GetFrameColor(), 0x123456u);
    EXPECT_EQ(overlay->GetTextColor(), 0x654321u);
    // 2 is the Win32 value of DT_RIGHT.
    EXPECT_EQ(overlay->GetTextAlign(), 2);
}

// ---------------------------------------------------------------------------------------
// Timed values

TEST_F(FramedMessageTest, StormAlphaRunsToItsTargetAndThenHolds)
{
    overlay->SetStormAlpha(1.0f, 2.0f);
    // From 0 to 1 in two seconds is 0.25 for each half-second frame. The fifth value shows that a
    // frame after the end does not overshoot.
    const float expected[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
    for (float want : expected) {
        overlay->FrameMove(0.5f);
        EXPECT_NEAR(overlay->GetStormAlpha(), want, 1e-6f);
    }
    // A time of 0 reaches the target in the next frame.
    overlay->SetStormAlpha(0.0f, 0.0f);
    overlay->FrameMove(0.01f);
    // Compared exactly, because a finished change has to land on its target with no rounding left
    // over.
    EXPECT_EQ(overlay->GetStormAlpha(), 0.0f);
}

TEST_F(FramedMessageTest, IlluminationWritesTheEmissiveSwitchEveryFrame)
{
    // One frame and what it must leave behind. The steps build on each other, so a negative level
    // lets the running change go on.
    struct Step {
        float level;  // < 0: no new change before this frame
        float time;
        float dt;
        float current;
        BOOL enabled;
        int value;
    };
    // The switch takes the level as a percentage: going from 1 to 0 in 0.5 s, a frame of 0.25 s
    // gives 0.5 and writes 50. The frame that reaches 0 still writes "on", and only the one after
    // it switches off.
    const Step steps[] = {
        {1.0f, 1.0f, 0.5f, 0.5f, TRUE, 50},
        {-1.0f, 0.0f, 0.5f, 1.0f, TRUE, 100},
        {-1.0f, 0.0f, 0.5f, 1.0f, TRUE, 100},   // reached a target that is not 0: stays on
        {0.0f, 0.5f, 0.25f, 0.5f, TRUE, 50},
        {-1.0f, 0.0f, 0.25f, 0.0f, TRUE, 0},    // the last step of a change still counts as on
        {-1.0f, 0.0f, 0.25f, 0.0f, FALSE, 0},   // reached 0: off, every frame
        {-1.0f, 0.0f, 0.25f, 0.0f, FALSE, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << "to " << s.current);
        if (s.level >= 0.0f)
            overlay->SetIllumination(s.level, s.time);
        // Sets the opposite of what is expected, so the check below can only pass if this very
        // frame wrote the switch.
        cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, !s.enabled);  // whatever was there is overwritten
        overlay->FrameMove(s.dt);
        EXPECT_NEAR(overlay->GetIllumination(), s.current, 1e-6f);
        EXPECT_EQ(cheat->IsEnabled(CheatId::VISIBLEMAXEMISSIVE), s.enabled);
        EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEMAXEMISSIVE), s.value);
    }
    // A huge level saturates instead of wrapping.
    overlay->SetIllumination(1e30f, 0.0f);
    overlay->FrameMove(0.1f);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEMAXEMISSIVE), 2147483647);
}

TEST_F(FramedMessageTest, FogChangesStartFromTheFogInUseAndWriteItsSwitches)
{
    // The fog in use, as a stage left it.
    cheat->SetValue(CheatId::STAGEFOGR, 20);
    cheat->SetValue(CheatId::STAGEFOGG, 40);
    cheat->SetValue(CheatId::STAGEFOGB, 60);
    cheat->SetValue(CheatId::VISIBLEFOGMIN, 10);
    cheat->SetValue(CheatId::VISIBLEFOGMAX, 30);

    // The arguments are red, green and blue as fractions, the near and far distance, and the time.
    // Colours are written as percentages, so after 0.5 of 2 seconds red is 20 + (100 - 20) / 4 =
    // 40, green is 40 - 40 / 4 = 30 and the far distance is 30 + 60 / 4 = 45.
    overlay->SetFog(1.0f, 0.0f, 0.6f, 50.0f, 90.0f, 2.0f);
    ASSERT_TRUE(overlay->IsFogChanging());
    overlay->FrameMove(0.5f);  // a quarter of the way
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGR), 40);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGG), 30);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGB), 60);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEFOGMIN), 20);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEFOGMAX), 45);
    // Brings the elapsed time to exactly 2 seconds, which already counts as finished.
    overlay->FrameMove(1.5f);
    EXPECT_FALSE(overlay->IsFogChanging());
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGR), 100);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGG), 0);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEFOGMAX), 90);

    // Once done, the overlay leaves the switches alone.
    cheat->SetValue(CheatId::VISIBLEFOGMAX, 33);
    overlay->FrameMove(0.5f);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEFOGMAX), 33);

    // A time of 0 completes in the next frame, from whatever the switches then hold.
    overlay->SetFog(0.5f, 0.25f, 0.0f, 5.0f, 15.0f, 0.0f);
    overlay->FrameMove(1.0f / 60.0f);
    EXPECT_FALSE(overlay->IsFogChanging());
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGR), 50);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGG), 25);
    EXPECT_EQ(cheat->GetValue(CheatId::STAGEFOGB), 0);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEFOGMIN), 5);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEFOGMAX), 15);
}

// ---------------------------------------------------------------------------------------
// Element operations

TEST_F(FramedMessageTest, PictureOperationsAddressTheFirstPictureOfAName)
{
    overlay->SetImage("a", "a.bmp", 0.1f, 0.2f, 0.3f, 0.4f, 10.0f, 1.0f, TRUE);
    // A new picture starts on its target values, so there is no visible move at first. The element
    // is fetched again after each operation instead of relying on a reference taken before the
    // change.
    const TMangaImage& made = overlay->GetImages()[0];
    EXPECT_FLOAT_EQ(made.m_fStartX, 0.1f);
    EXPECT_FLOAT_EQ(made.m_fTargetAngle, 10.0f);
    EXPECT_TRUE(made.m_bStretch);
    EXPECT_FALSE(made.m_bReverse);

    // An existing picture: an empty texture keeps its texture and only retargets it; the
    // stretch flag stays.
    overlay->SetImage("a", "", 0.5f, 0.6f, 0.7f, 0.8f, 20.0f, 2.0f, FALSE);
    const TMangaImage& moved = overlay->GetImages()[0];
    EXPECT_EQ(Str(moved.m_strTexture), "a.bmp");
    EXPECT_FLOAT_EQ(moved.m_fStartX, 0.1f);
    EXPECT_FLOAT_EQ(moved.m_fTargetX, 0.5f);
    EXPECT_FLOAT_EQ(moved.m_fStartAngle, 10.0f);
    EXPECT_FLOAT_EQ(moved.m_fTime, 2.0f);
    EXPECT_TRUE(moved.m_bStretch);

    // Half-way, a turn restarts the move from the start values: only the angle moves on.
    overlay->FrameMove(1.0f);
    overlay->RotateImage("a", 90.0f, 4.0f);
    const TMangaImage& turned = overlay->GetImages()[0];
    EXPECT_FLOAT_EQ(turned.m_fElapsed, 0.0f);
    EXPECT_FLOAT_EQ(turned.m_fStartX, 0.1f);
    // The turn begins at the earlier target of 20 degrees, not at the 15 reached half-way, and its
    // elapsed time goes back to 0.
    EXPECT_FLOAT_EQ(turned.m_fStartAngle, 20.0f);
    EXPECT_FLOAT_EQ(turned.m_fTargetAngle, 90.0f);

    // A morph keeps the angle.
    overlay->MorphImage("a", 0.9f, 0.9f, 0.9f, 0.9f, 1.0f);
    // The morph takes the position the picture was heading for, 0.5, as its new start, while the
    // angle pair 20 to 90 stays as the turn left it.
    EXPECT_FLOAT_EQ(overlay->GetImages()[0].m_fStartX, 0.5f);
    EXPECT_FLOAT_EQ(overlay->GetImages()[0].m_fStartAngle, 20.0f);
    EXPECT_FLOAT_EQ(overlay->GetImages()[0].m_fTargetAngle, 90.0f);

    // Elapsed time never passes the time.
    overlay->FrameMove(5.0f);
    EXPECT_FLOAT_EQ(overlay->GetImages()[0].m_fElapsed, 1.0f);

    // Two pictures of one name: the first is the one addressed.
    overlay->SetImage("b", "b.bmp", 0.0f, 0.0f, 0.1f, 1.0f, 0.0f, 0.0f, FALSE);
    TMangaImage twin = overlay->GetImages()[0];
    twin.m_strTexture = "twin.bmp";
    overlay->SetImage("c", "c.bmp", 0.0f, 0.0f, 0.1f, 1.0f, 0.0f, 0.0f, FALSE);
    overlay->SetImageReverse("a", TRUE);
    EXPECT_TRUE(overlay->GetImages()[0].m_bReverse);
    overlay->RemoveImage("a");
    ASSERT_EQ(overlay->GetImages().size(), 2u);
    // A name that is not in the list is ignored, so b and c both remain.
    overlay->RemoveImage("nobody");
    EXPECT_EQ(overlay->GetImages().size(), 2u);
}

TEST_F(FramedMessageTest, ZOrderWordsMoveAPictureAndAnUnknownWordLeavesIt)
{
    // Joins the names in list order. The end of the list is the top: "Up" swaps a picture with the
    // one after it, and "Top" moves it to the end.
    const auto order = [this] {
        std::string out;
        for (const TMangaImage& image : overlay->GetImages())
            out += Str(image.m_strName);
        return out;
    };
    for (const char* name : {"a", "b", "c", "d"})
        overlay->SetImage(name, "x.bmp", 0.5f, 0.5f, 0.1f, 1.0f, 0.0f, 0.0f, FALSE);
    struct Row {
        const char* name;
        const char* word;
        const char* after;
    };
    // Each row goes on from the order the row before it left, starting at "abcd". So "c Down"
    // turns "bacd" into "bcad", "a Top" gives "bcda", and "d Bottom" puts d in front as "dbca".
    const Row rows[] = {
        {"a", "Up", "bacd"},     {"d", "Up", "bacd"},      // the last stays last
        {"b", "Down", "bacd"},   // the first stays first
        {"c", "Down", "bcad"},   {"a", "Top", "bcda"},     {"d", "Bottom", "dbca"},
        {"b", "Sideways", "dbca"},  // unknown word: stays where it was
        {"b", "top", "dbca"},       // words are compared exactly
        {"zz", "Top", "dbca"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.name << " " << row.word);
        overlay->SetImageZOrder(row.name, row.word);
        EXPECT_EQ(order(), row.after);
    }
}

TEST_F(FramedMessageTest, ModelsSpinWithinAHalfTurnAndTheFirstOfANameIsRemoved)
{
    overlay->SetModel("gem", "gem.bmp", "rink", 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 100.0f, 1.0f);
    // The spin is not bound to the time of the move: 100 degrees a second for 2 seconds is 200,
    // which wraps to 200 - 360 = -160, while the elapsed time stops at the model's 1 second.
    overlay->FrameMove(2.0f);  // 200 degrees
    const TMangaModel& gem = overlay->GetModels()[0];
    EXPECT_FLOAT_EQ(gem.m_fSpinAngle, -160.0f);
    EXPECT_FLOAT_EQ(gem.m_fElapsed, 1.0f);

    // Again: an empty texture and piece keep theirs; the spin angle is kept.
    overlay->SetModel("gem", "", "", 1.0f, 2.0f, 3.0f, 2.0f, 0.5f, -10.0f, 3.0f);
    const TMangaModel& again = overlay->GetModels()[0];
    EXPECT_EQ(Str(again.m_strTexture), "gem.bmp");
    EXPECT_EQ(Str(again.m_strParts), "rink");
    // The earlier target becomes the start of the new move, so the model goes on from z = 1 to 3.
    EXPECT_FLOAT_EQ(again.m_fStartZ, 1.0f);
    EXPECT_FLOAT_EQ(again.m_fTargetZ, 3.0f);
    EXPECT_FLOAT_EQ(again.m_fElapsed, 0.0f);
    EXPECT_FLOAT_EQ(again.m_fSpinAngle, -160.0f);
    EXPECT_FLOAT_EQ(again.m_fSpinSpeed, -10.0f);

    overlay->SetModel("other", "o.bmp", "rink", 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    overlay->RemoveModel("gem");
    ASSERT_EQ(overlay->GetModels().size(), 1u);
    EXPECT_EQ(Str(overlay->GetModels()[0].m_strName), "other");
}

TEST_F(FramedMessageTest, AFiftyFirstStormIsIgnoredAndRemovingThemZeroesTheStormAlpha)
{
    TStorm storm;
    storm.m_strTexture = "rain.bmp";
    // One more than the limit of 50. The extra storm is dropped without an error.
    for (int i = 0; i < 51; ++i)
        overlay->AddStorm(storm);
    EXPECT_EQ(overlay->GetStorms().size(), 50u);
    // Raises the alpha to 1 first, so that the 0 at the end can only come from removing the
    // storms.
    overlay->SetStormAlpha(1.0f, 0.0f);
    overlay->FrameMove(0.1f);
    ASSERT_FLOAT_EQ(overlay->GetStormAlpha(), 1.0f);
    overlay->RemoveAllStorms();
    EXPECT_TRUE(overlay->GetStorms().empty());
    EXPECT_EQ(overlay->GetStormAlpha(), 0.0f);
}

TEST_F(FramedMessageTest, APrivateFontThatCannotBeFoundKeepsNothing)
{
    overlay->CreatePrivateFont("no_such_font.ttf", "Nobody", 128);
    // A failed creation must leave neither a file nor a face behind, because a face without its
    // file would have nothing to draw with.
    EXPECT_TRUE(overlay->GetPrivateFontFile().IsEmpty());
    EXPECT_TRUE(overlay->GetPrivateFontFace().IsEmpty());
    TPrivateFontMessage text;
    text.m_strText = "still drawn";
    // Texts are held apart from the font, so one can be added while there is none.
    // RemovePrivateFont clears the texts all the same.
    overlay->AddPrivateFontText(text);
    EXPECT_EQ(overlay->GetPrivateFontTexts().size(), 1u);
    overlay->RemovePrivateFont();
    EXPECT_TRUE(overlay->GetPrivateFontTexts().empty());
}

// ---------------------------------------------------------------------------------------
// The saved record

std::vector<BYTE> Store()
{
    CMemFile file;
    {
        // The inner scope ends the archive before the bytes are taken. An archive buffers its
        // output, so reading the file before Close could miss the end.
        CArchive ar(&file, CArchive::store);
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and would
        // not compile in a function that returns one.
        EXPECT_TRUE(CFramedMessage::GetInstance()->Serialize(ar));
        ar.Close();
    }
    return file.Data();
}

BOOL Load(const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    // Declared after the file, so it is destroyed first and never outlives what it reads from. The
    // result of Serialize goes back to the caller, because some tests expect a load to fail.
    CArchive ar(&file, CArchive::load);
    return CFramedMessage::GetInstance()->Serialize(ar);
}

// Mid-message, with every kind of element, two macros, a record and a choice.
void BuildBusyOverlay()
{
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    overlay->SetFrameVisible(TRUE, TRUE, TRUE);
    overlay->SetFrameArea(0.05f, 0.7f, 0.95f, 0.95f, 0.02f, 0.03f);
    overlay->SetFrameTexture("frame.bmp");
    overlay->SetFrameColor(0.6f, 0x204080);
    overlay->SetTextColor(0x00FFFF);
    overlay->SetTextScale(0.06f, 0.25f, 0.5f);
    overlay->SetTextAlign("DT_CENTER");
    overlay->SetText("#Bob#first");
    overlay->SetText("#Bob#second\\nline");
    overlay->SetHitAnyKey(TRUE);
    overlay->SetImage("left", "left.bmp", 0.2f, 0.4f, 0.5f, 1.0f, 0.0f, 2.0f, FALSE);
    overlay->SetImage("right", "right.bmp", 0.8f, 0.4f, 0.5f, 0.5f, 15.0f, 1.0f, TRUE);
    overlay->SetImageReverse("right", TRUE);
    overlay->SetModel("gem", "gem.bmp", "rink", 0.0f, 0.5f, 1.0f, 0.5f, 1.0f, 45.0f, 1.5f);
    TStorm storm;
    storm.m_strTexture = "rain.bmp";
    storm.m_fRangeH = 90.0f;
    storm.m_fAlphaPeriod = 2.0f;
    storm.m_fZoomStart = 1.0f;
    overlay->AddStorm(storm);
    // The slow changes are chosen so that the half-second frame at the end leaves them unfinished:
    // the storm alpha stands at 0.5 / 4 = 0.125 and the fog has 2.5 seconds to go.
    overlay->SetStormAlpha(1.0f, 4.0f);
    overlay->SetFog(0.5f, 0.5f, 0.5f, 10.0f, 40.0f, 3.0f);
    overlay->SetIllumination(0.8f, 2.0f);
    TImageFontMessage imageText;
    imageText.m_strText = "SCORE";
    imageText.m_fX = 0.1f;
    imageText.m_fWidth = 0.3f;
    imageText.m_fAlpha = 1.0f;
    imageText.m_dwColor = 0x0000FF;
    overlay->AddImageFontText(imageText);
    TPrivateFontMessage fontText;
    fontText.m_strText = "Chapter";
    fontText.m_strAlign = "Center";
    fontText.m_bBold = TRUE;
    overlay->AddPrivateFontText(fontText);
    // Two lines under one name form a single macro of size 2; "bye" is a macro of its own.
    overlay->AddMacroLine("greet", "<Frame>, [Text], hello");
    overlay->AddMacroLine("greet", "<Frame>, [HitAnyKey]");
    overlay->AddMacroLine("bye", "<Frame>, [Text], bye");
    overlay->CreateRadioButtons("Which?/Yes/No");
    overlay->FrameMove(0.5f);  // everything part-way
}

TEST_F(FramedMessageTest, ASavedOverlayComesBackWholeAndSavesTheSameBytesAgain)
{
    BuildBusyOverlay();
    ASSERT_TRUE(overlay->HasRadioButtons());
    const std::vector<BYTE> first = Store();
    EXPECT_TRUE(overlay->HasRadioButtons()) << "saving leaves the live menu alone";

    FreshOverlay();
    // Something for the load to replace. Were the loaded entries added to it, the record would
    // hold 3 and not 2.
    overlay->SetText("something else");
    ASSERT_TRUE(Load(first));
    EXPECT_FALSE(overlay->HasRadioButtons()) << "the menu is not part of the record";
    EXPECT_EQ(Str(overlay->GetNameLine()), "Bob");
    EXPECT_EQ(Str(overlay->GetBody()), "second\nline");
    EXPECT_EQ(overlay->GetRecordCount(), 2);
    EXPECT_EQ(overlay->GetImages().size(), 2u);
    EXPECT_TRUE(overlay->GetImages()[1].m_bReverse);
    EXPECT_FLOAT_EQ(overlay->GetImages()[0].m_fElapsed, 0.5f);
    EXPECT_EQ(overlay->GetModels().size(), 1u);
    EXPECT_EQ(overlay->GetStorms().size(), 1u);
    EXPECT_EQ(overlay->GetImageFontTexts().size(), 1u);
    EXPECT_EQ(overlay->GetPrivateFontTexts().size(), 1u);
    ASSERT_NE(overlay->FindMacro("greet"), nullptr);
    EXPECT_EQ(overlay->FindMacro("greet")->GetSize(), 2);
    EXPECT_TRUE(overlay->IsFogChanging());
    EXPECT_NEAR(overlay->GetStormAlpha(), 0.125f, 1e-6f);

    // Comparing the bytes also covers the saved fields that are not checked one by one above.
    const std::vector<BYTE> second = Store();
    EXPECT_EQ(first, second);

    // The move in progress goes on after loading.
    overlay->FrameMove(0.5f);
    // Another 0.5 of 4 seconds adds 0.125. This only works if the start, target and elapsed time
    // were saved along with the current value.
    EXPECT_NEAR(overlay->GetStormAlpha(), 0.25f, 1e-6f);
}

TEST_F(FramedMessageTest, ARecordThatRunsShortLeavesTheOverlayAsItWas)
{
    BuildBusyOverlay();
    const std::vector<BYTE> saved = Store();
    // The menu is not saved, so closing it does not alter the bytes that the failed loads are
    // compared with.
    overlay->DeleteRadioButtons();
    const std::vector<BYTE> before = Store();

    // Cut at every length that ends inside the record; none may change anything.
    for (size_t cut : {size_t(0), size_t(3), size_t(20), saved.size() / 3, saved.size() / 2, saved.size() - 40,
                       saved.size() - 1}) {
        SCOPED_TRACE(cut);
        const std::vector<BYTE> shortRecord(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(Load(shortRecord));
        EXPECT_EQ(Store(), before);
    }
}

TEST_F(FramedMessageTest, APrivateFontNamedByALoadedGameIsAddedAgainOnlyWhileItsFileIsThere)
{
    const std::string system = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    ASSERT_TRUE(std::filesystem::exists(system)) << "no DejaVu Sans to copy (scripts/deps installs it)";
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("scenario");
    general->SetMapFolder("stage1");
    general->SetModFolder("");
    const std::string font = ProgramFolderEnvironment::Folder() + "/__common/overlay_font.ttf";
    std::filesystem::create_directories(ProgramFolderEnvironment::Folder() + "/__common");
    // Overwrites, because a copy left by an interrupted run would otherwise make copy_file throw.
    std::filesystem::copy_file(system, font, std::filesystem::copy_options::overwrite_existing);

    overlay->CreatePrivateFont("overlay_font.ttf", "DejaVu Sans", 0);
    const std::string path = Str(overlay->GetPrivateFontFile());
    // An empty path would make the comparison after loading pass without any font, so the test
    // stops here in that case.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(Str(overlay->GetPrivateFontFace()), "DejaVu Sans");
    const std::vector<BYTE> saved = Store();
    // Takes the font away before loading, so that it can only come back through the saved record.
    overlay->RemovePrivateFont();
    EXPECT_TRUE(overlay->GetPrivateFontFile().IsEmpty());

    ASSERT_TRUE(Load(saved));
    EXPECT_EQ(Str(overlay->GetPrivateFontFile()), path) << "added again: the file is still in a data root";
    EXPECT_EQ(Str(overlay->GetPrivateFontFace()), "DejaVu Sans");
    overlay->RemovePrivateFont();

    // The same bytes are loaded with the file gone. The load still succeeds; a missing font only
    // leaves the file and the face empty.
    std::filesystem::remove(font);
    ASSERT_TRUE(Load(saved));
    EXPECT_TRUE(overlay->GetPrivateFontFile().IsEmpty()) << "a stale face is not drawn with";
    EXPECT_TRUE(overlay->GetPrivateFontFace().IsEmpty());
}

// ---------------------------------------------------------------------------------------
// Keys: the record view and the radio-button choice

HWND FakeWindow()
{
    // Just a non-null handle value for Create; no window exists behind it. It goes through
    // uintptr_t because that integer type is as wide as a pointer.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
}

// Adds a scripted keyboard to the overlay fixture. Key changes are queued on the device and reach
// CInput at the next Poll, so a simulated frame is a Press, Release or Idle followed by the
// overlay's own frame call.
class FramedMessageKeysTest : public FramedMessageTest {
protected:
    void SetUp() override
    {
        FramedMessageTest::SetUp();
        m_backend = std::make_shared<CScriptedInputBackend>();
        m_keyboard = m_backend->AddKeyboard();
        // Installed with its keyboard before Create, so that CInput opens the scripted device and
        // not a real one.
        SetInputBackendForTests(m_backend);
        // 0 means success. A fatal failure in SetUp makes gtest skip the test body, so no test
        // runs without its keyboard.
        ASSERT_EQ(CInput::GetInstance()->Create(FakeWindow()), 0);
        CInput::GetInstance()->Flush();
    }

    void TearDown() override
    {
        CInput::GetInstance()->Flush();
        // Takes down in reverse order: the devices made from the scripted backend go before the
        // backend itself is replaced.
        CInputDevices::GetInstance()->RemoveAllDevices();
        SetInputBackendForTests(nullptr);
        FramedMessageTest::TearDown();
    }

    // One frame with the key pressed this frame (and released again unless held).
    void Press(int dik, bool hold = false)
    {
        m_keyboard->SetKey(dik, true);
        // Press and release are both queued before the single Poll. The frame still sees the
        // press, and the key is up again afterwards, so the next Press counts as a new one.
        if (!hold)
            m_keyboard->SetKey(dik, false);
        CInput::GetInstance()->Poll();
    }
    void Release(int dik)
    {
        m_keyboard->SetKey(dik, false);
        CInput::GetInstance()->Poll();
    }
    // A frame without key changes, after which a key pressed in the frame before no longer counts
    // as newly pressed.
    void Idle() { CInput::GetInstance()->Poll(); }

    std::shared_ptr<CScriptedInputBackend> m_backend;
    std::shared_ptr<CInputDeviceCore> m_keyboard;
};

TEST_F(FramedMessageKeysTest, TheRecordViewScrollsAndClosesWithItsKeys)
{
    // Back on an empty record moves the cursor to 0; fore stays at 0.
    overlay->SetText("#N");
    // The unpaired "#" leaves an empty body, so nothing is recorded and selecting the newest entry
    // gives 0 - 1 = -1.
    ASSERT_EQ(overlay->GetRecordCursor(), -1);
    Press(DIK_DOWN);
    overlay->FrameMoveMessageRecord(0.0f);
    EXPECT_EQ(overlay->GetRecordCursor(), 0);
    Press(DIK_UP);
    overlay->FrameMoveMessageRecord(0.0f);
    EXPECT_EQ(overlay->GetRecordCursor(), 0);

    // Thirty entries under a box at 0.75: thirteen lines.
    cheat->SetValue(CheatId::MESSAGERECORDCOUNT, 40);
    overlay->SetFrameArea(0.0f, 0.75f, 1.0f, 1.0f, 0.0f, 0.0f);
    for (int i = 0; i < 30; ++i)
        overlay->SetText("entry");
    // 20 x 0.75 is 15, less 2 is 13 lines. The window then covers entries 17 to 29.
    ASSERT_EQ(overlay->GetRecordVisibleLines(), 13);
    EXPECT_EQ(overlay->GetRecordCursor(), 29);
    EXPECT_EQ(overlay->GetRecordFirstLine(), 17);

    struct Step {
        int dik;
        int times;
        int cursor;
        int first;
    };
    // The steps run on from each other. Twelve ups take the cursor from 29 to 17, still the top
    // line, and the next one pulls the window to 16. Twenty more stop at 0. Thirteen downs then
    // pass the last line of the window 0 to 12, so its first line becomes 13 - 13 + 1 = 1.
    const Step steps[] = {
        {DIK_DOWN, 1, 29, 17},   // past the end: stays
        {DIK_UP, 12, 17, 17},    // up to the first line: the window stays
        {DIK_UP, 1, 16, 16},     // above it: the window follows
        {DIK_UP, 20, 0, 0},
        {DIK_DOWN, 13, 13, 1},   // below the last line: the window follows
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.dik << " x" << s.times);
        for (int i = 0; i < s.times; ++i) {
            Press(s.dik);
            overlay->FrameMoveMessageRecord(0.0f);
        }
        EXPECT_EQ(overlay->GetRecordCursor(), s.cursor);
        EXPECT_EQ(overlay->GetRecordFirstLine(), s.first);
    }

    // Cancel, apply, draw and view each close the view and forget a held cancel.
    for (int dik : {DIK_ESCAPE, DIK_RETURN, DIK_LSHIFT, DIK_Z}) {
        SCOPED_TRACE(dik);
        cheat->SetEnabled(CheatId::MESSAGERECORD, TRUE);
        Press(dik, true);
        // Cancel is marked as held whichever key closes the view. Closing has to clear it, or code
        // that asks for cancel afterwards would take the same press as its own.
        SetActionDown(ActionSlot::CANCEL, 1);
        overlay->FrameMoveMessageRecord(0.0f);
        EXPECT_FALSE(cheat->IsEnabled(CheatId::MESSAGERECORD));
        EXPECT_EQ(IsActionDown(ActionSlot::CANCEL), 0);
        // Lets the key go, so that the next round starts with none held.
        Release(dik);
    }
    // Nothing pressed: the view stays open.
    cheat->SetEnabled(CheatId::MESSAGERECORD, TRUE);
    Idle();
    overlay->FrameMoveMessageRecord(0.0f);
    EXPECT_TRUE(cheat->IsEnabled(CheatId::MESSAGERECORD));
}

TEST_F(FramedMessageKeysTest, TheRadioChoiceEndsWithTheMenusRadioModeAndRestoresTheCamera)
{
    // The key that opened the choice is still held: nothing is chosen until it is let go.
    m_keyboard->SetKey(DIK_RETURN, true);
    // The poll makes the held key known to CInput before the menu is created.
    Idle();
    overlay->CreateRadioButtons("Go where?/North/South");
    ASSERT_TRUE(overlay->HasRadioButtons());
    EXPECT_TRUE(overlay->GetChoiceText().IsEmpty());
    overlay->FrameMove(0.1f);
    EXPECT_FALSE(overlay->IsChoiceMade());
    Release(DIK_RETURN);
    // The frame that finds the key released only ends the wait. A choice needs a new press after
    // it.
    overlay->FrameMove(0.1f);  // stops waiting
    EXPECT_FALSE(overlay->IsChoiceMade());
    // A second create while a menu is open does nothing.
    CMenuBaseMenu* menu = overlay->GetRadioMenu();
    // The second text is dropped and the first menu stays, so a caller has to delete the buttons
    // before asking another question.
    overlay->CreateRadioButtons("Other/A/B");
    EXPECT_EQ(overlay->GetRadioMenu(), menu);

    // The part before the first "/" is the caption and the rest are the options. The choice starts
    // on North, so one step down selects South without ending the choice.
    Press(DIK_DOWN);
    overlay->FrameMove(0.1f);
    EXPECT_FALSE(overlay->IsChoiceMade());
    Press(DIK_RETURN);
    overlay->FrameMove(0.1f);
    EXPECT_TRUE(overlay->IsChoiceMade());
    // The answer is the text of the option, not its index, and it stays readable until the buttons
    // are deleted.
    EXPECT_EQ(Str(overlay->GetChoiceText()), "South");

    // Drawing the menu leaves the camera where it was.
    CCamera* camera = CCamera::GetInstance();
    // Six different numbers, so that a swapped or partly restored component would show.
    camera->SetEye(CDoubleVector(1.0, 2.0, 3.0));
    camera->SetLookAt(CDoubleVector(4.0, 5.0, 6.0));
    overlay->Render();
    EXPECT_TRUE(camera->GetEye() == CDoubleVector(1.0, 2.0, 3.0));
    EXPECT_TRUE(camera->GetLookAt() == CDoubleVector(4.0, 5.0, 6.0));

    overlay->DeleteRadioButtons();
    EXPECT_FALSE(overlay->HasRadioButtons());
    EXPECT_TRUE(overlay->GetChoiceText().IsEmpty());
    EXPECT_FALSE(overlay->IsChoiceMade());

    // A text without "/" confirmed by apply answers an empty text; the choice still ends.
    overlay->CreateRadioButtons("Just a caption");
    // This frame and the next FrameMove get past the wait for released keys; the Return that
    // follows is then a new press.
    Idle();
    overlay->FrameMove(0.1f);
    Press(DIK_RETURN);
    overlay->FrameMove(0.1f);
    // An empty answer is possible, so the end of a choice has to be read from IsChoiceMade and not
    // from the text.
    EXPECT_TRUE(overlay->IsChoiceMade());
    EXPECT_TRUE(overlay->GetChoiceText().IsEmpty());
    overlay->DeleteRadioButtons();
}

}  // namespace
