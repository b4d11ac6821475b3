#pragma once
// For the fuzz targets that drive the whole game: a copy of the sample content as the
// program folder, stages started as the frame loop starts them (after the model loader the
// scene manager starts when it is built), and frames run and drawn as the frame loop runs
// them, on a recording device and with sound on OpenAL's null back end. Each input starts
// from the same game: the developer switches, the saved games and the message lines of the
// previous input are put back or removed.

#include "app/CServiceHooks.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CForceManager.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CMp3.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/fs/HostPath.h"
#include "platform/input/CScriptedInputBackend.h"
#include "platform/input/DInputKeys.h"
#include "platform/input/InputBackend.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "tests/support/ScenarioStartKey.h"
#include "ui/CHighEditManager.h"
#include "ui/CMenuBaseMenu.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace fuzz_game {

inline std::string& FolderRef()
{
    static std::string folder;
    return folder;
}

// The program folder (a copy of data/).
inline const std::string& Folder()
{
    return FolderRef();
}

// The keyboard the player presses, on the input layer's scripted back end.
inline std::shared_ptr<CInputDeviceCore>& Keyboard()
{
    static std::shared_ptr<CInputDeviceCore> keyboard;
    return keyboard;
}

inline std::vector<BYTE>& SwitchesRef()
{
    static std::vector<BYTE> switches;
    return switches;
}

// Writes the bytes to a file of the program folder, making its folders.
inline void WriteFile(const std::string& relative, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = std::filesystem::path(Folder()) / relative;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr)
        return;
    if (size > 0)
        std::fwrite(data, 1, size, out);
    std::fclose(out);
}

inline void WriteFile(const std::string& relative, const std::string& text)
{
    WriteFile(relative, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

inline void RemoveFile(const std::string& relative)
{
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(Folder()) / relative, ignored);
}

// Once per process, from LLVMFuzzerInitialize. `buildScenes` builds the scene manager, which
// starts the model loader on the sample's model list, and waits for it.
inline void Init(bool buildScenes = true)
{
    // OpenAL reads its back end when it first opens a device.
    ::setenv("ALSOFT_DRIVERS", "null", 0);
    // The game's world behind the services, as the program installs it.
    CServiceHooks::Install();
    char pattern[] = "/tmp/tarvin-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr)
        std::abort();
    FolderRef() = made;
    // Registered before the game's singletons are built, so that it runs after they are
    // gone (the switch registry writes tarvin.ini from its destructor).
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(Folder(), ignored);
    });
    HostPath::SetExeFolderForTests(made);
    namespace fs = std::filesystem;
    for (const fs::directory_entry& entry : fs::directory_iterator(TARVIN_DATA)) {
        if (entry.path().filename() != "tools")
            fs::copy(entry.path(), fs::path(made) / entry.path().filename(), fs::copy_options::recursive);
    }
    // The targets play the sample's first stage: the scenario starts there rather than on its
    // title (the start key, the third field of the table's "__scenario" line).
    {
        const std::string table = std::string(made) + "/sample/scenario.txt";
        std::string text;
        if (std::FILE* in = std::fopen(table.c_str(), "rb")) {
            char buffer[4096];
            for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), in)) > 0;)
                text.append(buffer, read);
            std::fclose(in);
        }
        if (PutScenarioStartKey(text, "stage1"))
            WriteFile("sample/scenario.txt", text);
    }

    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("sample");
    general->SetModFolder("");
    general->SetMapFolder("!");
    static D3DSURFACE_DESC desc{};
    desc.Width = 640;
    desc.Height = 480;
    general->SetDevice(new CRecordingDevice(640, 480));
    general->SetBackBufferDesc(&desc);
    general->SetScreenWidth(640);
    general->SetScreenHeight(480);
    CCheat::GetInstance()->LoadCheatFile();
    CSoundEffect::GetInstance()->Create(nullptr);
    auto input = std::make_shared<CScriptedInputBackend>();
    Keyboard() = input->AddKeyboard();
    SetInputBackendForTests(input);
    CInput::GetInstance()->Create(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)));

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CCheat::GetInstance()->Serialize(ar);
        ar.Close();
    }
    SwitchesRef() = file.Data();

    if (buildScenes)
        CSceneManager::GetInstance()->WaitForLoaders();
}

// Before each input: the switches as after start-up, no saved game, no message line, no
// force, the game clock at 0.
inline void Reset()
{
    CMemFile file(SwitchesRef());
    CArchive ar(&file, CArchive::load);
    CCheat::GetInstance()->Serialize(ar);
    std::error_code ignored;
    const std::filesystem::path scenario = std::filesystem::path(Folder()) / "sample";
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(scenario, ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("__", 0) == 0 && name.find("Save") != std::string::npos)
            std::filesystem::remove(entry.path(), ignored);
    }
    CGeneral* general = CGeneral::GetInstance();
    general->RemoveAllMessages();
    general->SetGameClock(0.0f);
    general->SetQuitRequest(0);
    CForceManager::GetInstance()->RemoveAll();
    for (int dik = 0; dik < 256; ++dik)
        Keyboard()->SetKey(dik, false);
    CInput::GetInstance()->Flush();
}

// Acts on the pending scene request as the frame loop does, then waits for the loaders.
inline void ProcessRequest()
{
    CSceneManager* scenes = CSceneManager::GetInstance();
    scenes->ProcessRequest();
    scenes->WaitForLoaders();
}

// The scenario's start stage, as the first frames start it.
inline void StartScenario()
{
    CSceneManager* scenes = CSceneManager::GetInstance();
    scenes->WaitForLoaders();
    scenes->SetRequest(CSceneManager::RequestStartScenario, -1);
    ProcessRequest();
}

// Draws the scene as the frame loop does.
inline void Draw()
{
    CGeneral* general = CGeneral::GetInstance();
    CScene* scene = CSceneManager::GetInstance()->GetScene();
    IDirect3DDevice9* device = general->GetDevice();
    if (scene == nullptr || device == nullptr)
        return;
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    if (SUCCEEDED(device->BeginScene())) {
        CTextureManager::GetInstance()->SetTextureById(-1);
        scene->Render();
        device->EndScene();
    }
    CTextFont::GetInstance()->RenderScreenText();
    // The device would keep every call of every input.
    static_cast<CRecordingDevice*>(device)->ClearTrace();
}

// The player's keys in frame `frame`: the action button pressed every eight frames, apply
// every sixteen, jump now and then, forward held for half of every 64 frames and left for a
// few frames of every 48.
inline void SetInput(int frame)
{
    CInputDeviceCore* keyboard = Keyboard().get();
    const auto tap = [keyboard](int dik, bool now) {
        if (now) {
            keyboard->SetKey(dik, true);
            keyboard->SetKey(dik, false);
        }
    };
    tap(DIK_LMENU, frame % 8 == 0);
    tap(DIK_RETURN, frame % 16 == 4);
    tap(DIK_LCONTROL, frame % 50 == 25);
    keyboard->SetKey(DIK_UP, frame % 64 < 32);
    keyboard->SetKey(DIK_LEFT, frame % 48 >= 40);
}

// The time step the frame loop takes for a frame `sinceLast` ms after the previous one, from
// the switches (FPS, FLEXIBLEFPS, SPEEDLEVEL) as they stand.
inline float LoopStep(DWORD sinceLast = 50)
{
    CCheat* cheat = CCheat::GetInstance();
    const int fps = cheat->GetValue(CheatId::FPS);
    float step = 1.0f / static_cast<float>(fps < 1 ? 1 : fps);
    if (cheat->IsEnabled(CheatId::FLEXIBLEFPS)) {
        step = static_cast<float>(sinceLast) * 0.001f;
        const float cap =
            static_cast<float>(SafeDivide(1.0, static_cast<double>(cheat->GetValue(CheatId::FLEXIBLEFPS))));
        if (step > cap)
            step = cap;
    }
    if (cheat->IsEnabled(CheatId::SPEEDLEVEL))
        step = static_cast<float>(cheat->GetValue(CheatId::SPEEDLEVEL)) * step * 0.01f;
    return step;
}

// The keys of a player in a menu in frame `frame`: the ring turned right every five frames,
// the other ring every thirteen, apply every eleven and the menu key every forty.
inline void SetMenuInput(int frame)
{
    // Each key is held for its frame and let go in the next.
    CInputDeviceCore* keyboard = Keyboard().get();
    keyboard->SetKey(DIK_RIGHT, frame % 5 == 1);
    keyboard->SetKey(DIK_DOWN, frame % 13 == 7);
    keyboard->SetKey(DIK_RETURN, frame % 11 == 10);
    keyboard->SetKey(DIK_ESCAPE, frame % 40 == 39);
}

// `count` frames as the frame loop runs them 50 ms apart, every other one drawn (drawing
// takes most of the time, and two frames seldom draw anything different), the player
// pressing the keys `input` gives for each frame.
inline void RunFrames(int count, const std::function<void(int)>& input)
{
    CGeneral* general = CGeneral::GetInstance();
    CSceneManager* scenes = CSceneManager::GetInstance();
    for (int i = 0; i < count; ++i) {
        const float step = LoopStep();
        input(i);
        CInput::GetInstance()->Poll();
        CScene* scene = scenes->GetScene();
        if (scene != nullptr && !CCheat::GetInstance()->IsConsoleOpen()) {
            general->SetGameClock(general->GetGameClock() + step);
            // Wraps as the unsigned counter does: a saved counter may stand at the top.
            scene->SetFrameCounter(static_cast<int>(static_cast<unsigned>(scene->GetFrameCounter()) + 1u));
            scene->FrameMove(step);
        }
        CSoundEffect::GetInstance()->FrameMove(step);
        CMp3::GetInstance()->FrameMove(step);
        CForceManager::GetInstance()->FrameMove(step);
        ProcessRequest();
        if (i % 2 == 1 || i == count - 1)
            Draw();
    }
}

inline void RunFrames(int count)
{
    RunFrames(count, SetInput);
}

// A menu the game opens over the scene (the game menu's settings and load menus), run as
// its owner runs it for at most `count` frames, each drawn, the player pressing the keys
// `input` gives. Answers whether the menu ended.
inline bool RunMenu(CMenuBaseMenu& menu, int count, const std::function<void(int)>& input = SetMenuInput)
{
    CGeneral* general = CGeneral::GetInstance();
    IDirect3DDevice9* device = general->GetDevice();
    for (int i = 0; i < count; ++i) {
        const float step = LoopStep();
        input(i);
        CInput::GetInstance()->Poll();
        const int finished = menu.Update(step);
        // The pointer's events of the frame are spent, as after the scene's menu.
        CHighEditManager::GetInstance()->Update(step);
        CSoundEffect::GetInstance()->FrameMove(step);
        if (device != nullptr) {
            device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
            if (SUCCEEDED(device->BeginScene())) {
                menu.Render();
                device->EndScene();
            }
            CTextFont::GetInstance()->RenderScreenText();
            static_cast<CRecordingDevice*>(device)->ClearTrace();
        }
        if (finished != 0 || !menu.IsOpen())
            return true;
    }
    return false;
}

// The player of the running stage, when it has one.
inline CEntityLiving* Player()
{
    CEntityManager* entities = CEntityManager::GetInstance();
    return dynamic_cast<CEntityLiving*>(entities->FindEntity(entities->GetPlayerName()));
}

}  // namespace fuzz_game
