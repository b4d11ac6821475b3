// The map editor's camera path: keys added at the caret, the current key stepped with
// wrap-around and nudged field by field, the 100-key limit with its message line, the path
// edited as text in the text dialog (answered by the scripted dialog host), and the path with
// its current-key box drawn on the recording device.

#include "editor/CMapEditor.h"

#include "editor/CTextEditDlg.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/dialog/CDialogItem.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/dialog/DialogTypes.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CSmoothPath.h"
#include "render/CTextureManager.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Drives the one shared map editor through its public calls and compares its camera path, printed
// as short strings, with the keys wanted. Because the editor is a singleton, the fixtures put its
// path, caret and current key back before and after a test. Tests of the text dialog queue their
// answer on a scripted host first, since the dialog is opened and closed inside EditPathText. The
// drawing tests swap in a recording device and one box piece, then read back the trace and the
// world matrices.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

CMapEditor* Editor()
{
    return CMapEditor::GetInstance();
}

// Looks the path up through the singleton at each call, so a helper or test that uses it after
// ResetPath sees the present state and holds no pointer of its own.
CSmoothPath& Path()
{
    return *CMapEditor::GetInstance()->cameraPath;
}

// Every key as "x,y,z t:x,y,z l:length", numbers with "%g".
Strings Keys()
{
    // Whole keys compare as strings, so a failure prints position, tangent and length together.
    // "%g" drops trailing zeros and keeps six significant digits: 4.5 prints as "4.5" and 12 as
    // "12".
    Strings out;
    for (int i = 0; i < Path().GetKeyCount(); ++i) {
        const TSmoothPathKey* k = Path().GetKey(i);
        char text[200];
        std::snprintf(text, sizeof text, "%g,%g,%g t:%g,%g,%g l:%g", k->m_vecPosition.x, k->m_vecPosition.y,
                      k->m_vecPosition.z, k->m_vecTangent.x, k->m_vecTangent.y, k->m_vecTangent.z, k->m_fLength);
        out.push_back(text);
    }
    return out;
}

// The caret has to be set first, because AddPathKey takes no position and puts the key where the
// caret stands. The caret stays there afterwards.
void AddKeyAt(double x, double y, double z)
{
    Editor()->caretPosition = CDoubleVector(x, y, z);
    Editor()->AddPathKey();
}

// Puts back the fields the tests touch. The current key becomes 0 although the path is then empty,
// so 0 alone does not mean that a key exists.
void ResetPath()
{
    CMapEditor* editor = Editor();
    editor->cameraPath->Reset();
    editor->currentKey = 0;
    editor->caretPosition = CDoubleVector();
    editor->pathMode = 0;
}

// The text edit dialog's multi-line edit as the author sees it.
std::string ShownText(CDialog& shown)
{
    return std::string(shown.FindItem(CTextEditDlg::IDC_TEXT)->text.GetString());
}

// Resets on both sides of a test: before it, so that keys left by other code do not count, and
// after it, so that this path does not leak into later tests of the same process.
class CameraPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPath();
        ResetGameSingletons();
    }
    void TearDown() override
    {
        ResetPath();
        ResetGameSingletons();
    }
};

TEST_F(CameraPathTest, KeysAreAlwaysAppendedAtTheCaretAndBecomeCurrentWithTheirLengthMeasured)
{
    AddKeyAt(1.5, 0, -2);
    EXPECT_EQ(Keys(), (Strings{"1.5,0,-2 t:0,0,0 l:0"}));
    EXPECT_EQ(Editor()->currentKey, 0);

    AddKeyAt(4.5, 0, 2);
    AddKeyAt(4.5, 12, 2);
    // Lengths are distances from the key before: (1.5,0,-2) to (4.5,0,2) is 3 across and 4 deep,
    // so 5, and the next step is 12 straight up. The first key has nothing before it and gets 0.
    EXPECT_EQ(Keys(), (Strings{"1.5,0,-2 t:0,0,0 l:0", "4.5,0,2 t:0,0,0 l:5", "4.5,12,2 t:0,0,0 l:12"}));
    EXPECT_EQ(Editor()->currentKey, 2);

    // From key 0 of the three the new key still goes to the end and is current.
    Editor()->currentKey = 0;
    AddKeyAt(4.5, 12, 5);
    EXPECT_EQ(Path().GetKeyCount(), 4);
    // Length 3 is measured from the last key, (4.5,12,2), and not from the selected key 0, which
    // is more than 14 away.
    EXPECT_EQ(Keys().back(), "4.5,12,5 t:0,0,0 l:3");
    EXPECT_EQ(Editor()->currentKey, 3);

    // After a selection on an empty path (current key -1) the first key is key 0.
    ResetPath();
    // Stepping back on an empty path leaves -1, so the add that follows must set the current key
    // afresh from the new count rather than move on from the old one.
    Editor()->SelectPreviousPathKey();
    ASSERT_EQ(Editor()->currentKey, -1);
    AddKeyAt(7, 8, 9);
    EXPECT_EQ(Keys(), (Strings{"7,8,9 t:0,0,0 l:0"}));
    EXPECT_EQ(Editor()->currentKey, 0);
}

TEST_F(CameraPathTest, StepsThroughTheKeysWrapAroundAtBothEnds)
{
    // One step: how many keys the path has, which one is current, the direction, and the current
    // key wanted afterwards.
    struct Row {
        int keys;
        int from;
        bool next;
        int wanted;
    };
    // With three keys, back from 0 lands on 2 and forward from 2 lands on 0; a single key steps
    // onto itself. On an empty path the two directions differ: back gives -1, forward gives 0.
    const Row rows[] = {
        {3, 0, false, 2}, {3, 2, true, 0},  {3, 1, true, 2},   {3, 1, false, 0},
        {1, 0, true, 0},  {1, 0, false, 0}, {0, 0, false, -1}, {0, 0, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.keys) + " keys from " + std::to_string(row.from) +
                     (row.next ? " next" : " previous"));
        ResetPath();
        for (int i = 0; i < row.keys; ++i)
            AddKeyAt(i, 0, 0);
        // Set after the keys are added, since each add makes the new key current.
        Editor()->currentKey = row.from;
        if (row.next)
            Editor()->SelectNextPathKey();
        else
            Editor()->SelectPreviousPathKey();
        EXPECT_EQ(Editor()->currentKey, row.wanted);
    }
}

TEST_F(CameraPathTest, ANudgeMovesOneFieldOfTheCurrentKeyOnlyAndLeavesTheLengths)
{
    // The field to nudge, by how much, and how key 1 must print afterwards. The keys around it are
    // compared as well, so a nudge that spills over fails.
    struct Row {
        int field;
        float delta;
        const char* key1;
    };
    // PATH_X to PATH_Z move the position, PATH_HX to PATH_HZ the tangent. The last row passes a
    // field one past PATH_HZ, which must change nothing. Key 1 starts at (3,4,0), 5 from the
    // origin, and keeps that 5 throughout.
    const Row rows[] = {
        {CMapEditor::PATH_X, 0.5f, "3.5,4,0 t:0,0,0 l:5"},   {CMapEditor::PATH_Y, -0.5f, "3,3.5,0 t:0,0,0 l:5"},
        {CMapEditor::PATH_Z, 0.5f, "3,4,0.5 t:0,0,0 l:5"},   {CMapEditor::PATH_HX, -0.5f, "3,4,0 t:-0.5,0,0 l:5"},
        {CMapEditor::PATH_HY, 0.5f, "3,4,0 t:0,0.5,0 l:5"},  {CMapEditor::PATH_HZ, -0.5f, "3,4,0 t:0,0,-0.5 l:5"},
        {CMapEditor::PATH_HZ + 1, 0.5f, "3,4,0 t:0,0,0 l:5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        ResetPath();
        AddKeyAt(0, 0, 0);
        AddKeyAt(3, 4, 0);
        AddKeyAt(3, 4, 2);
        Editor()->currentKey = 1;
        Editor()->MovePathKey(row.field, row.delta);
        EXPECT_EQ(Keys(), (Strings{"0,0,0 t:0,0,0 l:0", row.key1, "3,4,2 t:0,0,0 l:2"}));
    }

    // Held for ten frames (one nudge a frame) the key rises by 5; its length stays the one
    // measured when it was added.
    ResetPath();
    AddKeyAt(0, 0, 0);
    AddKeyAt(3, 4, 0);
    for (int frame = 0; frame < 10; ++frame)
        Editor()->MovePathKey(CMapEditor::PATH_Y, 0.5f);
    // Ten nudges of 0.5 take y from 4 to 9. The true distance from key 0 is then about 9.49, yet
    // the stored length is still 5.
    EXPECT_EQ(Keys(), (Strings{"0,0,0 t:0,0,0 l:0", "3,9,0 t:0,0,0 l:5"}));

    // Without a current key nothing moves.
    for (int current : {-1, 2}) {
        SCOPED_TRACE(current);
        // With two keys, -1 lies before the first and 2 just past the last, so both ends of the
        // range check are tried.
        Editor()->currentKey = current;
        Editor()->MovePathKey(CMapEditor::PATH_X, 0.5f);
        EXPECT_EQ(Keys(), (Strings{"0,0,0 t:0,0,0 l:0", "3,9,0 t:0,0,0 l:5"}));
    }
}

TEST_F(CameraPathTest, AFullPathRefusesTheNextKeyWithAMessageLineAndKeepsItsKeys)
{
    // Stands before the first add, so that the count of 0 after the hundredth key covers the whole
    // filling of the path.
    AddedMessageLines added;
    for (int i = 0; i < CSmoothPath::kMaxKeys; ++i)
        AddKeyAt(i, 0, 0);
    ASSERT_EQ(Path().GetKeyCount(), 100);
    EXPECT_EQ(Editor()->currentKey, 99);
    EXPECT_EQ(added.Count(), 0);

    // The 101st and 102nd keys (the 102nd used to wipe the path down to itself).
    AddKeyAt(500, 0, 0);
    AddKeyAt(501, 0, 0);
    const Strings keys = Keys();
    ASSERT_EQ(keys.size(), 100u);
    EXPECT_EQ(keys.front(), "0,0,0 t:0,0,0 l:0");
    // Neighbouring keys are 1 apart, hence the length 1. Key 99 still being last shows that
    // neither 500 nor 501 replaced anything.
    EXPECT_EQ(keys.back(), "99,0,0 t:0,0,0 l:1");
    EXPECT_EQ(Editor()->currentKey, 99);
    EXPECT_EQ(added.Lines(), (Strings{"Camera path : 100 keys at most, no key added",
                                      "Camera path : 100 keys at most, no key added"}));
    const CStringArray& shown = CGeneral::GetInstance()->GetMessages();
    // Both refusals were added as lines, but the list on show holds the text once: a repeated line
    // does not pile up.
    ASSERT_EQ(shown.GetSize(), 1);
    EXPECT_EQ(std::string(shown[0].GetString()), "Camera path : 100 keys at most, no key added");
}

// --- The path as text.

const char* const kHeader = "// <Camera>, [?], posX, posY, posZ, vX, vY, vZ, fSpeed";

TEST_F(CameraPathTest, TheTextShowsOneCameraLinePerKeyAndOffersThePathKeywords)
{
    AddKeyAt(1.5, 0, -2);
    // Goes in through AddKey and not the caret, because this key needs a tangent and a length of
    // its own. The values try negative numbers, four digits before the point and a fourth decimal.
    TSmoothPathKey odd(D3DXVECTOR3(-1.5f, 1234.5f, 0.25f), D3DXVECTOR3(-12.125f, 0.0f, 99.5f), 7.0625f);
    Path().AddKey(odd);

    CScriptedDialogHost host;
    std::string text;
    Strings words;
    // The answer is queued before EditPathText is called. It copies out the text and the combo
    // words while the dialog is open, as the checks come after it has closed.
    host.Expect<CTextEditDlg>([&](CDialog& shown) {
        text = ShownText(shown);
        for (const CDialogItem::ComboEntry& entry : shown.FindItem(CTextEditDlg::IDC_WORD)->entries)
            words.emplace_back(entry.text.GetString());
        shown.ClickButton(IDCANCEL);
    });
    Editor()->EditPathText();

    // Numbers are padded with zeros to seven characters, the sign included: -2 becomes "-02.000".
    // A longer number is not cut, as "1234.500" shows. 7.0625 lies exactly between two thousandths
    // and is written as 007.062.
    EXPECT_EQ(text, std::string(kHeader) +
                        "\r\n<Camera>, [], 001.500, 000.000, -02.000, 000.000, 000.000, 000.000, 000.000"
                        "\r\n<Camera>, [], -01.500, 1234.500, 000.250, -12.125, 000.000, 099.500, 007.062");
    EXPECT_EQ(words, (Strings{"[EyeSetPath]", "[LookAtSetPath]"}));
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].caption, "TextEdit");
}

TEST_F(CameraPathTest, ConfirmingTheTextUnchangedRebuildsTheKeysRoundedToThreeDecimals)
{
    // Values chosen to change at the third decimal: 0.0004 falls to 0, -0.0006 goes to -0.001,
    // 0.9996 rises to 1 and 7.12345 becomes 7.123.
    const TSmoothPathKey keys[] = {
        {D3DXVECTOR3(1.5f, 0.0f, -2.0f), D3DXVECTOR3(0.0f, 0.0f, 0.0f), 0.0f},
        {D3DXVECTOR3(-1.5f, 1234.5f, 0.0004f), D3DXVECTOR3(-0.25f, 10.0f, 3.14159f), 7.12345f},
        {D3DXVECTOR3(-987.6543f, 2.0f, -0.0006f), D3DXVECTOR3(0.0f, -0.0004f, 0.9996f), 123.4567f},
    };
    for (const TSmoothPathKey& key : keys)
        Path().AddKey(key);
    // A current key other than 0, so that the 0 checked below is seen to come from confirming the
    // text.
    Editor()->currentKey = 2;

    CScriptedDialogHost host;
    host.Expect<CTextEditDlg>([](CDialog& shown) { shown.ClickButton(IDOK); });
    Editor()->EditPathText();

    ASSERT_EQ(Path().GetKeyCount(), 3);
    EXPECT_EQ(Editor()->currentKey, 0);
    // Rounds in double so that the multiplication adds no float error. The tolerance of 1e-4
    // covers the float spacing near 987.654, about 6e-5, but still fails if 0.0004 comes back
    // unrounded.
    auto rounded = [](float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TSmoothPathKey& was = keys[i];
        const TSmoothPathKey& now = *Path().GetKey(i);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(now.m_vecPosition[axis], rounded(was.m_vecPosition[axis]), 1e-4) << axis;
            EXPECT_NEAR(now.m_vecTangent[axis], rounded(was.m_vecTangent[axis]), 1e-4) << axis;
        }
        EXPECT_NEAR(now.m_fLength, rounded(was.m_fLength), 1e-4);
    }
}

TEST_F(CameraPathTest, TheKeysAreReadBackFromTheKeyLinesOfTheTextOnly)
{
    struct Row {
        const char* name;
        const char* text;
        Strings keys;
    };
    // A key line needs nine comma-separated fields: a category, a keyword and seven numbers. Too
    // few, or a leading slash, and the line gives no key; text where a number belongs reads as 0.
    // A length of -1 asks for measuring: the first key gets 0, and (3,0,4) gets 5 from the origin.
    const Row rows[] = {
        {"empty text", "", {}},
        {"the header alone", kHeader, {}},
        {"a key line with CRLF and blanks",
         "// header\r\n  <Camera>, [], 1, 2, 3, 4, 5, 6, 7  \r\n",
         {"1,2,3 t:4,5,6 l:7"}},
        {"the keyword filled in",
         "<Camera>, [EyeSetPath], 1, 2, 3, 0, 0, 0, 0\n<Camera>, [LookAtSetPath], 1, 2, 4, 0, 0, 0, 1",
         {"1,2,3 t:0,0,0 l:0", "1,2,4 t:0,0,0 l:1"}},
        {"eight fields", "<Camera>, [], 1, 2, 3, 4, 5, 6", {}},
        {"commented out", "//<Camera>, [], 1, 2, 3, 4, 5, 6, 7\n/x, [], 1, 2, 3, 4, 5, 6, 7", {}},
        {"any category, fields past the ninth ignored", "Cam, x, 1, 2, 3, 4, 5, 6, 7, 8, 9", {"1,2,3 t:4,5,6 l:7"}},
        {"a field that is no number", "<Camera>, [], abc, 2, 3, 4, 5, 6, 7", {"0,2,3 t:4,5,6 l:7"}},
        {"a negative length is measured from the key before",
         "<Camera>, [], 0, 0, 0, 0, 0, 0, -1\n<Camera>, [], 3, 0, 4, 0, 0, 0, -1",
         {"0,0,0 t:0,0,0 l:0", "3,0,4 t:0,0,0 l:5"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetPath();
        // Two keys stand beforehand and the second is current, so the rows that want no keys show
        // the old path being cleared, and the current key has to come back from 1 to 0.
        AddKeyAt(9, 9, 9);
        AddKeyAt(8, 8, 8);
        CScriptedDialogHost host;
        host.Expect<CTextEditDlg>([&](CDialog& shown) {
            shown.TypeText(CTextEditDlg::IDC_TEXT, row.text);
            shown.ClickButton(IDOK);
        });
        Editor()->EditPathText();
        EXPECT_EQ(Keys(), row.keys);
        EXPECT_EQ(Editor()->currentKey, 0);
        EXPECT_TRUE(host.MessageBoxes().empty());
    }
}

TEST_F(CameraPathTest, CancellingLeavesThePathAndTheCurrentKeyAsTheyWere)
{
    AddKeyAt(1, 2, 3);
    AddKeyAt(4, 2, 3);
    const Strings before = Keys();
    // Both ways out run on the same path without a reset between them, so damage done by the first
    // would still show in the second.
    for (UINT how : {UINT(IDCANCEL), UINT(VK_ESCAPE)}) {
        SCOPED_TRACE(how);
        CScriptedDialogHost host;
        host.Expect<CTextEditDlg>([&](CDialog& shown) {
            // Emptying the text makes the test sharp: were it taken over, the path would lose its
            // keys and the current key would go to 0 instead of staying 1.
            shown.TypeText(CTextEditDlg::IDC_TEXT, "");
            if (how == VK_ESCAPE)
                shown.PressKey(VK_ESCAPE);
            else
                shown.ClickButton(IDCANCEL);
        });
        Editor()->EditPathText();
        EXPECT_EQ(Keys(), before);
        EXPECT_EQ(Editor()->currentKey, 1);
    }
}

TEST_F(CameraPathTest, TheReplaceButtonFillsInThePathKeywordAndTheLinesStillReadBack)
{
    AddKeyAt(1, 0, 0);
    AddKeyAt(1, 0, 2);
    const Strings before = Keys();
    CScriptedDialogHost host;
    std::string replaced;
    host.Expect<CTextEditDlg>([&](CDialog& shown) {
        // Entry 1 is "[LookAtSetPath]"; entry 0 is "[EyeSetPath]".
        shown.ChooseComboEntry(CTextEditDlg::IDC_WORD, 1);
        shown.ClickButton(CTextEditDlg::IDC_REPLACE);
        replaced = ShownText(shown);
        shown.ClickButton(IDOK);
    });
    Editor()->EditPathText();
    // One press fills the empty brackets on both camera lines, while the "[?]" in the header line
    // stays as it is.
    EXPECT_EQ(replaced, std::string(kHeader) +
                            "\r\n<Camera>, [LookAtSetPath], 001.000, 000.000, 000.000, 000.000, 000.000, 000.000, 000.000"
                            "\r\n<Camera>, [LookAtSetPath], 001.000, 000.000, 002.000, 000.000, 000.000, 000.000, 002.000");
    // The keyword is not stored in a key, so the path reads back as before; its coordinates also
    // fit into three decimals without loss.
    EXPECT_EQ(Keys(), before);
}

TEST_F(CameraPathTest, ATextOfMoreThanAHundredKeyLinesKeepsTheLastHundredAndSaysSo)
{
    // The limit itself, one above it and several above it.
    for (const int lines : {100, 101, 105}) {
        SCOPED_TRACE(lines);
        ResetPath();
        std::string text = kHeader;
        // Each line's x is its own number, so the first key left tells how many were dropped: of
        // 105 lines, keys 5 to 104 remain. The given length of 1 is kept, also on the key that has
        // become first.
        for (int i = 0; i < lines; ++i)
            text += "\r\n<Camera>, [], " + std::to_string(i) + ", 0, 0, 0, 0, 0, 1";
        CScriptedDialogHost host;
        host.Expect<CTextEditDlg>([&](CDialog& shown) {
            shown.TypeText(CTextEditDlg::IDC_TEXT, text.c_str());
            shown.ClickButton(IDOK);
        });
        // Made anew for each text, just before the edit, so the count covers this edit alone.
        const AddedMessageLines said;
        Editor()->EditPathText();
        const Strings keys = Keys();
        const int dropped = lines - 100;
        ASSERT_EQ(keys.size(), 100u);
        EXPECT_EQ(keys.front(), std::to_string(dropped) + ",0,0 t:0,0,0 l:1");
        EXPECT_EQ(keys.back(), std::to_string(lines - 1) + ",0,0 t:0,0,0 l:1");
        EXPECT_EQ(Editor()->currentKey, 0);
        EXPECT_TRUE(host.MessageBoxes().empty());
        if (dropped == 0) {
            EXPECT_EQ(said.Count(), 0);
        } else {
            // One line reports the whole loss, however many keys were dropped.
            ASSERT_EQ(said.Count(), 1);
            EXPECT_EQ(said.Lines()[0], "Path keys dropped : the camera path text : " + std::to_string(lines) +
                                           " keys, the first " + std::to_string(dropped) + " dropped");
        }
    }
}

// --- Drawing.

GRADIENTVERTEX Vertex(float x, float y, float z)
{
    GRADIENTVERTEX v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.ny = 1.0f;
    v.color = 0xFFFFFFFF;
    return v;
}

// The material, world and draw lines of the trace.
Strings Drawing(const AnnotatingDevice& device)
{
    Strings out;
    for (const std::string& line : device.Annotated()) {
        // rfind with position 0 can match at the start of the line and nowhere else, which makes
        // it a prefix test. "Draw" takes in both DrawPrimitive and DrawPrimitiveUP.
        if (line.rfind("SetMaterial", 0) == 0 || line.rfind("SetTransform WORLD", 0) == 0 ||
            line.rfind("Draw", 0) == 0)
            out.push_back(line);
    }
    return out;
}

// Adds to the path fixture what drawing needs: a recording device, a back buffer of 640 by 480, a
// single box piece and a world scale of 1. TearDown takes them away again before the base class
// resets the rest.
class CameraPathDrawTest : public CameraPathTest {
protected:
    // Runs once, before the first SetUp of the suite exchanges the device and empties the texture
    // and parts managers.
    static void SetUpTestSuite() { CSceneManager::GetInstance()->WaitForLoaders(); }

    void SetUp() override
    {
        // The base resets the singletons first; the device, caps and piece are put in place after
        // that.
        CameraPathTest::SetUp();
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/solid_white.bmp", SolidBitmap(4, 4, 0xFFFFFF));
        m_device = new AnnotatingDevice;
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(m_device);
        general->SetCaps(nullptr);
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        general->SetBackBufferDesc(&m_backBuffer);
        CTextureManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        AddBoxPiece();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        cheat->SetValue(CheatId::WORLDSCALE, 1);
        // Comes last, so that calls made while setting up do not appear in the trace a test reads.
        m_device->Forget();
    }

    void TearDown() override
    {
        CCheat::GetInstance()->SetEnabled(CheatId::WORLDSCALE, FALSE);
        // The renderer, the pieces and the textures are emptied while the device is still set. It
        // is then withdrawn from CGeneral, and released after that.
        CPartsRenderer::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(nullptr);
        general->SetBackBufferDesc(nullptr);
        m_device->Release();
        CameraPathTest::TearDown();
    }

    // "_a_box:", one triangle, so that each draw of it is one line of the trace.
    static void AddBoxPiece()
    {
        CPartsManager::GetInstance()->AddMeshParts("_a_box:", {Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 0, 0)},
                                                   D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    }

    // Created in SetUp and given up through Release in TearDown, not with delete.
    AnnotatingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_backBuffer{};
};

// The white half-transparent box at the current key, at six tenths of the key boxes' size.
const Strings kMarkerMaterial = {"SetMaterial d(0.5,0.5,0.5,0.5) a(0.5,0.5,0.5,0) e(1,1,1,1)"};

TEST_F(CameraPathDrawTest, ThePathIsDrawnInGreenAndTheCurrentKeyCarriesASmallerWhiteBox)
{
    AddKeyAt(0, 0, 0);
    AddKeyAt(4, 0, 0);
    AddKeyAt(4, 0, 6);
    Editor()->currentKey = 1;
    Editor()->RenderCameraPath();

    const Strings trace = Drawing(*m_device);
    // The path itself: a box at each key, then its lines in the colour given, green.
    int keyBoxes = 0;
    // Picks the key boxes out by their scale of 0.5, a value float holds exactly, so comparing
    // with == is sound. The current key's box has 0.6 and is not counted.
    for (const D3DMATRIX& world : m_device->worlds)
        keyBoxes += world._11 == 0.5f ? 1 : 0;
    EXPECT_EQ(keyBoxes, 3);
    const auto lines = std::find_if(trace.begin(), trace.end(),
                                    [](const std::string& line) { return line.rfind("DrawPrimitiveUP", 0) == 0; });
    ASSERT_NE(lines, trace.end()) << ::testing::PrintToString(trace);
    // A reverse iterator made from the first line draw starts at the entry just before it, so the
    // search finds the nearest SetMaterial above: the one in force when the lines are drawn.
    const auto lineMaterial = std::find_if(std::make_reverse_iterator(lines), trace.rend(), [](const std::string& line) {
        return line.rfind("SetMaterial", 0) == 0;
    });
    ASSERT_NE(lineMaterial, trace.rend());
    EXPECT_EQ(*lineMaterial, "SetMaterial d(0.5,0.5,0.5,1) a(0.5,0.5,0.5,0) e(0,1,0,0)");

    // Last, the current key's box.
    ASSERT_GE(trace.size(), 3u);
    // Taken from the end, because the marker must come after the path. The size check above keeps
    // end() - 3 inside the trace.
    EXPECT_EQ(Strings(trace.end() - 3, trace.end()),
              (Strings{kMarkerMaterial[0], "SetTransform WORLD @(4,0,0)", "DrawPrimitive TRIANGLELIST 0 1"}));
    // The trace line gives the position but not the scale, so the scale is read from the last
    // recorded matrix.
    const D3DMATRIX& marker = m_device->worlds.back();
    EXPECT_FLOAT_EQ(marker._11, 0.6f);
    EXPECT_FLOAT_EQ(marker._22, 0.6f);
    EXPECT_FLOAT_EQ(marker._33, 0.6f);
}

TEST_F(CameraPathDrawTest, WithoutACurrentKeyTheBoxStandsAtTheOriginAndAShortPathDrawsNoCurve)
{
    struct Row {
        const char* name;
        int keys;
        int current;
        const char* at;
    };
    // Key i stands at (2i,3i,4i), so current key 1 puts the box at (2,3,4). Where the index names
    // no key, be it 0 on an empty path, -1, or 2 of two keys, the box goes to the origin.
    const Row rows[] = {
        {"no keys", 0, 0, "SetTransform WORLD @(0,0,0)"},
        {"no keys after a step back", 0, -1, "SetTransform WORLD @(0,0,0)"},
        {"two keys", 2, 1, "SetTransform WORLD @(2,3,4)"},
        {"past the end", 2, 2, "SetTransform WORLD @(0,0,0)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetPath();
        for (int i = 0; i < row.keys; ++i)
            AddKeyAt(2.0 * i, 3.0 * i, 4.0 * i);
        Editor()->currentKey = row.current;
        m_device->Forget();
        Editor()->RenderCameraPath();
        // Compares the whole filtered trace: with two keys or fewer there are no key boxes and no
        // lines, just the marker's three entries.
        EXPECT_EQ(Drawing(*m_device), (Strings{kMarkerMaterial[0], row.at, "DrawPrimitive TRIANGLELIST 0 1"}));
    }

    // Without the box piece the path is drawn with no box and nothing fails.
    CPartsManager::GetInstance()->RemoveAll();
    ResetPath();
    AddKeyAt(0, 0, 0);
    m_device->Forget();
    Editor()->RenderCameraPath();
    // Material and transform are still set for the marker, but with no piece to draw, the draw
    // line is missing.
    EXPECT_EQ(Drawing(*m_device), (Strings{kMarkerMaterial[0], "SetTransform WORLD @(0,0,0)"}));
}

}  // namespace
