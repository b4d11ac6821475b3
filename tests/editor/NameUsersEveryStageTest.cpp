// Remove and rename of a living type, a model, a field material and an object definition count
// what uses the name in every stage of the scenario table: the open stage from the loaded data
// and its maps on disk, the other stages from their files on disk (each file once; the files
// the open stage loaded, the scenario's among them, not again; the maps the missions load
// with "[LoadMap]" with the stage's own; a field material only where the stage reads the open
// stage's material file; a definition only where the stage's tables find that definition, not
// its own of the same name; a row whose folder leaves the data roots nowhere). A used name is
// renamed only on Yes, No keeps it; an unused one asks as before. On the scripted host, over a
// four-stage fixture.

#include "core/CDataFolders.h"
#include "editor/CFieldMaterialEntryDlg.h"
#include "editor/CFieldMaterialPropertyDlg.h"
#include "editor/CLivingEntryDlg.h"
#include "editor/CLivingPropertyDlg.h"
#include "editor/CModelzEditDlg.h"
#include "editor/CObjectDefineEntryDlg.h"
#include "editor/CObjectDefinePropertyDlg.h"
#include "engine/CEvent.h"
#include "engine/CStageManager.h"
#include "entity/CLivingDefine.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "render/CBoneManager.h"
#include "render/TModelFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

void Write(const std::string& relative, const std::string& text)
{
    const std::filesystem::path path = std::filesystem::path(ProgramFolderEnvironment::Folder()) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

std::string Row(const char* key, const char* folder, const char* materials, const char* scenarioDefines = "scn_define.txt",
                const char* stageDefines = "define.txt")
{
    return std::string("\"") + key + "\", \"n\", \"\", \"" + folder + "\", \"" + scenarioDefines + "\", \"" + stageDefines +
           "\", \"stage.map\", \"scn.mission\", \"stage.mission\", \"" + materials + "\", \"\", \"\"\n";
}

// Stage s1 is open. s1, s2 and s4 read the scenario's materials.txt, s3 its own table; s4
// reads the scenario's definitions as its own table and no scenario table; the row "bad"
// names a folder outside the data roots that holds users too.
void WriteScenario()
{
    Write("scn/scenario.txt", "\"__scenario\", \"T\", \"s1\"\n" + Row("s1", "s1", "materials.txt") +
                                  Row("s2", "s2", "materials.txt") + Row("s3", "s3", "own.txt") +
                                  Row("s4", "s4", "materials.txt", "none.txt", "scn_define.txt") +
                                  Row("bad", "../out", "materials.txt"));
    Write("scn/materials.txt", "\"stone\", \"[GripFactor]\", 12.0000\n");
    // Loaded with the open stage: counted from memory, never from disk.
    Write("scn/scn.mission", "<Living>, [Born], \"G0\", 0, 0, 0, [LivingType], \"Guard\", [EntityModel], box, \"\", 1, 1, 1,\n");
    Write("scn/s1/stage.mission", "<Living>, [Born], \"G1\", 0, 0, 0, [LivingType], \"Guard\",\n");
    Write("scn/s1/define.txt", "[Profile], \"slab\", \"\", [Model], \"box:\", [FieldMaterial], \"stone\",\n");
    Write("scn/s2/define.txt",
          "// [Profile], \"note\", \"\", [Model], \"box:\",\n"
          "[Profile], \"wall\", \"\", [Model], \"box:\", [FieldMaterial], \"stone\", [Function], [SwitchedFunction], "
          "\"[Command]\", \"<Living>, [Born], G2, 0, 0, 0, [LivingType], Guard,\",\n"
          "[Profile], \"post\", \"\", [Model], \"boxer:\", [FieldMaterial], \"stones\", [Function], [SwitchedFunction], "
          "\"[Command]\", \"<Object>, [TempCreate], l2, lamp, 0, 0, 0\",\n");
    Write("scn/s2/stage.map", "[Profile], \"a\", \"wall\", [FieldMaterial], \"stone\", FALSE,\n"
                              "[Profile], \"b\", \"wall\", [FieldMaterial], \"stone\", FALSE,\n"
                              "[Profile], \"c\", \"wall\", [FieldMaterial], \"grass\", FALSE,\n"
                              "[Profile], \"d\", \"lamp\", [Position], 0, 0, 0,\n"
                              "[Profile], \"e\", \"lamp\", [Position], 1, 0, 0,\n");
    Write("scn/s2/stage.mission", "<Living>, [Born], \"G3\", 0, 0, 0, [LivingType], \"Guard\", [EntityModel], box:body, \"\", 1, 1, 1,\n"
                                  "<Living>, [SetClan], \"Guard\", 130.0000\n"
                                  "<Object>, [TempCreate], l3, lamp, 0, 0, 0\n"
                                  "<Object>, [TempCreate], s9, slab, 0, 0, 0\n"
                                  "<Object>, [LoadMap], \"swap2.map\"\n");
    Write("scn/s2/swap2.map", "[Profile], \"f\", \"lamp\", [Position], 0, 0, 0,\n");
    Write("scn/s3/stage.mission", "<Enemy>, [Born], \"G4\", 1, 0, 1, [LivingType], Guard\n");
    // s3's own lamp and slab are other definitions: its objects are not theirs.
    Write("scn/s3/define.txt", "[Profile], \"slab\", \"\", [Model], \"box:\", [FieldMaterial], \"stone\",\n"
                               "[Profile], \"lamp\", \"\", [Model], \"lantern:\",\n");
    Write("scn/s3/stage.map", "[Profile], \"g\", \"lamp\", [Position], 0, 0, 0,\n"
                              "[Profile], \"h\", \"slab\", [Position], 0, 0, 0,\n");
    // The scenario's definitions, loaded with the open stage (its function line is not
    // counted again), are s4's own table.
    Write("scn/scn_define.txt", "[Profile], \"lamp\", \"\", [Model], \"lantern:\", [Function], [SwitchedFunction], "
                                "\"[Command]\", \"<Object>, [TempCreate], l4, lamp, 0, 0, 0\",\n");
    Write("scn/s4/stage.map", "[Profile], \"i\", \"lamp\", [Position], 0, 0, 0,\n");
    // A map the open stage's loaded mission loads.
    Write("scn/s1/swap.map", "[Profile], \"j\", \"lamp\", [Position], 0, 0, 0,\n"
                             "[Profile], \"k\", \"slab\", [Position], 0, 0, 0,\n");
    Write("scn/out/stage.mission", "<Enemy>, [Born], \"G5\", 1, 0, 1, [LivingType], Guard\n");
}

struct Case {
    const char* what;
    const char* list;       // "living", "model", "material", "define" (the stage's), "scenario define"
    const char* name;
    const char* renamed;    // nullptr: Remove
    int answer;
    const char* box;        // nullptr: no box
    const char* left;       // the name the entry has after (nullptr: removed)
};

class NameUsersEveryStageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGameSingletons();
        WriteScenario();
        CDataFolders::GetInstance()->SetScenarioFolder("scn");
        CDataFolders::GetInstance()->SetMapFolder("s1");
        ASSERT_TRUE(CStageManager::GetInstance()->LoadFile(
            (std::filesystem::path(ProgramFolderEnvironment::Folder()) / "scn/scenario.txt").c_str()));
        // The open stage's loaded data: its definition takes the model and the material; its
        // mission creates a lamp and loads a map of its own.
        AddSlab();
        auto* mission = new CMission;
        mission->SetName("swap");
        for (const char* text : {"[TempCreate], l1, lamp, 0, 0, 0", "[LoadMap], \"swap.map\""}) {
            CEvent* event = CreateEvent("<Object>");
            event->SetText(text);
            mission->AddEvent(event);
        }
        CMissionManager::GetStageInstance()->AddMission(mission);
    }
    static void AddSlab()
    {
        auto define = std::make_unique<CObjPartsDefine>();
        define->SetName("slab");
        define->SetModelName("box:");
        define->SetFieldMaterial("stone");
        CObjPartsManager::GetInstance()->AddStageDefine(std::move(define));
    }
    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        CObjPartsManager::GetInstance()->RemoveStageDefines();
        CObjPartsManager::GetInstance()->RemoveScenarioDefines();
        CBoneManager::GetInstance()->GetModelFiles().clear();
        CStageManager::GetInstance()->RemoveAll();
        ResetGameSingletons();
    }

    // Runs one case on a fresh list holding `c.name` and "spare"; answers the names left.
    Strings Run(const Case& c)
    {
        Strings names;
        const std::string list = c.list;
        if (list == "model") {
            std::vector<TModelFile>& models = CBoneManager::GetInstance()->GetModelFiles();
            models.clear();
            for (const char* name : {c.name, "spare"}) {
                TModelFile model;
                model.strName = name;
                models.push_back(model);
            }
            CModelzEditDlg table;
            m_host.Expect<CModelzEditDlg>([&c, &names](CDialog& d) {
                d.ClickListRow(CModelzEditDlg::IDC_MODEL_LIST, 0);
                if (c.renamed) {
                    d.TypeText(CModelzEditDlg::IDC_NAME, c.renamed);
                    d.ClickButton(CModelzEditDlg::IDC_APPLY);
                } else {
                    d.ClickButton(CModelzEditDlg::IDC_REMOVE);
                }
                for (const auto& row : d.FindItem(CModelzEditDlg::IDC_MODEL_LIST)->rows)
                    names.push_back(row.texts.empty() ? "" : row.texts[0].GetString());
                d.ClickButton(IDCANCEL);
            });
            table.DoModal();
            return names;
        }
        const auto click = [&c](CDialog& d, int nameId) {
            (void)nameId;
            if (c.renamed) {
                d.DoubleClickListRow(CCommonEntryDlg::IDC_LIST, 0);
            } else {
                d.ClickListRow(CCommonEntryDlg::IDC_LIST, 0);
                d.ClickButton(CCommonEntryDlg::IDC_REMOVE);
            }
        };
        const auto rename = [this, &c]<class Property>(Property*, int nameId) {
            if (!c.renamed)
                return;
            m_host.Expect<Property>([&c, nameId](CDialog& d) {
                d.TypeText(nameId, c.renamed);
                d.ClickButton(IDOK);
            });
        };
        if (list == "living") {
            rename(static_cast<CLivingPropertyDlg*>(nullptr), CLivingPropertyDlg::IDC_NAME);
            CLivingEntryDlg dlg;
            for (const char* name : {c.name, "spare"}) {
                auto* define = new CLivingDefine;
                define->SetName(name);
                dlg.m_livings.InsertAt(dlg.m_livings.GetCount(), define);
            }
            m_host.Expect<CLivingEntryDlg>([&](CDialog& d) {
                click(d, CLivingPropertyDlg::IDC_NAME);
                for (int i = 0; i < dlg.GetEntryNames().GetSize(); ++i)
                    names.push_back(dlg.GetEntryNames()[i].GetString());
                d.ClickButton(IDOK);
            });
            dlg.DoModal();
        } else if (list == "define" || list == "scenario define") {
            // The table edited holds the case's definitions; the stage's gets its slab back.
            const bool scenario = list == "scenario define";
            CObjPartsManager* registry = CObjPartsManager::GetInstance();
            scenario ? registry->RemoveScenarioDefines() : registry->RemoveStageDefines();
            for (const char* name : {c.name, "spare"}) {
                auto define = std::make_unique<CObjPartsDefine>();
                define->SetName(name);
                scenario ? registry->AddScenarioDefine(std::move(define)) : registry->AddStageDefine(std::move(define));
            }
            rename(static_cast<CObjectDefinePropertyDlg*>(nullptr), CObjectDefinePropertyDlg::IDC_NAME);
            CObjectDefineEntryDlg dlg;
            dlg.CopyDefinesFrom(*registry, scenario ? CObjectDefineEntryDlg::DefineTable::Scenario
                                                    : CObjectDefineEntryDlg::DefineTable::Stage);
            m_host.Expect<CObjectDefineEntryDlg>([&](CDialog& d) {
                click(d, CObjectDefinePropertyDlg::IDC_NAME);
                for (int i = 0; i < dlg.GetEntryNames().GetSize(); ++i)
                    names.push_back(dlg.GetEntryNames()[i].GetString());
                d.ClickButton(IDOK);
            });
            dlg.DoModal();
            scenario ? registry->RemoveScenarioDefines() : registry->RemoveStageDefines();
            if (!scenario)
                AddSlab();
        } else {
            rename(static_cast<CFieldMaterialPropertyDlg*>(nullptr), CFieldMaterialPropertyDlg::IDC_NAME);
            CFieldMaterialEntryDlg dlg;
            for (const char* name : {c.name, "spare"})
                dlg.m_materials.AddMaterial(name);
            m_host.Expect<CFieldMaterialEntryDlg>([&](CDialog& d) {
                click(d, CFieldMaterialPropertyDlg::IDC_NAME);
                for (int i = 0; i < dlg.GetEntryNames().GetSize(); ++i)
                    names.push_back(dlg.GetEntryNames()[i].GetString());
                d.ClickButton(IDOK);
            });
            dlg.DoModal();
        }
        return names;
    }

    CScriptedDialogHost m_host;
};

TEST_F(NameUsersEveryStageTest, RemoveAndRenameCountEveryStagesFiles)
{
    // Guard: s2's mission line and function line, s3's mission line; the open stage's files,
    // the scenario mission and the refused folder's not at all.
    const char* guard = "Guard is used by 2 mission lines and 1 function line in 2 stages";
    // box: the open stage's definition, s2's and s3's definitions and s2's mission line
    // ("boxer" is another model).
    const char* box = "box is used by 3 definitions and 1 mission line in 3 stages";
    // stone: the open stage's definition, s2's definition and two placed objects; s3 reads its
    // own table.
    const char* stone = "stone is used by 2 definitions and 2 placed objects in 2 stages";
    const auto removeBox = [](const char* users, const char* question) {
        return std::string(users) + ".\n" + question;
    };
    // One user keeps the name, more keep it.
    const auto renameBox = [](const char* users, const char* name, const char* renamed) {
        const bool one = std::string(users).find(" used by 1 ") != std::string::npos &&
                         std::string(users).find(" and ") == std::string::npos;
        return std::string(users) + (one ? ", which keeps the name " : ", which keep the name ") + name +
               ".\nRename " + name + " to " + renamed + "?";
    };
    // lamp, a scenario definition: the open stage's mission line and the object of the map its
    // mission loads; s2's two objects, its loaded map's one, its mission line and its function
    // line; s4's object (its own table is the scenario's file). s3 has a lamp of its own.
    const char* lamp = "lamp is used by 5 placed objects, 2 mission lines and 1 function line in 3 stages";
    // slab, a definition of the open stage's own table: only the open stage's map. s2's
    // mission line makes an object of no definition of s1, s3's object is s3's slab.
    const char* slab = "slab is used by 1 placed object";
    const std::string guardRemove = removeBox(guard, "Living Remove?");
    const std::string boxRemove = removeBox(box, "Model Remove?");
    const std::string stoneRemove = removeBox(stone, "FieldMaterial Remove?");
    const std::string guardRename = renameBox(guard, "Guard", "Sentry");
    const std::string boxRename = renameBox(box, "box", "crate");
    const std::string stoneRename = renameBox(stone, "stone", "rock");
    const std::string lampRemove = removeBox(lamp, "Define Remove?");
    const std::string lampRename = renameBox(lamp, "lamp", "torch");
    const std::string slabRemove = removeBox(slab, "Define Remove?");
    const std::string slabRename = renameBox(slab, "slab", "plank");
    const Case cases[] = {
        {"living remove, kept", "living", "Guard", nullptr, IDCANCEL, guardRemove.c_str(), "Guard"},
        {"living remove", "living", "Guard", nullptr, IDOK, guardRemove.c_str(), nullptr},
        {"living rename, no", "living", "Guard", "Sentry", IDNO, guardRename.c_str(), "Guard"},
        {"living rename, yes", "living", "Guard", "Sentry", IDYES, guardRename.c_str(), "Sentry"},
        {"unused living remove", "living", "Nobody", nullptr, IDOK, "Living Remove?", nullptr},
        {"unused living rename", "living", "Nobody", "Somebody", 0, nullptr, "Somebody"},
        {"model remove, kept", "model", "box", nullptr, IDCANCEL, boxRemove.c_str(), "box"},
        {"model rename, no", "model", "box", "crate", IDNO, boxRename.c_str(), "box"},
        {"model rename, yes", "model", "box", "crate", IDYES, boxRename.c_str(), "crate"},
        {"unused model remove", "model", "ghost", nullptr, 0, nullptr, nullptr},
        {"material remove, kept", "material", "stone", nullptr, IDCANCEL, stoneRemove.c_str(), "stone"},
        {"material rename, no", "material", "stone", "rock", IDNO, stoneRename.c_str(), "stone"},
        {"material rename, yes", "material", "stone", "rock", IDYES, stoneRename.c_str(), "rock"},
        {"unused material remove", "material", "ice", nullptr, IDOK, "FieldMaterial Remove?", nullptr},
        {"unused material rename", "material", "ice", "snow", 0, nullptr, "snow"},
        {"scenario definition remove, kept", "scenario define", "lamp", nullptr, IDCANCEL, lampRemove.c_str(), "lamp"},
        {"scenario definition remove", "scenario define", "lamp", nullptr, IDOK, lampRemove.c_str(), nullptr},
        {"scenario definition rename, no", "scenario define", "lamp", "torch", IDNO, lampRename.c_str(), "lamp"},
        {"scenario definition rename, yes", "scenario define", "lamp", "torch", IDYES, lampRename.c_str(), "torch"},
        {"stage definition remove, kept", "define", "slab", nullptr, IDCANCEL, slabRemove.c_str(), "slab"},
        {"stage definition rename, no", "define", "slab", "plank", IDNO, slabRename.c_str(), "slab"},
        {"stage definition rename, yes", "define", "slab", "plank", IDYES, slabRename.c_str(), "plank"},
        {"unused definition remove", "define", "ghost", nullptr, IDOK, "Define Remove?", nullptr},
        {"unused definition rename", "scenario define", "ghost", "spirit", 0, nullptr, "spirit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = m_host.MessageTexts().size();
        if (c.box)
            m_host.QueueMessageBoxAnswer(c.answer);
        const Strings names = Run(c);
        const Strings texts = m_host.MessageTexts();
        EXPECT_EQ(Strings(texts.begin() + static_cast<long>(before), texts.end()), c.box ? Strings{c.box} : Strings{});
        const Strings left = c.left ? Strings{c.left, "spare"} : Strings{"spare"};
        EXPECT_EQ(names, left);
    }
}

}  // namespace
