// The map editor's commands on fixture stages loaded into the real object tree: the
// selection box and its status line, the quarter and free turns, the clipboard from copy to
// paste and cut with the map written back, the caret dragging the clipboard while Ctrl is
// held (an SDL key through the real pump), and hiding by a name picked in the placed-object
// picker (answered by the scripted dialog host).

#include "editor/CMapEditor.h"

#include "editor/CFurnitureListDlg.h"
#include "editor/CStringListDlg.h"
#include "engine/CSceneManager.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/dialog/DialogTypes.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using script_test::Define;
using script_test::Place;
using script_test::ScriptStage;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// A definition without a collision volume.
const std::string kMark = Define("mark", "", "");

std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

::testing::AssertionResult Same(const CDoubleVector& actual, const CDoubleVector& wanted)
{
    const double d = std::fabs(actual.x - wanted.x) + std::fabs(actual.y - wanted.y) + std::fabs(actual.z - wanted.z);
    if (d < 1e-6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << "," << actual.y << "," << actual.z << ") wanted ("
                                         << wanted.x << "," << wanted.y << "," << wanted.z << ")";
}

// Every object of the tree as "name@x,y,z", sorted.
std::vector<std::string> Objects()
{
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    std::vector<std::string> out;
    for (const CObjParts* object : all) {
        std::ostringstream text;
        const CDoubleVector p = object->GetPosition();
        text << Str(object->GetName()) << "@" << p.x << "," << p.y << "," << p.z;
        out.push_back(text.str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(line);
    }
    return lines;
}

// The line of the named object.
std::string LineOf(const std::vector<std::string>& lines, const std::string& name)
{
    for (const std::string& line : lines) {
        if (line.rfind("[Profile], \"" + name + "\"", 0) == 0)
            return line;
    }
    ADD_FAILURE() << "no line of " << name;
    return "";
}

// The line with its three position values replaced.
std::string MovedTo(std::string line, const std::string& position)
{
    const std::string key = "[Position], ";
    const size_t from = line.find(key) + key.size();
    size_t to = from;
    for (int i = 0; i < 3; ++i)
        to = line.find(", ", to) + 2;
    return line.replace(from, to - from, position + ", ");
}

class MapEditorTest : public ::testing::Test {
protected:
    // The map loader tells the scene manager which map it read.
    static void SetUpTestSuite() { CSceneManager::GetInstance()->WaitForLoaders(); }

    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        CMapEditor* e = CMapEditor::GetInstance();
        e->caretPosition = CDoubleVector();
        e->caretSize = 1.0;
        e->statusText = "";
        e->ClearClipboard();
        e->areaActive = 0;
        e->areaAnchor = CDoubleVector();
    }

    static void PlaceCaret(double x, double y, double z, double size)
    {
        editor->caretPosition = CDoubleVector(x, y, z);
        editor->caretSize = size;
    }

    std::string SaveMap()
    {
        const std::string path = folder.path + "/saved.map";
        CStdioFile file;
        EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        CCompositeField::GetInstance()->SaveObject(file);
        EXPECT_TRUE(file.Close());
        return ReadBytes(path);
    }

    static CMapEditor* const editor;
    ScriptStage stage;
    TempFolder folder;
};

CMapEditor* const MapEditorTest::editor = CMapEditor::GetInstance();

TEST_F(MapEditorTest, TheAreaBoxSpansTheCaretCubeOrTheAnchorCubeAndTheCaretCube)
{
    struct Row {
        const char* what;
        CDoubleVector beginAt;   // caret when the selection began (ignored without one)
        bool area;
        CDoubleVector caret;
        double size;
        CDoubleVector lo, hi;
        const char* status;
    };
    const Row rows[] = {
        {"caret cube", {}, false, {10, 0, 4}, 2, {10, 0, 4}, {12, 2, 6},
         "Area Start=10.0000,0.0000,4.0000 End=12.0000,2.0000,6.0000"},
        {"caret moved away", {0, 0, 0}, true, {3, 0, -2}, 1, {0, 0, -2}, {4, 1, 1},
         "Area Start=0.0000,0.0000,-2.0000 End=4.0000,1.0000,1.0000"},
        {"caret moved below the anchor", {5, 5, 5}, true, {2, 5, 5}, 1, {2, 5, 5}, {6, 6, 6},
         "Area Start=2.0000,5.0000,5.0000 End=6.0000,6.0000,6.0000"},
        {"caret not moved", {1.5, 0, 0}, true, {1.5, 0, 0}, 0.5, {1.5, 0, 0}, {2, 0.5, 0.5},
         "Area Start=1.5000,0.0000,0.0000 End=2.0000,0.5000,0.5000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Reset();
        PlaceCaret(row.beginAt.x, row.beginAt.y, row.beginAt.z, row.size);
        if (row.area) {
            editor->BeginAreaSelect();
            editor->areaActive = 1;
        }
        PlaceCaret(row.caret.x, row.caret.y, row.caret.z, row.size);
        CDoubleVector lo, hi;
        editor->GetAreaBox(lo, hi);
        EXPECT_TRUE(Same(lo, row.lo));
        EXPECT_TRUE(Same(hi, row.hi));
        EXPECT_EQ(editor->CountAreaObjects(), 0);
        EXPECT_EQ(Str(editor->GetStatusText()), row.status);
    }
}

TEST_F(MapEditorTest, QuarterTurnsAndFreeTurnsOfTheAreaAndTheClipboard)
{
    stage.Load({Define("box", "")}, {Place("crate", "box", 3, 1, 1), Place("far", "box", 50, 0, 50)});
    CObjParts* crate = ScriptStage::Object("crate");
    CObjParts* far = ScriptStage::Object("far");

    // A selection begun at (4, 0, 4), the caret cube then at the origin with edge 2: the box
    // reaches the crate, the turns go about the caret cube's centre (1, 1, 1).
    PlaceCaret(4, 0, 4, 2);
    editor->BeginAreaSelect();
    editor->areaActive = 1;
    PlaceCaret(0, 0, 0, 2);
    ASSERT_EQ(editor->CountAreaObjects(), 1);

    editor->RotateAreaLeft();
    EXPECT_TRUE(Same(crate->GetPosition(), CDoubleVector(1, 1, 3)));
    EXPECT_FLOAT_EQ(crate->GetPostureY(), -90.0f);
    EXPECT_TRUE(Same(editor->areaAnchor, CDoubleVector(-3, 1, 5)));
    editor->RotateAreaRight();
    EXPECT_TRUE(Same(crate->GetPosition(), CDoubleVector(3, 1, 1)));
    EXPECT_FLOAT_EQ(crate->GetPostureY(), 0.0f);
    EXPECT_TRUE(Same(editor->areaAnchor, CDoubleVector(5, 1, 5)));
    EXPECT_TRUE(Same(far->GetPosition(), CDoubleVector(50, 0, 50)));

    // The area's free turn is the posture, not the visible rotation.
    editor->TurnArea(CMapEditor::AXIS_Z, 30.0f);
    editor->TurnArea(CMapEditor::AXIS_Z, 170.0f);
    EXPECT_FLOAT_EQ(crate->GetPostureZ(), -160.0f);
    EXPECT_FLOAT_EQ(crate->GetVisibleRotateZ(), 0.0f);
    editor->TurnArea(CMapEditor::AXIS_Z);
    EXPECT_FLOAT_EQ(crate->GetPostureZ(), 0.0f);
    EXPECT_FLOAT_EQ(far->GetPostureZ(), 0.0f);

    // The clipboard turns about the caret cube's centre as the area does (its offsets are
    // taken from the caret at the origin: the centre is (1, 1, 1) from it), and its free
    // turns are the records' turns.
    CCaretParts record;
    record.offset = CDoubleVector(2, 0, 0);
    record.postureY = 170.0f;
    record.turnX = 170.0f;
    editor->AddToClipboard(record);
    editor->RotateClipboardRight();
    EXPECT_TRUE(Same(editor->clipboard[0].offset, CDoubleVector(0, 0, 0)));
    EXPECT_FLOAT_EQ(editor->clipboard[0].postureY, -100.0f);
    editor->RotateClipboardLeft();
    EXPECT_TRUE(Same(editor->clipboard[0].offset, CDoubleVector(2, 0, 0)));
    EXPECT_FLOAT_EQ(editor->clipboard[0].postureY, 170.0f);
    editor->RotateClipboardLeft();
    EXPECT_TRUE(Same(editor->clipboard[0].offset, CDoubleVector(2, 0, 2)));
    EXPECT_FLOAT_EQ(editor->clipboard[0].postureY, 80.0f);

    editor->TurnClipboard(CMapEditor::AXIS_X, 45.0f);
    EXPECT_FLOAT_EQ(editor->clipboard[0].turnX, -145.0f);
    editor->TurnClipboard(CMapEditor::AXIS_Y, -30.0f);
    EXPECT_FLOAT_EQ(editor->clipboard[0].turnY, -30.0f);
    editor->TurnClipboard(CMapEditor::AXIS_X);
    EXPECT_FLOAT_EQ(editor->clipboard[0].turnX, 0.0f);
    EXPECT_FLOAT_EQ(editor->clipboard[0].turnY, -30.0f);
    // While the clipboard holds a record the area counts nothing.
    EXPECT_EQ(editor->CountAreaObjects(), 0);
}

// The names of the objects AreaSEL takes with the caret cube at `caret` (edge 1), sorted.
std::vector<std::string> AreaSelectedAt(const CDoubleVector& caret)
{
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->caretPosition = caret;
    editor->caretSize = 1.0;
    editor->BeginAreaSelect();
    editor->areaActive = 1;
    std::vector<CObjParts*> objects;
    editor->CollectAreaObjects(objects, FALSE);
    editor->areaActive = 0;
    std::vector<std::string> names;
    for (const CObjParts* object : objects)
        names.push_back(Str(object->GetName()));
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(MapEditorTest, AreaSelAtATurnedObjectTakesItAndNotItsNeighbours)
{
    // A crate of the sample's stage 1 (0.8 x 1 x 0.8 from its position) pasted at the caret
    // after quarter turns to the right, then AreaSEL at the same caret, and at the caret a
    // jump to the crate gives. A turned object turns about its position, a corner of its
    // box: the caret cube at that corner lies beside the crate, on its neighbours (the
    // sample's ice slope, mound or shipped crate).
    struct Row {
        const char* what;
        CDoubleVector caret;
        int turns;                 // RotR clicks
        CDoubleVector position;    // where the pasted crate stands
        float posture;
        std::vector<std::string> atPosition;   // what AreaSEL takes at its position
    };
    const std::vector<std::string> crate = {"copy"};
    const Row rows[] = {
        {"not turned", {-7, -1, 3}, 0, {-7, -1, 3}, 0.0f, crate},
        {"a quarter", {-7, -1, 3}, 1, {-7, -1, 4}, 90.0f, {"ice_slope"}},
        {"a half", {-7, -1, 3}, 2, {-6, -1, 4}, 180.0f, {"ice_slope"}},
        {"three quarters", {-7, -1, 3}, 3, {-6, -1, 3}, -90.0f, {"crate"}},
        {"on the ice slope at the mound's foot", {-7, -0.5, 7.4}, 1, {-7, -0.5, 8.4}, 90.0f, {"mound"}},
        {"on the floor before the ice slope", {-7, -1, 2.6}, 1, {-7, -1, 3.6}, 90.0f, {"ice_slope"}},
    };
    CCompositeField* root = CCompositeField::GetInstance();
    CObjPartsManager* defines = CObjPartsManager::GetInstance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Reset();
        ScriptStage::Clear();
        defines->LoadScenarioDefine(TARVIN_DATA "/sample/scenario_obj_define.txt");
        defines->LoadStageDefine(TARVIN_DATA "/sample/stage1/obj_define.txt");
        root->LoadObjectFile(TARVIN_DATA "/sample/stage1/stage.map");

        CCaretParts record;
        record.defineName = "crate";
        record.recordLine = Place("copy", "crate", 0, 0, 0).c_str();
        editor->AddToClipboard(record);
        PlaceCaret(row.caret.x, row.caret.y, row.caret.z, 1.0);
        for (int turn = 0; turn < row.turns; ++turn)
            editor->RotateClipboardRight();
        editor->PasteClipboard();
        editor->ClearClipboard();
        const CObjParts* copy = root->FindObject("copy");
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(Same(copy->GetPosition(), row.position));
        EXPECT_FLOAT_EQ(copy->GetPostureY(), row.posture);

        // The crate lies on the caret cube it was pasted from, and the caret a jump to it
        // gives is that cube's.
        EXPECT_EQ(AreaSelectedAt(row.caret), crate);
        EXPECT_TRUE(Same(editor->GetCaretAt(*copy), row.caret));
        EXPECT_EQ(AreaSelectedAt(copy->GetPosition()), row.atPosition);
    }
}

// A map text's lines with every generated instance name ("__" and the time) as "(new)".
std::vector<std::string> NewNamesMarked(std::vector<std::string> lines)
{
    for (std::string& line : lines) {
        const std::string generated = "[Profile], \"__";
        if (line.rfind(generated, 0) == 0)
            line = "[Profile], \"(new)" + line.substr(line.find('"', generated.size()));
    }
    return lines;
}

// The line with another instance name.
std::string Renamed(const std::string& line, const std::string& name)
{
    const size_t open = line.find('"');
    return line.substr(0, open + 1) + name + line.substr(line.find('"', open + 1));
}

TEST_F(MapEditorTest, CopiesTakeEveryValueUnderANewNameAndACutObjectPastedKeepsItsName)
{
    // In the caret cube (10, 0, 10)-(13, 3, 13): a crate turned a quarter (its volume then
    // reaches from z 10 to 11) with a value of its own in every group of its line, a shelf,
    // a marker without a volume and a lamp that gets hidden; a post stands outside.
    const std::string crateValues =
        "[Material], \"floor.bmp\", [FieldMaterial], \"stone\", TRUE, [Movable], TRUE, TRUE, "
        "[Posture], 10, 90, 5, [VisibleEx], TRUE, FALSE, TRUE, 0.5, 0.25, 0.75, TRUE, [VisibleRotate], 0, 0, 45, "
        "[Camera], TRUE, [AreaDisposeArrange], FALSE, "
        "[ReflectEx3], FALSE, FALSE, TRUE, TRUE, 0.5, 0.1, 0.2, 0.3, 0, 1, 0, ";
    stage.Load({Define("box", ""), kMark},
               {Place("crate", "box", 11, 0, 11, crateValues), Place("shelf", "box", 11, 0, 10),
                Place("mark", "mark", 10, 0, 11), Place("lamp", "box", 12, 0, 12), Place("post", "box", 20, 0, 20)});
    const std::vector<std::string> sourceLines = Lines(SaveMap());
    ASSERT_EQ(sourceLines.size(), 5u);
    const std::string crate = LineOf(sourceLines, "crate");
    const std::string shelf = LineOf(sourceLines, "shelf");
    for (const char* value : {"\"floor.bmp\"", "\"stone\", TRUE", "[Movable], TRUE, TRUE", "[Camera], TRUE",
                              "[AreaDisposeArrange], FALSE", "0.5000, 0.2500, 0.7500, TRUE", "0.0000, 45.0000"})
        ASSERT_NE(crate.find(value), std::string::npos) << value << " in " << crate;

    // Hide the lamp alone with a small caret cube inside it.
    PlaceCaret(12.25, 0.25, 12.25, 0.5);
    ASSERT_EQ(editor->CountAreaObjects(), 1);
    editor->HideArea();
    EXPECT_TRUE(ScriptStage::Object("lamp")->IsEditorHidden());
    EXPECT_EQ(editor->CountAreaObjects(), 0);

    PlaceCaret(10, 0, 10, 3);
    EXPECT_EQ(editor->CountAreaObjects(), 2);   // no marker, no hidden lamp
    editor->CopyArea();
    ASSERT_EQ(editor->clipboard.size(), 2u);
    std::vector<std::string> copied;
    for (const CCaretParts& record : editor->clipboard) {
        std::ostringstream text;
        text << Str(record.defineName) << "@" << record.offset.x << "," << record.offset.y << "," << record.offset.z
             << " y" << record.postureY << " z" << record.turnZ;
        copied.push_back(text.str());
        // Each record holds its object's map line.
        EXPECT_NE(std::find(sourceLines.begin(), sourceLines.end(), Str(record.recordLine)), sourceLines.end())
            << Str(record.recordLine);
    }
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{"box@1,0,0 y0 z0", "box@1,0,1 y90 z45"}));

    // Two pastes beside the originals: every copy is its source line at its new place, under a
    // new name of its own.
    editor->SetCaretPosition(CDoubleVector(90, 0, 90));
    editor->PasteClipboard();
    editor->SetCaretPosition(CDoubleVector(100, 5, 100));
    editor->PasteClipboard();
    EXPECT_EQ(editor->clipboard.size(), 2u);
    std::vector<CObjParts*> generated;
    CCompositeField::GetInstance()->CollectObjectsByName("", generated);
    ASSERT_EQ(generated.size(), 4u);
    std::vector<std::string> names;
    for (const CObjParts* object : generated)
        names.push_back(Str(object->GetName()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << ::testing::PrintToString(names);
    EXPECT_EQ(CCompositeField::GetInstance()->FindObject("crate"), ScriptStage::Object("crate"));
    // (The records stand in the order the area search found the objects.)
    const std::vector<std::string> copies = {
        Renamed(MovedTo(shelf, "101.0000, 0.0000, 100.0000"), "(new)"),
        Renamed(MovedTo(crate, "101.0000, 0.0000, 101.0000"), "(new)"),
        Renamed(MovedTo(shelf, "201.0000, 5.0000, 200.0000"), "(new)"),
        Renamed(MovedTo(crate, "201.0000, 5.0000, 201.0000"), "(new)"),
    };
    std::vector<std::string> expected = sourceLines;
    expected.insert(expected.end(), copies.begin(), copies.end());
    EXPECT_EQ(NewNamesMarked(Lines(SaveMap())), expected);

    // Cut the originals: the clipboard is filled again from them, and pasted where nothing of
    // their names is left, they keep their names; pasted once more, the second set is new.
    PlaceCaret(10, 0, 10, 3);
    editor->CutArea();
    EXPECT_EQ(editor->clipboard.size(), 2u);
    editor->SetCaretPosition(CDoubleVector(-10, 0, 0));
    editor->PasteClipboard();
    editor->SetCaretPosition(CDoubleVector(0, 0, -10));
    editor->PasteClipboard();
    PlaceCaret(10, 0, 10, 3);

    // The hidden lamp is found again once everything is shown.
    EXPECT_EQ(editor->CountAreaObjects(), 0);   // the clipboard is filled
    editor->ClearClipboard();
    EXPECT_EQ(editor->CountAreaObjects(), 0);
    editor->ShowAllObjects();
    EXPECT_EQ(editor->CountAreaObjects(), 1);

    // The map written back: the untouched objects' lines as loaded, then the pasted ones in
    // paste order (the hide flag is no part of a line).
    expected = {LineOf(sourceLines, "mark"), LineOf(sourceLines, "lamp"), LineOf(sourceLines, "post")};
    expected.insert(expected.end(), copies.begin(), copies.end());
    for (const std::string& line : {MovedTo(shelf, "1.0000, 0.0000, 10.0000"), MovedTo(crate, "1.0000, 0.0000, 11.0000")})
        expected.push_back(line);
    for (const std::string& line : {MovedTo(shelf, "1.0000, 0.0000, 0.0000"), MovedTo(crate, "1.0000, 0.0000, 1.0000")})
        expected.push_back(Renamed(line, "(new)"));
    EXPECT_EQ(NewNamesMarked(Lines(SaveMap())), expected);
}

TEST_F(MapEditorTest, WhatTheStagesFunctionsAndMissionsChangeIsNeitherSavedNorCopied)
{
    // A lamp whose function, once the stage runs, changes every value of its line that a
    // function can change: its glow's light and drawing flags, its visible rotation, its
    // filing by area. A mission makes an object meanwhile.
    using script_test::Function;
    const std::vector<std::string> run = {"[PresetItemAmbient]", "TRUE", "FALSE", "FALSE", "FALSE", "TRUE", "TRUE",
                                          "0.2", "0.3", "0.4", "[ItemAmbient]", "[VisibleRotateY]", "30", "0",
                                          "0", "0", "[RotateX]", "90"};
    stage.Load({Define("lamp", Function("[TimePassedFunction]", run))},
               {Place("lamp", "lamp", 11, 0, 11,
                      "[VisibleEx], FALSE, TRUE, FALSE, 1, 0.5, 0.25, FALSE, [VisibleRotate], 0, 0, 10, "),
                Place("post", "lamp", 20, 0, 20)});
    const std::string loaded = ReadBytes(stage.folder.path + "/stage.map");
    const std::string saved = SaveMap();
    ASSERT_EQ(Lines(saved).size(), 2u);

    ScriptStage::Step(30);
    CObjParts* lamp = ScriptStage::Object("lamp");
    ASSERT_NE(lamp, nullptr);
    ASSERT_TRUE(lamp->IsTranslucent());
    ASSERT_TRUE(lamp->IsAdditive());
    ASSERT_FALSE(lamp->IsReflect());
    ASSERT_FALSE(lamp->IsArrangeByArea());
    ASSERT_EQ(lamp->GetAmbientLight().nStageLighting, 0);
    ASSERT_FLOAT_EQ(lamp->GetVisibleRotateY(), 30.0f);
    ASSERT_GT(std::fabs(lamp->GetVisibleRotateX()), 1.0f);

    // An object a mission makes while the stage runs is no part of the map either.
    ExecuteEventLine("<Object>, [TempCreate], \"made\", \"lamp\", 30, 0, 30");
    ASSERT_NE(CCompositeField::GetInstance()->FindObject("made"), nullptr);

    // Saved while it runs: the map as it was placed.
    EXPECT_EQ(SaveMap(), saved);

    // Copied while it runs and pasted beside it: the copy is the lamp as placed.
    PlaceCaret(10, 0, 10, 3);
    editor->CopyArea();
    ASSERT_EQ(editor->clipboard.size(), 1u);
    editor->SetCaretPosition(CDoubleVector(5, 0, 0));
    editor->PasteClipboard();
    editor->ClearClipboard();
    const std::string lampLine = LineOf(Lines(saved), "lamp");
    EXPECT_EQ(NewNamesMarked(Lines(SaveMap())),
              (std::vector<std::string>{lampLine, LineOf(Lines(saved), "post"),
                                        Renamed(MovedTo(lampLine, "16.0000, 0.0000, 11.0000"), "(new)")}));

    // What the editor sets is written: the table sets the light, then the flags, and the
    // line takes the group as it now is.
    lamp->GetAmbientLight().SetColor(0.5f, 0.5f, 0.5f, 1.0f);
    lamp->SetTranslucent(FALSE);
    lamp->SetAdditive(FALSE);
    lamp->SetReflect(TRUE);
    lamp->SetArrangeByArea(TRUE);
    lamp->SetVisibleRotateZ(20.0f);
    const std::string edited = LineOf(Lines(SaveMap()), "lamp");
    EXPECT_NE(edited.find("[VisibleEx], FALSE, FALSE, TRUE, 0.5000, 0.5000, 0.5000, FALSE, "), std::string::npos)
        << edited;
    EXPECT_NE(edited.find("[VisibleRotate], 0.0000, 0.0000, 20.0000, "), std::string::npos) << edited;
    EXPECT_NE(edited.find("[AreaDisposeArrange], TRUE, [ReflectEx3], TRUE, "), std::string::npos) << edited;
}

TEST_F(MapEditorTest, TheStageStartsWhereThePlayerIsBornOrAmongItsObjects)
{
    // "<mission>" with one event line.
    const auto missions = [](const std::string& name, const std::string& event) {
        return "\"" + name + "\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n" + event + "\r\n\r\n";
    };
    const std::string born = "<Living>, [Born], \"Player\", \"3\", \"1\", \"-2\", [LivingType], \"Player\"";
    const std::string other = "<Living>, [Born], \"Enemy\", \"9\", \"9\", \"9\", [LivingType], \"Enemy\"";
    struct Row {
        const char* what;
        std::vector<std::string> map;
        std::string stageEvent, scenarioEvent;
        CDoubleVector start;
    };
    const Row rows[] = {
        {"the player born in the stage's missions", {Place("a", "box", 20, 0, 20)}, born, other, {3, 1, -2}},
        {"the player born in the scenario's missions", {Place("a", "box", 20, 0, 20)}, other, born, {3, 1, -2}},
        {"no birth: the centre of the objects",
         {Place("a", "box", -4, 0, 2), Place("b", "box", 6, 2, 10), Place("c", "box", 0, 1, 4)}, other, "", {1, 1, 6}},
        {"an empty stage", {}, "", "", {0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        stage.Load({Define("box", "")}, row.map);
        WriteBytes(folder.path + "/stage.mapmission", missions("stage", row.stageEvent));
        WriteBytes(folder.path + "/scenario.mapmission", missions("scenario", row.scenarioEvent));
        CMissionManager::GetStageInstance()->Clear();
        CMissionManager::GetStageInstance()->Load((folder.path + "/stage.mapmission").c_str());
        CMissionManager::GetScenarioInstance()->Clear();
        CMissionManager::GetScenarioInstance()->Load((folder.path + "/scenario.mapmission").c_str());
        EXPECT_TRUE(Same(editor->FindStageStart(), row.start));
    }
    CMissionManager::GetStageInstance()->Clear();
    CMissionManager::GetScenarioInstance()->Clear();
}

// The instance names of a map text, line by line.
std::vector<std::string> NamesOf(const std::vector<std::string>& lines)
{
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        const size_t open = line.find('"');
        names.push_back(line.substr(open + 1, line.find('"', open + 1) - open - 1));
    }
    return names;
}

// The instance names of the tree's objects in the order of its walk.
std::vector<std::string> WalkedNames()
{
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    std::vector<std::string> names;
    for (const CObjParts* object : all)
        names.push_back(Str(object->GetName()));
    return names;
}

TEST_F(MapEditorTest, TheMapKeepsItsLineOrderThroughMovesAndAddsNewObjectsInPlacementOrder)
{
    CCompositeField* root = CCompositeField::GetInstance();
    stage.Load({Define("box", "")}, {Place("f", "box", 10, 0, 0), Place("b", "box", 2, 0, 0), Place("e", "box", 8, 0, 0),
                                     Place("a", "box", 0, 0, 0), Place("d", "box", 6, 0, 0), Place("c", "box", 4, 0, 0)});
    ASSERT_NE(root->GetFirstChild(), nullptr);
    ASSERT_NE(WalkedNames(), (std::vector<std::string>{"f", "b", "e", "a", "d", "c"}));
    EXPECT_EQ(NamesOf(Lines(SaveMap())), (std::vector<std::string>{"f", "b", "e", "a", "d", "c"}));

    // "e" moved far off as the placed-object table moves it: it goes to the root's own list.
    CObjParts* e = ScriptStage::Object("e");
    e->SetPosition(CDoubleVector(-50, 0, 50));
    EXPECT_EQ(root->RelocateObject(e), 2);
    // "a" turned in place, then every object filed again, as the end of a test play does.
    PlaceCaret(0, 0, 0, 1);
    editor->RotateAreaRight();
    root->RelocateAllObjects();
    EXPECT_EQ(NamesOf(Lines(SaveMap())), (std::vector<std::string>{"f", "b", "e", "a", "d", "c"}));

    // Two new objects, "c" cut and pasted again, "b" deleted.
    CCaretParts record;
    record.defineName = "box";
    for (const char* name : {"n1", "n2"}) {
        record.recordLine = Place(name, "box", 0, 0, 0).c_str();
        editor->ClearClipboard();
        editor->AddToClipboard(record);
        editor->SetCaretPosition(CDoubleVector(10, 0, 0));
        editor->PasteClipboard();
    }
    editor->ClearClipboard();
    PlaceCaret(4.25, 0.25, 0.25, 0.5);
    editor->CutArea();
    ASSERT_EQ(editor->clipboard.size(), 1u);
    PlaceCaret(40, 0, 0, 1);
    editor->PasteClipboard();
    editor->ClearClipboard();
    PlaceCaret(2.25, 0.25, 0.25, 0.5);
    editor->DeleteArea();
    const std::vector<std::string> edited = {"f", "e", "a", "d", "n1", "n2", "c"};
    EXPECT_EQ(NamesOf(Lines(SaveMap())), edited);

    // A saved game holds no map order: loaded, its objects take the order in which it files
    // them, and keep it when they move on.
    const std::vector<std::string> filed = WalkedNames();
    ASSERT_NE(filed, edited);
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        ASSERT_TRUE(root->Serialize(store));
    }
    CMemFile in(file.Data());
    CArchive load(&in, CArchive::load);
    ASSERT_TRUE(root->Serialize(load));
    EXPECT_EQ(NamesOf(Lines(SaveMap())), filed);
    CObjParts* f = root->FindObject("f");
    ASSERT_NE(f, nullptr);
    f->SetPosition(CDoubleVector(-50, 0, 0));
    EXPECT_EQ(root->RelocateObject(f), 2);
    EXPECT_EQ(NamesOf(Lines(SaveMap())), filed);

    // A new map: what is placed comes out in the order it was placed.
    root->RemoveAll();
    for (const char* name : {"z", "y"}) {
        record.recordLine = Place(name, "box", 0, 0, 0).c_str();
        editor->ClearClipboard();
        editor->AddToClipboard(record);
        editor->SetCaretPosition(CDoubleVector(-3, 0, 0));
        editor->PasteClipboard();
    }
    EXPECT_EQ(NamesOf(Lines(SaveMap())), (std::vector<std::string>{"z", "y"}));
}

TEST_F(MapEditorTest, CopyPasteDeleteCyclesLeaveTheMapAsLoadedAndAClearedClipboardHoldsNothing)
{
    // Nine boxes in the caret cube (10, 0, 10)-(13, 3, 13), a post outside it.
    std::vector<std::string> places;
    for (int i = 0; i < 9; ++i)
        places.push_back(Place("box" + std::to_string(i), "box", 10.5 + i % 3, 0, 10.5 + i / 3));
    places.push_back(Place("post", "box", 20, 0, 20));
    stage.Load({Define("box", "")}, places);
    const std::vector<std::string> loaded = Objects();
    const std::string loadedMap = SaveMap();

    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        PlaceCaret(10, 0, 10, 3);
        ASSERT_EQ(editor->CountAreaObjects(), 9);
        editor->CopyArea();
        ASSERT_EQ(editor->clipboard.size(), 9u);
        editor->SetCaretPosition(CDoubleVector(50, 0, 0));
        editor->PasteClipboard();
        EXPECT_EQ(Objects().size(), 19u);

        // The records go, and their array with them.
        editor->ClearClipboard();
        EXPECT_TRUE(editor->clipboard.empty());
        EXPECT_EQ(editor->clipboard.capacity(), 0u);

        // The copies stand in the caret cube now: deleting them leaves the map as loaded.
        EXPECT_EQ(editor->CountAreaObjects(), 9);
        editor->DeleteArea();
        EXPECT_EQ(editor->CountAreaObjects(), 0);
        EXPECT_EQ(Objects(), loaded);
    }
    EXPECT_EQ(SaveMap(), loadedMap);
}

TEST_F(MapEditorTest, TheCaretDragsTheClipboardOnlyWhileCtrlIsHeld)
{
    CAppWindow window;
    ASSERT_NO_FATAL_FAILURE(CreateKeyWindow(window));
    CCaretParts record;
    editor->AddToClipboard(record);

    editor->SetCaretPosition(CDoubleVector(1, 0, 0));
    EXPECT_TRUE(Same(editor->caretPosition, CDoubleVector(1, 0, 0)));
    EXPECT_TRUE(Same(editor->clipboard[0].offset, CDoubleVector(0, 0, 0)));

    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, true, false, window.Sdl().GetWindow());
    window.PumpEvents();
    editor->SetCaretPosition(CDoubleVector(1, 0, 0));
    EXPECT_TRUE(Same(editor->caretPosition, CDoubleVector(2, 0, 0)));
    EXPECT_TRUE(Same(editor->clipboard[0].offset, CDoubleVector(-1, 0, 0)));
    editor->SetCaretPosition(CDoubleVector(0, 0.5, -2));
    EXPECT_TRUE(Same(editor->clipboard[0].offset, CDoubleVector(-1, -0.5, 2)));

    // An empty clipboard: only the caret moves.
    editor->ClearClipboard();
    editor->SetCaretPosition(CDoubleVector(1, 0, 0));
    EXPECT_TRUE(Same(editor->caretPosition, CDoubleVector(3, 0.5, -2)));

    PushKey(SDLK_LCTRL, SDL_SCANCODE_LCTRL, false, false, window.Sdl().GetWindow());
    window.PumpEvents();
    editor->AddToClipboard(record);
    editor->SetCaretPosition(CDoubleVector(1, 0, 0));
    EXPECT_TRUE(Same(editor->clipboard[0].offset, CDoubleVector(0, 0, 0)));
    window.Destroy();
}

TEST_F(MapEditorTest, HideByNameHidesThePickedNameAndNothingOnCancelOrAnEmptyPick)
{
    stage.Load({Define("box", "")}, {Place("crate", "box", 1, 0, 1), Place("crate", "box", 3, 0, 1),
                                     Place("shelf", "box", 5, 0, 1), Place("__1", "box", 7, 0, 1),
                                     Place("__2", "box", 9, 0, 1)});
    auto hidden = [] {
        std::vector<CObjParts*> all;
        CCompositeField::GetInstance()->CollectAllObjects(all);
        std::vector<std::string> names;
        for (const CObjParts* object : all) {
            if (object->IsEditorHidden())
                names.push_back(Str(object->GetName()));
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    // Selects the row of that name (none for "") and presses Enter.
    auto pick = [](const std::string& name) {
        return [name](CDialog& dialog) {
            auto& list = *static_cast<CListCtrl*>(dialog.GetDlgItem(CStringListDlg::IDC_LIST));
            for (int row = 0; row < list.GetItemCount(); ++row) {
                if (Str(list.GetItemText(row, 0)) == name)
                    list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            }
            dialog.PressKey(VK_RETURN);
        };
    };

    CScriptedDialogHost host;
    host.Expect<CFurnitureListDlg>([](CDialog& dialog) { dialog.PressKey(VK_ESCAPE); });
    editor->HideObjectsByName();
    EXPECT_EQ(hidden(), std::vector<std::string>{});

    // OK with nothing picked: the generated names, which the picker does not list, stay shown.
    host.Expect<CFurnitureListDlg>(pick(""));
    editor->HideObjectsByName();
    EXPECT_EQ(hidden(), std::vector<std::string>{});

    host.Expect<CFurnitureListDlg>(pick("crate"));
    editor->HideObjectsByName();
    EXPECT_EQ(hidden(), (std::vector<std::string>{"crate", "crate"}));
    EXPECT_EQ(host.PendingResponders(), 0u);
    ASSERT_EQ(host.Dialogs().size(), 3u);
    EXPECT_EQ(host.Dialogs()[2].result, IDOK);

    editor->ShowAllObjects();
    EXPECT_EQ(hidden(), std::vector<std::string>{});
}

}  // namespace
