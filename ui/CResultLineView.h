#pragma once
// Draws a scene's result lines on the play screen: stacked upwards from the bottom right, each
// its value in glyphs of "font_numeric.dds" and its label from "font_result.dds".

class CScene;

class CResultLineView {
public:
    static void Draw(const CScene& scene);
};
