// Before a Remove, each list counts everything of the loaded data that still uses the name:
// the livings in the field and the placed objects, the entries of other lists, and every
// line of the stage and scenario missions, of the definitions' functions ("[Command]") and of
// the living types' actions that bears or names it. The box says so ("<name> is used by ...")
// above the list's question; a name nothing uses gets the plain question (or, for a model or
// an action, none at all); Cancel keeps the entry and OK removes it. On the scripted host.

#include "editor/CLivingEntryDlg.h"
#include "editor/CLivingPropertyDlg.h"
#include "editor/CModelzEditDlg.h"
#include "editor/CObjectDefineEntryDlg.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "render/CBoneManager.h"
#include "render/TModelFile.h"
#include "tests/support/LivingEditorTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "world/CCompositeField.h"
#include "world/CObjFunction.h"
#include "world/CObjParts.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace living_test;

// A mission of `lines`: "<tag>, text" each, "?" in front for a condition.
CMission* MakeMission(const char* name, const Strings& lines)
{
    auto* mission = new CMission;
    mission->SetName(name);
    for (const std::string& written : lines) {
        const bool condition = written.rfind("?", 0) == 0;
        CString tag;
        CString text;
        EXPECT_TRUE(SplitTaggedLine(written.substr(condition ? 1 : 0).c_str(), tag, text)) << written;
        if (condition) {
            CCondition* line = CreateCondition(tag);
            line->SetText(text);
            mission->AddCondition(line);
        } else {
            CEvent* line = CreateEvent(tag);
            line->SetText(text);
            mission->AddEvent(line);
        }
    }
    return mission;
}

// A definition with one function that runs `commands`, each through "[Command]".
std::unique_ptr<CObjPartsDefine> MakeObjectDefine(const char* name, const Strings& commands = {})
{
    auto define = std::make_unique<CObjPartsDefine>();
    define->SetName(name);
    if (!commands.empty()) {
        auto function = std::make_unique<CObjFunction>();
        function->SetName("[SwitchedFunction]");
        function->GetArguments().Add("[Wait]");
        function->GetArguments().Add("1.0");
        for (const std::string& command : commands) {
            function->GetArguments().Add("[Command]");
            function->GetArguments().Add(command.c_str());
        }
        define->GetFunctions().Add(std::move(function));
    }
    return define;
}

void PlaceObject(const char* define)
{
    auto* object = new CObjParts;
    object->SetDefineName(define);
    CCompositeField::GetInstance()->AddObject(object);
}

void BearLiving(const char* name, const char* type)
{
    auto* living = new CEntityLiving;
    living->SetName(name);
    living->SetLivingType(type);
    CEntityManager::GetInstance()->Add(living);
}

// One Remove in a list: the entry at `row`, the box answered `answer` when one shows; the
// boxes shown (none, or the one text) and whether the entry is still there.
struct RemoveCase {
    const char* name;
    int row;
    int answer;
    const char* box;   // nullptr: no box
    bool kept;
};

Strings Boxes(const RemoveCase& c)
{
    return c.box ? Strings{c.box} : Strings{};
}

class RemoveUsersTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameSingletons(); }
    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        CBoneManager::GetInstance()->GetModelFiles().clear();
        ResetGameSingletons();
    }
    // Runs the cases one by one, each on a fresh list `run` opens: it clicks the case's row,
    // Remove, and answers the names left.
    void RunCases(const std::vector<RemoveCase>& cases, const std::function<Strings(const RemoveCase&)>& run)
    {
        for (const RemoveCase& c : cases) {
            SCOPED_TRACE(c.name);
            const size_t shownBefore = m_host.MessageTexts().size();
            if (c.box)
                m_host.QueueMessageBoxAnswer(c.answer);
            const Strings names = run(c);
            const Strings texts = m_host.MessageTexts();
            EXPECT_EQ(Strings(texts.begin() + static_cast<long>(shownBefore), texts.end()), Boxes(c));
            bool found = false;
            for (const std::string& name : names)
                found = found || name == c.name;
            EXPECT_EQ(found, c.kept);
        }
    }

    CScriptedDialogHost m_host;
};

TEST_F(RemoveUsersTest, ALivingTypeCountsItsLivingsAndEveryLineThatBearsIt)
{
    BearLiving("Guard", "Guard");
    BearLiving("Hero", "Player");
    // The stage's guard mission bears it; a line naming the living "Guard" (not the type)
    // does not count. The scenario bears one more, under "<Enemy>".
    CMissionManager::GetStageInstance()->AddMission(MakeMission(
        "guard", {"<Living>, [Born], \"Guard\", \"-6\", \"-0.5\", \"2.5\", [LivingType], \"Guard\", [EntityModel], walker, "
                  "\"\", 1, 1, 1, ",
                  "<Living>, [SetClan], \"Guard\", 130.0000", "<Mission>, [Enable], \"Guard\", TRUE"}));
    CMissionManager::GetScenarioInstance()->AddMission(MakeMission(
        "start", {"<Living>, [Born], \"Hero\", 0, 0, 0, [LivingType], \"Player\",",
                  "<Enemy>, [Born], \"Second\", 1, 0, 1, [LivingType], Guard"}));
    // A switch in the stage bears a guard too.
    CObjPartsManager::GetInstance()->AddStageDefine(
        MakeObjectDefine("alarm", {"<Living>, [Born], \"Third\", \"0\", \"0\", \"0\", [LivingType], \"Guard\","}));

    // The player's type carries a guard as a sub-part; the guard's own line goes with it.
    const auto subPart = [](const char* name) {
        return MakeControl(name, {}, {std::string("<Effect>|[AddSubParts], \"") + name + "\", \"Guard\", \"Root\", 0, 0, 0"});
    };
    const auto types = [&subPart](CLivingManager& livings) {
        livings.InsertAt(0, living_test::MakeDefine("Player", {MakeAction("ActionIdle", {subPart("shield")})}));
        livings.InsertAt(1, living_test::MakeDefine("Guard", {MakeAction("ActionIdle", {subPart("twin")})}));
        livings.InsertAt(2, living_test::MakeDefine("Lonely", {MakeAction("ActionIdle")}));
    };
    const char* const kGuardBox =
        "Guard is used by 1 living in the field, 2 mission lines, 1 function line and 1 action line.\nLiving Remove?";
    RunCases(
        {
            {"Guard", 1, IDCANCEL, kGuardBox, true},
            {"Player", 0, IDCANCEL, "Player is used by 1 living in the field and 1 mission line.\nLiving Remove?", true},
            {"Lonely", 2, IDCANCEL, "Living Remove?", true},
            {"Lonely", 2, IDOK, "Living Remove?", false},
            {"Guard", 1, IDOK, kGuardBox, false},
        },
        [this, &types](const RemoveCase& c) {
            CLivingEntryDlg dlg;
            types(dlg.m_livings);
            m_host.Expect<CLivingEntryDlg>([&c](CDialog& d) {
                d.ClickListRow(CCommonEntryDlg::IDC_LIST, c.row);
                d.ClickButton(CCommonEntryDlg::IDC_REMOVE);
                d.ClickButton(IDOK);
            });
            EXPECT_EQ(dlg.DoModal(), IDOK);
            Strings names;
            for (int i = 0; i < dlg.m_livings.GetCount(); ++i)
                names.push_back(dlg.m_livings.GetAt(i)->GetName().GetString());
            return names;
        });
}

TEST_F(RemoveUsersTest, ADefinitionCountsItsPlacedObjectsAndTheLinesThatCreateIt)
{
    PlaceObject("crate");
    PlaceObject("crate");
    PlaceObject("door");
    // Mission lines of both sets create crates; "[Active]" names an object, not a definition.
    CMissionManager::GetStageInstance()->AddMission(
        MakeMission("drop", {"<Object>, [TempCreate], crate_1, crate, 0.9, 1.6, 7.7", "<Object>, [Active], crate, TRUE"}));
    CMissionManager::GetScenarioInstance()->AddMission(
        MakeMission("refill", {"<Object>, [TempCreate], \"crate_2\", \"crate\", \"0\", \"0\", \"0\""}));
    // The stage's table is edited; the scenario's dropper creates crates too, and so do the
    // stage's spawner and the crate itself (whose own line goes with it).
    CObjPartsManager* registry = CObjPartsManager::GetInstance();
    registry->AddScenarioDefine(MakeObjectDefine("dropper", {"<Object>, [TempCreate], c3, crate, 1, 2, 3"}));
    registry->AddStageDefine(MakeObjectDefine("crate", {"<Object>, [TempCreate], c4, crate, 1, 2, 3"}));
    registry->AddStageDefine(MakeObjectDefine("spawner", {"<Object>, [TempCreate], c5, crate, 1, 2, 3",
                                                    "<Object>, [TempCreate], c6, door, 1, 2, 3"}));
    registry->AddStageDefine(MakeObjectDefine("lonely"));
    RunCases(
        {
            {"crate", 0, IDCANCEL,
             "crate is used by 2 placed objects, 2 mission lines and 2 function lines.\nDefine Remove?", true},
            {"spawner", 1, IDCANCEL, "Define Remove?", true},
            {"lonely", 2, IDOK, "Define Remove?", false},
            {"crate", 0, IDOK, "crate is used by 2 placed objects, 2 mission lines and 2 function lines.\nDefine Remove?",
             false},
        },
        [this, registry](const RemoveCase& c) {
            CObjectDefineEntryDlg dlg;
            dlg.CopyDefinesFrom(*registry, CObjectDefineEntryDlg::DefineTable::Stage);
            m_host.Expect<CObjectDefineEntryDlg>([&c](CDialog& d) {
                d.ClickListRow(CCommonEntryDlg::IDC_LIST, c.row);
                d.ClickButton(CCommonEntryDlg::IDC_REMOVE);
                d.ClickButton(IDOK);
            });
            EXPECT_EQ(dlg.DoModal(), IDOK);
            Strings names;
            for (int i = 0; i < dlg.GetEntryNames().GetSize(); ++i)
                names.push_back(dlg.GetEntryNames()[i].GetString());
            return names;
        });
}

TEST_F(RemoveUsersTest, AModelCountsWhatTakesItsPiecesAndMotionsAndTheLinesThatShowIt)
{
    std::vector<TModelFile>& models = CBoneManager::GetInstance()->GetModelFiles();
    for (const char* name : {"walker", "menu_gem", "walk", "lonely"}) {
        TModelFile model;
        model.strName = name;
        models.push_back(model);
    }
    auto statue = MakeObjectDefine("statue", {"<Frame>, [ModelSet], \"g\", \"t.bmp\", \"walker:Root\", 0, 0, 0, 1, 1, 0, 0"});
    statue->SetModelName("walker:Root");
    CObjPartsManager::GetInstance()->AddStageDefine(std::move(statue));
    // The player's type takes the root, two of its actions a motion; one action line turns
    // to the model's root. "walk" only begins like "walker".
    CLivingAction* idle = MakeAction("ActionIdle", {MakeControl("grow", {}, {"<Effect>|[RootModel], \"walker:Root\""})});
    idle->SetMotion("walker:idle");
    CLivingAction* walk = MakeAction("ActionWalk");
    walk->SetMotion("walker:walk");
    CLivingDefine* player = living_test::MakeDefine("Player", {idle, walk, MakeAction("ActionJump")});
    player->SetRootModel("walker:Root");
    CLivingManager::GetInstance()->InsertAt(0, player);
    CMissionManager::GetStageInstance()->AddMission(MakeMission(
        "start", {"<Living>, [Born], \"Hero\", 0, 0, 0, [LivingType], \"Player\", [EntityModel], walker, \"\", 1, 1, 1, "}));
    CMissionManager::GetScenarioInstance()->AddMission(MakeMission(
        "menu", {"<Frame>, [ModelSet], \"gem\", \"menu_items.bmp\", \"menu_gem:\", 1.2, 0.3, 0, 0.35, 1, 90, 0.5"}));
    RunCases(
        {
            {"walker", 0, IDCANCEL,
             "walker is used by 1 definition, 1 living type, 2 actions, 1 mission line, 1 function line and 1 action "
             "line.\nModel Remove?",
             true},
            {"menu_gem", 1, IDCANCEL, "menu_gem is used by 1 mission line.\nModel Remove?", true},
            {"walk", 2, IDOK, nullptr, false},
            {"menu_gem", 1, IDOK, "menu_gem is used by 1 mission line.\nModel Remove?", false},
        },
        [this](const RemoveCase& c) {
            CModelzEditDlg dlg;
            Strings names;
            m_host.Expect<CModelzEditDlg>([&c, &names](CDialog& d) {
                d.ClickListRow(CModelzEditDlg::IDC_MODEL_LIST, c.row);
                d.ClickButton(CModelzEditDlg::IDC_REMOVE);
                names = Rows(d, CModelzEditDlg::IDC_MODEL_LIST);
                d.ClickButton(IDCANCEL);
            });
            dlg.DoModal();
            for (std::string& row : names)
                row = row.substr(0, row.find('|'));
            return names;
        });
}

TEST_F(RemoveUsersTest, AnActionCountsTheActionsAndControlLinesOfItsTypeThatNameIt)
{
    // ActionWalk is the next action of ActionJump and named by three control lines of the
    // other actions; its own line goes with it. Nothing names ActionLonely.
    CLivingAction* jump =
        MakeAction("ActionJump", {MakeControl("land", {}, {"<Owner>|[JudgeAction], \"ActionWalk\""})});
    jump->SetNextAction("ActionWalk");
    CLivingDefine* player = living_test::MakeDefine(
        "Player",
        {MakeAction("ActionIdle", {MakeControl("walk", {"<Owner>|[IsAction], \"ActionWalk\""},
                                               {"<Owner>|[ChangeAction], \"ActionWalk\"",
                                                "<Effect>|[ActionSubParts], \"shield\", \"ActionWalk\""})}),
         MakeAction("ActionWalk", {MakeControl("again", {}, {"<Owner>|[ChangeAction], \"ActionWalk\""})}), jump,
         MakeAction("ActionLonely")});
    CLivingManager livings;
    livings.InsertAt(0, player);
    RunCases(
        {
            {"ActionWalk", 1, IDCANCEL, "ActionWalk is used by 1 action and 3 action lines.\nAction Remove?", true},
            {"ActionLonely", 3, IDOK, nullptr, false},
            {"ActionWalk", 1, IDOK, "ActionWalk is used by 1 action and 3 action lines.\nAction Remove?", false},
        },
        [this, player](const RemoveCase& c) {
            CLivingPropertyDlg dlg;
            dlg.m_livingDefine.CopyFrom(*player);
            m_host.Expect<CLivingPropertyDlg>([&c](CDialog& d) {
                d.ClickListRow(CLivingPropertyDlg::IDC_ACTIONS, c.row);
                d.ClickButton(CLivingPropertyDlg::IDC_REMOVE);
                const CLivingDefine& shown = static_cast<CLivingPropertyDlg&>(d).m_livingDefine;
                EXPECT_EQ(Rows(d, CLivingPropertyDlg::IDC_ACTIONS), ActionNames(shown));
                d.ClickButton(IDOK);
            });
            EXPECT_EQ(dlg.DoModal(), IDOK);
            return ActionNames(dlg.m_livingDefine);
        });
}

}  // namespace
