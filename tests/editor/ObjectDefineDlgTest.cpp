// The object definition list and property dialogs on the scripted host: a definition shown
// in the property dialog and stored back unchanged, the defaults of a new one, the collision
// switches in their value order, the functions edited through the function list, and the
// list's working copy taken from and given back to one table of the registry.

#include "editor/CObjectDefineEntryDlg.h"
#include "editor/CObjectDefineFunctionEntryDlg.h"
#include "editor/CObjectDefinePropertyDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/LivingEditorTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "world/CCollision.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjFunction.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs real editor dialogs without a screen: a test queues a responder for a dialog type, calls
// DoModal, and the responder checks the controls and clicks until the dialog ends. Definitions are
// built from text lines and compared as the text ToString gives back. The property dialog is
// filled by LoadFromDefine before DoModal and written out by StoreToDefine after it; the list
// dialog does the same for a registry table with CopyDefinesFrom and CopyDefinesTo. The tests
// share the registry and material singletons, so the fixture clears them before and after a test.
// The initializer here registers the environment before main runs, and GoogleTest takes ownership
// of it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using living_test::Rows;
using living_test::Text;
using Strings = std::vector<std::string>;
using Property = CObjectDefinePropertyDlg;
using Entry = CObjectDefineEntryDlg;

// Returns an owning pointer, so a test can keep the definition, move it into the registry or push
// it into a list's working copy.
std::unique_ptr<CObjPartsDefine> FromLine(const std::string& line)
{
    auto define = std::make_unique<CObjPartsDefine>();
    define->LoadFromLine(line.c_str());
    return define;
}

std::string Line(const CObjPartsDefine& define)
{
    return define.ToString().GetString();
}

// Passes an expected line through the same load and ToString as the actual definition. Number
// formatting, and sections the text leaves out, then cannot make two equal definitions differ.
std::string Line(const std::string& line)
{
    return Line(*FromLine(line));
}

// Pieces are joined without adding separators, so a non-empty volume or functions text has to end
// in ", " itself. With both empty, Define("crate", "grass", "") ends in [FieldMaterial], "grass",
// and that is still a loadable line.
std::string Define(const std::string& name, const std::string& material, const std::string& volume,
                   const std::string& functions = "")
{
    return "[Profile], \"" + name + "\", \"second\", [Model], \"wall/2x1:\", 0.5, -1, 2, 2, 0.25, 3, " +
           "[Material], \"brick.bmp\", [FieldMaterial], \"" + material + "\", " + volume + functions;
}

class ObjectDefineDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSingletons();
        CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
        // Materials left by an earlier test would change the combo entries the tests compare. The
        // order of the two additions matters as well: "grass" comes first and is therefore what a
        // new definition is expected to get.
        materials->RemoveAll();
        materials->AddMaterial("grass");
        materials->AddMaterial("water");
    }
    void TearDown() override
    {
        // A responder still waiting means that an expected dialog did not open. Its checks would
        // then have been skipped without a failure, so the leftover count is tested here.
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        ResetGameSingletons();
        CFieldMaterialManager::GetInstance()->RemoveAll();
    }

    static int Checked(CDialog& d, int id) { return d.FindItem(id)->checked; }
    static std::string Combo(CDialog& d, int id)
    {
        const CDialogItem* combo = d.FindItem(id);
        // A negative curSel means no selection and would be a bad index. No selection and a
        // selected blank entry both read as "", which is why the empty-material case also compares
        // the entry list.
        return combo->curSel < 0 ? "" : combo->entries[combo->curSel].text.GetString();
    }
    static Strings Entries(CDialog& d, int id)
    {
        Strings entries;
        for (const CDialogItem::ComboEntry& entry : d.FindItem(id)->entries)
            entries.emplace_back(entry.text.GetString());
        return entries;
    }

    // GoogleTest builds a new fixture object for each test, so recorded messages, queued answers
    // and responders do not carry over from one test to the next.
    CScriptedDialogHost m_host;
};

TEST_F(ObjectDefineDlgTest, ADefinitionShownAndConfirmedIsStoredAsItWas)
{
    struct Case {
        const char* what;
        std::string line;
        const char* material;   // shown in the list
        Strings materials;      // the list's entries
    };
    // The dialog lists the registered materials first and appends the definition's own when it is
    // not among them: "ice" gives three entries, while "water" is already there and leaves two.
    // Without the appended entry the combo could not show the value, and OK would have nothing to
    // store it from.
    const Case cases[] = {
        {"every field set",
         Define("lamp", "water",
                "[CollisionType], \"Slope\", [CollisionEnable], TRUE, FALSE, TRUE, TRUE, FALSE, TRUE, FALSE, TRUE, "
                "FALSE, [CollisionSize], 0.1, 0.2, 0.3, 1.5, 2.5, 3.5, [FunctionArea], -1, -2, -3, 4, 5, 6, "
                "[AreaType], TRUE, ",
                "[Function], Shift, \"[Wait]\", \"3\", [Function], Glow, \"[Backlight]\", \"a, b\", "),
         "water", {"grass", "water"}},
        {"an empty field material is kept",
         Define("plain", "", "[CollisionType], \"CornerTop\", [AreaType], FALSE, "), "", {"grass", "water", ""}},
        {"a field material the stage does not list is kept",
         Define("rink", "ice", "[CollisionType], \"RoofMountain\", [CollisionEnable], FALSE, FALSE, FALSE, FALSE, "
                               "FALSE, FALSE, FALSE, FALSE, FALSE, "),
         "ice", {"grass", "water", "ice"}},
        {"a negative size keeps its mirrored shape",
         Define("ramp", "grass", "[CollisionType], \"Slope\", [CollisionSize], 1, 0, 0, -2, 1, -1, "), "grass",
         {"grass", "water"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CObjPartsDefine> define = FromLine(c.line);
        // Taken from the loaded definition and not from c.line, because ToString may write
        // sections that the input line left out.
        const std::string before = Line(*define);
        Property dlg;
        dlg.LoadFromDefine(*define);
        m_host.Expect<Property>([&c](CDialog& d) {
            EXPECT_EQ(Entries(d, Property::IDC_FIELD_MATERIAL), c.materials);
            EXPECT_EQ(Combo(d, Property::IDC_FIELD_MATERIAL), c.material);
            d.ClickButton(IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        dlg.StoreToDefine(*define);
        EXPECT_EQ(Line(*define), before);
        // The comparison above has the same object on both sides, so a second name lost in loading
        // would go unnoticed there. This check holds it against the literal from Define.
        EXPECT_EQ(define->GetSecondName(), "second");
    }
}

// Control ids do not follow switch order in one place: 2074 is switch 3 and 2073 is switch 4. The
// definition starts with switches 0, 3 and 8 on, and these two checks are opposite at the start,
// so a swapped mapping shows up at once.
TEST_F(ObjectDefineDlgTest, TheNineChecksMapToTheSwitchesRightBeforeLeft)
{
    std::unique_ptr<CObjPartsDefine> define =
        FromLine(Define("box", "grass", "[CollisionType], \"Box\", [CollisionEnable], TRUE, FALSE, FALSE, TRUE, "
                                        "FALSE, FALSE, FALSE, FALSE, TRUE, "));
    Property dlg;
    dlg.LoadFromDefine(*define);
    m_host.Expect<Property>([](CDialog& d) {
        EXPECT_EQ(Checked(d, 2074), BST_CHECKED);     // "Right": switch 3
        EXPECT_EQ(Checked(d, 2073), BST_UNCHECKED);   // "Left": switch 4
        EXPECT_EQ(Checked(d, 2078), BST_CHECKED);     // "RoofSlope": switch 8
        d.ClickButton(2073);
        d.ClickButton(2074);
        d.ClickButton(2072);                          // "Bottom": switch 2
        // Clearing "Collision" greys the eight others and leaves their ticks.
        d.ClickButton(2067);
        for (int id : {2071, 2072, 2073, 2074, 2075, 2076, 2077, 2078})
            EXPECT_FALSE(d.FindItem(id)->enabled) << id;
        d.ClickButton(2073);                          // a greyed box takes no click
        d.ClickButton(2067);
        EXPECT_TRUE(d.FindItem(2073)->enabled);
        // The main check is cleared again before OK, so the dialog is confirmed with the eight
        // others greyed. The result then shows that their ticks are stored even so.
        d.ClickButton(2067);
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    dlg.StoreToDefine(*define);
    std::vector<int> switches;
    for (int i = 0; i < 9; ++i)
        switches.push_back(define->GetCollision()->GetSwitch(i));
    // Traced from {1,0,0,1,0,0,0,0,1}: 2073 sets switch 4, 2074 clears 3, 2072 sets 2, and 2067
    // ends cleared after three clicks, so 0 is off. The click on the greyed 2073 has no effect,
    // otherwise switch 4 would be 0. Switch 8 keeps its tick.
    EXPECT_EQ(switches, (std::vector<int>{0, 0, 1, 0, 1, 0, 0, 0, 1}));
}

TEST_F(ObjectDefineDlgTest, FunctionsAreEditedInTheFunctionListAndSummedUp)
{
    std::unique_ptr<CObjPartsDefine> define =
        FromLine(Define("door", "grass", "", "[Function], Open, \"[Wait]\", \"1\", [Function], Shut, \"[Wait]\", \"2\", "));
    Property dlg;
    dlg.LoadFromDefine(*define);
    EXPECT_EQ(dlg.m_functionText, "Open\nShut\n");
    m_host.Expect<Property>([this](CDialog& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "Object Define Property");
        EXPECT_EQ(Text(d, Property::IDC_FUNCTION_TEXT), "Open\nShut\n");
        // Cancel in the function list changes nothing; OK takes its copy.
        m_host.Expect<CObjectDefineFunctionEntryDlg>([](CDialog& f) {
            f.ClickListRow(CObjectDefineFunctionEntryDlg::IDC_LIST, 0);
            f.ClickButton(CObjectDefineFunctionEntryDlg::IDC_REMOVE);
            f.ClickButton(IDCANCEL);
        });
        m_host.QueueMessageBoxAnswer(IDOK);
        // Typed before the function list opens, to show that refreshing the function summary on
        // return does not put the old model name back into its control.
        d.TypeText(Property::IDC_MODEL, "typed:");
        d.ClickButton(Property::IDC_EDIT_FUNCTIONS);
        EXPECT_EQ(Text(d, Property::IDC_FUNCTION_TEXT), "Open\nShut\n");
        EXPECT_EQ(Text(d, Property::IDC_MODEL), "typed:");   // typed text survives
        m_host.Expect<CObjectDefineFunctionEntryDlg>([](CDialog& f) {
            EXPECT_EQ(Rows(f, CObjectDefineFunctionEntryDlg::IDC_LIST), (Strings{"Open", "Shut"}));
            f.ClickListRow(CObjectDefineFunctionEntryDlg::IDC_LIST, 0);
            f.ClickButton(CObjectDefineFunctionEntryDlg::IDC_REMOVE);
            // After the first removal "Shut" has moved up to row 0, so the same row is clicked
            // again. Both removals ask a question, which is why two answers are queued below.
            f.ClickListRow(CObjectDefineFunctionEntryDlg::IDC_LIST, 0);
            f.ClickButton(CObjectDefineFunctionEntryDlg::IDC_REMOVE);
            f.ClickButton(IDOK);
        });
        m_host.QueueMessageBoxAnswer(IDOK);
        m_host.QueueMessageBoxAnswer(IDOK);
        d.ClickButton(Property::IDC_EDIT_FUNCTIONS);
        EXPECT_EQ(Text(d, Property::IDC_FUNCTION_TEXT), "");
        d.ClickButton(IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(define->GetFunctions().GetSize(), 2);   // only StoreToDefine writes
    dlg.StoreToDefine(*define);
    EXPECT_EQ(define->GetFunctions().GetSize(), 0);
    EXPECT_EQ(define->GetModelName(), "typed:");
}

TEST_F(ObjectDefineDlgTest, AnEmptyNameIsRefusedAndAnEmptyPickKeepsTheName)
{
    // No definition anywhere: the name picker says so and closes with nothing picked.
    std::unique_ptr<CObjPartsDefine> define = FromLine(Define("crate", "grass", ""));
    Property dlg;
    dlg.LoadFromDefine(*define);
    m_host.Expect<Property>([this](CDialog& d) {
        d.ClickButton(Property::IDC_NAME_REF);
        EXPECT_EQ(Text(d, Property::IDC_NAME), "crate");
        d.TypeText(Property::IDC_NAME, "");
        d.ClickButton(IDOK);
        // A refused OK leaves the dialog running, so the responder has to end it with Cancel or
        // DoModal would not have a result.
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(m_host.MessageTexts(), (Strings{"There is nothing to pick.", "Name is Empty."}));
        // The low four bits of a message box type hold its button set; the mask drops icon and
        // default-button flags.
        EXPECT_EQ(m_host.MessageBoxes().back().type & 0xF, static_cast<UINT>(MB_OK));
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ObjectDefineDlgTest, TheListInsertsDuplicatesAndRemovesOnItsCopy)
{
    CObjPartsManager* registry = CObjPartsManager::GetInstance();
    const std::string crate = Define("crate", "grass", "[CollisionType], \"Box\", ",
                                     "[Function], Open, \"[Wait]\", \"1\", ");
    const std::string pool = Define("pool", "water", "[AreaType], TRUE, ");
    registry->AddStageDefine(FromLine(crate));
    registry->AddStageDefine(FromLine(pool));
    // Sits in the other table to show later that copying back the stage table leaves it alone.
    registry->AddScenarioDefine(FromLine(Define("shared", "", "")));

    // Queued ahead of the list's responder although the list opens first: a responder is matched
    // by the dialog type it names, and this one waits for the Insert click.
    m_host.Expect<Property>([](CDialog& d) {
        // A new definition: the first field material and a box of size 1 with every switch on.
        EXPECT_EQ(Text(d, Property::IDC_NAME), "(new Define)");
        EXPECT_EQ(Combo(d, Property::IDC_FIELD_MATERIAL), "grass");
        EXPECT_EQ(Entries(d, Property::IDC_FIELD_MATERIAL), (Strings{"grass", "water"}));
        EXPECT_EQ(Combo(d, Property::IDC_COLLISION_TYPE), "Box");
        EXPECT_EQ(Entries(d, Property::IDC_COLLISION_TYPE).size(), 10u);
        d.ClickButton(IDOK);
    });
    // Used up in this order by the two Remove clicks at the end of the list's responder. Cancel
    // leaves the row selected, so the second click needs no new selection.
    m_host.QueueMessageBoxAnswer(IDCANCEL);
    m_host.QueueMessageBoxAnswer(IDOK);
    Entry dlg;
    dlg.CopyDefinesFrom(*registry, Entry::DefineTable::Stage);
    m_host.Expect<Entry>([&dlg, this](CDialog& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "ObjectDefine Entry");
        EXPECT_EQ(Rows(d, Entry::IDC_LIST), (Strings{"crate", "pool"}));
        // Insert at row 1 gives crate, (new Define), pool; duplicating row 0 then puts the copy at
        // index 0 and moves the rest down by one. That is why pool is removed from row 3.
        d.ClickListRow(Entry::IDC_LIST, 1);
        d.ClickButton(Entry::IDC_INSERT);          // before pool
        d.ClickListRow(Entry::IDC_LIST, 0);
        d.ClickButton(Entry::IDC_DUPLICATE);       // the copy above crate
        EXPECT_EQ(Rows(d, Entry::IDC_LIST), (Strings{"crate(copy)", "crate", "(new Define)", "pool"}));
        const CObjPartsDefine& copy = *dlg.m_defines[0];
        const CObjPartsDefine& original = *dlg.m_defines[1];
        EXPECT_EQ(Line(copy), Line(Define("crate(copy)", "grass", "[CollisionType], \"Box\", ",
                                          "[Function], Open, \"[Wait]\", \"1\", ")));
        // Different addresses prove a deep copy: with a shared collision or function object,
        // editing the duplicate would change the original too.
        EXPECT_NE(copy.GetCollision(), original.GetCollision());
        EXPECT_NE(copy.GetFunctions().GetAt(0), original.GetFunctions().GetAt(0));
        d.ClickListRow(Entry::IDC_LIST, 3);
        d.ClickButton(Entry::IDC_REMOVE);          // "Define Remove?" Cancel: kept
        d.ClickButton(Entry::IDC_REMOVE);          // OK: gone
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"Define Remove?", "Define Remove?"}));
    // The registry has not been touched.
    ASSERT_EQ(registry->GetStageDefineCount(), 2);
    EXPECT_EQ(Line(*registry->GetStageDefineAt(0)), Line(crate));
    EXPECT_EQ(Line(*registry->GetStageDefineAt(1)), Line(pool));

    const std::string fresh =
        "[Profile], \"(new Define)\", \"\", [Model], \"collision_box:\", 0, 0, 0, 1, 1, 1, [Material], "
        "\"solid_white.bmp\", [FieldMaterial], \"grass\", [CollisionType], \"Box\", [CollisionEnable], TRUE, TRUE, "
        "TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, [CollisionSize], 0, 0, 0, 1, 1, 1, [FunctionArea], 0, 0, 0, 0, 0, "
        "0, [AreaType], FALSE, ";
    // Cancel does not roll back m_defines: 2 taken, plus 1 inserted, plus 1 duplicated, less 1
    // removed leaves 3. The registry stays as it was because CopyDefinesTo has not been called
    // yet.
    ASSERT_EQ(dlg.m_defines.size(), 3u);
    EXPECT_EQ(Line(*dlg.m_defines[2]), Line(fresh));

    // Copied back, the working copy replaces exactly the stage table, and keeps its own.
    dlg.CopyDefinesTo(*registry, Entry::DefineTable::Stage);
    ASSERT_EQ(registry->GetStageDefineCount(), 3);
    EXPECT_EQ(Line(*registry->GetStageDefineAt(0)), Line(*dlg.m_defines[0]));
    EXPECT_EQ(Line(*registry->GetStageDefineAt(2)), Line(fresh));
    // The registry receives its own copies, so the dialog's objects and the table's can be changed
    // or destroyed independently.
    EXPECT_NE(registry->GetStageDefineAt(0), dlg.m_defines[0].get());
    ASSERT_EQ(registry->GetScenarioDefineCount(), 1);
    EXPECT_EQ(registry->GetScenarioDefineAt(0)->GetName(), "shared");
}

TEST_F(ObjectDefineDlgTest, EditWritesIntoTheSameDefinitionAndBrokenEntriesAreSkipped)
{
    Entry dlg;
    dlg.m_defines.push_back(FromLine(Define("crate", "grass", "")));
    dlg.m_defines.push_back(nullptr);
    // Kept to check that Edit writes into the existing object instead of putting a new one in its
    // place.
    const CObjPartsDefine* edited = dlg.m_defines[0].get();
    m_host.Expect<Property>([](CDialog& d) {
        d.TypeText(Property::IDC_NAME, "box");
        d.ChooseComboEntry(Property::IDC_COLLISION_TYPE, 1);
        d.TypeText(Property::IDC_COLLISION_SIZE[0], "-2");
        d.ClickButton(IDOK);
    });
    m_host.Expect<Entry>([](CDialog& d) {
        EXPECT_EQ(Rows(d, Entry::IDC_LIST), (Strings{"crate", "(broken data)"}));
        d.ClickListRow(Entry::IDC_LIST, 1);
        d.ClickButton(Entry::IDC_EDIT);            // nothing opens for a broken entry
        // Duplicating the null entry adds no row; the row check after the double click still finds
        // two.
        d.ClickButton(Entry::IDC_DUPLICATE);
        d.DoubleClickListRow(Entry::IDC_LIST, 0);
        EXPECT_EQ(Rows(d, Entry::IDC_LIST), (Strings{"box", "(broken data)"}));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(dlg.m_defines.size(), 2u);
    EXPECT_EQ(dlg.m_defines[0].get(), edited);
    EXPECT_EQ(edited->GetName(), "box");
    EXPECT_EQ(edited->GetCollision()->GetTypeName(), "Slope");
    EXPECT_EQ(edited->GetCollision()->GetSizeVector().x, -2.0);

    // A gap has nothing to give to the registry.
    CObjPartsManager* registry = CObjPartsManager::GetInstance();
    dlg.CopyDefinesTo(*registry, Entry::DefineTable::Scenario);
    // Two entries, one of them null, give one definition in the scenario table, and the stage
    // table stays empty.
    ASSERT_EQ(registry->GetScenarioDefineCount(), 1);
    EXPECT_EQ(registry->GetScenarioDefineAt(0)->GetName(), "box");
    EXPECT_EQ(registry->GetStageDefineCount(), 0);
}

}  // namespace
