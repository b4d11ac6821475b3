// The map-edit menu's commands that place objects, with the scripted dialog host: Generate
// and Ref... put one new object of the generated or picked definition on the clipboard (or,
// cancelled or with nothing picked, leave the clipboard and clear the remembered name), and
// the placed-object command runs the table on the area.

#include "editor/CMenuHighEditMapEdit.h"

#include "editor/CMapEditor.h"
#include "editor/CObjectDefineListDlg.h"
#include "editor/CObjectGenerateDlg.h"
#include "editor/CObjectPropertyDlg.h"
#include "engine/CSceneManager.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using script_test::ScriptStage;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

const std::string kFixtures = std::string(TARVIN_FIXTURES) + "/object_property/";

std::string Str(const CString& text)
{
    return text.GetString();
}

// "define@x,y,z p<posture> t<x>,<y>,<z> [line]" of every clipboard record.
std::vector<std::string> Clipboard()
{
    std::vector<std::string> out;
    for (const CCaretParts& r : CMapEditor::GetInstance()->clipboard) {
        out.push_back(Str(r.defineName) + "@" + std::to_string(r.offset.x) + "," + std::to_string(r.offset.y) + "," +
                      std::to_string(r.offset.z) + " p" + std::to_string(r.postureY) + " t" + std::to_string(r.turnX) +
                      "," + std::to_string(r.turnY) + "," + std::to_string(r.turnZ) + " [" + Str(r.recordLine) + "]");
    }
    return out;
}

const std::string kZero = "@0.000000,0.000000,0.000000 p0.000000 t0.000000,0.000000,0.000000 []";

// Double-clicks the picker's row of that name.
void PickRow(CDialog& picker, const char* name)
{
    auto& list = *static_cast<CListCtrl*>(picker.GetDlgItem(CStringListDlg::IDC_LIST));
    for (int row = 0; row < list.GetItemCount(); ++row) {
        if (Str(list.GetItemText(row, 0)) == name) {
            picker.DoubleClickListRow(CStringListDlg::IDC_LIST, row);
            return;
        }
    }
    ADD_FAILURE() << "no row " << name;
}

class ObjectPlaceCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CSceneManager::GetInstance()->WaitForLoaders(); }

    void SetUp() override
    {
        CObjPartsManager::GetInstance()->LoadStageDefine((kFixtures + "obj_define.txt").c_str());
        CCompositeField::GetInstance()->LoadObjectFile((kFixtures + "stage.map").c_str());
        CMapEditor* editor = CMapEditor::GetInstance();
        editor->ClearClipboard();
        // Something on the clipboard that a cancelled command must leave there.
        CCaretParts kept;
        kept.defineName = "kept";
        kept.offset = CDoubleVector(1, 2, 3);
        editor->AddToClipboard(kept);
        editor->AddToClipboard(kept);
        m_kept = Clipboard();
        m_menu.objectName = "earlier";
    }

    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        CMapEditor::GetInstance()->ClearClipboard();
        CMapEditor::GetInstance()->caretSize = 1.0;
    }

    CScriptedDialogHost m_host;
    ScriptStage m_stage;
    CMenuHighEditMapEdit m_menu;
    std::vector<std::string> m_kept;
};

TEST_F(ObjectPlaceCommandsTest, GenerateObjectPutsTheGeneratedPieceOnTheClipboard)
{
    m_host.Expect<CObjectGenerateDlg>([](CDialog& d) {
        // The generator starts empty, whatever was chosen before.
        CString type;
        d.GetDlgItemText(CObjectGenerateDlg::IDC_TYPE, type);
        EXPECT_EQ(Str(type), "");
        d.TypeText(CObjectGenerateDlg::IDC_TYPE, "slope/");
        d.TypeText(CObjectGenerateDlg::IDC_SIZE_X, "2");
        d.TypeText(CObjectGenerateDlg::IDC_SIZE_Z, "3");
        d.TypeText(CObjectGenerateDlg::IDC_POSTURE, "lt");
        d.ClickButton(IDOK);
    });
    m_menu.GenerateObject();
    EXPECT_EQ(Str(m_menu.objectName), "slope/2x1x3_lt");
    EXPECT_EQ(Clipboard(), std::vector<std::string>{"slope/2x1x3_lt" + kZero});

    // Cancelled, and refused then cancelled: nothing generated.
    m_host.Expect<CObjectGenerateDlg>([](CDialog& d) { d.ClickButton(IDCANCEL); });
    m_host.Expect<CObjectGenerateDlg>([](CDialog& d) {
        d.TypeText(CObjectGenerateDlg::IDC_SIZE_X, "-1");
        d.ClickButton(IDOK);
        d.ClickButton(IDCANCEL);
    });
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        SetUp();
        m_menu.GenerateObject();
        EXPECT_EQ(Str(m_menu.objectName), "");
        EXPECT_EQ(Clipboard(), m_kept);
    }
    EXPECT_EQ(m_host.MessageTexts(), std::vector<std::string>{"Size must be 0 to 65535."});
}

TEST_F(ObjectPlaceCommandsTest, ReferObjectPutsThePickedDefinitionOnTheClipboardOrLeavesIt)
{
    m_host.Expect<CObjectDefineListDlg>([](CDialog& d) { PickRow(d, "wedge"); });
    m_menu.ReferObject();
    EXPECT_EQ(Str(m_menu.objectName), "wedge");
    EXPECT_EQ(Clipboard(), std::vector<std::string>{"wedge" + kZero});

    // Cancel, and OK with no row picked.
    m_host.Expect<CObjectDefineListDlg>([](CDialog& d) { d.ClickButton(IDCANCEL); });
    m_host.Expect<CObjectDefineListDlg>([](CDialog& d) {
        d.ClickListRow(CStringListDlg::IDC_LIST, -1);
        d.PressKey(VK_RETURN);
        ASSERT_TRUE(d.IsEnded());
    });
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        SetUp();
        m_menu.ReferObject();
        EXPECT_EQ(Str(m_menu.objectName), "");
        EXPECT_EQ(Clipboard(), m_kept);
    }

    // A single definition: the picker shows it, to be picked.
    TempFolder folder;
    WriteBytes(folder.path + "/one.txt", "[Profile], \"solo\", \"\", [Model], \"cube:\", 0, 0, 0, 1, 1, 1, \r\n");
    CObjPartsManager::GetInstance()->LoadStageDefine((folder.path + "/one.txt").c_str());
    m_host.Expect<CObjectDefineListDlg>([](CDialog& d) { PickRow(d, "solo"); });
    m_menu.ReferObject();
    EXPECT_EQ(Str(m_menu.objectName), "solo");
    EXPECT_EQ(Clipboard(), std::vector<std::string>{"solo" + kZero});
    ASSERT_FALSE(m_host.Dialogs().empty());
    EXPECT_FALSE(m_host.Dialogs().back().endedInInit);
}

TEST_F(ObjectPlaceCommandsTest, EditPlacedObjectsRunsTheTableOnTheArea)
{
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->ClearClipboard();
    editor->caretSize = 4.0;
    int rows = 0;
    m_host.Expect<CObjectPropertyDlg>([&](CDialog& d) {
        auto& list = *static_cast<CListCtrl*>(d.GetDlgItem(CObjectPropertyDlg::IDC_LIST));
        rows = list.GetItemCount();
        d.ClickButton(CObjectPropertyDlg::IDC_COPY);
    });
    m_menu.EditPlacedObjects();
    ASSERT_EQ(m_host.Dialogs().size(), 1u);
    EXPECT_EQ(m_host.Dialogs()[0].caption, "Object Property");
    // No piece is registered here, so every object counts as drawn with a model of its own;
    // the three in the area are gathered twice but listed and copied once.
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(editor->clipboard.size(), 5u);
}

}  // namespace
