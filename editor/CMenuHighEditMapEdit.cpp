#include "editor/CMenuHighEditMapEdit.h"

#include "app/CSceneGame_Play.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/DebugUtil.h"
#include "editor/CCaretSkipDlg.h"
#include "editor/CEditorFileChoice.h"
#include "editor/CEditorFileWrite.h"
#include "editor/CEditorSavePath.h"
#include "editor/CEditorUnsavedFiles.h"
#include "editor/CMapEditor.h"
#include "editor/CModelzEditDlg.h"
#include "editor/CObjectDefineEntryDlg.h"
#include "editor/CObjectDefineListDlg.h"
#include "editor/CObjectGenerateDlg.h"
#include "editor/CObjectPropertyDlg.h"
#include "editor/PickName.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CMp3.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMissionManager.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/HeapTrim.h"
#include "platform/win32/MessageBox.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyPressQueue.h"
#include "platform/window/WinWindow.h"
#include "render/CCamera.h"
#include "render/CPartsRenderer.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditComposite.h"
#include "ui/CHighEditEdit.h"
#include "ui/CHighEditManager.h"
#include "ui/FreeScreenArea.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsManager.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Freed memory at the top of the heap that the process keeps rather than hands back.
constexpr int kKeptHeapTop = 64 * 1024 * 1024;

constexpr int kVkTab = 9;
constexpr int kVkShift = 16;
constexpr int kVkControl = 17;
constexpr int kVkMenu = 18;
constexpr int kVkEscape = 27;
constexpr int kVkF11 = 122;

// A change of BUTTONSCALE smaller than this keeps the widgets.
constexpr float kScaleTolerance = 0.000125f;

// Degrees per frame while L or R is held, and per click of 5 and 45.
constexpr float kHeldTurn = 90.0f * (1.0f / 30.0f);
constexpr float kSmallTurn = 90.0f * (1.0f / 18.0f);
constexpr float kLargeTurn = 90.0f * 0.5f;

// The fields of the current path key that its buttons move, and how far per held frame.
constexpr int kPathPositionX = CMapEditor::PATH_X;
constexpr int kPathTangentX = CMapEditor::PATH_HX;
constexpr float kPathStep = 0.5f;

bool AnyFieldActive(const CHighEditManager* manager)
{
    if (manager == nullptr)
        return false;
    for (int i = 0; i < manager->GetCount(); ++i) {
        const CHighEdit* widget = manager->GetAt(i);
        if (const auto* field = dynamic_cast<const CHighEditEdit*>(widget)) {
            if (field->GetActiveFlag())
                return true;
        } else if (const auto* composite = dynamic_cast<const CHighEditComposite*>(widget)) {
            if (AnyFieldActive(composite->GetChildren()))
                return true;
        }
    }
    return false;
}

}  // namespace

// op, key, Ctrl, Shift, Alt, then allowed with: nothing, one, several, clipboard, area.
const CMenuHighEditMapEdit::TMapEditOperation CMenuHighEditMapEdit::MapEditOperations[kMapEditOperationCount] = {
    {1, 67, 1, 0, 0, 0, 1, 1, 0, 0},   // Ctrl+C copy
    {2, 88, 1, 0, 0, 0, 1, 1, 0, 0},   // Ctrl+X cut
    {3, 86, 1, 0, 0, 0, 0, 0, 1, 0},   // Ctrl+V paste
    {4, 46, 0, 0, 0, 0, 1, 1, 0, 0},   // Delete
    {5, 38, 0, 0, 1, 1, 1, 1, 0, 0},   // Alt+arrows begin an area selection
    {5, 40, 0, 0, 1, 1, 1, 1, 0, 0},
    {5, 37, 0, 0, 1, 1, 1, 1, 0, 0},
    {5, 39, 0, 0, 1, 1, 1, 1, 0, 0},
    {6, 27, 0, 0, 0, 0, 0, 0, 1, 1},   // Escape clears the selection
    {10, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {11, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {16, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {17, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {18, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {19, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {20, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {21, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {22, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {23, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {24, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {25, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {26, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {27, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {28, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {29, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {30, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {31, 0, 0, 0, 0, 1, 1, 1, 1, 1},
    {32, 0, 0, 0, 0, 1, 1, 1, 1, 1},
    {33, 0, 0, 0, 0, 1, 1, 1, 1, 1},
    {34, 0, 0, 0, 0, 1, 1, 1, 1, 1},
    {35, 0, 0, 0, 0, 1, 1, 1, 1, 1},
    {14, 79, 1, 0, 0, 1, 1, 1, 0, 0},  // Ctrl+O placed objects
    {41, 9, 0, 0, 0, 1, 1, 1, 1, 0},   // Tab
    {42, 9, 0, 1, 0, 1, 1, 1, 1, 0},   // Shift+Tab
    {43, 67, 0, 0, 0, 1, 1, 1, 1, 0},  // C: the caret control
    {44, 86, 0, 0, 0, 1, 1, 1, 1, 0},  // V: the view control
    {45, 83, 1, 0, 0, 1, 1, 1, 1, 0},  // Ctrl+S save the map
    {46, 0, 0, 0, 0, 1, 1, 1, 1, 0},
    {47, 0, 0, 0, 0, 1, 1, 1, 1, 0},
    {50, 0, 0, 0, 0, 1, 1, 1, 0, 0},   // test play
    {51, 0, 0, 0, 0, 1, 1, 1, 1, 0},
    {52, 0, 0, 0, 0, 1, 1, 1, 1, 0},   // quit
};

// x, y, width, height in screen fractions at scale 1.0. The bottom rows keep their distance
// to the bottom edge, the panel at the top right its distance to the right edge, and the two
// controls both. No two widgets (nor the parts of the two pads) overlap, whichever groups are
// open: the Path group's value rows stand right of the Object group's row, and the caret pad
// stands above the view pad at the right edge, clear of the long Mission and Object-> rows.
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
    {THighEditDesc::BUTTON, "PATH_X_BTN", "X", 0, 0.45f, 0.04f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_X_DEC_BTN", "<", 0, 0.55f, 0.04f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_X_INC_BTN", ">", 0, 0.6f, 0.04f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Y_BTN", "Y", 0, 0.45f, 0.08f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Y_DEC_BTN", "<", 0, 0.55f, 0.08f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Y_INC_BTN", ">", 0, 0.6f, 0.08f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Z_BTN", "Z", 0, 0.45f, 0.12f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Z_DEC_BTN", "<", 0, 0.55f, 0.12f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_Z_INC_BTN", ">", 0, 0.6f, 0.12f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HX_BTN", "HdlX", 0, 0.45f, 0.16f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HX_DEC_BTN", "<", 0, 0.55f, 0.16f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HX_INC_BTN", ">", 0, 0.6f, 0.16f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HY_BTN", "HdlY", 0, 0.45f, 0.2f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HY_DEC_BTN", "<", 0, 0.55f, 0.2f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HY_INC_BTN", ">", 0, 0.6f, 0.2f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HZ_BTN", "HdlZ", 0, 0.45f, 0.24f, 0.1f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HZ_DEC_BTN", "<", 0, 0.55f, 0.24f, 0.05f, 0.04f, 0, 0},
    {THighEditDesc::BUTTON, "PATH_HZ_INC_BTN", ">", 0, 0.6f, 0.24f, 0.05f, 0.04f, 0, 0},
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
    {THighEditDesc::CARET, "CARET_CONTROL", "CaretCtrl", 0, 0.47f, 0.53f, 0.52f, 0.2f, 1, 1},
    {THighEditDesc::VIEW, "VIEW_CONTROL", "ViewCtrl", 0, 0.86f, 0.79f, 0.13f, 0.2f, 1, 1},
    {THighEditDesc::BUTTON, "TESTPILOT_BTN", "TestPilot", 0, 0.8f, 0.01f, 0.2f, 0.04f, 1, 0},
    {THighEditDesc::BUTTON, "SHADE_BTN", "Shade", 1, 0.8f, 0.06f, 0.2f, 0.04f, 1, 0},
    {THighEditDesc::BUTTON, "FOG_BTN", "Fog", 1, 0.8f, 0.1f, 0.2f, 0.04f, 1, 0},
    {THighEditDesc::BUTTON, "CARET_JUMP_BTN", "CaretJump", 0, 0.8f, 0.15f, 0.2f, 0.04f, 1, 0},
    {THighEditDesc::BUTTON, "INFO_BTN", "Info", 0, 0.8f, 0.19f, 0.2f, 0.04f, 1, 0},
};

CMenuHighEditMapEdit::CMenuHighEditMapEdit()
{
    // The software rasteriser allocates its binning memory while a frame is drawn and frees
    // it when the next frame starts. With the C library's default trimming that memory went
    // back to the system every frame and came back as fresh pages: about 300 page faults a
    // frame here, where the widgets draw many small quads, a third of the main thread's time.
    // Play does not have it (the setting also fixes the size above which blocks are mapped
    // on their own, which costs a start page faults): it is set once the editor opens.
    KeepFreedHeapTop(kKeptHeapTop);
    // The shortcuts take the keys pressed once the menu is open.
    shortcutPresses = CKeyPressQueue::GetInstance().GetLast();
    LoadLayout();
    CCheat::GetInstance()->SetEnabled(CheatId::MANUALCAMERA, TRUE);
    CMapEditor* editor = CMapEditor::GetInstance();
    CCamera::GetInstance()->SetLookAt(editor->caretPosition);
    // No mission runs while the map is being edited.
    CMissionManager::GetStageInstance()->ResetAll();
    CMissionManager::GetScenarioInstance()->ResetAll();
    editor->editing = 1;
    // The map as the editor finds it is the one its file holds, or the stage's own.
    editor->KeepMapAsSaved();
}

CMenuHighEditMapEdit::~CMenuHighEditMapEdit()
{
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->editing = 0;
    editor->ReleaseHighlight();
}

void CMenuHighEditMapEdit::Render()
{
    // Held Action shows the picture without the widgets.
    if (CCheat::GetInstance()->IsEnabled(CheatId::TESTPILOT) || IsActionDown(ActionSlot::ACTION))
        return;
    CMenuHighEdit::Render();
}

int CMenuHighEditMapEdit::Update(float step)
{
    if (CCheat::GetInstance()->IsEnabled(CheatId::TESTPILOT)) {
        // The keys pressed during a test play are the play's, not the shortcuts'.
        shortcutPresses = CKeyPressQueue::GetInstance().GetLast();
        return UpdateTestPilot(step);
    }
    return DispatchCommands(step);
}

// --- Availability.

CMenuHighEditMapEdit::SelectionState CMenuHighEditMapEdit::ReadSelectionState()
{
    CMapEditor* editor = CMapEditor::GetInstance();
    SelectionState state;
    state.clip = editor->clipboard.empty() ? 0 : 1;
    state.count = editor->CountAreaObjects();
    state.area = editor->areaActive ? 1 : 0;
    return state;
}

int CMenuHighEditMapEdit::IsOperationAllowed(int op)
{
    const SelectionState state = inPass ? selection : ReadSelectionState();
    const bool nothing = state.count == 0 && !state.clip;
    const bool one = state.count == 1;
    const bool several = state.count > 1;
    for (const TMapEditOperation& row : MapEditOperations) {
        if (row.op != op)
            continue;
        if ((nothing && row.nothing) || (one && row.one) || (several && row.several) ||
            (state.clip && row.clipboard) || (state.area && row.area))
            return 1;
    }
    return 0;
}

int CMenuHighEditMapEdit::IsTypingIntoField() const
{
    return AnyFieldActive(widgetManager) ? 1 : 0;
}

// --- Shortcuts and operations.

void CMenuHighEditMapEdit::RunShortcuts()
{
    // A field being typed into keeps its keys: Delete must not delete the objects at the
    // caret, nor a typed C move the keyboard to the caret control.
    auto quiet = [](const TMapEditOperation& row, int ctrl, int shift, int alt, bool typing) {
        if (row.key == 0 || row.ctrl != ctrl || row.shift != shift || row.alt != alt)
            return true;
        return typing && !row.ctrl && !row.alt && row.key != kVkTab;
    };

    // The widgets read the keys' state after the shortcuts: the rows still take the hits of
    // their keys with the modifiers held now, as they always did, so that a key a row owns
    // does not also reach a widget (Alt+Up begins an area and does not move the caret too).
    {
        const int ctrl = IsKeyDown(kVkControl) ? 1 : 0;
        const int shift = IsKeyDown(kVkShift) ? 1 : 0;
        const int alt = IsKeyDown(kVkMenu) ? 1 : 0;
        const bool typing = IsTypingIntoField() != 0;
        for (const TMapEditOperation& row : MapEditOperations) {
            if (!quiet(row, ctrl, shift, alt, typing))
                IsKeyHit(row.key);
        }
    }

    // The commands run for the keys pressed since the frame before, in order, each with the
    // modifiers held as it was pressed: a Ctrl+S whose S came and went between two frames
    // saves, once.
    CKeyPressQueue& presses = CKeyPressQueue::GetInstance();
    const int outer = inPass;
    inPass = 1;
    for (const TKeyPress& press : presses.ReadAfter(shortcutPresses)) {
        // A dialog that a command opened forgot what was pressed before it closed.
        if (presses.IsTaken(press.sequence))
            continue;
        const int ctrl = press.IsHeld(kVkControl) ? 1 : 0;
        const int shift = press.IsHeld(kVkShift) ? 1 : 0;
        const int alt = press.IsHeld(kVkMenu) ? 1 : 0;
        const bool typing = IsTypingIntoField() != 0;
        selection = ReadSelectionState();
        for (const TMapEditOperation& row : MapEditOperations) {
            if (row.key != press.vk || quiet(row, ctrl, shift, alt, typing))
                continue;
            if (!IsOperationAllowed(row.op))
                continue;
            RunOperation(row.op);
            // A copy lets a paste pressed after it through.
            selection = ReadSelectionState();
        }
    }
    inPass = outer;
}

void CMenuHighEditMapEdit::RunOperation(int op)
{
    CMapEditor* editor = CMapEditor::GetInstance();
    switch (op) {
    case OP_COPY:
        editor->CopyArea();
        break;
    case OP_CUT:
        editor->CutArea();
        break;
    case OP_PASTE:
        editor->PasteClipboard();
        break;
    case OP_DELETE:
        editor->DeleteArea();
        break;
    case OP_BEGIN_AREA:
        BeginArea();
        break;
    case OP_CLEAR_SELECTION:
        ClearSelection();
        break;
    case OP_PLACED_OBJECTS:
        EditPlacedObjects();
        break;
    case OP_NEXT_WIDGET:
        SelectNextWidget();
        break;
    case OP_PREVIOUS_WIDGET:
        SelectPreviousWidget();
        break;
    case OP_FOCUS_CARET:
        FocusWidget("CARET_CONTROL");
        break;
    case OP_FOCUS_VIEW:
        FocusWidget("VIEW_CONTROL");
        break;
    case OP_SAVE_MAP:
        SaveMapToCurrentFile();
        break;
    default:
        break;
    }
}

void CMenuHighEditMapEdit::BeginArea()
{
    CMapEditor* editor = CMapEditor::GetInstance();
    if (editor->areaActive)
        return;
    editor->BeginAreaSelect();
    editor->areaActive = 1;
    editor->ClearClipboard();
}

void CMenuHighEditMapEdit::ClearSelection()
{
    BeginArea();
    CMapEditor::GetInstance()->areaActive = 0;
}

void CMenuHighEditMapEdit::SelectNextWidget()
{
    if (widgetManager->ActivateNext())
        widgetManager->ActivateFirst(1);
}

void CMenuHighEditMapEdit::SelectPreviousWidget()
{
    if (widgetManager->ActivatePrevious())
        widgetManager->ActivateLast(1);
}

void CMenuHighEditMapEdit::FocusWidget(const char* name)
{
    CHighEdit* widget = widgetManager->FindByName(name);
    if (widget == nullptr)
        return;
    widgetManager->ClearActiveAll();
    widget->ActivateFirst(1);
}

// --- The frame.

int CMenuHighEditMapEdit::DispatchCommands(float step)
{
    const float scale = static_cast<float>(CCheat::GetInstance()->GetValue(CheatId::BUTTONSCALE)) * 0.01f;
    if (scale - layoutScale >= kScaleTolerance || layoutScale - scale >= kScaleTolerance) {
        layoutScale = scale;
        LoadLayout();
    }
    RunShortcuts();
    ForwardMouse();
    widgetManager->UpdateWidgets(step);
    RunWidgetCommands();
    if (IsClicked("QUIT_BTN", 1, 0) && AskToKeepEdits())
        m_bOpen = FALSE;
    UpdateWidgetStates();
    return m_bOpen ? 0 : 1;
}

void CMenuHighEditMapEdit::TurnSelection(int axis, float degrees)
{
    CMapEditor* editor = CMapEditor::GetInstance();
    if (!editor->clipboard.empty())
        editor->TurnClipboard(axis, degrees);
    else
        editor->TurnArea(axis, degrees);
}

void CMenuHighEditMapEdit::ResetSelectionTurn(int axis)
{
    CMapEditor* editor = CMapEditor::GetInstance();
    if (!editor->clipboard.empty())
        editor->TurnClipboard(axis);
    else
        editor->TurnArea(axis);
}

void CMenuHighEditMapEdit::RunWidgetCommands()
{
    CMapEditor* editor = CMapEditor::GetInstance();
    CCheat* cheat = CCheat::GetInstance();

    if (IsClicked("TESTPILOT_BTN", 1, 1))
        editor->TestPilot();
    if (IsClicked("SHADE_BTN", 1, 0)) {
        // Down is shaded; up draws everything fully lit.
        const CHighEdit* shade = widgetManager->FindByName("SHADE_BTN");
        if (shade != nullptr && !shade->IsDown()) {
            cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, TRUE);
            cheat->SetValue(CheatId::VISIBLEMAXEMISSIVE, 100);
        } else {
            cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, FALSE);
            cheat->SetValue(CheatId::VISIBLEMAXEMISSIVE, 0);
        }
    }
    if (IsClicked("FOG_BTN", 1, 0)) {
        const CHighEdit* fog = widgetManager->FindByName("FOG_BTN");
        cheat->SetEnabled(CheatId::VISIBLEFOG, (fog != nullptr && fog->IsDown()) ? TRUE : FALSE);
    }
    if (IsClicked("CARET_JUMP_BTN", 1, 0))
        CaretJump();
    if (IsClicked("INFO_BTN", 1, 0))
        ShowInfo();
    // The buttons end the area selection; the shortcuts keep it.
    if (IsClicked("COPY_BTN", 1, 0)) {
        editor->CopyArea();
        editor->areaActive = 0;
    }
    if (IsClicked("CUT_BTN", 1, 0)) {
        editor->CutArea();
        editor->areaActive = 0;
    }
    if (IsClicked("PASTE_BTN", 1, 0))
        editor->PasteClipboard();
    if (IsClicked("HIDE_ON_BTN", 1, 0))
        editor->HideArea();
    if (IsClicked("HIDE_OFF_BTN", 1, 0))
        editor->ShowAllObjects();
    if (IsClicked("HIDE_CHOICE_BTN", 1, 0))
        editor->HideObjectsByName();
    if (IsClicked("DELETE_BTN", 1, 1))
        editor->DeleteArea();
    if (IsClicked("EDIT_ROTATE_L_BTN", 1, 1)) {
        if (!editor->clipboard.empty())
            editor->RotateClipboardLeft();
        else
            editor->RotateAreaLeft();
    }
    if (IsClicked("EDIT_ROTATE_R_BTN", 1, 1)) {
        if (!editor->clipboard.empty())
            editor->RotateClipboardRight();
        else
            editor->RotateAreaRight();
    }
    static const char* const kAxes[3] = {"X", "Y", "Z"};
    for (int axis = CMapEditor::AXIS_X; axis <= CMapEditor::AXIS_Z; ++axis) {
        const std::string prefix = std::string("EDIT_VISIBLEROTATE_") + kAxes[axis];
        if (IsClicked((prefix + "_N_BTN").c_str(), 1, 1))
            ResetSelectionTurn(axis);
        if (IsClicked((prefix + "_L_BTN").c_str(), 0, 1))
            TurnSelection(axis, -kHeldTurn);
        if (IsClicked((prefix + "_R_BTN").c_str(), 0, 1))
            TurnSelection(axis, kHeldTurn);
        if (IsClicked((prefix + "_45R_BTN").c_str(), 1, 1))
            TurnSelection(axis, kLargeTurn);
        if (IsClicked((prefix + "_5R_BTN").c_str(), 1, 1))
            TurnSelection(axis, kSmallTurn);
    }
    if (IsClicked("EDIT_OBJECTZ_BTN", 1, 1))
        EditPlacedObjects();
    if (IsClicked("CARET_INIT_BTN", 1, 1))
        ClearSelection();
    if (IsClicked("AREA_SELECT_BTN", 1, 0)) {
        const CHighEdit* area = widgetManager->FindByName("AREA_SELECT_BTN");
        if (area != nullptr && area->IsDown())
            BeginArea();
        else
            editor->areaActive = 0;
    }
    if (IsClicked("OBJECT_GENERATE_BTN", 1, 0))
        GenerateObject();
    if (IsClicked("OBJECT_REF_BTN", 1, 0))
        ReferObject();
    if (IsClicked("PATH_EDIT_BTN", 1, 0))
        editor->EditPathText();
    if (IsClicked("PATH_ADD_BTN", 1, 0))
        editor->AddPathKey();
    if (IsClicked("PATH_PREV_BTN", 1, 0))
        editor->SelectPreviousPathKey();
    if (IsClicked("PATH_NEXT_BTN", 1, 0))
        editor->SelectNextPathKey();
    static const char* const kPathAxes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
        const std::string position = std::string("PATH_") + kPathAxes[i];
        const std::string tangent = std::string("PATH_H") + kPathAxes[i];
        if (IsClicked((position + "_INC_BTN").c_str(), 0, 1))
            editor->MovePathKey(kPathPositionX + i, kPathStep);
        if (IsClicked((position + "_DEC_BTN").c_str(), 0, 1))
            editor->MovePathKey(kPathPositionX + i, -kPathStep);
        if (IsClicked((tangent + "_INC_BTN").c_str(), 0, 1))
            editor->MovePathKey(kPathTangentX + i, kPathStep);
        if (IsClicked((tangent + "_DEC_BTN").c_str(), 0, 1))
            editor->MovePathKey(kPathTangentX + i, -kPathStep);
    }
    if (IsClicked("MODELZ_BTN", 1, 0))
        EditModelTable();
    if (IsClicked("MAP_NEW_BTN", 1, 0)) {
        if (AfxMessageBox("Map New?", MB_OKCANCEL) == IDOK)
            NewMap();
    }
    if (IsClicked("MAP_SAVE_BTN", 1, 0))
        SaveMapAs();
    if (IsClicked("MAP_LOAD_BTN", 1, 0))
        LoadMapFile();
    if (IsClicked("MATERIAL_EDIT_BTN", 1, 0))
        editor->EditFieldMaterials();
    if (IsClicked("MATERIAL_SAVE_BTN", 1, 0))
        editor->SaveFieldMaterials();
    if (IsClicked("MATERIAL_LOAD_BTN", 1, 0))
        editor->LoadFieldMaterials();
    if (IsClicked("MISSION_EDIT_BTN_SCENARIO", 1, 0))
        editor->EditScenarioMissions();
    if (IsClicked("MISSION_SAVE_BTN_SCENARIO", 1, 0))
        editor->SaveScenarioMissions();
    if (IsClicked("MISSION_LOAD_BTN_SCENARIO", 1, 0))
        editor->LoadScenarioMissions();
    if (IsClicked("MISSION_EDIT_BTN_MAP", 1, 0))
        editor->EditMapMissions();
    if (IsClicked("MISSION_SAVE_BTN_MAP", 1, 0))
        editor->SaveMapMissions();
    if (IsClicked("MISSION_LOAD_BTN_MAP", 1, 0))
        editor->LoadMapMissions();
    if (IsClicked("LIVING_EDIT_BTN", 1, 0))
        editor->EditLivingDefines();
    if (IsClicked("LIVING_SAVE_BTN", 1, 0))
        editor->SaveLivingDefines();
    if (IsClicked("LIVING_LOAD_BTN", 1, 0))
        editor->LoadLivingDefines();
    if (IsClicked("DEFINE_EDIT_BTN_SCENARIO", 1, 0))
        EditScenarioDefines();
    if (IsClicked("DEFINE_LOAD_BTN_SCENARIO", 1, 0))
        LoadScenarioDefines();
    if (IsClicked("DEFINE_SAVE_BTN_SCENARIO", 1, 0))
        SaveScenarioDefines();
    if (IsClicked("DEFINE_EDIT_BTN_MAP", 1, 0))
        EditMapDefines();
    if (IsClicked("DEFINE_LOAD_BTN_MAP", 1, 0))
        LoadMapDefines();
    if (IsClicked("DEFINE_SAVE_BTN_MAP", 1, 0))
        SaveMapDefines();
}

int CMenuHighEditMapEdit::UpdateTestPilot(float step)
{
    CSceneGame_Play::GetInstance()->FrameMove(step);
    CCheat* cheat = CCheat::GetInstance();
    if (!cheat->IsEnabled(CheatId::WORLDSTOP))
        CPartsRenderer::GetInstance()->RemoveAll();
    if (IsKeyHit(kVkEscape) && !IsKeyDown(kVkF11))
        CMapEditor::GetInstance()->EndTestPilot();
    return 0;
}

// --- The refresh.

void CMenuHighEditMapEdit::UpdateWidgetStates()
{
    const int outer = inPass;
    inPass = 1;
    selection = ReadSelectionState();

    // The nine toggle groups unfold their buttons; a layout without all the group widgets
    // shows every group.
    static const char* const kGroupWidgets[] = {"OBJECT_BTN", "OBJECT_GENERATE_BTN", "OBJECT_REF_BTN", "HIDE_BTN",
                                                "EDIT_BTN",   "PATH_BTN",            "MAP_BTN",        "MATERIAL_BTN",
                                                "MISSION_BTN", "LIVING_BTN",         "DEFINE_BTN"};
    bool allGroups = true;
    for (const char* name : kGroupWidgets)
        allGroups = allGroups && widgetManager->FindByName(name) != nullptr;
    auto group = [&](const char* name) -> int {
        if (!allGroups)
            return 1;
        return widgetManager->FindByName(name)->IsDown() ? 1 : 0;
    };
    const int objectGroup = group("OBJECT_BTN");
    const int hideGroup = group("HIDE_BTN");
    const int editGroup = group("EDIT_BTN");
    const int pathGroup = group("PATH_BTN");
    const int mapGroup = group("MAP_BTN");
    const int materialGroup = group("MATERIAL_BTN");
    const int missionGroup = group("MISSION_BTN");
    const int livingGroup = group("LIVING_BTN");
    const int defineGroup = group("DEFINE_BTN");

    SetWidgetState("TESTPILOT_BTN", 1, IsOperationAllowed(OP_TEST_PLAY));
    SetWidgetState("OBJECT_BTN", 1, 1);
    SetWidgetState("OBJECT_GENERATE_BTN", objectGroup, objectGroup);
    SetWidgetState("OBJECT_REF_BTN", objectGroup, objectGroup);
    SetWidgetState("AREA_SELECT_BTN", 1, IsOperationAllowed(OP_BEGIN_AREA));
    SetWidgetState("COPY_BTN", 1, IsOperationAllowed(OP_COPY));
    SetWidgetState("CUT_BTN", 1, IsOperationAllowed(OP_CUT));
    SetWidgetState("PASTE_BTN", 1, IsOperationAllowed(OP_PASTE));
    SetWidgetState("HIDE_BTN", 1, 1);
    SetWidgetState("HIDE_ON_BTN", hideGroup, IsOperationAllowed(OP_PLACED_OBJECTS));
    SetWidgetState("HIDE_OFF_BTN", hideGroup, 1);
    SetWidgetState("HIDE_CHOICE_BTN", hideGroup, 1);
    SetWidgetState("DELETE_BTN", 1, IsOperationAllowed(OP_DELETE));
    SetWidgetState("EDIT_BTN", 1, 1);
    SetWidgetState("EDIT_ROTATE_L_BTN", editGroup, IsOperationAllowed(OP_ROTATE_LEFT));
    SetWidgetState("EDIT_ROTATE_R_BTN", editGroup, IsOperationAllowed(OP_ROTATE_RIGHT));
    static const char* const kAxes[3] = {"X", "Y", "Z"};
    static const char* const kTurns[5] = {"L", "R", "N", "45R", "5R"};
    for (int axis = 0; axis < 3; ++axis) {
        for (int turn = 0; turn < 5; ++turn) {
            const std::string name = std::string("EDIT_VISIBLEROTATE_") + kAxes[axis] + "_" + kTurns[turn] + "_BTN";
            SetWidgetState(name.c_str(), editGroup, IsOperationAllowed(OP_VISIBLE_ROTATE_X + axis * 5 + turn));
        }
    }
    SetWidgetState("EDIT_OBJECTZ_BTN", editGroup, IsOperationAllowed(OP_PLACED_OBJECTS));
    SetWidgetState("PATH_BTN", 1, 1);
    static const char* const kPathButtons[5] = {"PATH_EDIT_BTN", "PATH_ADD_BTN", "PATH_DEL_BTN", "PATH_PREV_BTN",
                                                "PATH_NEXT_BTN"};
    for (int i = 0; i < 5; ++i)
        SetWidgetState(kPathButtons[i], pathGroup, IsOperationAllowed(OP_PATH_EDIT + i));
    static const char* const kPathFields[6] = {"X", "Y", "Z", "HX", "HY", "HZ"};
    const int keyMoves = IsOperationAllowed(OP_PATH_PREVIOUS);
    for (const char* field : kPathFields) {
        const std::string stem = std::string("PATH_") + field;
        SetWidgetState((stem + "_BTN").c_str(), pathGroup, keyMoves);
        SetWidgetState((stem + "_DEC_BTN").c_str(), pathGroup, keyMoves);
        SetWidgetState((stem + "_INC_BTN").c_str(), pathGroup, keyMoves);
    }
    SetWidgetState("MAP_BTN", 1, 1);
    for (const char* name : {"MAP_NEW_BTN", "MAP_SAVE_BTN", "MAP_LOAD_BTN"})
        SetWidgetState(name, mapGroup, mapGroup);
    SetWidgetState("MATERIAL_BTN", 1, 1);
    for (const char* name : {"MATERIAL_EDIT_BTN", "MATERIAL_SAVE_BTN", "MATERIAL_LOAD_BTN"})
        SetWidgetState(name, materialGroup, 1);
    SetWidgetState("MISSION_BTN", 1, 1);
    for (const char* name : {"MISSION_EDIT_BTN_SCENARIO", "MISSION_SAVE_BTN_SCENARIO", "MISSION_LOAD_BTN_SCENARIO",
                             "MISSION_EDIT_BTN_MAP", "MISSION_SAVE_BTN_MAP", "MISSION_LOAD_BTN_MAP"})
        SetWidgetState(name, missionGroup, 1);
    SetWidgetState("LIVING_BTN", 1, 1);
    for (const char* name : {"LIVING_EDIT_BTN", "LIVING_SAVE_BTN", "LIVING_LOAD_BTN"})
        SetWidgetState(name, livingGroup, 1);
    SetWidgetState("DEFINE_BTN", 1, 1);
    for (const char* name : {"DEFINE_EDIT_BTN_SCENARIO", "DEFINE_SAVE_BTN_SCENARIO", "DEFINE_LOAD_BTN_SCENARIO",
                             "DEFINE_EDIT_BTN_MAP", "DEFINE_SAVE_BTN_MAP", "DEFINE_LOAD_BTN_MAP"})
        SetWidgetState(name, defineGroup, 1);
    SetWidgetState("QUIT_BTN", 1, IsOperationAllowed(OP_QUIT));
    SetWidgetState("CARET_CONTROL", 1, 1);
    SetWidgetState("VIEW_CONTROL", 1, 1);

    // The buttons show the state, however it was changed.
    CHighEdit* shade = widgetManager->FindByName("SHADE_BTN");
    CHighEdit* fog = widgetManager->FindByName("FOG_BTN");
    CHighEdit* area = widgetManager->FindByName("AREA_SELECT_BTN");
    if (shade != nullptr && fog != nullptr && area != nullptr) {
        CCheat* cheat = CCheat::GetInstance();
        shade->SetDown(cheat->IsEnabled(CheatId::VISIBLEMAXEMISSIVE) ? 0 : 1);
        fog->SetDown(cheat->IsEnabled(CheatId::VISIBLEFOG) ? 1 : 0);
        area->SetDown(CMapEditor::GetInstance()->areaActive ? 1 : 0);
    }

    CMapEditor::GetInstance()->pathMode = pathGroup;
    inPass = outer;
}

// --- Editor data commands: the object definitions, the generator, the placed objects, the model
// table, the map file, the caret jump and the information box.

namespace {

constexpr const char* kObjectDefineFilter = "オブジェクト定義(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";
constexpr const char* kScenarioDefineFile = "scenario_obj_define.txt";
constexpr const char* kMapDefineFile = "obj_define.txt";

// The folders the definition dialogs open in: the scenario folder and the map folder, or
// the nearest folder above that is one to open (CEditorSavePath).
CString ScenarioDefineFolder()
{
    return CEditorSavePath::DialogFolder(CEditorSavePath::Place::Scenario);
}

CString MapDefineFolder()
{
    return CEditorSavePath::DialogFolder(CEditorSavePath::Place::Stage);
}

// The placed objects look their definitions up again and are filed anew.
void ResetPlacedObjects()
{
    CCompositeField* field = CCompositeField::GetInstance();
    field->ResetAllObjects();
    field->RelocateAllObjects();
}

CEditorUnsavedFiles::File DefineFile(CObjectDefineEntryDlg::DefineTable table)
{
    return table == CObjectDefineEntryDlg::DefineTable::Stage ? CEditorUnsavedFiles::STAGE_DEFINES
                                                               : CEditorUnsavedFiles::SCENARIO_DEFINES;
}

// The definition list runs on a copy of the table; only OK puts the copy in its place, and
// the placed objects then take the definitions as they now are, even when nothing changed.
// The table's file has unsaved edits when the copy differs.
void EditDefines(CObjectDefineEntryDlg::DefineTable table)
{
    CEditorUnsavedFiles* files = CEditorUnsavedFiles::GetInstance();
    const uint64_t before = files->Digest(DefineFile(table));
    CObjPartsManager* registry = CObjPartsManager::GetInstance();
    CObjectDefineEntryDlg dialog;
    dialog.CopyDefinesFrom(*registry, table);
    if (dialog.DoModal() != IDOK)
        return;
    dialog.CopyDefinesTo(*registry, table);
    files->NoteEdit(DefineFile(table), before);
    ResetPlacedObjects();
}

// The path of an existing definition file chosen in the open dialog, or "" on Cancel.
// Loading a file that cannot be read would leave the table empty, so only one that exists
// may be chosen.
CString ChooseDefineFileToLoad(const CString& folder, const char* fileName)
{
    return CEditorFileChoice::ToLoad(kObjectDefineFilter, folder, fileName);
}

CString ChooseDefineFileToSave(const CString& folder, const char* fileName)
{
    return CEditorFileChoice::ToSave(kObjectDefineFilter, folder, fileName);
}

}  // namespace

// The object definition list on the scenario's definitions.
void CMenuHighEditMapEdit::EditScenarioDefines()
{
    EditDefines(CObjectDefineEntryDlg::DefineTable::Scenario);
}
// The object definition list on the map's definitions.
void CMenuHighEditMapEdit::EditMapDefines()
{
    EditDefines(CObjectDefineEntryDlg::DefineTable::Stage);
}
// An open dialog for "scenario_obj_define.txt".
void CMenuHighEditMapEdit::LoadScenarioDefines()
{
    const CString path = ChooseDefineFileToLoad(ScenarioDefineFolder(), kScenarioDefineFile);
    if (path.IsEmpty() || !AskToKeepEdits(CEditorUnsavedFiles::SCENARIO_DEFINES))
        return;
    CObjPartsManager::GetInstance()->LoadScenarioDefine(path);
    CEditorUnsavedFiles::GetInstance()->KeepAsSaved(CEditorUnsavedFiles::SCENARIO_DEFINES);
    ResetPlacedObjects();
}
// An open dialog for "obj_define.txt" in the map folder.
void CMenuHighEditMapEdit::LoadMapDefines()
{
    const CString path = ChooseDefineFileToLoad(MapDefineFolder(), kMapDefineFile);
    if (path.IsEmpty() || !AskToKeepEdits(CEditorUnsavedFiles::STAGE_DEFINES))
        return;
    CObjPartsManager::GetInstance()->LoadStageDefine(path);
    CEditorUnsavedFiles::GetInstance()->KeepAsSaved(CEditorUnsavedFiles::STAGE_DEFINES);
    ResetPlacedObjects();
}
// A save dialog for "scenario_obj_define.txt".
void CMenuHighEditMapEdit::SaveScenarioDefines()
{
    const CString path = ChooseDefineFileToSave(ScenarioDefineFolder(), kScenarioDefineFile);
    if (path.IsEmpty())
        return;
    CEditorUnsavedFiles::GetInstance()->SaveTo(CEditorUnsavedFiles::SCENARIO_DEFINES, path);
}
// A save dialog for "obj_define.txt" in the map folder.
void CMenuHighEditMapEdit::SaveMapDefines()
{
    const CString path = ChooseDefineFileToSave(MapDefineFolder(), kMapDefineFile);
    if (path.IsEmpty())
        return;
    CEditorUnsavedFiles::GetInstance()->SaveTo(CEditorUnsavedFiles::STAGE_DEFINES, path);
}
// The object generator; its definition goes on the clipboard.
void CMenuHighEditMapEdit::GenerateObject()
{
    objectName.Empty();
    CObjectGenerateDlg generator;
    generator.m_strName = objectName;
    if (generator.DoModal() == IDOK)
        objectName = generator.m_strName;
    // A new object of that definition hangs at the caret until it is pasted; without a name
    // the clipboard stays as it was.
    if (objectName.IsEmpty())
        return;
    CCaretParts record;
    record.defineName = objectName;
    CMapEditor::GetInstance()->ClearClipboard();
    CMapEditor::GetInstance()->AddToClipboard(record);
}

// The object definition picker; the picked definition goes on the clipboard.
void CMenuHighEditMapEdit::ReferObject()
{
    objectName = PickName<CObjectDefineListDlg>(nullptr);
    // As GenerateObject: one new object of the picked definition, or nothing.
    if (objectName.IsEmpty())
        return;
    CCaretParts record;
    record.defineName = objectName;
    CMapEditor::GetInstance()->ClearClipboard();
    CMapEditor::GetInstance()->AddToClipboard(record);
}

// The placed-object table: the dialog reads the area and changes the objects itself.
void CMenuHighEditMapEdit::EditPlacedObjects()
{
    {
        CObjectPropertyDlg dialog;
        dialog.DoModal();
    }
    // The table's rows (26 texts each) are gone with it.
    TrimFreeHeap();
}

// The model table, then the placed objects take the reloaded models.
void CMenuHighEditMapEdit::EditModelTable()
{
    CEditorUnsavedFiles* files = CEditorUnsavedFiles::GetInstance();
    const uint64_t before = files->Digest(CEditorUnsavedFiles::MODEL_TABLE);
    CModelzEditDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    // Load reads modelz.txt again: rows not saved are gone. OK keeps rows that changed.
    if (dialog.IsLoadStarted())
        files->Drop(CEditorUnsavedFiles::MODEL_TABLE);
    else
        files->NoteModelRows(dialog.GetRows(), before);
    // Load started the model loader, which holds the GL context for its progress screen: this
    // frame makes no GL call until the loader has ended and the context is back. Meanwhile the
    // events are pumped with the input going nowhere, and sound and music go on.
    CGeneral* general = CGeneral::GetInstance();
    if (general->IsModelLoaderRunning()) {
        CAppWindow* window = CAppWindow::GetInstance();
        if (window != nullptr)
            window->HoldInput();
        DWORD last = timeGetTime();
        while (general->IsModelLoaderRunning() || !CSceneManager::ReclaimContext()) {
            if (window != nullptr)
                window->PumpEvents();
            const DWORD now = timeGetTime();
            const float step = static_cast<float>(now - last) * 0.001f;
            last = now;
            CSoundEffect::GetInstance()->FrameMove(step);
            CMp3::GetInstance()->FrameMove(step);
            Sleep(100);
        }
        if (window != nullptr)
            window->ReleaseInput();
    }
    CSceneManager::ReclaimContext();
    // The placed objects look their models up again among the reloaded ones.
    CCompositeField* field = CCompositeField::GetInstance();
    field->ResetAllObjects();
    field->RelocateAllObjects();
}

namespace {

constexpr const char* kMapFilter = "テキストMAP(*.map)|*.map|すべてのファイル(*.*)|*.*||";
constexpr const char* kNewMapFileName = "new_map.map";

// The folders the map dialogs open in: the scenario folder and the map folder, or the
// nearest folder above that is one to open (CEditorSavePath).
CString MapCommandScenarioFolder()
{
    return CEditorSavePath::DialogFolder(CEditorSavePath::Place::Scenario);
}

CString MapCommandMapFolder()
{
    return CEditorSavePath::DialogFolder(CEditorSavePath::Place::Stage);
}

// A map file as the author is shown it: within the program folder from there on
// ("sample/stage1/stage.map"), elsewhere in full.
CString ShownMapPath(const CString& path)
{
    const CString folder = GetExeFolder();
    const int length = folder.GetLength();
    if (length > 0 && path.GetLength() > length + 1 && path.Left(length) == folder &&
        (path[length] == '/' || path[length] == '\\'))
        return path.Mid(length + 1);
    return path;
}

}  // namespace

// The object tree emptied to a 1024-unit root. The current map file stays, so the next save
// writes the empty map over it (the menu asks "Map New?" first).
void CMenuHighEditMapEdit::NewMap()
{
    CCompositeField* root = CCompositeField::GetInstance();
    root->RemoveAll();
    root->ResetBounds(CDoubleVector(0.0, 0.0, 0.0), CDoubleVector(1024.0, 1024.0, 1024.0));
}

// A save dialog for the map file, then the map written there. It proposes the current map
// file; without one, the stage's map file in the map folder, or "new_map.map" there. The
// chosen file becomes the map file only once the map is written to it: after a failed save
// Ctrl+S still writes the file it wrote before.
BOOL CMenuHighEditMapEdit::SaveMapAs()
{
    CSceneManager* scene = CSceneManager::GetInstance();
    const CString current = scene->GetMapFile();
    CString folder;
    CString fileName = current;
    if (current.IsEmpty()) {
        folder = MapCommandMapFolder();
        const CStage* stage = CStageManager::GetInstance()->FindStageByFolder(scene->GetStageName());
        fileName = stage != nullptr ? stage->GetMap() : CString(kNewMapFileName);
    }
    const CString path = CEditorFileChoice::ToSave(kMapFilter, folder, fileName);
    if (path.IsEmpty())
        return FALSE;
    return SaveMapTo(path);
}

BOOL CMenuHighEditMapEdit::SaveMap()
{
    return SaveMapTo(CSceneManager::GetInstance()->GetMapFile());
}

// The map's objects written to `path`, those missions made left out. The file is replaced
// only once it is written whole; a save that fails says so, the old file stays and so does
// the map file. A text that would not read back from the file (a quote in a name) fails the
// save before anything is written. Once written, `path` is the map file.
BOOL CMenuHighEditMapEdit::SaveMapTo(const CString& path)
{
    CStdioFile file;
    BOOL written = !path.IsEmpty() && CCompositeField::GetInstance()->CanSaveObjects() &&
                   file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    if (written) {
        CCompositeField::GetInstance()->SaveObject(file);
        written = file.Close();
    }
    if (!CEditorFileWrite::Report(written, path))
        return FALSE;
    CSceneManager::GetInstance()->SetMapFile(path);
    CMapEditor::GetInstance()->KeepMapAsSaved();
    // The author sees which file the map went to.
    CString line;
    line.Format("Map saved : %s", ShownMapPath(path).GetString());
    CGeneral::GetInstance()->AddMessage(line);
    return TRUE;
}

BOOL CMenuHighEditMapEdit::SaveMapToCurrentFile()
{
    if (CSceneManager::GetInstance()->GetMapFile().IsEmpty())
        return SaveMapAs();
    return SaveMap();
}

BOOL CMenuHighEditMapEdit::HasUnsavedEdits()
{
    return CMapEditor::GetInstance()->HasUnsavedEdits() || CEditorUnsavedFiles::GetInstance()->HasAny() ? TRUE : FALSE;
}

BOOL CMenuHighEditMapEdit::AskToKeepEdits(EditScope scope)
{
    using File = CEditorUnsavedFiles::File;
    const CEditorUnsavedFiles* files = CEditorUnsavedFiles::GetInstance();
    std::vector<File> unsaved;
    for (int i = 0; scope != EditScope::Map && i < CEditorUnsavedFiles::kFileCount; ++i) {
        const File file = static_cast<File>(i);
        if (files->IsUnsaved(file) && (scope == EditScope::All || CEditorUnsavedFiles::IsStageFile(file)))
            unsaved.push_back(file);
    }
    return AskToKeepEdits(CMapEditor::GetInstance()->HasUnsavedEdits() != FALSE, unsaved);
}

BOOL CMenuHighEditMapEdit::AskToKeepEdits(CEditorUnsavedFiles::File file)
{
    std::vector<CEditorUnsavedFiles::File> unsaved;
    if (CEditorUnsavedFiles::GetInstance()->IsUnsaved(file))
        unsaved.push_back(file);
    return AskToKeepEdits(false, unsaved);
}

BOOL CMenuHighEditMapEdit::AskToKeepEdits(bool map, const std::vector<CEditorUnsavedFiles::File>& unsaved)
{
    using File = CEditorUnsavedFiles::File;
    CEditorUnsavedFiles* files = CEditorUnsavedFiles::GetInstance();
    if (!map && unsaved.empty())
        return TRUE;

    // One file is told as the map's question tells the map; several are named one a line.
    const CString mapFile = CSceneManager::GetInstance()->GetMapFile();
    CString question;
    if (unsaved.empty()) {
        question = "The map has changes that are not saved.\n";
        question += mapFile.IsEmpty() ? CString("Save them?") : "Save them to " + ShownMapPath(mapFile) + "?";
    } else if (!map && unsaved.size() == 1) {
        question.Format("%s changes that are not saved.\nSave them to %s?", CEditorUnsavedFiles::GetWhat(unsaved[0]),
                        CEditorUnsavedFiles::GetContentName(unsaved[0]).GetString());
    } else {
        question = "These files have changes that are not saved:\n";
        if (map)
            question += (mapFile.IsEmpty() ? CString("the map (no file yet)") : ShownMapPath(mapFile)) + "\n";
        for (const File file : unsaved)
            question += CEditorUnsavedFiles::GetContentName(file) + "\n";
        question += "Save them?";
    }
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES: {
        // Each is saved as its Save command saves it; one that fails is told, stays unsaved,
        // and the caller goes back.
        BOOL saved = map ? SaveMapToCurrentFile() : TRUE;
        for (const File file : unsaved)
            saved = files->Save(file) && saved;
        return saved;
    }
    case IDNO:
        // The map's edits go with what the caller does next; the files' are let go here.
        for (const File file : unsaved)
            files->Drop(file);
        return TRUE;
    default:
        return FALSE;
    }
}

// An open dialog for a map file, loaded into the editor. Loading empties the tree first, so
// only a file that exists may be chosen.
void CMenuHighEditMapEdit::LoadMapFile()
{
    const CString path = CEditorFileChoice::ToLoad(kMapFilter, MapCommandScenarioFolder());
    if (path.IsEmpty() || !AskToKeepEdits(EditScope::Map))
        return;
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->LoadMap(path);
    editor->KeepMapAsSaved();
}

// The caret skip dialog; OK sends the caret to its values and points the camera there.
void CMenuHighEditMapEdit::CaretJump()
{
    CCaretSkipDlg dialog;
    if (dialog.DoModal() != IDOK)
        return;
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->caretPosition = CDoubleVector(static_cast<double>(dialog.m_fX), static_cast<double>(dialog.m_fY),
                                          static_cast<double>(dialog.m_fZ));
    CCamera::GetInstance()->SetLookAt(editor->caretPosition);
}

// The folders and the map file in a message box.
void CMenuHighEditMapEdit::ShowInfo()
{
    const CGeneral* general = CGeneral::GetInstance();
    CString text;
    text.Format("%s : %s / %s\nMapFile: %s", "Folder", general->GetScenarioFolder().GetString(),
                general->GetMapFolder().GetString(), CSceneManager::GetInstance()->GetMapFile().GetString());
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
}

void CMenuHighEditMapEdit::LoadLayout()
{
    const CString path = ResolveRootDataPath("menu_mapedit.txt");
    CStdioFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::typeText)) {
        BuildWidgets(DefaultMapEditLayout, kDefaultMapEditLayoutCount);
        return;
    }
    // A file without widget lines is an empty menu. The widget states are refreshed in the
    // next frame, not here.
    widgetManager->RemoveAll();
    ForEachDataLine(file, DataLineRule::SkipCommentsAndBlanks, [&](int, const CString& line) {
        ParseLayoutLine(line);
        return true;
    });
}

CFloatRect CMenuHighEditMapEdit::GetMessageArea() const
{
    // Room around the lines, so that they do not touch the widgets.
    constexpr float kMargin = 0.01f;
    constexpr float kLeastWidth = 0.2f;
    const float line = CGeneral::kMessageTextHeight * (1.0f + CGeneral::kMessageLineSpacing);
    const CFloatRect free = FindFreeArea(WidgetRects(*widgetManager), 2.0f * line + 2.0f * kMargin,
                                         4.0f * line + 2.0f * kMargin);
    if (free.right - free.left < kLeastWidth + 2.0f * kMargin)
        return CFloatRect(0.0f, 1.0f, 0.0f, 1.0f);
    return CFloatRect(free.left + kMargin, free.right - kMargin, free.top + kMargin, free.bottom - kMargin);
}

void CMenuHighEditMapEdit::ParseLayoutLine(const char* line)
{
    CStringArray fields;
    if (SplitFields(CString(line != nullptr ? line : ""), fields, ",;", TRUE) < 8)
        return;
    // The file has no anchor fields: its widgets scale towards the top left.
    const CString name = fields[1];
    const CString caption = fields[2];
    THighEditDesc desc;
    desc.type = ControlTypeFromName(fields[0]);
    desc.name = name;
    desc.caption = caption;
    desc.toggle = ParseBool(fields[3]) ? 1 : 0;
    desc.x = ParseFloat(fields[4]);
    desc.y = ParseFloat(fields[5]);
    desc.width = ParseFloat(fields[6]);
    desc.height = ParseFloat(fields[7]);
    CreateWidget(desc);
}
