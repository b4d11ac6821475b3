#pragma once

// The program's frame window with its form on it, opened as start-up opens them before the
// first frame, for the tests that drive the frame loop in process.

#include "app/CAppForm.h"
#include "app/CAppFrameWnd.h"
#include "platform/window/CKeyStateTable.h"

#include "tests/support/KeyEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

// Opens `frame` with a form of type `Form` (CAppForm or a test's own kind of it) as its view
// and answers the form in `form`: the window shown and its first events pumped, and no key
// held or latched from an earlier test. Call it inside ASSERT_NO_FATAL_FAILURE.
template <class Form = CAppForm>
void OpenFormWindow(std::unique_ptr<CAppFrameWnd>& frame, Form*& form)
{
    frame = std::make_unique<CAppFrameWnd>();
    ASSERT_TRUE(frame->LoadFrame()) << SDL_GetError();
    frame->GetWindow().PumpEvents();
    CKeyStateTable::GetInstance().ReleaseAll();
    ClearKeyLatches();
    CStringArray arguments;
    arguments.Add("tarvin");
    frame->SetView(std::make_unique<Form>(arguments, frame.get()));
    form = static_cast<Form*>(frame->GetActiveView());
}

// The display is shared with other tests' windows, whose mapping can take the focus away in
// the same pump: give it back until it stays, since the scene moves only in the focused window.
inline void KeepWindowFocused(CAppFrameWnd& frame)
{
    for (int attempt = 0; attempt == 0 || (attempt < 20 && !frame.IsActive()); ++attempt) {
        PushFocusGained();
        frame.GetWindow().PumpEvents();
    }
}
