#pragma once
// What the benchmarks that run on the bundled sample's first stage share: a copy of the
// sample as the program folder, and the stage's object definitions and map loaded without
// the stage loader.

#include "bench/BenchCommon.h"
#include "core/DataPath.h"
#include "engine/CGeneral.h"
#include "platform/fs/HostPath.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsManager.h"

#include <string>

// Points the program folder at a copy of the sample made from the mkdtemp `pattern`, once
// per process; false when there is no sample to copy.
inline bool UseSampleCopyAsProgramFolder(const char* pattern)
{
    static const bool ready = [pattern] {
        const std::string root = CopySampleToTempRoot(pattern);
        if (root.empty())
            return false;
        HostPath::SetExeFolderForTests(root);
        return true;
    }();
    return ready;
}

// The sample's first stage: its object definitions and its map in the object tree.
inline void LoadSampleStageObjects()
{
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("sample");
    general->SetMapFolder("stage1");
    general->SetModFolder("");
    CObjPartsManager* defines = CObjPartsManager::GetInstance();
    defines->RemoveAllDefines();
    defines->LoadScenarioDefine(ResolveRootDataPath("scenario_obj_define.txt"));
    defines->LoadStageDefine(ResolveRootDataPath("obj_define.txt"));
    CCompositeField::GetInstance()->LoadObjectFile(ResolveRootDataPath("stage.map"));
}
