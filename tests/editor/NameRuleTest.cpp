// Each editor list whose names are keys holds a name once: on the scripted host, every list
// refuses a rename to another entry's name and an added entry of a taken name with the box
// "<name> is Already Exists.", keeps its entries as they were, and lets a free name through.
// Removing what the loaded data still names asks first and says how many use it.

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

// What a session on a list left: the boxes shown and the list's names after OK.
struct Outcome {
    Strings boxes;
    Strings names;
};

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
                       "Define Remove?", "ice is used by 2 definitions and placed objects.\nFieldMaterial Remove?",
                       "lamp is used by 1 definition.\nModel Remove?"}));
}

}  // namespace
