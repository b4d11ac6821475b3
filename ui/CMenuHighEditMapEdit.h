#pragma once
// The map-edit menu: the map editor's widgets over the stage. While it exists the editor is
// active, the camera is under manual control and no mission runs. Its widgets come from
// "menu_mapedit.txt" or, when that file cannot be opened, from the built-in layout.
// For now only the caret and view controls and QUIT_BTN act; every other widget is drawn and
// takes clicks but starts nothing.

#include "ui/CMenuHighEdit.h"
#include "ui/THighEditDesc.h"

#include "platform/mfc/CString.h"

class CMenuHighEditMapEdit : public CMenuHighEdit {
public:
    // Lays out the widgets, switches MANUALCAMERA on, points the camera at the caret, resets
    // the stage's and the scenario's missions and marks the map editor as editing.
    CMenuHighEditMapEdit();
    // The map editor stops editing.
    ~CMenuHighEditMapEdit() override;

    // Nothing while a test play runs or Action is held, else the title and the widgets.
    void Render() override;
    // One frame: the pointer to the widgets, their update, QUIT_BTN closes. Answers 1 once
    // closed.
    int Update(float step) override;

    // The widgets from "menu_mapedit.txt" (map folder, data roots, "__common"), one per line
    // in file order, or the built-in layout when the file cannot be opened. Lines from the
    // file are not anchored to any edge.
    void LoadLayout();
    // One line of the layout file: type name, widget name, caption, toggle, x, y, width,
    // height, split at "," and ";" (quotes protect). Fewer than eight fields make nothing;
    // further fields are ignored.
    void ParseLayoutLine(const char* line);

    // The built-in layout: left column, bottom rows and the top right.
    static constexpr int kDefaultMapEditLayoutCount = 90;
    static const THighEditDesc DefaultMapEditLayout[kDefaultMapEditLayoutCount];

    float layoutScale = 1.0f;  // the BUTTONSCALE factor the widgets were last built with
    CString objectName;        // the object definition last chosen to generate or refer to
};
