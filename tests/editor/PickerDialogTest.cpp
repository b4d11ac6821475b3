// Each picker lists the names of its source, over the real managers: what it lists, in which
// order, what it leaves out, the detail columns and the window title. Then the guide files
// of the state pickers, reference buttons whose pickers have one name or none, "[Born]"'s
// living types, the text dialog's replace button, and OK and Cancel of every picker inside
// the sample's window.

#include "editor/CActiveMissionListDlg.h"
#include "editor/CCheatListDlg.h"
#include "editor/CCheatMissionStateListDlg.h"
#include "editor/CEntityListDlg.h"
#include "editor/CEventPropertyDlg.h"
#include "editor/CFieldMaterialListDlg.h"
#include "editor/CFurnitureListDlg.h"
#include "editor/CItemListDlg.h"
#include "editor/CLivingActionListDlg.h"
#include "editor/CLivingStateListDlg.h"
#include "editor/CLivingTypeListDlg.h"
#include "editor/CMaterialEffectListDlg.h"
#include "editor/CMissionListDlg.h"
#include "editor/CMissionStateListDlg.h"
#include "editor/CModelListDlg.h"
#include "editor/CMotionListDlg.h"
#include "editor/CObjectDefineListDlg.h"
#include "editor/CRootModelListDlg.h"
#include "editor/CTextEditDlg.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/dialog/CFilePickerDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "render/CBoneManager.h"
#include "render/CBoneNode.h"
#include "render/CMotionManager.h"
#include "render/CPartsManager.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"
#include "tests/support/DialogPlaces.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Opens the editor's list dialogs with a scripted host standing in for the user, after filling the
// managers the lists are read from. A responder queued on the host runs while the dialog is open,
// reads the rows or clicks, and must end the dialog; the checks on results mostly follow once
// DoModal has returned. Look does this for a picker that is only viewed, and Rows turns its list
// into text. The managers are shared by the whole process, so the fixture starts each test with an
// empty scenario folder and clears the managers afterwards. The layout checks at the end work on
// controls and rectangles without running a dialog.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

// The folder SetUp registers under the relative name "scenario", here with the program folder in
// front so that the tests can write into it. It has no trailing slash, so callers append "/name".
std::string Scenario()
{
    return ProgramFolderEnvironment::Folder() + "/scenario";
}

// Every row's texts in every column, joined with "|".
Strings Rows(CDialog& dialog)
{
    // The static cast relies on IDC_LIST being the list control, which holds for dialogs built on
    // CStringListDlg. Pass no other kind of dialog.
    auto& list = *static_cast<CListCtrl*>(dialog.GetDlgItem(CStringListDlg::IDC_LIST));
    int columns = 0;
    // The columns are counted by asking for widths until one is not above zero, so a column of
    // width 0 would end the count and hide those after it.
    while (list.GetColumnWidth(columns) > 0)
        ++columns;
    Strings rows;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        std::string row;
        // The separator goes in front of each column but the first, so an empty cell still shows.
        // An object "_x" of "box" with no texture begins "_x|box||".
        for (int c = 0; c < columns; ++c)
            row += (c ? "|" : "") + std::string(list.GetItemText(r, c).GetString());
        rows.push_back(row);
    }
    return rows;
}

// The two halves are gathered at different times: the rows while the dialog is open, the caption
// from the host's record after it has closed.
struct Shown {
    std::string caption;
    Strings rows;
};

// Runs the picker with the title argument "T" and the user looking and cancelling.
Shown Look(CStringListDlg& picker)
{
    // The host has to exist, with its responder queued, before DoModal is called, as it supplies
    // the input that ends the dialog.
    CScriptedDialogHost host;
    Shown shown;
    // The static type here is only CStringListDlg. typeid on the reference gives the class of the
    // actual picker, so one function can wait for whichever picker it is handed.
    host.ExpectClass(CScriptedDialogHost::ClassNameOf(typeid(picker)), [&](CDialog& dialog) {
        shown.rows = Rows(dialog);
        dialog.PressKey(VK_ESCAPE);
    });
    picker.SetTitleArgument("T");
    picker.DoModal();
    EXPECT_EQ(host.Dialogs().size(), 1u);
    // EXPECT_EQ does not stop the function, so the index needs its own guard when no dialog was
    // recorded.
    if (!host.Dialogs().empty())
        shown.caption = host.Dialogs()[0].caption;
    // A picker with nothing to list ends during its init and never reaches the responder. The
    // responder would then still be pending, which tells an empty picker from one that was really
    // looked at.
    EXPECT_EQ(host.PendingResponders(), 0u) << shown.caption << ": closed at once";
    return shown;
}

// The mission is allocated here and handed straight to a manager's AddMission; the tests do not
// delete it.
CMission* NewMission(const char* name, const char* comment)
{
    auto* mission = new CMission;
    mission->SetName(name);
    mission->SetComment(comment);
    return mission;
}

// Builds the object from a record line, the way it would stand in a file, so the line must be set
// before LoadFromLine and both must precede AddObject. The position is spliced in without quotes:
// "_", "crate" and "0, 0, 0" give [Profile], "_", "crate", [Position], 0, 0, 0.
void AddObject(const char* name, const char* define, const char* position)
{
    auto* object = new CObjParts;
    object->SetRecordLine((std::string("[Profile], \"") + name + "\", \"" + define + "\", [Position], " + position).c_str());
    object->LoadFromLine();
    CCompositeField::GetInstance()->AddObject(object);
}

class PickerDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Drops guide and definition files an earlier test or run left behind, which would
        // otherwise feed the pickers. Removing a folder that does not exist is no error, so the
        // first run takes the same path.
        std::filesystem::remove_all(Scenario());
        std::filesystem::create_directories(Scenario());
        CGeneral::GetInstance()->SetScenarioFolder("scenario");
    }
    void TearDown() override
    {
        // These registries are emptied in addition to the common reset, because a name left in one
        // of them would turn up in the lists of a later test.
        ResetGameSingletons();
        CPartsManager::GetInstance()->RemoveAll();
        CBoneManager::GetInstance()->RemoveAll();
        CMotionManager::GetInstance()->RemoveAll();
        CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
        // Removing index 0 until the count is zero needs no index that moves while the list
        // shrinks.
        while (materials->GetCount() > 0)
            materials->RemoveMaterial(0);
    }
};

TEST_F(PickerDialogTest, EachPickerListsItsSourceWithItsColumnsAndTitle)
{
    // Missions: a stage and a scenario mission of the same name are both listed, stage first.
    CMissionManager::GetStageInstance()->AddMission(NewMission("A", "stage one"));
    CMissionManager::GetScenarioInstance()->AddMission(NewMission("A", "scenario one"));
    CMissionManager::GetScenarioInstance()->AddMission(NewMission("B", "two, with a comma"));
    // Placed objects: generated names ("__" and longer) are left out, a single "_" is not.
    CCompositeField::GetInstance()->ResetBounds(CDoubleVector(-512, -512, -512), CDoubleVector(1024, 1024, 1024));
    AddObject("__gen", "box", "1, 2, 3");
    AddObject("__", "box", "1, 2, 3");
    // These coordinates are exact in binary, so the columns with four decimals can be compared as
    // text: 1.5, -2 and 0.125 become 1.5000, -2.0000 and 0.1250.
    AddObject("_x", "box", "1.5, -2, 0.125");
    // "crate" is defined further down without a [Material], and its row shows solid_white.bmp.
    // "box" is never defined, so the texture column of "_x" stays empty.
    AddObject("_", "crate", "0, 0, 0");
    // Field materials and the action names they use, each once.
    CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
    CFieldMaterial* grass = materials->AddMaterial("grass");
    grass->AddAction("Step");
    grass->AddAction("Fall");
    materials->AddMaterial("ice")->AddAction("Step");
    // Index 1 is "ice", the second material added to an empty manager. Its "Step" repeats one of
    // grass and is listed once, so the action names come out in order of first use: Step, Fall,
    // Slide.
    materials->GetItemByIndex(1)->AddAction("Slide");
    // Object definitions: the stage's, then the scenario's.
    WriteBytes(Scenario() + "/stage_define.txt",
               "[Profile], \"door\", \"\", [Model], \"door:\", 0, 0, 0, 1, 1, 1, [Material], \"wood.bmp\"\r\n"
               "[Profile], \"crate\", \"\", [Model], \"crate:\", 0, 0, 0, 1, 1, 1\r\n");
    WriteBytes(Scenario() + "/scenario_define.txt",
               "[Profile], \"lamp\", \"\", [Model], \"lamp:\", 0, 0, 0, 1, 1, 1, [Material], \"lamp.bmp\"\r\n");
    CObjPartsManager::GetInstance()->LoadStageDefine((Scenario() + "/stage_define.txt").c_str());
    CObjPartsManager::GetInstance()->LoadScenarioDefine((Scenario() + "/scenario_define.txt").c_str());
    // Parts, set up last (the first use of the field materials sets up the stage manager,
    // which empties the model registry, and a loader it started may still be running):
    // only the names that end with ":" are models.
    CSceneManager::GetInstance()->WaitForLoaders();
    CPartsManager::GetInstance()->AddMeshParts("a:", {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
    CPartsManager::GetInstance()->AddMeshParts("b", {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
    CPartsManager::GetInstance()->AddMeshParts("c:", {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0));
    // Root models: not empty, not "_..." and not a part name "...:".
    CBoneManager* bones = CBoneManager::GetInstance();
    // AddRootNode returns an index, and the name is set on the node found there. "m:" next to "m"
    // shows that the trailing colon alone decides which of the two is left out.
    for (const char* name : {"", "_r", "m:", "m", "n"})
        bones->GetItemByIndex(bones->AddRootNode())->strFrameName = name;
    // Motions: unnamed ones are left out.
    for (const char* name : {"run", "", "walk"})
        CMotionManager::GetInstance()->AddMotion(name);
    // A freshly constructed living type already has the five actions expected in the table. The
    // action picker gets a pointer to it, so it must outlive the loop that opens the pickers.
    CLivingDefine living;
    // Living types: the living list's, in its order.
    for (const char* name : {"zombie", "bat"}) {
        auto* define = new CLivingDefine;
        define->SetName(name);
        define->SetRootModel((std::string(name) + "_root").c_str());
        // Inserting at the current count appends, so the expected order is zombie, bat and not
        // alphabetical. No default texture is set, which leaves the last column empty and the row
        // ending in "|".
        CLivingManager::GetInstance()->InsertAt(CLivingManager::GetInstance()->GetCount(), define);
    }

    // The factory lets pickers of different classes share one table and builds each only when its
    // row is reached, after all the sources are filled.
    struct Row {
        const char* caption;
        std::function<std::unique_ptr<CStringListDlg>()> make;
        Strings rows;
    };
    // CMaterialEffectListDlg has the same title as CLivingStateListDlg, "LivingState List", so the
    // caption alone does not tell those two apart.
    const Row rows[] = {
        {"Mission List (T)", [] { return std::make_unique<CMissionListDlg>(); },
         {"A|stage one", "A|scenario one", "B|two, with a comma"}},
        {"Furniture List (T)", [] { return std::make_unique<CFurnitureListDlg>(); },
         {"_x|box||1.5000|-2.0000|0.1250", "_|crate|solid_white.bmp|0.0000|0.0000|0.0000"}},
        {"Model List (T)", [] { return std::make_unique<CModelListDlg>(); }, {"a:", "c:"}},
        {"RootModel List (T)", [] { return std::make_unique<CRootModelListDlg>(); }, {"m", "n"}},
        {"Motion List (T)", [] { return std::make_unique<CMotionListDlg>(); }, {"run", "walk"}},
        {"FieldMaterial List (T)", [] { return std::make_unique<CFieldMaterialListDlg>(); }, {"grass", "ice"}},
        {"LivingState List (T)", [] { return std::make_unique<CMaterialEffectListDlg>(); }, {"Step", "Fall", "Slide"}},
        {"ObjectDefine List (T)", [] { return std::make_unique<CObjectDefineListDlg>(); },
         {"door|door:|wood.bmp", "crate|crate:|solid_white.bmp", "lamp|lamp:|lamp.bmp"}},
        {"Living Action List (T)",
         [&] {
             // The living type must be set before DoModal, since the picker lists that type's
             // actions; without one it has no rows, as the next test shows.
             auto picker = std::make_unique<CLivingActionListDlg>();
             picker->m_pLivingDefine = &living;
             return picker;
         },
         {"ActionNone", "ActionDemo", "ActionIdle", "ActionDamage", "ActionDead"}},
        {"Living Type List (T)", [] { return std::make_unique<CLivingTypeListDlg>(); },
         {"zombie|zombie_root|", "bat|bat_root|"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        std::unique_ptr<CStringListDlg> picker = row.make();
        const Shown shown = Look(*picker);
        EXPECT_EQ(shown.caption, row.caption);
        EXPECT_EQ(shown.rows, row.rows);
    }

    // The switches by index.
    CCheatListDlg cheats;
    const Shown shown = Look(cheats);
    EXPECT_EQ(shown.caption, "Cheat List (T)");
    // This is an ASSERT because the loop below indexes the rows by the number of switches and
    // would read past the end of a shorter list.
    ASSERT_EQ(shown.rows.size(), static_cast<size_t>(CCheat::GetInstance()->GetCount()));
    for (WORD i = 0; i < CCheat::GetInstance()->GetCount(); ++i)
        EXPECT_EQ(shown.rows[i], CCheat::GetInstance()->GetNameAt(i).GetString());
}

// No responder is queued, because a picker without rows closes by itself. It still returns IDOK,
// so a caller learns that nothing was picked from the empty name or the index -1, not from the
// result of DoModal.
TEST_F(PickerDialogTest, ALivingActionPickerWithoutALivingTypeSaysThereIsNothingToPick)
{
    CScriptedDialogHost host;
    CLivingActionListDlg picker;
    EXPECT_EQ(picker.DoModal(), IDOK);
    EXPECT_EQ(std::string(picker.GetPickedName()), "");
    EXPECT_EQ(picker.GetPickedIndex(), -1);
    EXPECT_EQ(host.MessageTexts(), Strings{"There is nothing to pick."});
}

// "[Born]"'s LivingType Ref... lists the living types of the living list; the pick goes into
// the slot and so into the line.
TEST_F(PickerDialogTest, BornsLivingTypeRefOffersTheLivingTypes)
{
    auto* player = new CLivingDefine;
    player->SetName("player");
    player->SetRootModel("player_root");
    player->SetDefaultTexture("player.dds");
    auto* enemy = new CLivingDefine;
    enemy->SetName("enemy");
    enemy->SetRootModel("enemy_root");
    enemy->SetDefaultTexture("enemy.dds");
    // Player becomes row 0 and enemy row 1. The line starts out with "player", so double-clicking
    // row 1 has to change it.
    CLivingManager::GetInstance()->InsertAt(0, player);
    CLivingManager::GetInstance()->InsertAt(1, enemy);

    using Form = CCommonPropertyDlg;
    CScriptedDialogHost host;
    Shown shown;
    host.Expect<CEventPropertyDlg>([&](CDialog& d) {
        // Counting the quoted values from 0, "boss" is slot 0 and "player" slot 4; the keyword
        // [LivingType] between them takes no slot.
        EXPECT_EQ(static_cast<Form&>(d).m_refTypes[4], Form::kRefLivingType);
        EXPECT_TRUE(d.FindItem(Form::kStringRefIds[4])->enabled);
        // The picker's responder is queued before the click that opens it. The picker runs inside
        // ClickButton and has closed when that call returns, so the OK that follows goes to the
        // form with the pick already in its slot.
        host.Expect<CLivingTypeListDlg>([&](CDialog& list) {
            shown.rows = Rows(list);
            list.DoubleClickListRow(CStringListDlg::IDC_LIST, 1);
        });
        d.ClickButton(Form::kStringRefIds[4]);
        d.ClickButton(IDOK);
    });
    CEventPropertyDlg form;
    form.m_categoryIn = "<Living>";
    form.m_lineIn = "[Born], \"boss\", \"1\", \"2\", \"3\", [LivingType], \"player\",";
    EXPECT_EQ(form.DoModal(), IDOK);
    EXPECT_EQ(shown.rows, (Strings{"player|player_root|player.dds", "enemy|enemy_root|enemy.dds"}));
    // Dialogs are recorded in the order they open: the form is 0 and the picker 1. The ASSERT
    // guards the index below.
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[1].caption, "Living Type List (Event Property)");
    // Only the fifth value differs from the line that went in; the trailing comma is kept.
    EXPECT_EQ(std::string(form.m_resultLine), "[Born], \"boss\", \"1\", \"2\", \"3\", [LivingType], \"enemy\",");
}

// A reference button whose picker has one name shows it to be picked; with none, a box says
// so and the slot keeps its text: "[TargetCamera]"'s entity over no entity, then one.
TEST_F(PickerDialogTest, AReferenceShowsTheOneNameItHasAndSaysWhenItHasNone)
{
    using Form = CCommonPropertyDlg;
    // The first click depends on there being no entity at all, so whatever an earlier test left is
    // removed.
    CEntityManager::GetInstance()->RemoveAll();
    CScriptedDialogHost host;
    Strings shownRows;
    std::string afterNone;
    host.Expect<CEventPropertyDlg>([&](CDialog& d) {
        // This click needs no responder, since the picker has no rows and closes by itself. The
        // form stays open, and its text is read at once to show that "nobody" was not overwritten.
        d.ClickButton(Form::kStringRefIds[0]);
        afterNone = d.FindItem(Form::kStringIds[0])->text.GetString();
        // The entity is added while the form is already open, so the second click passes only if
        // the picker reads the entities anew each time.
        auto* hero = new CEntityLiving;
        hero->SetName("hero");
        hero->SetKind("Player");
        CEntityManager::GetInstance()->Add(hero);
        host.Expect<CEntityListDlg>([&](CDialog& list) {
            shownRows = Rows(list);
            list.DoubleClickListRow(CStringListDlg::IDC_LIST, 0);
        });
        d.ClickButton(Form::kStringRefIds[0]);
        d.ClickButton(IDOK);
    });
    CEventPropertyDlg form;
    form.m_categoryIn = "<Camera>";
    form.m_lineIn = "[TargetCamera], \"nobody\"";
    EXPECT_EQ(form.DoModal(), IDOK);
    // Runs before the checks, because the ASSERT below can leave the test early and the entity
    // would then stay for later tests.
    CEntityManager::GetInstance()->RemoveAll();
    EXPECT_EQ(afterNone, "nobody");
    EXPECT_EQ(host.MessageTexts(), Strings{"There is nothing to pick."});
    ASSERT_EQ(shownRows.size(), 1u);
    // "hero|Player|" is 4 + 1 + 6 + 1 = 12 characters. The columns after the first two are left
    // out of the comparison.
    EXPECT_EQ(shownRows[0].substr(0, 12), "hero|Player|");
    EXPECT_EQ(std::string(form.m_resultLine), "[TargetCamera], \"hero\"");
}

TEST_F(PickerDialogTest, GuideFilesListTheirTwoFieldLines)
{
    // "usage" in Shift-JIS: a double-byte text in the usage column.
    const std::string guide = "// the keys scripts use\r\n"
                              "\r\n"
                              "lonely\r\n"
                              "door, opened once\r\n"
                              "three, fields, here\r\n"
                              "   / an indented comment\r\n"
                              "lamp, \"on, off or broken\"\r\n"
                              "\x8C\xAE, \"\x8E\x67\x82\xA2\x95\xFB\"\r\n";
    // Three lines of this guide give a row. The blank line, the comments and "lonely" lack a
    // second field, and "three, fields, here" has one too many. The quotes around "on, off or
    // broken" keep its comma inside the field, so that line counts two.
    WriteBytes(Scenario() + "/guide_missionstate.txt", guide);
    WriteBytes(Scenario() + "/guide_livingstate.txt", "hp, hit points\r\nmp, magic\r\n");
    // A hex escape takes in every hex digit that follows it. A text added here with a digit or a
    // letter from a to f right after an escape must be split into two literals.
    const Strings expected{"door|opened once", "lamp|on, off or broken", "\x8C\xAE|\x8E\x67\x82\xA2\x95\xFB"};
    {
        CMissionStateListDlg picker;
        const Shown shown = Look(picker);
        EXPECT_EQ(shown.caption, "MissionState List (T)");
        EXPECT_EQ(shown.rows, expected);
    }
    {
        CLivingStateListDlg picker;
        const Shown shown = Look(picker);
        EXPECT_EQ(shown.caption, "LivingState List (T)");
        EXPECT_EQ(shown.rows, (Strings{"hp|hit points", "mp|magic"}));
    }
    // A pick gives the key.
    {
        CScriptedDialogHost host;
        // Row 1 is "lamp", as "door" is row 0 and the skipped lines take up no rows. The picked
        // name is the first column without the usage text.
        host.Expect<CMissionStateListDlg>([](CDialog& dialog) { dialog.DoubleClickListRow(CStringListDlg::IDC_LIST, 1); });
        CMissionStateListDlg picker;
        EXPECT_EQ(picker.DoModal(), IDOK);
        EXPECT_EQ(std::string(picker.GetPickedName()), "lamp");
    }
    // No file: no names, closed at once with nothing picked, and a box says so.
    std::filesystem::remove(Scenario() + "/guide_livingstate.txt");
    // A new host, so the dialog count and the messages checked below belong to this run alone.
    CScriptedDialogHost host;
    CLivingStateListDlg picker;
    EXPECT_EQ(picker.DoModal(), IDOK);
    EXPECT_EQ(std::string(picker.GetPickedName()), "");
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs()[0].endedInInit);
    EXPECT_EQ(host.MessageTexts(), Strings{"There is nothing to pick."});
}

// The replace button acts on the text held in the dialog, and m_strText is checked only after OK
// has ended it. A pair is "[" directly followed by "]": "[ ]" stays as it is, and "[[]]" with "x"
// becomes "[x]" because only the inner two characters match.
TEST_F(PickerDialogTest, TextEditReplacesEveryBracketPairWithTheChosenWord)
{
    struct Row {
        const char* text;
        const char* word;   // typed into the combo; nullptr: the second choice is picked
        const char* result;
    };
    const Row rows[] = {
        {"<Camera>, [], 1\r\n<Camera>, [], 2", nullptr, "<Camera>, [EyeSetPath], 1\r\n<Camera>, [EyeSetPath], 2"},
        {"<Camera>, [], 1", "", "<Camera>, , 1"},
        {"[ ] stays, [[]] inner", "x", "[ ] stays, [x] inner"},
        {"no pair here", "x", "no pair here"},
        // 0x81 0x5B is one character whose second byte is "[": no pair starts there.
        {"\x81\x5B]", "x", "\x81\x5B]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        CScriptedDialogHost host;
        CTextEditDlg dialog;
        // The choices are added before DoModal, as the combo is filled from them. Their order
        // matters: entry 1, chosen in the first row of the table, is "[EyeSetPath]".
        dialog.m_choices.Add("[EyeSetTarget]");
        dialog.m_choices.Add("[EyeSetPath]");
        dialog.m_strText = row.text;
        host.Expect<CTextEditDlg>([&](CDialog& shown) {
            EXPECT_EQ(static_cast<CTextEditDlg&>(shown).m_combo.GetCount(), 2);
            // Null and empty differ here. Null picks an entry from the combo, while "" types an
            // empty word, so the pair is simply removed and "<Camera>, [], 1" becomes "<Camera>, ,
            // 1".
            if (row.word)
                shown.TypeText(CTextEditDlg::IDC_WORD, row.word);
            else
                shown.ChooseComboEntry(CTextEditDlg::IDC_WORD, 1);
            shown.ClickButton(CTextEditDlg::IDC_REPLACE);
            shown.PressKey(VK_RETURN);   // a line break in the text; OK ends it
            shown.ClickButton(IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(std::string(dialog.m_strText), row.result);
        ASSERT_EQ(host.Dialogs().size(), 1u);
        EXPECT_EQ(host.Dialogs()[0].caption, "TextEdit");
    }
}

// Where the dialog host draws `dialog` in the sample's 640 x 480 window: its OK and Cancel
// lie inside the window, clear of its other controls.
void ExpectOkAndCancelInTheWindow(CDialog& dialog, const char* what)
{
    SCOPED_TRACE(what);
    const CDialogLayout layout = dialog_place::LayoutOf(dialog, 640, 480);
    for (int id : {IDOK, IDCANCEL}) {
        // The button is kept in two coordinate systems: the dialog's own, in which it is compared
        // with the other controls, and the screen's, in which it is compared with the window.
        // Mixing them would make either check meaningless.
        const RECT button = dialog_place::TemplateRect(dialog, id);
        const RECT shown = layout.ToScreen(button);
        // A rectangle without area is taken to mean that the dialog has no such button; without
        // this check an empty one could pass the tests that follow.
        EXPECT_TRUE(shown.right > shown.left && shown.bottom > shown.top) << "no button " << id;
        // Right and bottom of a RECT lie just outside it, so 640 and 480 themselves are still
        // allowed.
        EXPECT_TRUE(shown.left >= 0 && shown.top >= 0 && shown.right <= 640 && shown.bottom <= 480)
            << id << " at " << shown.left << ", " << shown.top << ", " << shown.right << ", " << shown.bottom;
        for (const CDialogItem* item : dialog.Items()) {
            const RECT& r = item->rect;
            // The comparisons are strict, so controls that only share an edge do not overlap: one
            // ending at 50 beside a button starting at 50 passes. ADD_FAILURE does not stop the
            // loop, so each overlapping control is reported.
            if (item->id != id && r.left < button.right && button.left < r.right && r.top < button.bottom &&
                button.top < r.bottom)
                ADD_FAILURE() << id << " overlaps control " << item->id;
        }
    }
}

// The picker is only constructed, never run, so it needs no host, no responder and no filled
// manager. T must be default constructible and derive from CDialog.
template <class T>
void ExpectPickerOkAndCancelInTheWindow(const char* what)
{
    T picker;
    ExpectOkAndCancelInTheWindow(picker, what);
}

// The pickers are named one by one, so a new picker is checked only once it has a line here.
TEST_F(PickerDialogTest, EveryPickerShowsOkAndCancelInsideTheSamplesWindow)
{
    ExpectPickerOkAndCancelInTheWindow<CActiveMissionListDlg>("CActiveMissionListDlg");
    ExpectPickerOkAndCancelInTheWindow<CCheatListDlg>("CCheatListDlg");
    ExpectPickerOkAndCancelInTheWindow<CCheatMissionStateListDlg>("CCheatMissionStateListDlg");
    ExpectPickerOkAndCancelInTheWindow<CEntityListDlg>("CEntityListDlg");
    ExpectPickerOkAndCancelInTheWindow<CFieldMaterialListDlg>("CFieldMaterialListDlg");
    ExpectPickerOkAndCancelInTheWindow<CFurnitureListDlg>("CFurnitureListDlg");
    ExpectPickerOkAndCancelInTheWindow<CItemListDlg>("CItemListDlg");
    ExpectPickerOkAndCancelInTheWindow<CLivingActionListDlg>("CLivingActionListDlg");
    ExpectPickerOkAndCancelInTheWindow<CLivingStateListDlg>("CLivingStateListDlg");
    ExpectPickerOkAndCancelInTheWindow<CLivingTypeListDlg>("CLivingTypeListDlg");
    ExpectPickerOkAndCancelInTheWindow<CMaterialEffectListDlg>("CMaterialEffectListDlg");
    ExpectPickerOkAndCancelInTheWindow<CMissionListDlg>("CMissionListDlg");
    ExpectPickerOkAndCancelInTheWindow<CMissionStateListDlg>("CMissionStateListDlg");
    ExpectPickerOkAndCancelInTheWindow<CModelListDlg>("CModelListDlg");
    ExpectPickerOkAndCancelInTheWindow<CMotionListDlg>("CMotionListDlg");
    ExpectPickerOkAndCancelInTheWindow<CObjectDefineListDlg>("CObjectDefineListDlg");
    ExpectPickerOkAndCancelInTheWindow<CRootModelListDlg>("CRootModelListDlg");
    // The file dialog the editors pick files in.
    for (bool open : {true, false}) {
        // The dialog is built from the request, so the mode is set first. Declared before the
        // dialog, the request also outlives it.
        FileDialogRequest request;
        request.open = open;
        CFilePickerDialog files(request);
        ExpectOkAndCancelInTheWindow(files, open ? "open file" : "save file");
    }
}

}  // namespace
