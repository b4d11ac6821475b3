#pragma once
// The running game for the map editor's panels: a real window, the form and the game scene of
// the scene manager's fixture scenario, SDL mouse and key events pushed into the window's real
// pump, and the scene's frame, whose end updates the global widget manager that the panels are
// put on. Frames run at 60 a second. The manual camera is on, as in the editor, so the play
// part leaves the camera where the panels put it.

#include "core/CDoubleVector.h"
#include "editor/CMapEditor.h"
#include "engine/CCheat.h"
#include "render/CCamera.h"
#include "tests/support/WidgetScene.h"
#include "ui/CHighEdit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

class PanelSceneTest : public WidgetScene {
protected:
    static constexpr float kStep = 1.0f / 60.0f;

    PanelSceneTest() { m_options.ownBackBuffer = true; }

    void SetUp() override
    {
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::FLEXIBLEFPS, FALSE);
        cheat->SetEnabled(CheatId::SPEEDLEVEL, FALSE);
        ASSERT_NO_FATAL_FAILURE(WidgetScene::SetUp());
        ASSERT_EQ(m_width, kWidth);
        ASSERT_EQ(m_height, kHeight);

        // The editor's camera and a caret away from the spin fields' lower limit.
        cheat->SetEnabled(CheatId::MANUALCAMERA, TRUE);
        cheat->SetValue(CheatId::VIEWPOSITION, 0);
        CMapEditor* editor = CMapEditor::GetInstance();
        editor->caretPosition = CDoubleVector(10.0, 20.0, 30.0);
        editor->caretSize = 1.0;
        editor->clipboard.clear();
        CCamera* camera = CCamera::GetInstance();
        camera->SetLookAt(CDoubleVector(0.0, 0.0, 0.0));
        camera->SetTargetLookAt(CDoubleVector(0.0, 0.0, 0.0));
        camera->SetEye(CDoubleVector(0.0, 0.0, -1.0));
        camera->SetTargetEye(CDoubleVector(0.0, 0.0, -1.0));
    }

    void TearDown() override
    {
        WidgetScene::TearDown();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::MANUALCAMERA, FALSE);
        cheat->SetValue(CheatId::VIEWPOSITION, 0);
        CMapEditor::GetInstance()->clipboard.clear();
    }

    void PointAt(float fx, float fy) { PointTo(PixelX(fx), PixelY(fy)); }
    void PointAt(const CHighEdit* widget)
    {
        ASSERT_NE(widget, nullptr);
        PointAt(CentreX(widget), CentreY(widget));
    }
    // The pointer onto the widget and the button down, in one frame.
    void Press(const CHighEdit* widget, Uint8 button = SDL_BUTTON_LEFT)
    {
        ASSERT_NO_FATAL_FAILURE(PointAt(widget));
        PushMouseButton(button, true, m_x, m_y);
        RunFrame();
    }
};

// Every component within tolerance.
inline ::testing::AssertionResult VectorNear(const CDoubleVector& actual, const CDoubleVector& wanted,
                                             double tolerance = 1e-4)
{
    if (std::fabs(actual.x - wanted.x) <= tolerance && std::fabs(actual.y - wanted.y) <= tolerance &&
        std::fabs(actual.z - wanted.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") wanted ("
                                         << wanted.x << ", " << wanted.y << ", " << wanted.z << ")";
}
