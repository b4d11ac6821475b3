/*
 * Runs and draws a menu made of item rings, a level bar and a list of radio buttons. ReadMenuFile
 * turns each usable line of a definition file into a ring through AddMenuLine and collects what
 * went wrong in m_reports, which it then shows as messages. Update and Render share the flags
 * m_bLevelBar and m_bRadioMode, which decide who gets the input and what is drawn over the rings.
 * A radio choice starts with SetRadioButtons, ends when UpdateRadioButtons clears m_bRadioMode,
 * and is then read with GetRadioButtonResult.
 */
#include "ui/CMenuBaseMenu.h"

#include "core/CFloatRect.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "mission/CItem.h"
#include "mission/CItemManager.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "ui/CRingMenu.h"

#include "platform/d3d/D3D9.h"

#include <algorithm>

namespace {

// The line spacing and reading size of the radio buttons' texts.
const float kRadioLineSpacing = 0.5f;
const float kRadioAnnotationRatio = 0.4f;

void PlayMenuSound(const char* name)
{
    CSoundEffect::GetInstance()->Play2D(name, 0, -1);
}

}  // namespace

CMenuBaseMenu::CMenuBaseMenu() = default;

CMenuBaseMenu::~CMenuBaseMenu() = default;

void CMenuBaseMenu::Render()
{
    m_rings.Render();
    if (m_bLevelBar)
        DrawLevelBar(m_nLevel);
    if (m_bRadioMode)
        DrawRadioButtons(m_nRadioIndex);
}

BOOL CMenuBaseMenu::CoversScreen() const
{
    // Asking the rings alone is enough because Render draws them first; a change of that order has
    // to be followed here.
    return m_rings.CoversScreen();
}

int CMenuBaseMenu::Update(float step)
{
    if (!m_bLevelBar)
        m_rings.Update(step);
    if (m_bRadioMode)
        UpdateRadioButtons();
    return 1;
}

void CMenuBaseMenu::AddMenuLine(const char* group, BOOL ownedOnly, const char* ringName)
{
    CRingMenu* ring = m_rings.CreateRing(ringName);
    CItemManager* items = CItemManager::GetInstance();
    const CString wanted(group ? group : "");
    const int total = items->GetItemCount();
    for (int i = 0; i < total; ++i) {
        const CItem* item = items->GetItem(i);
        if (item->GetGroup() != wanted)
            continue;
        const int count = items->GetCount(item->GetName());
        // With ownedOnly an item at count 0 is left out unless its name begins with "@". The
        // ACTIONMAP test below replaces this answer instead of narrowing it, so before version 6
        // that item is shown even at count 0.
        BOOL shown = !ownedOnly || item->GetName().Left(1) == "@" || count > 0;
        // The system's input configuration screen exists only before major version 6.
        if (item->GetAction() == "ACTIONMAP")
            shown = !IsOsVersion6OrLater();
        if (shown)
            ring->AddItem(item->GetName(), item->GetLabel(), count, item->GetPiece(),
                          item->GetTexture(), static_cast<WORD>(i), item->GetDescription(),
                          item->GetScale());
    }
    // A group whose items were all filtered out ends here without a message. ReadMenuFile relies
    // on the removal, since it takes a ring count above 0 as a usable menu.
    if (ring->GetItemCount() == 0)
        m_rings.RemoveRing(ring);
}

void CMenuBaseMenu::ReadMenuFile(const char* fileName)
{
    const CString name(fileName ? fileName : "");
    std::vector<NumberedLine> lines;
    const CString failure = ReadNamedDataLines("Menu", name, ResolveRootDataPath(name), lines);
    if (!failure.IsEmpty())
        m_reports.Add(failure);

    CItemManager* items = CItemManager::GetInstance();
    CStringArray fields;
    for (const NumberedLine& line : lines) {
        CString reason;
        // A line such as "WEAPON,Arms" gives 2 fields and the reason "2 fields, not 3"; the loop
        // then goes on, so one bad line does not cost the others.
        const int count = SplitFields(line.text, fields, ",", TRUE);
        if (count != 3) {
            reason.Format("%d fields, not 3", count);
        } else {
            // A group is known when at least one item carries it, so the items have to be loaded
            // before the menu file is read.
            bool known = false;
            for (int i = 0; i < items->GetItemCount() && !known; ++i)
                known = items->GetItem(i)->GetGroup() == fields[0];
            if (!known)
                reason.Format("unknown group %s", fields[0].GetString());
        }
        if (!reason.IsEmpty()) {
            CString where;
            where.Format("%s line %d : %s", name.GetString(), line.number, reason.GetString());
            Report("Menu line not usable : %s", where);
            continue;
        }
        AddMenuLine(fields[0], ParseBool(fields[1]), fields[2]);
    }
    CGeneral* general = CGeneral::GetInstance();
    if (m_rings.GetRingCount() > 0) {
        for (int i = 0; i < m_reports.GetSize(); ++i)
            general->AddMessageOnce(m_reports[i]);
        return;
    }
    // A menu without a ring is a bare wallpaper with nothing to choose: every time it opens
    // it shows why, also with lines already named in this stage.
    const CString& itemFile = items->GetFileReport();
    if (!itemFile.IsEmpty())
        m_reports.Add(itemFile);
    // No report up to here can mean, for example, that the lines were well formed but AddMenuLine
    // filtered out all their items.
    if (m_reports.GetSize() == 0) {
        CString line;
        line.Format("Menu has no item : %s", name.GetString());
        m_reports.Add(line);
    }
    for (int i = 0; i < m_reports.GetSize(); ++i) {
        // AddMessage follows only when AddMessageOnce refused the line; calling both each time
        // would show a new line twice.
        if (!general->AddMessageOnce(m_reports[i]))
            general->AddMessage(m_reports[i]);
    }
}

// The format must hold exactly one %s, for `what`, because it goes straight into CString::Format.
void CMenuBaseMenu::Report(const char* format, const char* what)
{
    CString line;
    line.Format(format, what);
    m_reports.Add(line);
}

void CMenuBaseMenu::DrawLevelBar(int level)
{
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    if (!device || !desc)
        return;
    const LONG cx = static_cast<LONG>(desc->Width / 2);
    const LONG cy = static_cast<LONG>(desc->Height / 2);
    const D3DRECT box{cx - 100, cy - 20, cx + 100, cy + 20};
    device->Clear(1, &box, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
    // Ten cells fill the box; more would be painted outside it.
    const int cells = std::clamp(level, 0, 10);
    for (int i = 0; i < cells; ++i) {
        // Cells are 18 pixels wide and 20 apart: with cx = 640 the first spans 541 to 559 and the
        // tenth 721 to 739, one pixel inside the box from 540 to 740.
        const LONG left = cx - 100 + 1 + 20 * i;
        const D3DRECT cell{left, cy - 20 + 1, left + 18, cy + 20 - 1};
        device->Clear(1, &cell, D3DCLEAR_TARGET, 0x00FFFF00, 1.0f, 0);
    }
}

// The wait for released keys happens only while the index is negative. A new menu and a cancel
// leave it at -1, but a confirmed choice keeps its index, so a caller that wants the wait again
// sets -1 with SetRadioIndex.
void CMenuBaseMenu::SetRadioButtons(const char* text)
{
    SplitFields(CString(text ? text : ""), m_radioTexts, "/", TRUE);
    m_bRadioMode = TRUE;
    m_bRadioChosen = FALSE;
}

CString CMenuBaseMenu::GetRadioButtonResult() const
{
    // For "Quit?/Yes/No" index 1 gives position 2, "No", while the -1 left by a cancel gives
    // position 0, the caption "Quit?".
    const int position = m_nRadioIndex + 1;
    if (position < 0 || position >= m_radioTexts.GetSize())
        return CString();
    return m_radioTexts[position];
}

void CMenuBaseMenu::UpdateRadioButtons()
{
    if (m_nRadioIndex < 0) {
        // Keys still held from whatever opened the choice must not pick anything.
        if (IsActionDown(ActionSlot::APPLY) || IsActionDown(ActionSlot::RIGHT) ||
            IsActionDown(ActionSlot::BACK) || IsActionDown(ActionSlot::LEFT) ||
            IsActionDown(ActionSlot::FORE) || IsActionDown(ActionSlot::CANCEL))
            return;
        // The frame that ends the wait reads no input, so the release of a held cancel key is not
        // taken as a cancel.
        m_nRadioIndex = 0;
        return;
    }

    const int count = static_cast<int>(m_radioTexts.GetSize());
    if (IsActionPressed(ActionSlot::APPLY)) {
        m_bRadioMode = FALSE;
        m_bRadioChosen = TRUE;
        PlayMenuSound("input_apply.wav");
    }
    if (IsActionPressed(ActionSlot::BACK)) {
        ++m_nRadioIndex;
        // The caption takes one text, so with 4 texts the index runs from 0 to 2: a step on from 2
        // gives 3 and wraps to 0, a step back from 0 gives -1 and wraps to 2.
        if (m_nRadioIndex >= count - 1)
            m_nRadioIndex = 0;
        PlayMenuSound("menu_change.wav");
    }
    if (IsActionPressed(ActionSlot::FORE)) {
        --m_nRadioIndex;
        if (m_nRadioIndex < 0)
            m_nRadioIndex = count - 2;
        PlayMenuSound("menu_change.wav");
    }
    // Tested last, so a cancel wins over an apply of the same frame: the index ends at -1.
    if (IsActionReleased(ActionSlot::CANCEL)) {
        m_bRadioMode = FALSE;
        m_bRadioChosen = TRUE;
        m_nRadioIndex = -1;
        PlayMenuSound("input_cancel.wav");
    }
}

void CMenuBaseMenu::DrawRadioButtons(int index)
{
    const D3DSURFACE_DESC* desc = CGeneral::GetInstance()->GetBackBufferDesc();
    if (!desc)
        return;
    const float width = static_cast<float>(desc->Width);
    const float height = static_cast<float>(desc->Height);

    const int count = static_cast<int>(m_radioTexts.GetSize());
    const int choices = count - 1 > 0 ? count - 1 : 0;
    float row = static_cast<float>(SafeDivide(0.8, choices));
    if (row >= 0.15f)
        row = 0.15f;
    // The block is centred and counts two rows more than the choices, for the caption and the
    // gaps. Three choices give 0.8 / 3 = 0.267, cut to 0.15, so top is 0.5 - 5 * 0.15 / 2 = 0.125
    // and bottom 0.875.
    const float top = 0.5f - static_cast<float>(choices + 2) * row * 0.5f;
    const float bottom = 1.0f - top;
    // Texts stand at 0.8 of a row; one wider than its box ends in "..." where the next
    // character would pass the box's right edge less the width of the "..." itself.
    const float text = 0.8f * row;
    // The text height turned into a fraction of the width, so that the mark is square in pixels:
    // at 1280 x 720 a text of 0.12 is 86.4 pixels high, and 86.4 / 1280 = 0.0675.
    const float mark = static_cast<float>(SafeDivide(text * height, width));

    CStateManager* states = CStateManager::GetInstance();
    CString wallpaper = states->GetState("@_RadioWallPaper");
    if (wallpaper.Left(1) == "@")
        wallpaper = "solid_black.bmp";
    // An alpha of zero cannot be asked for: it falls under the limit and becomes 0.8.
    float alpha = states->GetFloat("@_RadioAlpha");
    if (alpha < 0.000125f)
        alpha = 0.8f;

    CTextureManager* textures = CTextureManager::GetInstance();
    const CFloatRect wholeTexture(0.0f, 1.0f, 0.0f, 1.0f);
    // A picture that cannot be bound is left out: the quad would show whatever texture was
    // bound before.
    if (textures->SetTexture(wallpaper))
        textures->DrawScreenRectRelative(CFloatRect(0.05f, 0.95f, top, bottom), wholeTexture,
                                         alpha, 0xFFFFFF);

    CTextFont* font = CTextFont::GetInstance();
    if (count > 0) {
        TTextFont caption(0.05f, 0.95f, top, top + text, m_radioTexts[0], TTextFont::ALIGN_CENTER,
                          0xC8C8C8, text, FALSE, TRUE);
        font->DrawTextBox(caption, &kRadioLineSpacing, &kRadioAnnotationRatio, TRUE, TRUE, FALSE);
    }
    for (int i = 1; i < count; ++i) {
        // Half a row separates caption and choices: with top 0.125 and row 0.15 the first choice
        // starts at 0.35, and the third ends at 0.8, half a row above the bottom.
        const float rowTop = top + 0.5f * row + static_cast<float>(i) * row;
        // During the wait the index is -1, which no row matches, so nothing is highlighted or
        // marked.
        const BOOL chosen = (i - 1 == index);
        TTextFont line(0.05f + 2.0f * mark, 0.95f, rowTop, rowTop + row, m_radioTexts[i],
                       TTextFont::ALIGN_LEFT, chosen ? 0xFFFFFF : 0xB4B4B4, text, FALSE, TRUE);
        font->DrawTextBox(line, &kRadioLineSpacing, &kRadioAnnotationRatio, TRUE, TRUE, FALSE);
        if (chosen && textures->SetTexture("mark_equip.dds")) {
            textures->DrawScreenRectRelative(
                CFloatRect(0.05f + 0.5f * mark, 0.05f + 1.5f * mark, rowTop + 0.2f * row, rowTop + row),
                wholeTexture, 1.0f, 0xFFFFFF);
        }
    }
}
