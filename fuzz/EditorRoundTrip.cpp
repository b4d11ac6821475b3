// Every file the editors write is read back by the game and by the editors: whatever a file
// held when it was read, what an editor saves from it must read back as the same data, and a
// second save of that must give the same bytes. The readers and the saves are the editors'
// own (the scenario and model tables saved from their dialogs, the map editor's saves of the
// field materials, object definitions, missions, map and living types), each save choosing
// its file in the file dialog.
//
// The first byte of an input picks the file (its value modulo 7, in the order of kKinds);
// the rest is the file. With TARVIN_FUZZ_SEEDS=<folder> set, the start-up writes the sample's
// files in that form into that folder, with a few crafted ones (kCraftedSeeds).
#include "fuzz/FuzzGame.h"

#include "core/DataLine.h"
#include "editor/CMapEditor.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CModelzEditDlg.h"
#include "editor/CScenarioEditDlg.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "mission/CMissionManager.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/window/WinWindow.h"
#include "render/CBoneManager.h"
#include "render/TModelFile.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"
#include "world/CMaterialAction.h"
#include "world/CMaterialEffect.h"
#include "world/CObjParts.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

enum Kind { kScenario, kFieldMaterial, kObjDefine, kMission, kStageMap, kModelz, kLiving, kKindCount };

// The file each kind is read from: where the game reads it.
const char* const kKinds[kKindCount] = {"sample/scenario.txt", "sample/stage1/fieldmaterial.txt",
                                        "sample/stage1/obj_define.txt", "sample/stage1/stage.mapmission",
                                        "sample/stage1/stage.map", "sample/modelz.txt", "sample/living.txt"};

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Fail(const char* what, const std::string& first, const std::string& second)
{
    std::fprintf(stderr, "round trip: %s differ\n--- first:\n%s\n--- second:\n%s\n", what, first.c_str(),
                 second.c_str());
    std::abort();
}

// What a read gave, as text: everything the file's data holds that the writer keeps (numbers
// as the writers write them).
std::string Read(Kind kind, const std::string& path)
{
    std::string data;
    const auto add = [&data](const CString& text) {
        data += text.GetString();
        data += '\x1f';
    };
    switch (kind) {
    case kScenario: {
        CStageManager* stages = CStageManager::GetInstance();
        stages->LoadFile(path.c_str());
        data = stages->FormatHeaderLine().GetString();
        data += '\n';
        for (int i = 0; i < stages->GetStageCount(); ++i) {
            const CStage* stage = stages->GetStage(i);
            // A row without a key is no stage: the table is written without it.
            if (stage->GetType().IsEmpty())
                continue;
            for (const CString& field : {stage->GetType(), stage->GetName(), stage->GetLoadingImage(),
                                         stage->GetFolder(), stage->GetObjDefineScenario(), stage->GetObjDefineMap(),
                                         stage->GetMap(), stage->GetMissionScenario(), stage->GetMissionMap(),
                                         stage->GetFieldMaterial(), stage->GetMenuDefine(), stage->GetMenuWallPaper()})
                add(field);
            data += '\n';
        }
        break;
    }
    case kFieldMaterial: {
        CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
        materials->Load(path.c_str());
        for (int i = 0; i < materials->GetCount(); ++i) {
            const CFieldMaterial* material = materials->GetItemByIndex(static_cast<WORD>(i));
            add(material->GetName());
            add(FormatFloat(material->GetSlipFallDegree()));
            add(FormatFloat(material->GetGripFactor()));
            // Every action, those without an effect too (an editor's new action, or a line of
            // an unknown effect keyword).
            for (int a = 0; a < material->GetActionCount(); ++a) {
                const CMaterialAction* action = material->GetAction(a);
                add(action->GetName());
                for (int e = 0; e < action->GetEffectCount(); ++e)
                    add(action->GetEffect(e)->ToString());
            }
            data += '\n';
        }
        break;
    }
    case kObjDefine: {
        CObjPartsManager* defines = CObjPartsManager::GetInstance();
        defines->LoadStageDefine(path.c_str());
        for (int i = 0; i < defines->GetStageDefineCount(); ++i)
            add(defines->GetStageDefineAt(i)->GetName());
        break;
    }
    case kMission: {
        CMissionManager* missions = CMissionManager::GetStageInstance();
        missions->Load(path.c_str());
        // The saved-game record holds every mission with its conditions and events.
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            missions->Serialize(ar);
            ar.Close();
        }
        const std::vector<BYTE>& bytes = file.Data();
        data.assign(bytes.begin(), bytes.end());
        break;
    }
    case kStageMap: {
        // Every object read, in the map's order, as its line holds it: names beginning "@"
        // and empty definition names are the map's as much as any.
        CCompositeField* root = CCompositeField::GetInstance();
        root->LoadObjectFile(path.c_str());
        std::vector<CObjParts*> objects;
        root->CollectAllObjects(objects);
        std::stable_sort(objects.begin(), objects.end(), [](const CObjParts* a, const CObjParts* b) {
            return a->GetMapOrder() < b->GetMapOrder();
        });
        for (const CObjParts* object : objects)
            add(object->ToString());
        break;
    }
    case kModelz: {
        // The model loader reads the scenario's modelz.txt.
        const std::string target = fuzz_game::Folder() + "/" + kKinds[kModelz];
        if (path != target) {
            const std::string text = ReadAll(path);
            fuzz_game::WriteFile(kKinds[kModelz], text);
        }
        CBoneManager* bones = CBoneManager::GetInstance();
        std::thread loader = bones->LoadModels();
        if (loader.joinable())
            loader.join();
        for (const TModelFile& record : bones->GetModelFiles()) {
            add(record.strName);
            add(record.strFile);
            for (float value : {record.fScale, record.vFirst.x, record.vFirst.y, record.vFirst.z, record.vSecond.x,
                                record.vSecond.y, record.vSecond.z})
                add(FormatFloat(value));
            data += '\n';
        }
        break;
    }
    case kLiving: {
        CLivingManager* livings = CLivingManager::GetInstance();
        livings->LoadFrom(path.c_str());
        // Each type's saved-game record: its names, actions, controls and their texts.
        for (int i = 0; i < livings->GetCount(); ++i) {
            CMemFile file;
            {
                CArchive ar(&file, CArchive::store);
                livings->GetAt(i)->Serialize(ar);
                ar.Close();
            }
            const std::vector<BYTE>& bytes = file.Data();
            data.append(bytes.begin(), bytes.end());
        }
        break;
    }
    default:
        break;
    }
    return data;
}

// Saves what was read to `path` as the editor saves it, the file dialog choosing `path`;
// answers whether the editor saved it (a save it refuses says so and writes nothing).
bool Write(Kind kind, const std::string& path)
{
    std::remove(path.c_str());
    CScriptedDialogHost host;
    host.QueueFilePath(path);
    switch (kind) {
    case kScenario: {
        host.Expect<CScenarioEditDlg>([](CDialog& dialog) {
            dialog.ClickButton(CScenarioEditDlg::IDC_SAVE);
            dialog.PressKey(VK_ESCAPE);
        });
        CScenarioEditDlg dialog;
        dialog.DoModal();
        break;
    }
    case kFieldMaterial:
        CMapEditor::GetInstance()->SaveFieldMaterials();
        break;
    case kObjDefine: {
        CMenuHighEditMapEdit menu;
        menu.SaveMapDefines();
        break;
    }
    case kMission:
        CMapEditor::GetInstance()->SaveMapMissions();
        break;
    case kStageMap: {
        CMenuHighEditMapEdit menu;
        menu.SaveMapAs();
        break;
    }
    case kModelz: {
        host.Expect<CModelzEditDlg>([](CDialog& dialog) {
            dialog.ClickButton(CModelzEditDlg::IDC_SAVE);
            dialog.PressKey(VK_ESCAPE);
        });
        CModelzEditDlg dialog;
        dialog.DoModal();
        break;
    }
    case kLiving:
        CMapEditor::GetInstance()->SaveLivingDefines();
        break;
    default:
        break;
    }
    for (const std::string& text : host.MessageTexts()) {
        if (text.rfind("Cannot write", 0) == 0)
            return false;
    }
    std::ifstream written(path, std::ios::binary);
    return written.good();
}

// Files the sample does not show: a map whose objects are named with a leading "@" or name
// no definition, field materials whose actions have no effect, missions whose lines an event
// form could not lay out (a keyword cut short, a short line, a category in another case) or
// whose macro line has a blank after its "@", and living types whose names hold blanks at
// their ends.
const struct {
    Kind kind;
    const char* name;
    const char* text;
} kCraftedSeeds[] = {
    {kStageMap, "crafted_stage.map",
     "[Profile], \"@marker\", \"box\", [Position], 3, 0, 0, [Material], \"mark.dds\"\r\n"
     "[Profile], \"crate\", \"\", [Position], 5, 0, 5, [Movable], TRUE, FALSE\r\n"
     "[Profile], \"a\", \"box\", [Position], 1, 0, 2\r\n"},
    {kFieldMaterial, "crafted_fieldmaterial.txt",
     "\"sand\", \"walk\", [Play3D], \"step.wav\"\r\n"
     "\"sand\", \"(New Action)\", \"\"\r\n"
     "\"sand\", \"land\", [Bogus], 1\r\n"
     "\"mud\", \"slide\", \"\"\r\n"},
    {kMission, "crafted_stage.mapmission",
     "\"odd lines\"\r\n\" kept as written \"\r\nCONDITION:\r\n<State>, [IsStateBool], k, TRUE\r\nEVENT:\r\n"
     "<State>, [SetStateBoo, k, TRUE\r\n<Camera>, [LookAt, 1, 2, 3\r\n<Frame>, [FrameArea], 0.0500, 0.0400\r\n"
     "<frame>, [TimeWait], 2.5\r\n@ hello\r\n\r\n"},
    {kLiving, "crafted_living.txt",
     "\" Walker \"\r\n\"walker:Root\"\r\n\"\"\r\nACTION:\r\n\" Idle\"\r\n\"Stand\"\r\n\"\"\r\n\"Idle \"\r\n"
     "CONTROL:\r\n\"push \"\r\n\"\"\r\nCONDITION:\r\n<Owner>, [IsEnablePush], TRUE\r\nEVENT:\r\n<MovE>, [TurnToScreen], -90, 10\r\n"
     "----- end of control.\r\n----- end of action.\r\n----- end of entity.\r\n"},
};

void WriteSeeds(const std::string& folder)
{
    for (int kind = 0; kind < kKindCount; ++kind) {
        const std::string text = ReadAll(std::string(TARVIN_DATA) + "/" + kKinds[kind]);
        std::string name = kKinds[kind];
        for (char& c : name) {
            if (c == '/')
                c = '_';
        }
        std::ofstream(folder + "/" + name, std::ios::binary) << static_cast<char>(kind) << text;
    }
    for (const auto& seed : kCraftedSeeds)
        std::ofstream(folder + "/" + seed.name, std::ios::binary) << static_cast<char>(seed.kind) << seed.text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init();
    if (const char* seeds = std::getenv("TARVIN_FUZZ_SEEDS"))
        WriteSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz_game::Reset();
    const Kind kind = static_cast<Kind>(data[0] % kKindCount);
    fuzz_game::WriteFile(kKinds[kind], data + 1, size - 1);
    const std::string first = Read(kind, fuzz_game::Folder() + "/" + kKinds[kind]);
    const std::string written = fuzz_game::Folder() + "/written_first";
    if (!Write(kind, written))
        return 0;
    const std::string second = Read(kind, written);
    if (second != first)
        Fail("the data read back", first, second);
    const std::string again = fuzz_game::Folder() + "/written_second";
    if (!Write(kind, again))
        Fail("the saves", "saved", "refused");
    const std::string bytes = ReadAll(written);
    const std::string bytesAgain = ReadAll(again);
    if (bytes != bytesAgain)
        Fail("the saved bytes", bytes, bytesAgain);
    return 0;
}
