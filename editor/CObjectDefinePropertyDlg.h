#pragma once
// One object definition: name, model with offset and scale, material texture, field
// material, collision shape with its nine switches, collision volume, function area with
// the water flag, and the functions (edited in the function list). The dialog edits its own
// members: LoadFromDefine fills them from a definition, StoreToDefine writes them into one
// after IDOK.
//
// The field material of a loaded definition is kept even when it is empty or no material of
// the list has that name: it is offered as an extra entry. Only a new definition starts on
// the first material. Collision offset and size are shown as the volume stores them, so a
// negative size (which mirrors a slope) survives.

#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/mfc/CString.h"
#include "world/CObjFunctionCollection.h"

class CObjPartsDefine;

class CObjectDefinePropertyDlg : public CDialog {
public:
    enum { IDD = 221 };
    static constexpr int IDC_NAME = 2010;
    static constexpr int IDC_NAME_REF = 2027;
    static constexpr int IDC_MODEL = 2009;
    static constexpr int IDC_MODEL_REF = 2026;
    static constexpr int IDC_MODEL_OFFSET[3] = {2031, 2032, 2033};
    static constexpr int IDC_MODEL_SCALE[3] = {2028, 2029, 2030};
    static constexpr int IDC_TEXTURE = 2007;
    static constexpr int IDC_TEXTURE_REF = 4;
    static constexpr int IDC_FIELD_MATERIAL = 2035;
    static constexpr int IDC_COLLISION_TYPE = 2041;
    // The check boxes of the nine collision switches, in switch order (Right is 3, Left 4).
    static constexpr int IDC_COLLISION_FLAGS[9] = {2067, 2071, 2072, 2074, 2073, 2075, 2076, 2077, 2078};
    static constexpr int IDC_COLLISION_OFFSET[3] = {2020, 2021, 2022};
    static constexpr int IDC_COLLISION_SIZE[3] = {2023, 2024, 2025};
    static constexpr int IDC_AREA_OFFSET[3] = {2034, 2036, 2037};
    static constexpr int IDC_AREA_SIZE[3] = {2038, 2039, 2040};
    static constexpr int IDC_WATER = 2068;
    static constexpr int IDC_FUNCTION_TEXT = 2161;
    static constexpr int IDC_EDIT_FUNCTIONS = 3;

    static constexpr int kFlagCount = 9;
    // The collision types, in list order.
    static constexpr const char* kCollisionTypes[10] = {"Box",         "Slope",        "CornerTop",
                                                        "CornerBottom", "Triangulpil", "Mountain",
                                                        "RoofSlope",   "RoofCornerTop", "RoofCornerBottom",
                                                        "RoofMountain"};

    explicit CObjectDefinePropertyDlg(CWnd* parent = nullptr);
    ~CObjectDefinePropertyDlg() override;

    void LoadFromDefine(const CObjPartsDefine& define);
    void StoreToDefine(CObjPartsDefine& define) const;
    // The names of the functions, each followed by "\n".
    void UpdateFunctionText();

    CString m_name;
    CString m_model = "collision_box:";
    float m_modelOffset[3] = {0.0f, 0.0f, 0.0f};
    float m_modelScale[3] = {1.0f, 1.0f, 1.0f};
    CString m_texture = "solid_white.bmp";
    CString m_fieldMaterial;
    int m_fieldMaterialIndex = 0;
    CString m_collisionType;
    int m_collisionTypeIndex = -1;
    int m_collisionFlags[kFlagCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    float m_collisionOffset[3] = {0.0f, 0.0f, 0.0f};
    float m_collisionSize[3] = {1.0f, 1.0f, 1.0f};
    float m_areaOffset[3] = {0.0f, 0.0f, 0.0f};
    float m_areaSize[3] = {0.0f, 0.0f, 0.0f};
    int m_water = 0;
    CObjFunctionCollection m_functions;
    CString m_functionText;

protected:
    const CDialogTemplate* GetTemplate() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnRefName();
    void OnRefModel();
    void OnRefTexture();
    void OnEditFunctions();
    // Enables the eight face and shape checks while "Collision" is ticked; their ticks stay.
    void UpdateCollisionChecks();

    CComboBox m_fieldMaterialCombo;
    CComboBox m_collisionTypeCombo;

private:
    // Set by LoadFromDefine: the field material is the definition's and is kept as it is.
    bool m_loaded = false;
};
