#pragma once
// The table of the placed objects that the map editor's area holds (and every object drawn
// with a model of its own): one row per object, 26 columns of its values. The values of all
// selected rows are changed at once, group by group, each group with its own Apply; an Apply
// acts on the live objects at once and cannot be undone. The selected objects can also be
// copied to the map editor's clipboard, cut, deleted or hidden in the editor.
//
// The fields are loaded from the last object at opening, and from a row when it becomes
// selected. Two kinds of value are shown as the game sees them rather than as stored: the
// ambient colour of an object whose ambient is off reads (0, 0, 0), push and pull of a moving
// object read FALSE. Such shown values are written back only when the author changed the
// field; otherwise every object keeps its own stored value.
//
// A deleted row stays until the dialog closes, showing "(Delete)" and "----"; it sorts by
// those texts, loads nothing when selected, and every Apply skips it.

#include <array>
#include <vector>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/mfc/CString.h"

class CObjParts;

class CObjectPropertyDlg : public CDialog {
public:
    static constexpr UINT IDD = 285;
    static constexpr int IDC_LIST = 2199;
    static constexpr int IDC_COPY = 2200;
    static constexpr int IDC_CUT = 2201;
    static constexpr int IDC_DELETE = 2202;
    static constexpr int IDC_TEXTURE_REF = 2203;
    static constexpr int IDC_TEXTURE = 2204;
    static constexpr int IDC_TEXTURE_APPLY = 2205;
    static constexpr int IDC_MATERIAL_REF = 2206;
    static constexpr int IDC_MATERIAL = 2207;
    static constexpr int IDC_MATERIAL_APPLY = 2208;
    static constexpr int IDC_CLIMB = 2209;
    static constexpr int IDC_DEFINE = 2210;
    static constexpr int IDC_DEFINE_APPLY = 2211;
    static constexpr int IDC_GRAB_APPLY = 2212;
    static constexpr int IDC_AMBIENT = 2213;
    static constexpr int IDC_AMBIENT_R = 2214;
    static constexpr int IDC_AMBIENT_G = 2215;
    static constexpr int IDC_AMBIENT_B = 2216;
    static constexpr int IDC_VISIBLE_APPLY = 2217;
    static constexpr int IDC_CAMERA_APPLY = 2218;
    static constexpr int IDC_ADD_MARGE = 2219;
    static constexpr int IDC_CAMERA_TRANSPARENT = 2220;
    static constexpr int IDC_TRANSPARENT = 2221;
    static constexpr int IDC_AREA_DISPOSE = 2222;
    static constexpr int IDC_AREA_APPLY = 2223;
    static constexpr int IDC_REFLECT = 2224;
    static constexpr int IDC_REFLECT_APPLY = 2225;
    static constexpr int IDC_PUSH = 2226;
    static constexpr int IDC_PULL = 2227;
    static constexpr int IDC_NAME = 2228;
    static constexpr int IDC_NAME_APPLY = 2229;
    static constexpr int IDC_DEFINE_REF = 2230;
    static constexpr int IDC_SHADE = 2231;
    static constexpr int IDC_HIDE = 2232;
    static constexpr int IDC_POWER = 2233;
    static constexpr int IDC_ROOM_LIGHT = 2234;
    static constexpr int IDC_GENERATE = 2235;
    static constexpr int IDC_LIGHT_R = 2236;
    static constexpr int IDC_LIGHT_G = 2237;
    static constexpr int IDC_LIGHT_B = 2238;
    static constexpr int IDC_LIGHT_X = 2239;
    static constexpr int IDC_LIGHT_Y = 2240;
    static constexpr int IDC_LIGHT_Z = 2241;
    static constexpr int IDC_SHADOW = 2242;

    static constexpr int kColumnCount = 26;
    using RowTexts = std::array<CString, kColumnCount>;

    explicit CObjectPropertyDlg(CWnd* parent = nullptr);
    ~CObjectPropertyDlg() override;

    // Gathers the objects of the map editor's area, one selected row each, and loads the
    // fields from the last of them.
    BOOL OnInitDialog() override;
    // OK only closes: every change was made by its Apply already.
    void OnOK() override;

    // The 26 cell texts of a live object.
    static RowTexts GetCellText(const CObjParts& object);
    // Writes every row's cells: a live object's values, or for a deleted one its name kept,
    // "(Delete)" and "----".
    void RefreshRows();
    // The live objects of the selected rows in list order, each once.
    std::vector<CObjParts*> CollectSelected() const;

    // The direction of the next header click (nonzero: ascending), shared by every opening
    // for the whole run; tests put it back.
    static int GetSortAscending() { return s_sortAscending; }
    static void SetSortAscending(int ascending) { s_sortAscending = ascending; }

    const std::vector<CObjParts*>& GetObjects() const { return m_objects; }

    // The fields (one per control).
    CString m_strName;
    CString m_strDefine;
    CString m_strMaterial;
    int m_bClimb = 0;
    int m_bPush = 0;
    int m_bPull = 0;
    CString m_strTexture;
    int m_bAmbient = 0;
    float m_fAmbientR = 0.0f;
    float m_fAmbientG = 0.0f;
    float m_fAmbientB = 0.0f;
    int m_bAddMarge = 0;
    int m_bTransparent = 0;
    int m_bCameraTransparent = 0;
    int m_bAreaDispose = 0;
    int m_bReflect = 0;
    int m_bShade = 1;
    int m_bShadow = 0;
    int m_bRoomLight = 0;
    float m_fPower = 0.0f;
    float m_fLightR = 1.0f;
    float m_fLightG = 1.0f;
    float m_fLightB = 1.0f;
    float m_fLightX = 0.0f;
    float m_fLightY = 1.0f;
    float m_fLightZ = 0.0f;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const CDialogTemplate* GetTemplate() const override;

private:
    void OnApplyName();
    void OnApplyDefine();
    void OnApplyMaterial();
    void OnApplyGrab();
    void OnApplyTexture();
    void OnApplyVisible();
    void OnApplyCamera();
    void OnApplyArea();
    void OnApplyReflect();
    void OnRefTexture();
    void OnRefMaterial();
    void OnRefDefine();
    void OnGenerate();
    void OnCopy();
    void OnCut();
    void OnDelete();
    void OnHide();
    void OnItemChanged(NMHDR* header, LRESULT* result);
    void OnColumnClick(NMHDR* header, LRESULT* result);

    // The objects of the selected rows after the controls were read; empty when a field
    // holds no number (the user was told).
    std::vector<CObjParts*> ReadAndCollect();
    // The fields from the cell texts of a row, and the note of which of them only show.
    void LoadFields(const RowTexts& cells, const CObjParts& object);
    void CopySelected();
    static int CompareRows(LPARAM item1, LPARAM item2, LPARAM sortParam);

    std::vector<CObjParts*> m_objects;    // not owned; null once deleted here
    CListCtrl m_list;

    // Fields loaded with values that only show the game's view of them, and what was shown.
    bool m_colourShownOnly = false;
    bool m_pushShownOnly = false;
    bool m_pullShownOnly = false;
    float m_shownR = 0.0f;
    float m_shownG = 0.0f;
    float m_shownB = 0.0f;
    int m_shownPush = 0;
    int m_shownPull = 0;

    static int s_sortAscending;
    static int s_refreshing;
};
