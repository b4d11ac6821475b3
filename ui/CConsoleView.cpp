/*
 * Two independent static steps that keep no state of their own: the veil is drawn directly through
 * the texture manager, the text is handed to the font as a box.
 */
#include "ui/CConsoleView.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/TTextFont.h"

void CConsoleView::DrawBackdrop()
{
    CTextureManager* textures = CTextureManager::GetInstance();
    if (!textures->SetTexture("solid_black.bmp"))
        return;
    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    const LONG width = desc ? static_cast<LONG>(desc->Width) : 0;
    const LONG height = desc ? static_cast<LONG>(desc->Height) : 0;
    textures->DrawScreenRect(0, 0, width, height, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f,
                             0.5f, 0xFFFFFF);
}

void CConsoleView::Draw(CCheat& cheat)
{
    const TTextFont box(0.0f, 1.0f, 0.0f, 1.0f, cheat.BuildConsoleText(), TTextFont::ALIGN_LEFT,
                        0xFFFFFF, 0.03f);
    const float lineSpacing = 0.2f;
    const float annotationRatio = 0.2f;
    // The switch is off only around the call and then gets its former value back, not simply TRUE,
    // so a gamma boost that was off stays off.
    const BOOL gamma = cheat.IsEnabled(CheatId::VISIBLEGAMMA);
    cheat.SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
    CTextFont::GetInstance()->DrawTextBox(box, &lineSpacing, &annotationRatio, FALSE, FALSE, FALSE);
    cheat.SetEnabled(CheatId::VISIBLEGAMMA, gamma);
}
