#pragma once
// The Windows names a dialog and its controls use: message and notification codes, list-view
// records and flags, and the few handle-sized types they pass around.

#include <cstdint>

#include "platform/win32/WinGeometry.h"
#include "platform/win32/WinTypes.h"
#include "platform/window/WinWindow.h"

// Button notifications and styles.
constexpr UINT BN_CLICKED = 0;
constexpr UINT BST_UNCHECKED = 0;
constexpr UINT BST_CHECKED = 1;

// Edit notifications.
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;

// Combo box answers and notifications.
constexpr int CB_ERR = -1;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;

// Common and list-view notifications (codes as unsigned values of the negative Windows ones).
constexpr UINT NM_CLICK = static_cast<UINT>(-2);
constexpr UINT NM_DBLCLK = static_cast<UINT>(-3);
constexpr UINT NM_RCLICK = static_cast<UINT>(-5);
constexpr UINT LVN_ITEMCHANGED = static_cast<UINT>(-101);
constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);

// List-view item states and search flags.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;

// Column formats.
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;

// Extended list-view styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;

// Control styles, read per kind of control as Windows does.
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
constexpr DWORD ES_MULTILINE = 0x00000004;
constexpr DWORD ES_READONLY = 0x00000800;
constexpr DWORD ES_WANTRETURN = 0x00001000;
constexpr DWORD CBS_DROPDOWN = 0x00000002;
constexpr DWORD CBS_DROPDOWNLIST = 0x00000003;
constexpr DWORD CBS_SORT = 0x00000100;
constexpr DWORD LVS_SINGLESEL = 0x00000004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x00000008;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

// OnSize types.
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
};
using NM_LISTVIEW = NMLISTVIEW;
using LPNMLISTVIEW = NMLISTVIEW*;

// A position in the selected rows of a list control (the row + 1; nullptr at the end).
struct PositionTag;
using POSITION = PositionTag*;

// Compares the item data of two rows for CListCtrl::SortItems.
using PFNLVCOMPARE = int (*)(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);
