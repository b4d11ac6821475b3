#pragma once
// The base of the editor menus the game scene opens over the running game: instead of rings
// of items they hold editor widgets in a manager of their own, laid out from widget
// descriptors scaled by BUTTONSCALE, and they read and set those widgets by name. A title may
// be drawn at the top left.

#include "ui/CMenuBaseMenu.h"
#include "ui/THighEditDesc.h"

#include "platform/mfc/CString.h"

class CHighEditManager;

class CMenuHighEdit : public CMenuBaseMenu {
public:
    CMenuHighEdit();
    ~CMenuHighEdit() override;

    // The title, then every visible widget.
    void Render() override;
    // FALSE: the widgets leave the game around them in sight.
    BOOL CoversScreen() const override { return FALSE; }
    // Nothing here; the menus drive their widgets themselves. Answers 0.
    int Update(float step) override;
    // Refreshes which widgets are shown and usable; nothing here.
    virtual void UpdateWidgetStates();

    // The kind of a layout file's type name ("ControlButton", "ControlList", "ControlCombo",
    // "ControlCaret", "ControlView", exact); any other text is a button.
    static int ControlTypeFromName(const char* text);

    // One widget made from the descriptor at the current BUTTONSCALE and added to the
    // menu's widgets. A kind outside the table makes nothing.
    void CreateWidget(const THighEditDesc& desc);
    // Every widget made anew from `count` rows, then the widget states refreshed.
    void BuildWidgets(const THighEditDesc* rows, int count);
    // The click state of the named widget: with `take`, its click latch (which is cleared),
    // else 1; with `needDown`, that and whether it is down now. 0 for a name no widget has.
    int IsClicked(const char* name, int take, int needDown);
    // Shows or hides and enables or disables the named widget; nothing for an unknown name.
    void SetWidgetState(const char* name, int visible, int enabled);
    // The global widget manager's pointer and pending button events handed to this menu's
    // widgets. The events stay pending: the global manager's own update clears them.
    void ForwardMouse();

    CHighEditManager* GetWidgets() const { return widgetManager; }
    const CString& GetTitle() const { return title; }
    void SetTitle(const char* text) { title = text; }

protected:
    CHighEditManager* widgetManager;  // owned
    CString title;
};
