/*
 * Puts up the map editor's screen of buttons with a caret control and a view control, and keeps it
 * going until it is quit. The constructor fills the widget manager through LoadLayout, which takes
 * the widgets from a text file or, when that cannot be opened, from the table below; it then
 * brings camera, missions and the shared CMapEditor into the editing state. From then on Update
 * passes on the mouse and watches the quit button, while Render draws the widgets or leaves the
 * picture free. What has to outlive the menu, such as the caret position, sits in CMapEditor.
 */
#include "ui/CMenuHighEditMapEdit.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CInput.h"
#include "mission/CMissionManager.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/mfc/CStringArray.h"
#include "render/CCamera.h"
#include "ui/CHighEditManager.h"
#include "ui/CMapEditor.h"

// x, y, width, height in screen fractions at scale 1.0. The bottom rows keep their distance
// to the bottom edge, the panel at the top right its distance to the right edge, and the two
// controls both.
const THighEditDesc CMenuHighEditMapEdit::DefaultMapEditLayout[kDefaultMapEditLayoutCount] = {
    {THighEditDesc::BUTTON, "OBJECT_BTN", "Object", 1, 0.0f, 0.05f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "OBJECT_GENERATE_BTN", "Generate", 0, 0.15f, 0.05f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "OBJECT_REF_BTN", "Ref...", 0, 0.3f, 0.05f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "CARET_INIT_BTN", "ClearSEL", 0, 0.0f, 0.09f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "AREA_SELECT_BTN", "AreaSEL", 1, 0.0f, 0.13f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "COPY_BTN", "Copy", 0, 0.0f, 0.17f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "CUT_BTN", "Cut", 0, 0.0f, 0.21f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PASTE_BTN", "Paste", 0, 0.0f, 0.25f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "HIDE_BTN", "Hide->", 1, 0.0f, 0.29f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "HIDE_ON_BTN", "Hide", 0, 0.15f, 0.29f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "HIDE_OFF_BTN", "Appear", 0, 0.25f, 0.29f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "HIDE_CHOICE_BTN", "Choice", 0, 0.35f, 0.29f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "DELETE_BTN", "Delete", 0, 0.0f, 0.33f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_BTN", "Edit->", 1, 0.0f, 0.37f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_ROTATE_L_BTN", "RotL", 0, 0.15f, 0.37f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_ROTATE_R_BTN", "RotR", 0, 0.3f, 0.37f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_X_N_BTN", "VisXN", 0, 0.15f, 0.41f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_X_L_BTN", "L", 0, 0.25f, 0.41f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_X_R_BTN", "R", 0, 0.3f, 0.41f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_X_5R_BTN", "5", 0, 0.35f, 0.41f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_X_45R_BTN", "45", 0, 0.4f, 0.41f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_Y_N_BTN", "VisYN", 0, 0.15f, 0.45f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_Y_L_BTN", "L", 0, 0.25f, 0.45f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_Y_R_BTN", "R", 0, 0.3f, 0.45f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_Y_5R_BTN", "5", 0, 0.35f, 0.45f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_Y_45R_BTN", "45", 0, 0.4f, 0.45f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_Z_N_BTN", "VisZN", 0, 0.15f, 0.49f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_Z_L_BTN", "L", 0, 0.25f, 0.49f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_Z_R_BTN", "R", 0, 0.3f, 0.49f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_Z_5R_BTN", "5", 0, 0.35f, 0.49f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_VISIBLEROTATE_Z_45R_BTN", "45", 0, 0.4f, 0.49f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "EDIT_OBJECTZ_BTN", "Edit", 0, 0.15f, 0.53f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_BTN", "Path->", 1, 0.0f, 0.0f, 0.15f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_EDIT_BTN", "Edit", 0, 0.15f, 0.0f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_ADD_BTN", "Add", 0, 0.25f, 0.0f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_PREV_BTN", "<", 0, 0.35f, 0.0f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_NEXT_BTN", ">", 0, 0.4f, 0.0f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_X_BTN", "X", 0, 0.15f, 0.04f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_X_DEC_BTN", "<", 0, 0.25f, 0.04f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_X_INC_BTN", ">", 0, 0.3f, 0.04f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Y_BTN", "Y", 0, 0.15f, 0.08f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Y_DEC_BTN", "<", 0, 0.25f, 0.08f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Y_INC_BTN", ">", 0, 0.3f, 0.08f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Z_BTN", "Z", 0, 0.15f, 0.12f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Z_DEC_BTN", "<", 0, 0.25f, 0.12f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Z_INC_BTN", ">", 0, 0.3f, 0.12f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HX_BTN", "HdlX", 0, 0.15f, 0.16f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HX_DEC_BTN", "<", 0, 0.25f, 0.16f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HX_INC_BTN", ">", 0, 0.3f, 0.16f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HY_BTN", "HdlY", 0, 0.15f, 0.2f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HY_DEC_BTN", "<", 0, 0.25f, 0.2f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HY_INC_BTN", ">", 0, 0.3f, 0.2f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HZ_BTN", "HdlZ", 0, 0.15f, 0.24f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HZ_DEC_BTN", "<", 0, 0.25f, 0.24f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HZ_INC_BTN", ">", 0, 0.3f, 0.24f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "MODELZ_BTN", "Modelz", 0, 0.0f, 0.7f, 0.2f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MAP_BTN", "Map->", 1, 0.0f, 0.74f, 0.2f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MAP_NEW_BTN", "New", 0, 0.2f, 0.74f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MAP_SAVE_BTN", "Save", 0, 0.3f, 0.74f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MAP_LOAD_BTN", "Load", 0, 0.4f, 0.74f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MATERIAL_BTN", "Material->", 1, 0.0f, 0.78f, 0.2f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MATERIAL_SAVE_BTN", "Save", 0, 0.2f, 0.78f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MATERIAL_LOAD_BTN", "Load", 0, 0.3f, 0.78f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MATERIAL_EDIT_BTN", "Edit", 0, 0.4f, 0.78f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MISSION_BTN", "Mission->", 1, 0.0f, 0.82f, 0.2f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MISSION_SAVE_BTN_SCENARIO", "Save", 0, 0.2f, 0.82f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MISSION_LOAD_BTN_SCENARIO", "Load", 0, 0.3f, 0.82f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MISSION_EDIT_BTN_SCENARIO", "Edit", 0, 0.4f, 0.82f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MISSION_SAVE_BTN_MAP", "Save", 0, 0.5f, 0.82f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MISSION_LOAD_BTN_MAP", "Load", 0, 0.6f, 0.82f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "MISSION_EDIT_BTN_MAP", "Edit", 0, 0.7f, 0.82f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "LIVING_BTN", "Living->", 1, 0.0f, 0.86f, 0.2f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "LIVING_SAVE_BTN", "Save", 0, 0.2f, 0.86f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "LIVING_LOAD_BTN", "Load", 0, 0.3f, 0.86f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "LIVING_EDIT_BTN", "Edit", 0, 0.4f, 0.86f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "DEFINE_BTN", "Object->", 1, 0.0f, 0.9f, 0.2f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "DEFINE_SAVE_BTN_SCENARIO", "SSave", 0, 0.2f, 0.9f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "DEFINE_LOAD_BTN_SCENARIO", "SLoad", 0, 0.3f, 0.9f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "DEFINE_EDIT_BTN_SCENARIO", "SEdit", 0, 0.4f, 0.9f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "DEFINE_SAVE_BTN_MAP", "MSave", 0, 0.5f, 0.9f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "DEFINE_LOAD_BTN_MAP", "MLoad", 0, 0.6f, 0.9f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "DEFINE_EDIT_BTN_MAP", "MEdit", 0, 0.7f, 0.9f, 0.1f, 0.04f, 0, 1},
    {THighEditDesc::BUTTON, "QUIT_BTN", "Quit", 0, 0.0f, 0.95f, 0.2f, 0.04f, 0, 1},
    {THighEditDesc::CARET, "CARET_CONTROL", "CaretCtrl", 0, 0.36f, 0.79f, 0.5f, 0.2f, 1, 1},
    {THighEditDesc::VIEW, "VIEW_CONTROL", "ViewCtrl", 0, 0.86f, 0.79f, 0.13f, 0.2f, 1, 1},
    {THighEditDesc::BUTTON, "TESTPILOT_BTN", "TestPilot", 0, 0.8f, 0.01f, 0.2f, 0.04f, 1, 0},
    {THighEditDesc::BUTTON, "SHADE_BTN", "Shade", 1, 0.8f, 0.06f, 0.2f, 0.04f, 1, 0},
    {THighEditDesc::BUTTON, "FOG_BTN", "Fog", 1, 0.8f, 0.1f, 0.2f, 0.04f, 1, 0},
    {THighEditDesc::BUTTON, "CARET_JUMP_BTN", "CaretJump", 0, 0.8f, 0.15f, 0.2f, 0.04f, 1, 0},
    {THighEditDesc::BUTTON, "INFO_BTN", "Info", 0, 0.8f, 0.19f, 0.2f, 0.04f, 1, 0},
};

// LoadLayout uses widgetManager at once, so the base class must have it ready before this body
// runs. Opening the menu also reaches beyond the screen: it changes a cheat, the camera, both
// mission managers and the CMapEditor singleton, so it should not be constructed just to look at
// its layout.
CMenuHighEditMapEdit::CMenuHighEditMapEdit()
{
    LoadLayout();
    CCheat::GetInstance()->SetEnabled(CheatId::MANUALCAMERA, TRUE);
    CMapEditor* editor = CMapEditor::GetInstance();
    // The caret position lives in the singleton, so a menu opened again looks at the place where
    // the caret was left. The target is the cube's smallest corner, not its centre: for a caret at
    // (4, 0, 4) with edge 1 the camera looks at (4, 0, 4), not at (4.5, 0.5, 4.5).
    CCamera::GetInstance()->SetLookAt(editor->caretPosition);
    // No mission runs while the map is being edited.
    CMissionManager::GetStageInstance()->ResetAll();
    // The scenario's missions are held by an instance of their own, which the reset of the stage's
    // instance does not stand in for.
    CMissionManager::GetScenarioInstance()->ResetAll();
    // Set last, when all the rest has succeeded: a constructor that throws gets no destructor
    // call, and the flag would then stay at 1 with no menu behind it.
    editor->editing = 1;
}

// The flag is a plain 0 or 1, not a count. Delete an old menu before making its successor; the
// other way round, this line would clear the flag the new menu has just set. The body gives back
// nothing else: MANUALCAMERA is not switched off here and the reset missions are not started
// again.
CMenuHighEditMapEdit::~CMenuHighEditMapEdit()
{
    CMapEditor::GetInstance()->editing = 0;
}

// Both conditions stop only the drawing. Update tests neither of them, so whenever it is called
// the widgets still get the mouse and their frame step while they are not shown.
void CMenuHighEditMapEdit::Render()
{
    // Held Action shows the picture without the widgets.
    if (CCheat::GetInstance()->IsEnabled(CheatId::TESTPILOT) || IsActionDown(ActionSlot::ACTION))
        return;
    CMenuHighEdit::Render();
}

int CMenuHighEditMapEdit::Update(float step)
{
    // The mouse is handed over before the widgets are updated and the click is asked for, so that
    // a click can count in the frame in which it is made.
    ForwardMouse();
    widgetManager->UpdateWidgets(step);
    // The button is found by its name alone. A layout file that has no widget called QUIT_BTN
    // leaves nothing to click for this test, and no other line here clears m_bOpen.
    if (IsClicked("QUIT_BTN", 1, 0))
        m_bOpen = FALSE;
    // The answer is the reverse of the flag: 0 while the menu goes on, 1 once it is finished, as
    // in CMenuGameMenu::Update.
    return m_bOpen ? 0 : 1;
}

// The file replaces the built-in table as a whole and is not merged with it: a file of three
// usable lines gives a menu of three widgets. The table is the answer only to a file that is not
// found or does not open, not to one with bad content.
void CMenuHighEditMapEdit::LoadLayout()
{
    const CString path = ResolveRootDataPath("menu_mapedit.txt");
    CStdioFile file;
    // An empty path is caught first, so Open is tried only with a real name. Both failures lead to
    // the same table and give no message here.
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::typeText)) {
        BuildWidgets(DefaultMapEditLayout, kDefaultMapEditLayoutCount);
        return;
    }
    // A file without widget lines is an empty menu. The widget states are refreshed in the
    // next frame, not here.
    widgetManager->RemoveAll();
    CString line;
    // Widgets are created in the order of the lines. An unusable line adds nothing and does not
    // end the reading. The file is closed by its destructor when the function returns.
    while (ReadDataLine(file, line, TRUE))
        ParseLayoutLine(line);
}

// Turns one line into one widget. The fields are type, name, caption, toggle, x, y, width and
// height, the order of the table's first eight columns.
void CMenuHighEditMapEdit::ParseLayoutLine(const char* line)
{
    CStringArray fields;
    // Fewer than 8 fields drop the line without a message, which also keeps the indexes up to 7
    // below valid. Fields after the eighth are ignored. A null line counts as empty text and is
    // dropped the same way.
    if (SplitFields(CString(line != nullptr ? line : ""), fields, ",;", TRUE) < 8)
        return;
    // The file has no anchor fields: its widgets scale towards the top left.
    const CString name = fields[1];
    const CString caption = fields[2];
    // The two anchor members are not assigned below, so they depend on the defaults of
    // THighEditDesc.
    THighEditDesc desc;
    desc.type = ControlTypeFromName(fields[0]);
    desc.name = name;
    desc.caption = caption;
    // Brought to exactly 1 or 0, the two values the table uses in this column.
    desc.toggle = ParseBool(fields[3]) ? 1 : 0;
    // Position and size are screen fractions, as in the table: a y of 0.95 and a height of 0.04 on
    // a screen 720 pixels high reach from 684 to 712.8 at scale 1.0. Nothing is clamped here, so a
    // value such as 1.2 goes on to the widget as it is.
    desc.x = ParseFloat(fields[4]);
    desc.y = ParseFloat(fields[5]);
    desc.width = ParseFloat(fields[6]);
    desc.height = ParseFloat(fields[7]);
    // Names are not compared with those of earlier lines here. They need care in the file, since
    // Update looks for its button by name.
    CreateWidget(desc);
}
