#include "editor/CObjectDefineFunctionEventPropertyDlg.h"

#include <cstring>

CObjectDefineFunctionEventPropertyDlg::CObjectDefineFunctionEventPropertyDlg(CWnd* parent)
    : CCommonPropertyDlg(parent)
{
}

void CObjectDefineFunctionEventPropertyDlg::SetupTargets()
{
    SetWindowText("ObjectDefineFunction Event Property");
}

void CObjectDefineFunctionEventPropertyDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // The arguments are not laid out yet: the event keeps the text it came with.
    m_resultLine = m_lineIn;
    CDialog::OnOK();
}

CString GetFunctionCategory(const CString& keyword)
{
    struct Category {
        const char* tag;
        const char* const* keywords;
    };
    static const char* const move[] = {"[AreaDisposeArrange]", "[Move]", "[MoveEx]", "[ReflectAreaHit]",
                                       "[RotateX]", "[RotateY]", "[RotateZ]", "[RotateXEx]", "[RotateYEx]",
                                       "[RotateZEx]", "[VisibleRotateX]", "[VisibleRotateY]",
                                       "[VisibleRotateZ]", "[Position]", nullptr};
    static const char* const control[] = {"[Wait]", "[RandomWait]", "[Active]", "[Collision]",
                                          "[AreaHitCollision]", "[Continue]", "[Execute]",
                                          "[ExecuteIfString]", "[ExecuteIfFloat]", "[ExecuteIfBool]",
                                          "[ExecuteIfArea]", "[ExecuteIfGround]", "[ExecuteIfSpace]",
                                          "[ExecuteGroup]", "[SetPhase]", nullptr};
    static const char* const living[] = {"[Attack]", "[Force]", "[ForceEx]", "[DemoEffect]", nullptr};
    static const char* const mission[] = {"[Mission]", "[MissionState]", "[LoadMission]", "[Command]",
                                          "[StoreTmpPosition]", "[AddStateFloat]", "[ItemGet]",
                                          "[SystemSave]", "[FixedCamera]", nullptr};
    static const char* const sound[] = {"[Play3DSound]", "[Play3DSoundLoop]", "[Stop3DSoundLoop]", nullptr};
    static const char* const visible[] = {"[Visible]", "[Backlight]", "[BacklightBlink]", "[BacklightFade]",
                                          "[BacklightTexture]", "[Effect]", "[EffectEx]", "[EffectEx2]",
                                          "[Particle]", "[RemoveAllEffect]", "[Alpha]", "[Ambient]",
                                          "[AmbientEx]", "[PickupAmbient]", "[SpinX]", "[SpinY]", "[SpinZ]",
                                          "[SpinComfirm]", "[PresetItemAmbient]", "[ItemAmbient]",
                                          "[Texture]", nullptr};
    static const Category categories[] = {{"<Move>", move},       {"<Control>", control}, {"<Living>", living},
                                          {"<Mission>", mission}, {"<Sound>", sound},     {"<Visible>", visible}};
    if (std::strcmp(keyword, "[Function]") == 0)
        return "<Function>";
    for (const Category& category : categories) {
        for (const char* const* k = category.keywords; *k != nullptr; ++k) {
            if (std::strcmp(keyword, *k) == 0)
                return category.tag;
        }
    }
    return CString();
}
