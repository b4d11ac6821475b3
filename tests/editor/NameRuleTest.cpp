// The names of every editor list are keys: on the scripted host, every list refuses a rename
// to another entry's name and an added entry of a taken name with the box "<name> is Already
// Exists.", keeps its entries as they were, and lets a free name through. An entry that keeps
// its name passes, even where another entry (or, for a mission, the other mission set) has
// that name too. Removing what the loaded data still names asks first and says how many use
// it.

#include "editor/CFieldMaterialEntryDlg.h"
#include "editor/CFieldMaterialPropertyDlg.h"
#include "editor/CLivingActionDlg.h"
#include "editor/CLivingEntryDlg.h"
#include "editor/CLivingPropertyDlg.h"
#include "editor/CMissionEntryDlg.h"
#include "editor/CMissionPropertyDlg.h"
#include "editor/CModelzEditDlg.h"
#include "editor/CNameInput.h"
#include "editor/CObjectDefineEntryDlg.h"
#include "editor/CObjectDefineFunctionEntryDlg.h"
#include "editor/CObjectDefineFunctionPropertyDlg.h"
#include "editor/CObjectDefinePropertyDlg.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingDefine.h"
#include "mission/CMission.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "render/CBoneManager.h"
#include "render/TModelFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CMaterialAction.h"
#include "world/CObjFunction.h"
#include "world/CObjParts.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

Strings Names(const CStringArray& names)
{
    Strings out;
    for (int i = 0; i < names.GetSize(); ++i)
        out.push_back(names[i].GetString());
    return out;
}

Strings Sorted(Strings names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// What a session on a list left: the boxes shown and the list's names after OK.
struct Outcome {
    Strings boxes;
    Strings names;
};

// One name given in a list: to entry `row` (-1: a new entry), with `refused` telling whether
// the name rule should refuse it.
struct NameCase {
    const char* what;
    int row;
    const char* typed;
    bool refused;
};

// The list's names, sorted, after the case ran on `before`.
Strings NamesAfter(Strings before, const NameCase& c)
{
    if (!c.refused) {
        if (c.row < 0)
            before.push_back(c.typed);
        else
            before[c.row] = c.typed;
    }
    return Sorted(before);
}

Strings RefusalOf(const NameCase& c)
{
    return c.refused ? Strings{std::string(c.typed) + " is Already Exists."} : Strings{};
}

// Runs a case on a list holding "a", "a", "b" and answers what it left.
using CaseRunner = std::function<Outcome(CScriptedDialogHost&, const NameCase&)>;

// A case on entry list E, whose entries are named in property dialog P, which opens again
// on a refused name (and is then cancelled).
template <class E, class P>
CaseRunner EntryListCase(std::function<void(E&, const char*)> add, int nameId)
{
    return [add, nameId](CScriptedDialogHost& host, const NameCase& c) {
        host.Expect<P>([nameId, &c](CDialog& d) {
            d.TypeText(nameId, c.typed);
            d.ClickButton(IDOK);
        });
        if (c.refused)
            host.Expect<P>([](CDialog& d) { d.ClickButton(IDCANCEL); });
        E dlg;
        for (const char* name : {"a", "a", "b"})
            add(dlg, name);
        Strings names;
        host.Expect<E>([&names, &c](CDialog& d) {
            if (c.row < 0)
                d.ClickButton(CCommonEntryDlg::IDC_INSERT);
            else
                d.DoubleClickListRow(CCommonEntryDlg::IDC_LIST, c.row);
            names = Names(static_cast<E&>(d).GetEntryNames());
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return Outcome{host.MessageTexts(), Sorted(names)};
    };
}

// A session on list E over the entries "a", "b", "c": "c" renamed "a" and an entry added as
// "b" (both refused; the property dialog P opens again on what was typed, or, for a
// dialog that checks the name itself, stays open, and is then cancelled), then "c" renamed
// "d" and "c" duplicated (accepted).
template <class E, class P>
Outcome RunSession(CScriptedDialogHost& host, const std::function<void(E&, const char*)>& add, int nameId,
                   bool checksInDialog)
{
    auto refuse = [&host, nameId, checksInDialog](const char* name) {
        host.Expect<P>([nameId, name, checksInDialog](CDialog& d) {
            d.TypeText(nameId, name);
            d.ClickButton(IDOK);
            EXPECT_NE(d.IsEnded(), checksInDialog);
            if (checksInDialog)
                d.ClickButton(IDCANCEL);
        });
        if (!checksInDialog) {
            host.Expect<P>([nameId, name](CDialog& d) {
                EXPECT_EQ(std::string(d.FindItem(nameId)->text.GetString()), name);   // what was typed
                d.ClickButton(IDCANCEL);
            });
        }
    };
    refuse("a");
    refuse("b");
    host.Expect<P>([nameId](CDialog& d) {
        d.TypeText(nameId, "d");
        d.ClickButton(IDOK);
    });
    E dlg;
    for (const char* name : {"a", "b", "c"})
        add(dlg, name);
    Strings names;
    host.Expect<E>([&names](CDialog& d) {
        auto& list = static_cast<E&>(d);
        d.DoubleClickListRow(CCommonEntryDlg::IDC_LIST, 2);
        d.ClickButton(CCommonEntryDlg::IDC_INSERT);
        d.DoubleClickListRow(CCommonEntryDlg::IDC_LIST, 2);
        d.ClickListRow(CCommonEntryDlg::IDC_LIST, 0);
        d.ClickButton(CCommonEntryDlg::IDC_DUPLICATE);   // a(copy) before a
        d.ClickListRow(CCommonEntryDlg::IDC_LIST, 1);
        d.ClickButton(CCommonEntryDlg::IDC_DUPLICATE);   // a(copy) is taken
        names = Names(list.GetEntryNames());
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    return {host.MessageTexts(), names};
}

class NameRuleTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameSingletons(); }
    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        CMissionManager::GetStageInstance()->Clear();
        CMissionManager::GetScenarioInstance()->Clear();
        CCompositeField::GetInstance()->RemoveAll();
        CObjPartsManager::GetInstance()->RemoveStageDefines();
        CBoneManager::GetInstance()->GetModelFiles().clear();
        ResetGameSingletons();
    }

    CScriptedDialogHost m_host;
};

TEST_F(NameRuleTest, EveryKeyedListRefusesATakenNameOnAddAndRename)
{
    const Strings boxes = {"a is Already Exists.", "b is Already Exists."};
    // The copies of "a" are named free of the list.
    const Strings names = {"a(copy)", "a(copy)(copy)", "a", "b", "d"};
    struct Row {
        const char* list;
        std::function<Outcome(CScriptedDialogHost&)> run;
    };
    const Row rows[] = {
        {"object definitions",
         [](CScriptedDialogHost& host) {
             return RunSession<CObjectDefineEntryDlg, CObjectDefinePropertyDlg>(
                 host,
                 [](CObjectDefineEntryDlg& d, const char* name) {
                     auto define = std::make_unique<CObjPartsDefine>();
                     define->SetName(name);
                     d.m_defines.push_back(std::move(define));
                 },
                 CObjectDefinePropertyDlg::IDC_NAME, false);
         }},
        {"object functions",
         [](CScriptedDialogHost& host) {
             return RunSession<CObjectDefineFunctionEntryDlg, CObjectDefineFunctionPropertyDlg>(
                 host,
                 [](CObjectDefineFunctionEntryDlg& d, const char* name) {
                     auto function = std::make_unique<CObjFunction>();
                     function->SetName(name);
                     d.m_functions.Add(std::move(function));
                 },
                 CObjectDefineFunctionPropertyDlg::IDC_NAME, false);
         }},
        {"living types",
         [](CScriptedDialogHost& host) {
             return RunSession<CLivingEntryDlg, CLivingPropertyDlg>(
                 host,
                 [](CLivingEntryDlg& d, const char* name) {
                     auto* define = new CLivingDefine;
                     define->SetName(name);
                     d.m_livings.InsertAt(d.m_livings.GetCount(), define);
                 },
                 CLivingPropertyDlg::IDC_NAME, false);
         }},
        {"field materials",
         [](CScriptedDialogHost& host) {
             return RunSession<CFieldMaterialEntryDlg, CFieldMaterialPropertyDlg>(
                 host, [](CFieldMaterialEntryDlg& d, const char* name) { d.m_materials.AddMaterial(name); },
                 CFieldMaterialPropertyDlg::IDC_NAME, false);
         }},
        {"missions",
         [](CScriptedDialogHost& host) {
             return RunSession<CMissionEntryDlg, CMissionPropertyDlg>(
                 host,
                 [](CMissionEntryDlg& d, const char* name) {
                     auto* mission = new CMission;
                     mission->SetName(name);
                     d.m_missions.AddMission(mission);
                     d.SetEditedSet(CMissionManager::GetStageInstance());
                 },
                 CControlPropertyDlg::IDC_NAME, true);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list);
        CScriptedDialogHost host;
        const Outcome outcome = row.run(host);
        EXPECT_EQ(outcome.boxes, boxes);
        EXPECT_EQ(outcome.names, names);
        EXPECT_EQ(host.PendingResponders(), 0u);
    }
}

// A file may hold two entries of one name; either of them is edited without a rename, while
// a new entry and a rename still may not take a name another entry has.
TEST_F(NameRuleTest, EveryListLetsAnEntryKeepItsNameAndRefusesATakenNewOne)
{
    const NameCase cases[] = {
        {"a new entry with a free name", -1, "d", false},
        {"a new entry with a taken name", -1, "b", true},
        {"a rename onto a taken name", 2, "a", true},
        {"a rename to a free name", 2, "d", false},
        {"the first of two entries of one name keeps it", 0, "a", false},
        {"the second of them keeps it", 1, "a", false},
    };
    struct List {
        const char* what;
        CaseRunner run;
    };
    const List lists[] = {
        {"object definitions", EntryListCase<CObjectDefineEntryDlg, CObjectDefinePropertyDlg>(
                                   [](CObjectDefineEntryDlg& d, const char* name) {
                                       auto define = std::make_unique<CObjPartsDefine>();
                                       define->SetName(name);
                                       d.m_defines.push_back(std::move(define));
                                   },
                                   CObjectDefinePropertyDlg::IDC_NAME)},
        {"object functions", EntryListCase<CObjectDefineFunctionEntryDlg, CObjectDefineFunctionPropertyDlg>(
                                 [](CObjectDefineFunctionEntryDlg& d, const char* name) {
                                     auto function = std::make_unique<CObjFunction>();
                                     function->SetName(name);
                                     d.m_functions.Add(std::move(function));
                                 },
                                 CObjectDefineFunctionPropertyDlg::IDC_NAME)},
        {"living types", EntryListCase<CLivingEntryDlg, CLivingPropertyDlg>(
                             [](CLivingEntryDlg& d, const char* name) {
                                 auto* define = new CLivingDefine;
                                 define->SetName(name);
                                 d.m_livings.InsertAt(d.m_livings.GetCount(), define);
                             },
                             CLivingPropertyDlg::IDC_NAME)},
        {"field materials", EntryListCase<CFieldMaterialEntryDlg, CFieldMaterialPropertyDlg>(
                                [](CFieldMaterialEntryDlg& d, const char* name) { d.m_materials.AddMaterial(name); },
                                CFieldMaterialPropertyDlg::IDC_NAME)},
        {"a living type's actions",
         [](CScriptedDialogHost& host, const NameCase& c) {
             CLivingPropertyDlg dlg;
             dlg.m_livingDefine.SetName("type");
             while (dlg.m_livingDefine.GetActionCount() > 0)   // a new type's own actions
                 dlg.m_livingDefine.RemoveAction(0);
             for (const char* name : {"a", "a", "b"}) {
                 auto* action = new CLivingAction;
                 action->SetName(name);
                 dlg.m_livingDefine.InsertAction(dlg.m_livingDefine.GetActionCount(), action);
             }
             host.Expect<CLivingActionDlg>([&c](CDialog& d) {
                 d.TypeText(CLivingActionDlg::IDC_NAME, c.typed);
                 d.ClickButton(IDOK);
             });
             if (c.refused)
                 host.Expect<CLivingActionDlg>([](CDialog& d) { d.ClickButton(IDCANCEL); });
             host.Expect<CLivingPropertyDlg>([&c](CDialog& d) {
                 d.ClickListRow(CLivingPropertyDlg::IDC_ACTIONS, c.row < 0 ? 0 : c.row);
                 d.ClickButton(c.row < 0 ? CLivingPropertyDlg::IDC_INSERT : CLivingPropertyDlg::IDC_EDIT);
                 d.ClickButton(IDOK);
             });
             EXPECT_EQ(dlg.DoModal(), IDOK);
             Strings actions;
             for (int i = 0; i < dlg.m_livingDefine.GetActionCount(); ++i)
                 actions.push_back(dlg.m_livingDefine.GetAction(i)->GetName().GetString());
             return Outcome{host.MessageTexts(), Sorted(actions)};
         }},
        {"the model table",
         [](CScriptedDialogHost& host, const NameCase& c) {
             std::vector<TModelFile>& models = CBoneManager::GetInstance()->GetModelFiles();
             models.clear();
             for (const char* name : {"a", "a", "b"}) {
                 TModelFile model;
                 model.strName = name;
                 model.strFile = std::string(name).append(".x").c_str();
                 model.fScale = 1.0f;
                 models.push_back(model);
             }
             Strings rows;
             host.Expect<CModelzEditDlg>([&c, &rows](CDialog& d) {
                 // A new row takes the fields of the selected one with the typed name; Apply
                 // gives the typed name to the selected row.
                 d.ClickListRow(CModelzEditDlg::IDC_MODEL_LIST, c.row < 0 ? 0 : c.row);
                 d.TypeText(CModelzEditDlg::IDC_NAME, c.typed);
                 d.ClickButton(c.row < 0 ? CModelzEditDlg::IDC_INSERT : CModelzEditDlg::IDC_APPLY);
                 const CDialogItem* list = d.FindItem(CModelzEditDlg::IDC_MODEL_LIST);
                 for (size_t r = 0; r < list->rows.size(); ++r)
                     rows.push_back(list->RowText(static_cast<int>(r), 0).GetString());
                 d.ClickButton(IDCANCEL);
             });
             CModelzEditDlg dlg;
             dlg.DoModal();
             return Outcome{host.MessageTexts(), Sorted(rows)};
         }},
    };
    for (const List& list : lists) {
        for (const NameCase& c : cases) {
            SCOPED_TRACE(std::string(list.what) + ": " + c.what);
            CScriptedDialogHost host;
            const Outcome outcome = list.run(host, c);
            EXPECT_EQ(outcome.boxes, RefusalOf(c));
            EXPECT_EQ(outcome.names, NamesAfter({"a", "a", "b"}, c));
            EXPECT_EQ(host.PendingResponders(), 0u);
        }
    }
}

// A mission's name is a key across the two live sets, the stage's and the scenario's, save
// for the names each set keeps for itself ("__startup"). A mission that keeps its name
// passes wherever else the name stands: in its own list or in the other set, where the game
// takes both. The property dialog opened alone rules by the live sets.
TEST_F(NameRuleTest, AMissionKeepsItsNameWhereverElseItStands)
{
    enum Opened { kStageList, kScenarioList, kAlone };
    struct MissionCase {
        Opened opened;
        NameCase name;
    };
    const Strings stage = {"a", "a", "b", "c"};
    const Strings scenario = {"c", "x", "__startup"};
    const MissionCase cases[] = {
        {kStageList, {"a new mission with a free name", -1, "d", false}},
        {kStageList, {"a new mission with a name of its list", -1, "b", true}},
        {kStageList, {"a new mission with a name of the other set", -1, "x", true}},
        {kStageList, {"a new mission with a name each set keeps for itself", -1, "__startup", false}},
        {kStageList, {"a rename onto a name of its list", 2, "a", true}},
        {kStageList, {"a rename onto a name of the other set", 2, "x", true}},
        {kStageList, {"a rename to a free name", 2, "d", false}},
        {kStageList, {"a kept name another mission of the list has", 0, "a", false}},
        {kStageList, {"a kept name the other set has", 3, "c", false}},
        {kScenarioList, {"a kept name the other set has", 0, "c", false}},
        {kScenarioList, {"a rename onto a name of the other set", 1, "b", true}},
        {kScenarioList, {"a rename to a free name", 1, "y", false}},
        {kScenarioList, {"a new mission with a name both sets have", -1, "c", true}},
        {kAlone, {"a kept name both sets have", 3, "c", false}},
        {kAlone, {"a new mission with a taken name", -1, "b", true}},
        {kAlone, {"a rename onto a name of the other set", 2, "x", true}},
        {kAlone, {"a rename to a free name", 2, "d", false}},
    };
    auto fill = [](CMissionManager* missions, const Strings& names) {
        missions->Clear();
        for (const std::string& name : names) {
            auto* mission = new CMission;
            mission->SetName(name.c_str());
            missions->AddMission(mission);
        }
    };
    // The property dialog: the name typed and confirmed; a refused one leaves it open, and
    // it is then cancelled.
    auto typeName = [](CScriptedDialogHost& host, const char* typed) {
        host.Expect<CMissionPropertyDlg>([typed](CDialog& d) {
            d.TypeText(CControlPropertyDlg::IDC_NAME, typed);
            d.ClickButton(IDOK);
            if (!d.IsEnded())
                d.ClickButton(IDCANCEL);
        });
    };
    for (const MissionCase& mc : cases) {
        const NameCase& c = mc.name;
        const char* opened[] = {"stage list: ", "scenario list: ", "alone: "};
        SCOPED_TRACE(std::string(opened[mc.opened]) + c.what);
        CMissionManager* live = mc.opened == kScenarioList ? CMissionManager::GetScenarioInstance()
                                                           : CMissionManager::GetStageInstance();
        fill(CMissionManager::GetStageInstance(), stage);
        fill(CMissionManager::GetScenarioInstance(), scenario);
        const Strings& before = mc.opened == kScenarioList ? scenario : stage;
        CScriptedDialogHost host;
        typeName(host, c.typed);
        if (mc.opened == kAlone) {
            CMissionPropertyDlg dlg;
            if (c.row >= 0) {
                dlg.m_previousName = before[c.row].c_str();
                dlg.m_mission.SetName(dlg.m_previousName);
            }
            EXPECT_EQ(dlg.DoModal(), c.refused ? IDCANCEL : IDOK);
            if (!c.refused)
                EXPECT_EQ(dlg.m_mission.GetName(), c.typed);
        } else {
            CMissionEntryDlg dlg;
            dlg.m_missions.CopyFrom(*live);
            dlg.SetEditedSet(live);
            host.Expect<CMissionEntryDlg>([&c](CDialog& d) {
                if (c.row < 0)
                    d.ClickButton(CCommonEntryDlg::IDC_INSERT);
                else
                    d.DoubleClickListRow(CCommonEntryDlg::IDC_LIST, c.row);
                d.ClickButton(IDOK);
            });
            EXPECT_EQ(dlg.DoModal(), IDOK);
            Strings names;
            for (int i = 0; i < dlg.m_missions.GetCount(); ++i)
                names.push_back(dlg.m_missions.GetMission(i)->GetName().GetString());
            EXPECT_EQ(Sorted(names), NamesAfter(before, c));
        }
        EXPECT_EQ(host.MessageTexts(), RefusalOf(c));
        EXPECT_EQ(host.PendingResponders(), 0u);
    }
}

// The names inside an entry: a living type's actions, a field material's actions (which
// also may not be a keyword of the material's lines), the model table's rows.
TEST_F(NameRuleTest, NamesWithinAnEntryAndTheModelTableHoldEachNameOnce)
{
    {
        SCOPED_TRACE("living actions");
        CLivingPropertyDlg dlg;
        dlg.m_livingDefine.SetName("type");
        while (dlg.m_livingDefine.GetActionCount() > 0)   // a new type's own actions
            dlg.m_livingDefine.RemoveAction(0);
        for (const char* name : {"walk", "run"}) {
            auto* action = new CLivingAction;
            action->SetName(name);
            dlg.m_livingDefine.InsertAction(dlg.m_livingDefine.GetActionCount(), action);
        }
        m_host.Expect<CLivingActionDlg>([](CDialog& d) {
            d.TypeText(CLivingActionDlg::IDC_NAME, "run");
            d.ClickButton(IDOK);
        });
        m_host.Expect<CLivingActionDlg>([](CDialog& d) { d.ClickButton(IDCANCEL); });
        m_host.Expect<CLivingActionDlg>([](CDialog& d) {
            d.TypeText(CLivingActionDlg::IDC_NAME, "walk");   // its own name
            d.ClickButton(IDOK);
        });
        m_host.Expect<CLivingPropertyDlg>([](CDialog& d) {
            d.ClickListRow(CLivingPropertyDlg::IDC_ACTIONS, 0);
            d.ClickButton(CLivingPropertyDlg::IDC_INSERT);
            d.ClickButton(CLivingPropertyDlg::IDC_EDIT);
            d.ClickListRow(CLivingPropertyDlg::IDC_ACTIONS, 0);
            d.ClickButton(CLivingPropertyDlg::IDC_DUPLICATE);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        Strings actions;
        for (int i = 0; i < dlg.m_livingDefine.GetActionCount(); ++i)
            actions.push_back(dlg.m_livingDefine.GetAction(i)->GetName().GetString());
        EXPECT_EQ(actions, (Strings{"walk", "walk(copy)", "run"}));
        EXPECT_EQ(m_host.MessageTexts(), (Strings{"run is Already Exists."}));
    }
    {
        SCOPED_TRACE("field material actions");
        CScriptedDialogHost host;
        CFieldMaterialPropertyDlg dlg;
        dlg.m_material.SetName("ice");
        dlg.m_material.AddAction("step");
        dlg.m_material.AddAction("slide");
        // Add: a keyword of the file, then the name of another action, then a free one; Edit
        // of "step" keeps its own name; Duplicate names the copy free.
        host.Expect<CNameInput>([](CDialog& d) {
            for (const char* name : {"[SlipFallDegree]", "[GripFactor]", "slide"}) {
                d.TypeText(CNameInput::IDC_NAME, name);
                d.ClickButton(IDOK);
                EXPECT_FALSE(d.IsEnded()) << name;
            }
            d.TypeText(CNameInput::IDC_NAME, "land");
            d.ClickButton(IDOK);
        });
        host.Expect<CNameInput>([](CDialog& d) { d.ClickButton(IDOK); });
        host.Expect<CFieldMaterialPropertyDlg>([](CDialog& d) {
            d.ClickListRow(CFieldMaterialPropertyDlg::IDC_ACTIONS, 0);
            d.ClickButton(CFieldMaterialPropertyDlg::IDC_ADD_ACTION);
            d.ClickListRow(CFieldMaterialPropertyDlg::IDC_ACTIONS, 0);
            d.ClickButton(CFieldMaterialPropertyDlg::IDC_EDIT_ACTION);
            d.ClickButton(CFieldMaterialPropertyDlg::IDC_DUPLICATE_ACTION);
            d.ClickButton(CFieldMaterialPropertyDlg::IDC_DUPLICATE_ACTION);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        Strings actions;
        for (int i = 0; i < dlg.m_material.GetActionCount(); ++i)
            actions.push_back(dlg.m_material.GetAction(i)->GetName().GetString());
        EXPECT_EQ(actions, (Strings{"step", "step(Copy)(Copy)", "step(Copy)", "land", "slide"}));
        EXPECT_EQ(host.MessageTexts(),
                  (Strings{"[SlipFallDegree] is a keyword of the field material file and cannot name an action.",
                           "[GripFactor] is a keyword of the field material file and cannot name an action.",
                           "slide is Already Exists."}));
    }
    {
        SCOPED_TRACE("model table");
        CScriptedDialogHost host;
        std::vector<TModelFile>& models = CBoneManager::GetInstance()->GetModelFiles();
        models.clear();
        for (const char* name : {"box", "barrel"}) {
            TModelFile model;
            model.strName = name;
            model.strFile = std::string(name).append(".x").c_str();
            model.fScale = 1.0f;
            models.push_back(model);
        }
        CModelzEditDlg dlg;
        host.Expect<CModelzEditDlg>([](CDialog& d) {
            d.ClickListRow(CModelzEditDlg::IDC_MODEL_LIST, 1);   // barrel in the fields
            d.ClickButton(CModelzEditDlg::IDC_INSERT);            // refused: barrel is there
            d.TypeText(CModelzEditDlg::IDC_NAME, "box");
            d.ClickButton(CModelzEditDlg::IDC_APPLY);             // refused: box is another row
            d.TypeText(CModelzEditDlg::IDC_NAME, "barrel2");
            d.ClickButton(CModelzEditDlg::IDC_APPLY);
            d.ClickButton(CModelzEditDlg::IDC_INSERT);            // refused: barrel2 is this row now
            d.TypeText(CModelzEditDlg::IDC_NAME, "crate");
            d.ClickButton(CModelzEditDlg::IDC_INSERT);
            const CDialogItem* list = d.FindItem(CModelzEditDlg::IDC_MODEL_LIST);
            Strings rows;
            for (size_t r = 0; r < list->rows.size(); ++r)
                rows.push_back(list->RowText(static_cast<int>(r), 0).GetString());
            EXPECT_EQ(rows, (Strings{"box", "crate", "barrel2"}));
            d.ClickButton(IDCANCEL);
        });
        dlg.DoModal();
        EXPECT_EQ(host.MessageTexts(),
                  (Strings{"barrel is Already Exists.", "box is Already Exists.", "barrel2 is Already Exists."}));
    }
}

TEST_F(NameRuleTest, RemovingWhatTheLoadedDataNamesSaysHowManyUseIt)
{
    // Two placed objects of the definition "crate", one of "lamp" with its own material
    // "ice"; the stage's definition "lamp" of the material "ice" and the piece "lamp:shade".
    CCompositeField* field = CCompositeField::GetInstance();
    for (const char* define : {"crate", "crate", "lamp"}) {
        auto* object = new CObjParts;
        object->SetDefineName(define);
        if (std::string(define) == "lamp")
            object->SetFieldMaterial("ice");
        field->AddObject(object);
    }
    auto lamp = std::make_unique<CObjPartsDefine>();
    lamp->SetName("lamp");
    lamp->SetFieldMaterial("ice");
    lamp->SetModelName("lamp:shade");
    CObjPartsManager::GetInstance()->AddStageDefine(std::move(lamp));

    m_host.QueueMessageBoxAnswer(IDCANCEL);
    m_host.QueueMessageBoxAnswer(IDCANCEL);
    m_host.QueueMessageBoxAnswer(IDOK);
    CObjectDefineEntryDlg defines;
    for (const char* name : {"crate", "lamp", "door"}) {
        auto define = std::make_unique<CObjPartsDefine>();
        define->SetName(name);
        defines.m_defines.push_back(std::move(define));
    }
    m_host.Expect<CObjectDefineEntryDlg>([](CDialog& d) {
        for (int row : {0, 1, 2}) {
            d.ClickListRow(CCommonEntryDlg::IDC_LIST, row);
            d.ClickButton(CCommonEntryDlg::IDC_REMOVE);
        }
        d.ClickButton(IDOK);
    });
    defines.DoModal();
    EXPECT_EQ(Names(defines.GetEntryNames()), (Strings{"crate", "lamp"}));

    m_host.QueueMessageBoxAnswer(IDCANCEL);
    CFieldMaterialEntryDlg materials;
    materials.m_materials.AddMaterial("ice");
    m_host.Expect<CFieldMaterialEntryDlg>([](CDialog& d) {
        d.ClickListRow(CCommonEntryDlg::IDC_LIST, 0);
        d.ClickButton(CCommonEntryDlg::IDC_REMOVE);
        d.ClickButton(IDOK);
    });
    materials.DoModal();

    std::vector<TModelFile>& models = CBoneManager::GetInstance()->GetModelFiles();
    models.clear();
    // "lamp" has the piece the definition takes; "lam" only begins like it.
    for (const char* name : {"lamp", "lam"}) {
        TModelFile model;
        model.strName = name;
        models.push_back(model);
    }
    m_host.QueueMessageBoxAnswer(IDCANCEL);
    CModelzEditDlg table;
    m_host.Expect<CModelzEditDlg>([](CDialog& d) {
        d.ClickListRow(CModelzEditDlg::IDC_MODEL_LIST, 0);
        d.ClickButton(CModelzEditDlg::IDC_REMOVE);   // asked, kept
        d.ClickListRow(CModelzEditDlg::IDC_MODEL_LIST, 1);
        d.ClickButton(CModelzEditDlg::IDC_REMOVE);   // nothing names it: gone unasked
        EXPECT_EQ(d.FindItem(CModelzEditDlg::IDC_MODEL_LIST)->rows.size(), 1u);
        d.ClickButton(IDCANCEL);
    });
    table.DoModal();

    EXPECT_EQ(m_host.MessageTexts(),
              (Strings{"crate is used by 2 placed objects.\nDefine Remove?", "lamp is used by 1 placed object.\nDefine Remove?",
                       "Define Remove?", "ice is used by 1 definition and 1 placed object.\nFieldMaterial Remove?",
                       "lamp is used by 1 definition.\nModel Remove?"}));
}

}  // namespace
