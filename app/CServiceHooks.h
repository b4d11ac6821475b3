#pragma once
// What the process-wide services of engine/ ask of the floors above them, which they do not
// include: the developer switches that open editor dialogs, reload content or reset the
// camera (CCheat::ApplySwitch), and CGeneral's release of the world and the device
// (Shutdown), its lights, camera and fog (SetDefaultRenderStates) and its message box
// (DrawMessages), the console's text (CCheat's close), the game's world that the scene manager
// starts, loads and saves (CGameWorld), and the world the renderer asks about its camera's
// target, walls, shadows, effects and loading screen (CGameRenderWorld). The program installs
// them when it starts (CApp); a test that runs the game's classes without the program installs
// them the same way.

class CServiceHooks {
public:
    // Installs every hook; installing again replaces them with the same.
    static void Install();
};
