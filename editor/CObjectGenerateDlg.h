#pragma once
// Composes the definition name of a map piece (wall, floor, slope, corner, roof...) from a
// piece kind, a size and a posture, or takes an existing name apart to change it. The world
// turns such a name into a piece and its implicit definition: "wall/4x3_lt" (flat kinds give
// two sizes) or "slope/4x3x9_lt". The caller sets the name, runs the dialog and reads the
// name after IDOK.
//
// Sizes are cut to whole numbers; a size below 0 or above 65535 would name a piece that was
// never meant (the world reads the size as 16 bits), so OK refuses it.

#include "platform/dialog/CDialog.h"
#include "platform/mfc/CString.h"

class CObjectGenerateDlg : public CDialog {
public:
    static constexpr UINT IDD = 289;
    static constexpr int IDC_TYPE = 2217;
    static constexpr int IDC_POSTURE = 2218;
    static constexpr int IDC_SIZE_X = 2219;
    static constexpr int IDC_SIZE_Y = 2222;
    static constexpr int IDC_SIZE_Z = 2223;

    explicit CObjectGenerateDlg(CWnd* parent = nullptr);
    ~CObjectGenerateDlg() override;

    // Takes the name apart into type, size and posture and shows them.
    BOOL OnInitDialog() override;
    // Builds the name from the controls; refuses a size out of 0 to 65535.
    void OnOK() override;

    // The kinds whose names carry two sizes (X and Y) instead of three.
    static bool IsFlatType(const CString& type);
    // The name of a piece: "%s%dx%d_%s" for the flat kinds, else "%s%dx%dx%d_%s"; each size
    // cut toward zero. The sizes must lie in 0 to 65535.
    static CString BuildName(const CString& type, float x, float y, float z, const CString& posture);

    CString m_strName;      // in and out
    CString m_strType;
    CString m_strPosture;
    float m_fSizeX = 1.0f;
    float m_fSizeY = 1.0f;
    float m_fSizeZ = 1.0f;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    const CDialogTemplate* GetTemplate() const override;
};
