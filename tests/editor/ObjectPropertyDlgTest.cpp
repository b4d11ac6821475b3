// The placed-object table on a fixture stage loaded into the real object tree: a crate whose
// ambient light is off, a lift that moves while the table is open, a lamp with its own
// lights, a post outside the area and a statue drawn with a model of its own. The rows are
// those the map editor's area gathers; groups of values are applied to the selected rows,
// rows are deleted and sorted by every column, copied, cut and hidden, and the model that
// Define Apply gives is drawn on the recording device in the next frame.

#include "editor/CObjectPropertyDlg.h"

#include "app/CSceneGame_Edit.h"
#include "editor/CMapEditor.h"
#include "editor/CObjectDefineListDlg.h"
#include "editor/CObjectGenerateDlg.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/mfc/CStdioFile.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CTextureManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using script_test::ScriptStage;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;
using Dlg = CObjectPropertyDlg;

const std::string kFixtures = std::string(TARVIN_FIXTURES) + "/object_property/";

std::string Str(const CString& text)
{
    return text.GetString();
}

Strings Lines(const std::string& text)
{
    Strings lines;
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

// A record line's values by keyword ("[Camera]" -> "TRUE").
std::map<std::string, std::string> Groups(const std::string& line)
{
    std::map<std::string, std::string> groups;
    std::string keyword;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(", ", at);
        if (end == std::string::npos)
            end = line.size();
        const std::string token = line.substr(at, end - at);
        if (!token.empty() && token[0] == '[')
            keyword = token;
        else
            groups[keyword] += token + ",";
        at = end + 2;
    }
    return groups;
}

// The keywords whose values differ between two record lines.
Strings ChangedGroups(const std::string& before, const std::string& after)
{
    const auto a = Groups(before);
    const auto b = Groups(after);
    Strings changed;
    for (const auto& [keyword, values] : b) {
        const auto it = a.find(keyword);
        if (it == a.end() || it->second != values)
            changed.push_back(keyword);
    }
    return changed;
}

CObjParts* Object(const char* name)
{
    return CCompositeField::GetInstance()->FindObject(name);
}

// The record line of every object of the tree by instance name.
std::map<std::string, std::string> RecordLines()
{
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    std::map<std::string, std::string> lines;
    for (const CObjParts* object : all)
        lines[Str(object->GetName())] = Str(object->ToString());
    return lines;
}

CListCtrl& List(CDialog& d)
{
    return *static_cast<CListCtrl*>(d.GetDlgItem(Dlg::IDC_LIST));
}

Strings Cells(CDialog& d, int row)
{
    Strings cells;
    for (int column = 0; column < Dlg::kColumnCount; ++column)
        cells.push_back(Str(List(d).GetItemText(row, column)));
    return cells;
}

// Column 0 of every row, top to bottom.
Strings Names(CDialog& d)
{
    Strings names;
    for (int row = 0; row < List(d).GetItemCount(); ++row)
        names.push_back(Str(List(d).GetItemText(row, 0)));
    return names;
}

Strings Column(CDialog& d, int column)
{
    Strings texts;
    for (int row = 0; row < List(d).GetItemCount(); ++row)
        texts.push_back(Str(List(d).GetItemText(row, column)));
    return texts;
}

int RowOf(CDialog& d, const std::string& name)
{
    for (int row = 0; row < List(d).GetItemCount(); ++row) {
        if (Str(List(d).GetItemText(row, 0)) == name)
            return row;
    }
    ADD_FAILURE() << "no row " << name;
    return -1;
}

// A click beside the rows, then a click on the first row and Ctrl-clicks on the others: each
// row becomes selected in that order.
void Select(CDialog& d, const Strings& names)
{
    d.ClickListRow(Dlg::IDC_LIST, -1);
    for (size_t i = 0; i < names.size(); ++i)
        d.ClickListRow(Dlg::IDC_LIST, RowOf(d, names[i]), i > 0);
}

void SetCheck(CDialog& d, int id, bool on)
{
    if ((d.IsDlgButtonChecked(id) != 0) != on)
        d.ClickButton(id);
}

std::string Text(CDialog& d, int id)
{
    CString text;
    d.GetDlgItemText(id, text);
    return Str(text);
}

// Every field control's text or tick.
Strings Fields(CDialog& d)
{
    Strings fields;
    for (const CDialogItem* item : d.Items()) {
        if (item->id < 2200 || item->id == Dlg::IDC_LIST)
            continue;
        fields.push_back(std::to_string(item->id) + "=" + Text(d, item->id) + "/" +
                         std::to_string(d.IsDlgButtonChecked(item->id)));
    }
    return fields;
}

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

class ObjectPropertyDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CSceneManager::GetInstance()->WaitForLoaders(); }

    void SetUp() override
    {
        for (const char* texture : {"wood.bmp", "glass.bmp", "solid_white.bmp"})
            Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/" + texture, SolidBitmap(4, 4, 0xFFFFFF));
        m_device = new AnnotatingDevice;
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(m_device);
        general->SetCaps(nullptr);
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        general->SetBackBufferDesc(&m_backBuffer);
        CTextureManager::GetInstance()->RemoveAll();
        CPartsManager* parts = CPartsManager::GetInstance();
        parts->RemoveAll();
        const D3DXVECTOR3 zero(0, 0, 0);
        const D3DXVECTOR3 one(1, 1, 1);
        // One triangle for the cube, two for the wedge: a draw tells which piece it is.
        parts->AddMeshParts("cube:", {Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 0, 0)}, zero, one);
        parts->AddMeshParts("wedge:",
                            {Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0),
                             Vertex(1, 1, 0)},
                            zero, one);
        ResetEditor();
        Dlg::SetSortAscending(1);
        CCheat::GetInstance()->SetEnabled(CheatId::WORLDSCALE, TRUE);
        CCheat::GetInstance()->SetValue(CheatId::WORLDSCALE, 1);

        CObjPartsManager::GetInstance()->LoadStageDefine((kFixtures + "obj_define.txt").c_str());
        CCompositeField::GetInstance()->LoadObjectFile((kFixtures + "stage.map").c_str());
        ASSERT_EQ(RecordLines().size(), 5u);
        m_loaded = RecordLines();
        // The lift's timed function starts its slow move.
        ScriptStage::Step(2);
        ASSERT_TRUE(Object("lift_b")->IsMoving());
        // The area: the caret cube (0, 0, 0)-(4, 4, 4) holds the crate, the lift and the lamp.
        CMapEditor::GetInstance()->caretSize = 4.0;
    }

    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        ResetEditor();
        Dlg::SetSortAscending(1);
        CCheat::GetInstance()->SetEnabled(CheatId::WORLDSCALE, FALSE);
        CPartsRenderer::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(nullptr);
        general->SetBackBufferDesc(nullptr);
        m_device->Release();
    }

    static void ResetEditor()
    {
        CMapEditor* e = CMapEditor::GetInstance();
        e->caretPosition = CDoubleVector();
        e->caretSize = 1.0;
        e->ClearClipboard();
        e->areaActive = 0;
    }

    // Opens the table; the dialog is live until the test ends it.
    void Open(Dlg& d)
    {
        ASSERT_TRUE(d.BeginModal());
    }

    // The draws of one frame of the editing scene, each with the world transform before it.
    Strings DrawFrame()
    {
        CCamera::GetInstance()->SetEye(CDoubleVector(2, 6, -8));
        CCamera::GetInstance()->SetLookAt(CDoubleVector(2, 0, 2));
        m_device->Forget();
        CSceneGame_Edit::GetInstance()->Render();
        Strings draws;
        std::string world;
        for (const std::string& line : m_device->Annotated()) {
            if (line.rfind("SetTransform WORLD", 0) == 0)
                world = line.substr(std::string("SetTransform WORLD ").size());
            else if (line.rfind("DrawPrimitive TRIANGLELIST", 0) == 0)
                draws.push_back(world + " " + line.substr(std::string("DrawPrimitive TRIANGLELIST ").size()));
        }
        std::sort(draws.begin(), draws.end());
        return draws;
    }

    std::string SaveMap()
    {
        const std::string path = m_folder.path + "/saved.map";
        CStdioFile file;
        EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        CCompositeField::GetInstance()->SaveObject(file);
        EXPECT_TRUE(file.Close());
        return ReadBytes(path);
    }

    CScriptedDialogHost m_host;
    ScriptStage m_stage;
    TempFolder m_folder;
    AnnotatingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_backBuffer{};
    std::map<std::string, std::string> m_loaded;
};

TEST_F(ObjectPropertyDlgTest, OpeningShowsTheAreasObjectsAndTheModelObjectsAllSelected)
{
    Dlg d;
    Open(d);
    Strings names = Names(d);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"crate_a", "lamp_c", "lift_b", "statue_e"}));
    EXPECT_EQ(List(d).GetSelectedCount(), 4u);
    EXPECT_EQ(List(d).GetColumnWidth(0), 100);
    EXPECT_EQ(List(d).GetColumnWidth(25), 50);

    EXPECT_EQ(Cells(d, RowOf(d, "lamp_c")),
              (Strings{"lamp_c", "crate", "ice", "FALSE", "FALSE", "FALSE", "glass.bmp", "TRUE", "0.9000", "0.8000",
                       "0.7000", "TRUE", "TRUE", "TRUE", "FALSE", "TRUE", "FALSE", "TRUE", "TRUE", "0.2500", "0.3000",
                       "0.6000", "0.9000", "1.0000", "-1.0000", "0.5000"}));
    // The game's view: no colour while the ambient is off, no push or pull while moving.
    const Strings crate = Cells(d, RowOf(d, "crate_a"));
    EXPECT_EQ(Strings(crate.begin() + 7, crate.begin() + 11), (Strings{"FALSE", "0.0000", "0.0000", "0.0000"}));
    const Strings lift = Cells(d, RowOf(d, "lift_b"));
    EXPECT_EQ(Strings(lift.begin() + 3, lift.begin() + 6), (Strings{"FALSE", "FALSE", "FALSE"}));

    // The fields hold the last row's values.
    const int last = List(d).GetItemCount() - 1;
    EXPECT_EQ(Text(d, Dlg::IDC_NAME), Cells(d, last)[0]);
    EXPECT_EQ(Text(d, Dlg::IDC_DEFINE), Cells(d, last)[1]);
    d.ClickButton(IDOK);
    EXPECT_EQ(d.GetModalResult(), IDOK);
    EXPECT_EQ(RecordLines(), m_loaded);
}

TEST_F(ObjectPropertyDlgTest, EveryObjectGatheredIsOneSelectedRowInTheOrderGathered)
{
    // A caret cube holding the three objects near the origin (the statue comes in as a model
    // object), then one holding all five (the statue is gathered twice: in the area and as a
    // model object).
    for (const double caretSize : {4.0, 60.0}) {
        SCOPED_TRACE(caretSize);
        CMapEditor::GetInstance()->caretSize = caretSize;
        std::vector<CObjParts*> gathered;
        CMapEditor::GetInstance()->CollectAreaObjects(gathered, TRUE);
        Strings expected;
        for (size_t i = 0; i < gathered.size(); ++i) {
            if (std::find(gathered.begin(), gathered.begin() + static_cast<long>(i), gathered[i]) ==
                gathered.begin() + static_cast<long>(i))
                expected.push_back(Str(gathered[i]->GetName()));
        }
        ASSERT_EQ(expected.size(), caretSize > 10 ? 5u : 4u);
        ASSERT_EQ(gathered.size(), caretSize > 10 ? 6u : 4u);

        Dlg d;
        Open(d);
        EXPECT_EQ(Names(d), expected);
        for (int row = 0; row < List(d).GetItemCount(); ++row)
            EXPECT_EQ(List(d).GetItemState(row, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED)) << row;
        EXPECT_EQ(List(d).GetSelectedCount(), expected.size());
        // The fields hold the values of the last object gathered.
        EXPECT_EQ(Text(d, Dlg::IDC_NAME), expected.back());
        d.ClickButton(IDOK);
    }
}

TEST_F(ObjectPropertyDlgTest, EachApplyChangesItsGroupOnTheSelectedObjectsOnly)
{
    struct Row {
        const char* group;
        std::function<void(CDialog&)> edit;
        int apply;
        Strings changed;   // keywords of the record line that change on each selected object
        std::function<void(const CObjParts&)> check;
    };
    const std::vector<Row> rows = {
        {"Name", [](CDialog& d) { d.TypeText(Dlg::IDC_NAME, "twin"); }, Dlg::IDC_NAME_APPLY, {"[Profile]"},
         [](const CObjParts& o) { EXPECT_EQ(Str(o.GetName()), "twin"); }},
        {"Define", [](CDialog& d) { d.TypeText(Dlg::IDC_DEFINE, "wedge"); }, Dlg::IDC_DEFINE_APPLY, {"[Profile]"},
         [](const CObjParts& o) {
             EXPECT_EQ(Str(o.GetModelName()), "wedge:");
             EXPECT_FLOAT_EQ(o.GetScale().x, 2.0f);
             EXPECT_FLOAT_EQ(o.GetOffset().x, 0.5f);
         }},
        {"Material", [](CDialog& d) { d.TypeText(Dlg::IDC_MATERIAL, "sand"); }, Dlg::IDC_MATERIAL_APPLY,
         {"[FieldMaterial]"}, [](const CObjParts& o) { EXPECT_EQ(Str(o.GetFieldMaterial()), "sand"); }},
        {"Grab",
         [](CDialog& d) {
             SetCheck(d, Dlg::IDC_CLIMB, true);
             SetCheck(d, Dlg::IDC_PUSH, true);
             SetCheck(d, Dlg::IDC_PULL, true);
         },
         Dlg::IDC_GRAB_APPLY, {"[FieldMaterial]", "[Movable]"},
         [](const CObjParts& o) {
             EXPECT_TRUE(o.IsClimbable());
             EXPECT_TRUE(o.IsPushable());
             EXPECT_TRUE(o.IsPullable());
         }},
        {"Texture", [](CDialog& d) { d.TypeText(Dlg::IDC_TEXTURE, "solid_white.bmp"); }, Dlg::IDC_TEXTURE_APPLY,
         {"[Material]"}, [](const CObjParts& o) { EXPECT_EQ(Str(o.GetTexture()), "solid_white.bmp"); }},
        {"Visible",
         [](CDialog& d) {
             SetCheck(d, Dlg::IDC_AMBIENT, true);
             d.TypeText(Dlg::IDC_AMBIENT_R, "0.25");
             d.TypeText(Dlg::IDC_AMBIENT_G, "0.5");
             d.TypeText(Dlg::IDC_AMBIENT_B, "0.125");
             SetCheck(d, Dlg::IDC_ADD_MARGE, false);
             SetCheck(d, Dlg::IDC_TRANSPARENT, false);
         },
         Dlg::IDC_VISIBLE_APPLY, {"[VisibleEx]"},
         [](const CObjParts& o) {
             const D3DXCOLOR c = o.GetAmbientColor();
             EXPECT_FLOAT_EQ(c.g, 0.5f);
             EXPECT_FLOAT_EQ(o.GetReflectLight().GetColor().b, 0.125f);
             EXPECT_FALSE(o.IsAdditive());
             EXPECT_FALSE(o.IsTranslucent());
         }},
        {"Camera", [](CDialog& d) { SetCheck(d, Dlg::IDC_CAMERA_TRANSPARENT, false); }, Dlg::IDC_CAMERA_APPLY,
         {"[Camera]"}, [](const CObjParts& o) { EXPECT_FALSE(o.IsCamera()); }},
        {"Area", [](CDialog& d) { SetCheck(d, Dlg::IDC_AREA_DISPOSE, true); }, Dlg::IDC_AREA_APPLY,
         {"[AreaDisposeArrange]"}, [](const CObjParts& o) { EXPECT_TRUE(o.IsArrangeByArea()); }},
        {"Reflect",
         [](CDialog& d) {
             SetCheck(d, Dlg::IDC_REFLECT, false);
             SetCheck(d, Dlg::IDC_SHADE, true);
             SetCheck(d, Dlg::IDC_SHADOW, true);
             SetCheck(d, Dlg::IDC_ROOM_LIGHT, true);
             d.TypeText(Dlg::IDC_POWER, "0.75");
             d.TypeText(Dlg::IDC_LIGHT_R, "0.1");
             d.TypeText(Dlg::IDC_LIGHT_G, "0.2");
             d.TypeText(Dlg::IDC_LIGHT_B, "0.3");
             d.TypeText(Dlg::IDC_LIGHT_X, "0");
             d.TypeText(Dlg::IDC_LIGHT_Y, "0");
             d.TypeText(Dlg::IDC_LIGHT_Z, "1");
         },
         Dlg::IDC_REFLECT_APPLY, {"[ReflectEx3]"},
         [](const CObjParts& o) {
             const CRoomLight& light = o.GetReflectLight();
             EXPECT_FALSE(o.IsReflect());
             EXPECT_EQ(light.nStageLighting, 1);
             EXPECT_EQ(light.nMode, 1);
             EXPECT_EQ(light.nOwnLight, 1);
             EXPECT_FLOAT_EQ(light.colLight.a, 0.75f);
             EXPECT_FLOAT_EQ(light.colLight.r, 0.1f);
             EXPECT_FLOAT_EQ(light.vecDirection.z, 1.0f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.group);
        CObjPartsManager::GetInstance()->LoadStageDefine((kFixtures + "obj_define.txt").c_str());
        CCompositeField::GetInstance()->LoadObjectFile((kFixtures + "stage.map").c_str());
        Dlg d;
        Open(d);
        // The lamp last, so that the fields hold its values and the edits change them all.
        Select(d, {"crate_a", "lamp_c"});
        row.edit(d);
        std::vector<CObjParts*> selected = {Object("crate_a"), Object("lamp_c")};
        d.ClickButton(row.apply);
        const std::map<std::string, std::string> after = RecordLines();
        for (const auto& [name, line] : m_loaded) {
            SCOPED_TRACE(name);
            const std::string now = row.group == std::string("Name") && (name == "crate_a" || name == "lamp_c")
                                        ? Str(selected[name == "crate_a" ? 0 : 1]->ToString())
                                        : after.at(name);
            if (name == "crate_a" || name == "lamp_c") {
                EXPECT_EQ(ChangedGroups(line, now), row.changed);
            } else {
                EXPECT_EQ(now, line);
            }
        }
        for (const CObjParts* object : selected)
            row.check(*object);
        // The rows show the applied values.
        std::vector<Strings> shown;
        for (int r = 0; r < List(d).GetItemCount(); ++r)
            shown.push_back(Cells(d, r));
        for (const CObjParts* object : selected) {
            Strings cells;
            for (const CString& cell : Dlg::GetCellText(*object))
                cells.push_back(Str(cell));
            EXPECT_NE(std::find(shown.begin(), shown.end(), cells), shown.end());
        }
        d.ClickButton(IDOK);
    }
}

TEST_F(ObjectPropertyDlgTest, ShownOnlyValuesAreNotWrittenBackUnlessEdited)
{
    Dlg d;
    Open(d);
    // The crate's ambient is off: its fields show (0, 0, 0). Visible Apply with another tick
    // keeps its stored colour.
    Select(d, {"crate_a"});
    EXPECT_EQ(Text(d, Dlg::IDC_AMBIENT_R), "0");
    SetCheck(d, Dlg::IDC_ADD_MARGE, true);
    d.ClickButton(Dlg::IDC_VISIBLE_APPLY);
    CObjParts* crate = Object("crate_a");
    EXPECT_EQ(Groups(Str(crate->ToString()))["[VisibleEx]"], "FALSE,TRUE,FALSE,0.2000,0.4000,0.6000,TRUE,");
    // Turning the ambient on shows the colour kept.
    SetCheck(d, Dlg::IDC_AMBIENT, true);
    d.ClickButton(Dlg::IDC_VISIBLE_APPLY);
    EXPECT_EQ(Str(FormatFloat(crate->GetAmbientColor().b)), "0.6000");
    // A typed colour is written.
    SetCheck(d, Dlg::IDC_AMBIENT, false);
    d.ClickButton(Dlg::IDC_VISIBLE_APPLY);
    Select(d, {"crate_a"});
    d.TypeText(Dlg::IDC_AMBIENT_R, "0.5");
    d.ClickButton(Dlg::IDC_VISIBLE_APPLY);
    EXPECT_EQ(Groups(Str(crate->ToString()))["[VisibleEx]"], "FALSE,TRUE,FALSE,0.5000,0.0000,0.0000,TRUE,");

    // The moving lift shows no push or pull; Grab Apply with Climb keeps its stored flags.
    Select(d, {"lift_b"});
    EXPECT_EQ(d.IsDlgButtonChecked(Dlg::IDC_PUSH), 0u);
    SetCheck(d, Dlg::IDC_CLIMB, true);
    d.ClickButton(Dlg::IDC_GRAB_APPLY);
    CObjParts* lift = Object("lift_b");
    EXPECT_EQ(Groups(Str(lift->ToString()))["[Movable]"], "TRUE,TRUE,");
    EXPECT_TRUE(lift->IsClimbable());
    // Unticking Pull after ticking it is no edit; ticking Push is one.
    SetCheck(d, Dlg::IDC_PULL, true);
    SetCheck(d, Dlg::IDC_PULL, false);
    SetCheck(d, Dlg::IDC_PUSH, true);
    d.ClickButton(Dlg::IDC_GRAB_APPLY);
    EXPECT_EQ(Groups(Str(lift->ToString()))["[Movable]"], "TRUE,TRUE,");

    // The lamp shows its real values: applied to the crate and the lamp together they are
    // written to both.
    Select(d, {"crate_a", "lamp_c"});
    d.ClickButton(Dlg::IDC_GRAB_APPLY);
    d.ClickButton(Dlg::IDC_VISIBLE_APPLY);
    EXPECT_EQ(Groups(Str(crate->ToString()))["[Movable]"], "FALSE,FALSE,");
    EXPECT_EQ(Groups(Str(crate->ToString()))["[VisibleEx]"], "TRUE,FALSE,TRUE,0.9000,0.8000,0.7000,TRUE,");
    d.ClickButton(IDOK);
}

TEST_F(ObjectPropertyDlgTest, CameraAreaAndReflectApplyNeedANameAndVisibleApplyDoesNot)
{
    Dlg d;
    Open(d);
    Select(d, {"crate_a", "lamp_c"});
    d.TypeText(Dlg::IDC_NAME, "");
    SetCheck(d, Dlg::IDC_CAMERA_TRANSPARENT, false);
    SetCheck(d, Dlg::IDC_AREA_DISPOSE, true);
    SetCheck(d, Dlg::IDC_REFLECT, false);
    SetCheck(d, Dlg::IDC_TRANSPARENT, false);
    for (int apply : {Dlg::IDC_NAME_APPLY, Dlg::IDC_CAMERA_APPLY, Dlg::IDC_AREA_APPLY, Dlg::IDC_REFLECT_APPLY})
        d.ClickButton(apply);
    EXPECT_EQ(RecordLines(), m_loaded);
    d.ClickButton(Dlg::IDC_VISIBLE_APPLY);
    EXPECT_FALSE(Object("lamp_c")->IsTranslucent());
    // An empty Define changes nothing either.
    d.TypeText(Dlg::IDC_DEFINE, "");
    const auto before = RecordLines();
    d.ClickButton(Dlg::IDC_DEFINE_APPLY);
    EXPECT_EQ(RecordLines(), before);
    d.ClickButton(IDOK);
}

// A leading "@" names the objects made in play: such a name is refused, with a box naming the
// character; one with "@" further in is taken.
TEST_F(ObjectPropertyDlgTest, ANameBeginningWithAnAtSignIsRefused)
{
    Dlg d;
    Open(d);
    Select(d, {"crate_a"});
    d.TypeText(Dlg::IDC_NAME, "@crate");
    d.ClickButton(Dlg::IDC_NAME_APPLY);
    EXPECT_EQ(RecordLines(), m_loaded);
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"The character @ cannot begin the name of a placed object."}));
    d.TypeText(Dlg::IDC_NAME, "crate@a");
    d.ClickButton(Dlg::IDC_NAME_APPLY);
    EXPECT_NE(Object("crate@a"), nullptr);
    EXPECT_EQ(m_host.MessageTexts().size(), 1u);
    d.ClickButton(IDOK);
}

TEST_F(ObjectPropertyDlgTest, DeletedRowsSortByTheirShownTextsLoadNothingAndAreSkipped)
{
    Dlg d;
    Open(d);
    Select(d, {"crate_a"});
    d.ClickButton(Dlg::IDC_DELETE);
    EXPECT_EQ(Object("crate_a"), nullptr);
    Strings deleted(Dlg::kColumnCount, "----");
    deleted[0] = "crate_a";
    deleted[1] = "(Delete)";
    EXPECT_EQ(Cells(d, RowOf(d, "crate_a")), deleted);

    // Every column twice: ascending, then descending, comparing the texts shown.
    for (int column = 0; column < Dlg::kColumnCount; ++column) {
        SCOPED_TRACE(column);
        for (bool ascending : {true, false}) {
            d.ClickListHeader(Dlg::IDC_LIST, column);
            const Strings texts = Column(d, column);
            Strings sorted = texts;
            std::stable_sort(sorted.begin(), sorted.end());
            if (!ascending)
                std::reverse(sorted.begin(), sorted.end());
            EXPECT_EQ(texts, sorted);
        }
    }
    d.ClickListHeader(Dlg::IDC_LIST, 1);
    EXPECT_EQ(Column(d, 1), (Strings{"(Delete)", "crate", "lift", "statue"}));
    d.ClickListHeader(Dlg::IDC_LIST, 8);
    EXPECT_EQ(Column(d, 8), (Strings{"1.0000", "0.9000", "0.1000", "----"}));
    d.ClickListHeader(Dlg::IDC_LIST, 8);

    // Selecting the deleted row alone leaves the fields as they were.
    Select(d, {"lamp_c"});
    const Strings fields = Fields(d);
    Select(d, {"crate_a"});
    EXPECT_EQ(Fields(d), fields);
    // Applies with the deleted row selected change the live ones only.
    Select(d, {"crate_a", "lamp_c"});
    d.TypeText(Dlg::IDC_TEXTURE, "solid_white.bmp");
    d.ClickButton(Dlg::IDC_TEXTURE_APPLY);
    d.TypeText(Dlg::IDC_DEFINE, "wedge");
    d.ClickButton(Dlg::IDC_DEFINE_APPLY);
    EXPECT_EQ(Str(Object("lamp_c")->GetStoredTexture()), "solid_white.bmp");
    EXPECT_EQ(Cells(d, RowOf(d, "crate_a")), deleted);
    // Only deleted rows selected: nothing to change, nothing to delete twice.
    Select(d, {"crate_a"});
    d.ClickButton(Dlg::IDC_DELETE);
    d.ClickButton(Dlg::IDC_COPY);
    EXPECT_TRUE(CMapEditor::GetInstance()->clipboard.empty());
    EXPECT_EQ(RecordLines().size(), 4u);
}

TEST_F(ObjectPropertyDlgTest, HeaderClicksAlternateAndTheDirectionCarriesToTheNextOpening)
{
    {
        Dlg d;
        Open(d);
        d.ClickListHeader(Dlg::IDC_LIST, 0);
        EXPECT_EQ(Names(d), (Strings{"crate_a", "lamp_c", "lift_b", "statue_e"}));
        d.ClickListHeader(Dlg::IDC_LIST, 0);
        EXPECT_EQ(Names(d), (Strings{"statue_e", "lift_b", "lamp_c", "crate_a"}));
        // Numbers compare as text: "-1.0000" < "0.0000" < "1.0000".
        d.ClickListHeader(Dlg::IDC_LIST, 24);
        EXPECT_EQ(Column(d, 24), (Strings{"-1.0000", "1.0000", "1.0000", "1.0000"}));
        EXPECT_EQ(Dlg::GetSortAscending(), 0);
        d.ClickButton(IDOK);
    }
    Dlg again;
    Open(again);
    again.ClickListHeader(Dlg::IDC_LIST, 0);
    EXPECT_EQ(Names(again), (Strings{"statue_e", "lift_b", "lamp_c", "crate_a"}));
    again.ClickButton(IDCANCEL);
}

TEST_F(ObjectPropertyDlgTest, CopyCutAndHideWorkOnTheSelectedObjects)
{
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->caretPosition = CDoubleVector(0.5, 0, 0);
    {
        Dlg d;
        Open(d);
        Select(d, {"lamp_c", "crate_a"});
        d.ClickButton(Dlg::IDC_COPY);
        EXPECT_EQ(d.GetModalResult(), IDOK);
    }
    // In the order of the rows: the crate first.
    ASSERT_EQ(editor->clipboard.size(), 2u);
    const CCaretParts& lamp = editor->clipboard[1];
    EXPECT_EQ(Str(lamp.defineName), "crate");
    EXPECT_DOUBLE_EQ(lamp.offset.x, 2.5);
    EXPECT_DOUBLE_EQ(lamp.offset.z, 1.0);
    EXPECT_FLOAT_EQ(lamp.turnY, 45.0f);
    EXPECT_EQ(Str(lamp.recordLine), m_loaded.at("lamp_c"));
    EXPECT_FLOAT_EQ(editor->clipboard[0].postureY, 90.0f);
    EXPECT_EQ(Str(editor->clipboard[0].recordLine), m_loaded.at("crate_a"));
    EXPECT_EQ(RecordLines(), m_loaded);

    {
        Dlg d;
        Open(d);
        Select(d, {"lamp_c"});
        d.ClickButton(Dlg::IDC_HIDE);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_TRUE(editor->clipboard.empty());
        EXPECT_TRUE(Object("lamp_c")->IsEditorHidden());
        EXPECT_FALSE(Object("crate_a")->IsEditorHidden());
        d.ClickButton(IDCANCEL);
    }
    {
        // The hidden lamp is no longer in the area.
        Dlg d;
        Open(d);
        EXPECT_EQ(List(d).GetItemCount(), 3);
        Select(d, {"crate_a"});
        d.ClickButton(Dlg::IDC_CUT);
        EXPECT_EQ(d.GetModalResult(), IDOK);
    }
    ASSERT_EQ(editor->clipboard.size(), 1u);
    EXPECT_EQ(Str(editor->clipboard[0].recordLine), m_loaded.at("crate_a"));
    EXPECT_EQ(Object("crate_a"), nullptr);
}

TEST_F(ObjectPropertyDlgTest, DefineApplyDrawsTheNewModelInTheNextFrameAndTheMapKeepsTheSession)
{
    // The crate is drawn as the one-triangle cube before.
    const Strings before = DrawFrame();
    EXPECT_NE(std::find(before.begin(), before.end(), "@(1,0,1) 0 1"), before.end()) << ::testing::PrintToString(before);

    Dlg d;
    Open(d);
    Select(d, {"crate_a"});
    // The definition picked by name, then the texture and a name for the group.
    m_host.Expect<CObjectDefineListDlg>([](CDialog& picker) {
        auto& list = *static_cast<CListCtrl*>(picker.GetDlgItem(CStringListDlg::IDC_LIST));
        for (int row = 0; row < list.GetItemCount(); ++row) {
            if (Str(list.GetItemText(row, 0)) == "wedge")
                picker.DoubleClickListRow(CStringListDlg::IDC_LIST, row);
        }
    });
    d.ClickButton(Dlg::IDC_DEFINE_REF);
    EXPECT_EQ(Text(d, Dlg::IDC_DEFINE), "wedge");
    EXPECT_EQ(Str(Object("crate_a")->GetDefineName()), "crate");   // nothing applied yet
    d.ClickButton(Dlg::IDC_DEFINE_APPLY);
    Select(d, {"crate_a", "lamp_c"});
    d.TypeText(Dlg::IDC_MATERIAL, "stone");
    d.ClickButton(Dlg::IDC_MATERIAL_APPLY);
    // The generator starts from the Define field and puts its name back.
    m_host.Expect<CObjectGenerateDlg>([](CDialog& generator) {
        EXPECT_EQ(Text(generator, CObjectGenerateDlg::IDC_TYPE), "");
        generator.TypeText(CObjectGenerateDlg::IDC_TYPE, "wall/");
        generator.TypeText(CObjectGenerateDlg::IDC_SIZE_X, "2");
        generator.ClickButton(IDOK);
    });
    d.TypeText(Dlg::IDC_DEFINE, "");
    d.ClickButton(Dlg::IDC_GENERATE);
    EXPECT_EQ(Text(d, Dlg::IDC_DEFINE), "wall/2x1_");
    d.ClickButton(IDOK);
    ASSERT_TRUE(d.IsEnded());

    // The wedge: two triangles, offset 0.5 along x.
    const Strings after = DrawFrame();
    EXPECT_NE(std::find(after.begin(), after.end(), "@(1,0,0.5) 0 2"), after.end()) << ::testing::PrintToString(after);
    EXPECT_EQ(std::find(after.begin(), after.end(), "@(1,0,1) 0 1"), after.end());

    EXPECT_EQ(Lines(SaveMap()), Lines(ReadBytes(kFixtures + "after_session.map")));
}

}  // namespace
