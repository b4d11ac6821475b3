#pragma once
// Draws the developer console over the frame: a half-black veil over the whole back buffer
// and the console's text (CCheat::BuildConsoleText) at the top left.

class CCheat;

class CConsoleView {
public:
    // The veil, inside the scene (BeginScene .. EndScene); nothing without "solid_black.bmp".
    static void DrawBackdrop();
    // The text, queued for the screen text pass. Drawn without the gamma boost; the switch
    // keeps its own state.
    static void Draw(CCheat& cheat);
};
