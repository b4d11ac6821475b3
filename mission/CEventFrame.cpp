/*
 * Runs one script line per call: the elapsed time is advanced, the text is split, and the first
 * keyword branch that fits acts and answers whether the mission may go on. Arguments mostly pass
 * through the state manager, so a field can name a stored value; a few are taken as written. FALSE
 * means the same line runs again next frame, so a waiting branch must find its progress in the
 * elapsed time, the overlay or the shared key flag, since no local survives. The branches end in a
 * fixed order: macro lines, then ignored bracket and colon words, and last the message line, which
 * takes whatever is left.
 */
#include "mission/CEventFrame.h"

#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CCheat.h"
#include "engine/CForceManager.h"
#include "engine/CInput.h"
#include "engine/CMp3.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/TImageFontMessage.h"
#include "mission/TPrivateFontMessage.h"
#include "mission/TStorm.h"
#include "platform/mfc/CArchive.h"
#include "render/CImageFont.h"
#include "world/CObjParts.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Every keyword this interpreter matches, in the order it tries them.
constexpr TKeywordList kKeywords{
    "[TimeWait]",
    "[TimeWaitEx]",
    "[FrameVisible]",
    "[FrameArea]",
    "[Texture]",
    "[FrameColor]",
    "[Text]",
    "[TextColor]",
    "[TextScale]",
    "[TextAlign]",
    "[ImageSet]",
    "[ImageMorph]",
    "[ImageRotate]",
    "[ImageReverse]",
    "[ImageZOrder]",
    "[ImageRemove]",
    "[ModelSet]",
    "[ModelRemove]",
    "[SoundEffect]",
    "[BGMPlay]",
    "[BGMFadeOut]",
    "[WorldStop]",
    "[HitAnyKey]",
    "[KeyUpWait]",
    "[AddStorm]",
    "[RemoveAllStorm]",
    "[StormAlpha]",
    "[Illumination]",
    "[CreateImageFont]",
    "[AddImageFont]",
    "[RemoveAllImageFont]",
    "[CreatePrivateFont]",
    "[AddPrivateFont]",
    "[RemoveAllPrivateFont]",
    "[DirectionalLight]",
    "[FogColor]",
    "[FogColorEx]",
    "[WallPaper]",
    "[Save]",
    "[QuickSave]",
    "[QuickLoad]",
    "[RadioButton]",
    "[ForceFeedback]",
    "[RemoveFeedback]",
    "[Statistics]",
    ":Jump",
    ":JumpIfString",
    ":JumpIfFloat",
    ":JumpIfBool",
    ":JumpIfHitAnyKey",
    ":JumpIfMenu",
    ":JumpIfPressKey",
    ":JumpIfArea",
};

// Being consteval, the lookup is finished while compiling, and the branches below compare with a
// plain pointer at run time.
consteval const char* K(std::string_view word)
{
    return kKeywords.Known(word);
}

}  // namespace

// One flag serves all frame events, so a press that ended one message is not new to the next. It
// starts FALSE, so an action already pressed at the very first wait counts as a new press.
BOOL CEventFrame::s_bPreviousAnyPressed = FALSE;

void CEventFrame::CopyFrom(const CEvent& other)
{
    CEvent::CopyFrom(other);
    // The elapsed time goes along, so a copy made in the middle of a wait has only the rest left
    // to wait. An event of another class leaves the time here unchanged.
    if (const auto* frame = dynamic_cast<const CEventFrame*>(&other))
        m_fElapsed = frame->m_fElapsed;
}

CEvent* CEventFrame::Clone() const
{
    auto* copy = new CEventFrame;
    copy->CopyFrom(*this);
    return copy;
}

BOOL CEventFrame::Serialize(CArchive& ar)
{
    // The base record comes first in both directions; reading in another order than writing would
    // take the wrong bytes for the time.
    if (!CEvent::Serialize(ar))
        return FALSE;
    if (ar.IsStoring())
        ar << m_fElapsed;
    else
        ar >> m_fElapsed;
    return ar.IsFailed() ? FALSE : TRUE;
}

CString CEventFrame::GetCategory() const
{
    return CString("<Frame>");
}

void CEventFrame::Reset()
{
    m_fElapsed = 0.0f;
}

BOOL CEventFrame::JumpTo(const char* label) const
{
    if (!m_pOwner)
        return TRUE;
    return m_pOwner->JumpToLabel(label);
}

BOOL CEventFrame::WaitTime(float time, BOOL skippable) const
{
    // The small margin absorbs rounding in the summed frame times: for a wait of 2 seconds, 1.9999
    // elapsed leaves 0.0001 and is over. A time of zero or less is over on the first run.
    if (time - m_fElapsed < 0.000125f)
        return TRUE;
    if (skippable) {
        // "menu" (slot 8) alone does not skip; real keys give it together with "cancel".
        for (BYTE slot = 0; slot <= ActionSlot::CANCEL; ++slot) {
            if (slot != ActionSlot::MENU && IsActionDown(slot))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CEventFrame::WaitKeyUp() const
{
    return IsAnyActionDown() ? FALSE : TRUE;
}

BOOL CEventFrame::WaitHitAnyKey() const
{
    const BOOL now = CInput::GetInstance()->IsAnyActionPressed() ? TRUE : FALSE;
    // The flag must be compared before it is overwritten below. If the flag reads FALSE, TRUE,
    // TRUE on three calls, only the second ends a wait; the third sees a key still held from
    // before. "cancel" has no such check, so holding it runs through one message after another.
    BOOL done = (now && !s_bPreviousAnyPressed) || IsActionDown(ActionSlot::CANCEL) ? TRUE : FALSE;
    s_bPreviousAnyPressed = now;
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    // The prompt state tested here is the one left from before this call, since it is only renewed
    // below. Answering FALSE keeps the press of "draw" from also ending the message.
    if (IsActionPressed(ActionSlot::DRAW) && overlay->IsHitAnyKey() && overlay->IsTextVisible()) {
        CCheat::GetInstance()->SetEnabled(CheatId::MESSAGERECORD, TRUE);
        done = FALSE;
    }
    overlay->SetHitAnyKey(done ? FALSE : TRUE);
    return done;
}

namespace {

// The integer part, towards zero, saturated into an int (NaN gives 0).
int IntegerPart(double value)
{
    // NaN has to be sorted out first: it fails both comparisons below and would reach the cast,
    // which is undefined for it, as it is for values outside the int range.
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// A colour component's low 8 bits, shifted into place.
DWORD ColorByte(double value, int shift)
{
    // Values outside 0 to 255 wrap instead of stopping at the end: 256 gives 0, 300 gives 44 and
    // -1 gives 255. The mask also keeps one component from spilling into its neighbour.
    return (static_cast<DWORD>(IntegerPart(value)) & 0xFFu) << shift;
}

// Red in bits 0 to 7, green in 8 to 15, blue in 16 to 23, each 0 to 255.
DWORD GdiColor(float red, float green, float blue)
{
    // For 255, 128, 0 the result is 0x0080FF.
    return ColorByte(red, 0) | ColorByte(green, 8) | ColorByte(blue, 16);
}

CString FormatPlayTime(float seconds)
{
    // Negative times and NaN both fail the comparison and count as 0. 3725.9 seconds become 3725,
    // shown as "01:02'05"; from 100 hours on, the hours simply take more digits.
    const int t = seconds > 0.0f ? IntegerPart(seconds) : 0;
    CString text;
    text.Format("%02d:%02d'%02d", t / 3600, (t % 3600) / 60, t % 60);
    return text;
}

}  // namespace

BOOL CEventFrame::Execute(float dt)
{
    // The time is added before the line is looked at, so a timed wait already counts the current
    // frame on its first run.
    m_fElapsed += dt;

    CStringArray fields;
    const int count = SplitText(fields);
    // With no fields the keyword is empty; it matches no branch and ends up as a message line.
    const CString keyword = count > 0 ? fields[0] : CString();
    const int arguments = count > 0 ? count - 1 : 0;
    CStateManager* state = CStateManager::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    // These lambdas do not check the index. A branch may only use fields up to the number of
    // arguments it asked `is` for, or must test `arguments` itself.
    auto S = [&](int i) { return state->GetState(fields[i]); };
    auto F = [&](int i) { return state->GetFloat(fields[i]); };
    auto B = [&](int i) { return state->GetBool(fields[i]) ? TRUE : FALSE; };
    // `least` leaves out the keyword itself: 3 means that fields[1] to fields[3] exist. Surplus
    // arguments are ignored, and a line with too few falls through to the checks at the end.
    auto is = [&](const char* word, int least) { return keyword == word && arguments >= least; };

    if (is(K("[TimeWait]"), 1))
        return WaitTime(F(1), FALSE);
    if (is(K("[TimeWaitEx]"), 2)) {
        const float time = F(1);
        return WaitTime(time, B(2));
    }
    if (is(K("[FrameVisible]"), 3)) {
        // The locals here and in the branches below fix the lookups in field order; C++ leaves
        // open in which order the arguments of one call are evaluated.
        const BOOL frame = B(1);
        const BOOL text = B(2);
        const BOOL pictures = B(3);
        overlay->SetFrameVisible(frame, text, pictures);
        // The text is emptied as well as hidden, so the old message is not kept for the next time
        // text is shown.
        if (!text)
            overlay->SetText("");
        return TRUE;
    }
    if (is(K("[FrameArea]"), 6)) {
        const float left = F(1);
        const float top = F(2);
        const float right = F(3);
        const float bottom = F(4);
        const float borderWidth = F(5);
        const float borderHeight = F(6);
        overlay->SetFrameArea(left, top, right, bottom, borderWidth, borderHeight);
        return TRUE;
    }
    if (is(K("[Texture]"), 1)) {
        overlay->SetFrameTexture(S(1));
        return TRUE;
    }
    if (is(K("[FrameColor]"), 4)) {
        // Blue, green and red from 0 to 1, packed as a Direct3D colour.
        const float blue = F(1);
        const float green = F(2);
        const float red = F(3);
        const float alpha = F(4);
        // Fractions are cut off, so 0.5 becomes 127.5 and then 127. Alpha travels separately, and
        // the top byte of the colour stays 0.
        const DWORD colour = ColorByte(static_cast<double>(blue) * 255.0, 0) |
                             ColorByte(static_cast<double>(green) * 255.0, 8) |
                             ColorByte(static_cast<double>(red) * 255.0, 16);
        overlay->SetFrameColor(alpha, colour);
        return TRUE;
    }
    if (is(K("[Text]"), 1)) {
        overlay->SetText(S(1));
        return TRUE;
    }
    if (is(K("[TextColor]"), 3)) {
        const float red = F(1);
        const float green = F(2);
        const float blue = F(3);
        // Unlike "[FrameColor]", the components come as 0 to 255 with red first, and red lands in
        // the lowest byte.
        overlay->SetTextColor(GdiColor(red, green, blue));
        return TRUE;
    }
    if (is(K("[TextScale]"), 3)) {
        const float height = F(1);
        const float spacing = F(2);
        const float small = F(3);
        overlay->SetTextScale(height, spacing, small);
        return TRUE;
    }
    if (is(K("[TextAlign]"), 1)) {
        overlay->SetTextAlign(S(1));
        return TRUE;
    }
    if (is(K("[ImageSet]"), 9)) {
        const CString name = S(1);
        const CString texture = S(2);
        const float x = F(3);
        const float y = F(4);
        const float size = F(5);
        const float alpha = F(6);
        const float angle = F(7);
        const float time = F(8);
        const BOOL stretch = B(9);
        overlay->SetImage(name, texture, x, y, size, alpha, angle, time, stretch);
        return TRUE;
    }
    if (is(K("[ImageMorph]"), 6)) {
        const CString name = S(1);
        const float x = F(2);
        const float y = F(3);
        const float size = F(4);
        const float alpha = F(5);
        const float time = F(6);
        overlay->MorphImage(name, x, y, size, alpha, time);
        return TRUE;
    }
    if (is(K("[ImageRotate]"), 3)) {
        const CString name = S(1);
        const float angle = F(2);
        const float time = F(3);
        overlay->RotateImage(name, angle, time);
        return TRUE;
    }
    if (is(K("[ImageReverse]"), 2)) {
        const CString name = S(1);
        overlay->SetImageReverse(name, B(2));
        return TRUE;
    }
    if (is(K("[ImageZOrder]"), 2)) {
        const CString name = S(1);
        overlay->SetImageZOrder(name, S(2));
        return TRUE;
    }
    if (is(K("[ImageRemove]"), 1)) {
        overlay->RemoveImage(S(1));
        return TRUE;
    }
    if (keyword == K("[ModelSet]")) {
        // With fewer than its ten arguments it still acts, on the empty-named model.
        if (arguments < 10) {
            overlay->SetModel("", "", "", 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f);
            return TRUE;
        }
        const CString name = S(1);
        const CString texture = S(2);
        const CString piece = S(3);
        const float x = F(4);
        const float y = F(5);
        const float z = F(6);
        const float scale = F(7);
        const float alpha = F(8);
        const float spin = F(9);
        const float time = F(10);
        overlay->SetModel(name, texture, piece, x, y, z, scale, alpha, spin, time);
        return TRUE;
    }
    if (is(K("[ModelRemove]"), 1)) {
        overlay->RemoveModel(S(1));
        return TRUE;
    }
    if (is(K("[SoundEffect]"), 1)) {
        CSoundEffect::GetInstance()->Play2D(S(1), 0, -1);
        return TRUE;
    }
    if (is(K("[BGMPlay]"), 1)) {
        const CString name = S(1);
        CMp3* music = CMp3::GetInstance();
        // The old track is stopped before the new one starts, and the volume is then taken from
        // the music switch, so the new track follows the current setting.
        music->Stop();
        music->Play(name, TRUE);
        music->SetVolume(cheat->GetValue(CheatId::MUSICVOLUME));
        return TRUE;
    }
    if (is(K("[BGMFadeOut]"), 1)) {
        CMp3::GetInstance()->FadeOut(F(1));
        return TRUE;
    }
    if (is(K("[WorldStop]"), 1)) {
        cheat->SetEnabled(CheatId::WORLDSTOP, B(1));
        return TRUE;
    }
    if (is(K("[HitAnyKey]"), 0))
        return WaitHitAnyKey();
    if (is(K("[KeyUpWait]"), 0))
        return WaitKeyUp();
    if (is(K("[AddStorm]"), 14)) {
        // Once the limit is reached a further storm is dropped, and the line still counts as done
        // so that the script does not hang.
        if (static_cast<int>(overlay->GetStorms().size()) >= CFramedMessage::kMaxStorms)
            return TRUE;
        TStorm storm;
        storm.m_strTexture = fields[1];  // taken as written
        storm.m_fRangeH = F(2);
        storm.m_fRangeV = F(3);
        storm.m_fOffsetYaw = F(4);
        storm.m_fOffsetPitch = F(5);
        storm.m_fSpeedH = F(6);
        storm.m_fSpeedV = F(7);
        storm.m_fZoomRise = F(8);
        storm.m_fZoomFall = F(9);
        storm.m_fZoomStart = F(10);
        storm.m_fZoomPeak = F(11);
        storm.m_fAlphaEnd = F(12);
        storm.m_fAlphaMiddle = F(13);
        storm.m_fAlphaPeriod = F(14);
        overlay->AddStorm(storm);
        return TRUE;
    }
    if (is(K("[RemoveAllStorm]"), 0)) {
        overlay->RemoveAllStorms();
        return TRUE;
    }
    if (is(K("[StormAlpha]"), 2)) {
        const float alpha = F(1);
        overlay->SetStormAlpha(alpha, F(2));
        return TRUE;
    }
    if (is(K("[Illumination]"), 2)) {
        const float level = F(1);
        overlay->SetIllumination(level, F(2));
        return TRUE;
    }
    if (is(K("[CreateImageFont]"), 1)) {
        CImageFont::GetInstance()->Load(S(1));
        return TRUE;
    }
    if (is(K("[AddImageFont]"), 9)) {
        TImageFontMessage text;
        text.m_strText = S(1);
        text.m_fX = F(2);
        text.m_fWidth = F(3);
        text.m_fY = F(4);
        text.m_fHeight = F(5);
        text.m_fAlpha = F(6);
        const float red = F(7);
        const float green = F(8);
        const float blue = F(9);
        text.m_dwColor = GdiColor(red, green, blue);
        overlay->AddImageFontText(text);
        return TRUE;
    }
    if (is(K("[RemoveAllImageFont]"), 0)) {
        overlay->RemoveAllImageFontTexts();
        return TRUE;
    }
    if (is(K("[CreatePrivateFont]"), 3)) {
        const CString file = S(1);
        const CString face = S(2);
        // The third argument is cut to a whole number, so 24.9 is passed on as 24.
        overlay->CreatePrivateFont(file, face, IntegerPart(F(3)));
        return TRUE;
    }
    if (is(K("[AddPrivateFont]"), 12)) {
        TPrivateFontMessage text;
        text.m_strText = state->ExpandVariables(fields[1]);  // expanded, never looked up
        text.m_strAlign = S(2);
        text.m_fLeft = F(3);
        text.m_fWidth = F(4);
        text.m_fTop = F(5);
        text.m_fHeight = F(6);
        text.m_fSmallFontScale = F(7);
        const float red = F(8);
        const float green = F(9);
        const float blue = F(10);
        text.m_dwColor = GdiColor(red, green, blue);
        text.m_bBold = B(11);
        text.m_bItalic = B(12);
        overlay->AddPrivateFontText(text);
        return TRUE;
    }
    if (is(K("[RemoveAllPrivateFont]"), 0)) {
        overlay->RemovePrivateFont();
        return TRUE;
    }
    if (is(K("[DirectionalLight]"), 3)) {
        const float x = F(1);
        const float y = F(2);
        const float z = F(3);
        SetStageLightDirection(D3DXVECTOR3(x, y, z));
        return TRUE;
    }
    if (is(K("[FogColor]"), 4)) {
        // Only the colour moves: the range stays where the switches have it.
        const float red = F(1);
        const float green = F(2);
        const float blue = F(3);
        const float time = F(4);
        // The two switch values are read at the moment the line runs; "[FogColorEx]" below takes
        // both distances from the script instead.
        overlay->SetFog(red, green, blue, static_cast<float>(cheat->GetValue(CheatId::VISIBLEFOGMIN)),
                        static_cast<float>(cheat->GetValue(CheatId::VISIBLEFOGMAX)), time);
        return TRUE;
    }
    if (is(K("[FogColorEx]"), 6)) {
        const float red = F(1);
        const float green = F(2);
        const float blue = F(3);
        const float nearDistance = F(4);
        const float farDistance = F(5);
        const float time = F(6);
        overlay->SetFog(red, green, blue, nearDistance, farDistance, time);
        return TRUE;
    }
    if (is(K("[WallPaper]"), 1)) {
        CSceneManager::GetInstance()->SetWallpaper(S(1));
        return TRUE;
    }
    if (is(K("[Save]"), 0)) {
        CSceneManager* scenes = CSceneManager::GetInstance();
        // The text is replaced even when the TESTPILOT switch holds the menu back, and a line
        // without an argument clears what an earlier one left. The line is done at once and does
        // not wait for the menu to close.
        scenes->SetReservedText(arguments >= 1 ? fields[1] : CString());
        if (!cheat->IsEnabled(CheatId::TESTPILOT))
            scenes->OpenMenu(2);
        return TRUE;
    }
    if (is(K("[QuickSave]"), 0)) {
        // The line only turns the switch on and gives it the value 99; "[QuickLoad]" does the same
        // with its own switch.
        cheat->SetEnabled(CheatId::FILESAVE, TRUE);
        cheat->SetValue(CheatId::FILESAVE, 99);
        return TRUE;
    }
    if (is(K("[QuickLoad]"), 0)) {
        cheat->SetEnabled(CheatId::FILELOAD, TRUE);
        cheat->SetValue(CheatId::FILELOAD, 99);
        return TRUE;
    }
    if (is(K("[RadioButton]"), 2)) {
        // The first run creates the buttons and the later ones only poll them, so the overlay
        // itself remembers how far the choice has come. The captions are therefore looked up just
        // once.
        if (!overlay->HasRadioButtons()) {
            overlay->CreateRadioButtons(S(2));
            return FALSE;
        }
        // An empty answer (a cancel without caption) still ends the choice.
        if (!overlay->IsChoiceMade())
            return FALSE;
        // The first argument is the name to store under, so it is used as written. The answer has
        // to be read before the buttons are deleted, and deleting them lets the next
        // "[RadioButton]" create its own.
        state->SetState(fields[1], overlay->GetChoiceText());
        overlay->DeleteRadioButtons();
        return TRUE;
    }
    if (is(K("[ForceFeedback]"), 7)) {
        TForce force;
        force.strName = S(1);
        force.nMotor = ParseMotorName(S(2));
        force.fStart = F(3);
        force.fFrom = F(4);
        force.fTo = F(5);
        force.fLength = F(6);
        force.bLoop = B(7);
        force.fElapsed = 0.0f;
        CForceManager::GetInstance()->AddForce(force);
        return TRUE;
    }
    if (is(K("[RemoveFeedback]"), 1)) {
        CForceManager::GetInstance()->RemoveForce(S(1));
        return TRUE;
    }
    if (is(K("[Statistics]"), 1)) {
        const CScene* scene = CSceneManager::GetInstance()->GetScene();
        // Without a scene the time stored is "00:00'00". Here too the argument is the name to
        // write to and is not looked up.
        state->SetState(fields[1], FormatPlayTime(scene ? scene->GetPassedTime() : 0.0f));
        return TRUE;
    }
    // A jump whose label is missing goes on with the next line at once, as a jump that is
    // not taken does: waiting on it would hold the script (and its message frame) for good.
    if (is(K(":Jump"), 1))
        return JumpTo(S(1)) ? FALSE : TRUE;
    if (is(K(":JumpIfString"), 4)) {
        if (CompareTextByOperator(S(2), S(3), S(4)))
            JumpTo(S(1));
        return TRUE;
    }
    if (is(K(":JumpIfFloat"), 4)) {
        if (CompareByOperator(F(2), F(3), S(4)))
            JumpTo(S(1));
        return TRUE;
    }
    if (is(K(":JumpIfBool"), 3)) {
        // B turns both sides into exactly TRUE or FALSE, so this compares truth and not the raw
        // values.
        if (B(2) == B(3))
            JumpTo(S(1));
        return TRUE;
    }
    if (is(K(":JumpIfHitAnyKey"), 1)) {
        // This looks at the current state, not at a new press, and leaves the shared key flag
        // alone. A press noticed here can still end a following message wait.
        if (!CInput::GetInstance()->IsAnyActionPressed())
            return TRUE;
        return JumpTo(S(1)) ? FALSE : TRUE;
    }
    if (is(K(":JumpIfMenu"), 1)) {
        const CScene* scene = CSceneManager::GetInstance()->GetScene();
        // Without a scene the menu counts as closed, and the script goes on with the next line.
        if (!scene || !scene->IsMenuOpen())
            return TRUE;
        return JumpTo(S(1)) ? FALSE : TRUE;
    }
    if (is(K(":JumpIfPressKey"), 1)) {
        const BYTE slot = ActionSlotByName(arguments >= 2 ? S(2) : CString());
        // A slot number of COUNT or above stands for no single action, and then any held action
        // will do.
        const BOOL held = slot >= ActionSlot::COUNT ? IsAnyActionDown() : (IsActionDown(slot) ? TRUE : FALSE);
        if (!held)
            return TRUE;
        return JumpTo(S(1)) ? FALSE : TRUE;
    }
    if (is(K(":JumpIfArea"), 3)) {
        CEntity* entity = CEntityManager::GetInstance()->FindEntity(S(2));
        // An entity that cannot be found is treated like one that is not in the area: no jump, and
        // the line is done.
        if (!entity)
            return TRUE;
        const CString instance = S(3);
        std::vector<CObjParts*> objects;
        entity->FindAreaObjects(objects);
        for (CObjParts* object : objects) {
            // The first object with this name decides, so several of the same name still cause one
            // jump. Empty entries are passed over.
            if (object && object->GetName() == instance)
                return JumpTo(S(1)) ? FALSE : TRUE;
        }
        return TRUE;
    }

    // No keyword matched.
    if (keyword.GetLength() >= 2 && keyword[0] == '@' && keyword[1] == '@') {
        // The separator right after the keyword is skipped; the line is the rest.
        CFramedMessage::GetInstance()->AddMacroLine(keyword.Mid(2),
                                                    m_strText.Mid(keyword.GetLength() + 1));
        return TRUE;
    }
    // Labels, unknown bracket keywords and keywords with too few arguments do nothing.
    if (!keyword.IsEmpty() && (keyword[0] == '[' || keyword[0] == ':'))
        return TRUE;

    // A message line: shown and recorded once, then it waits for a new key press.
    const CString message = state->GetState(keyword);
    // This runs again each frame of the wait, and the comparison keeps the text from being set
    // anew every time. A second line with the same text is not set again either, but it still
    // waits for its own key press. Only the first field is shown; anything after a separator is
    // not part of the message.
    if (message != overlay->GetText())
        overlay->SetText(message);
    if (!WaitHitAnyKey())
        return FALSE;
    // The sound belongs to message lines; a plain "[HitAnyKey]" returns earlier and ends without
    // it.
    CSoundEffect::GetInstance()->Play2D("hitanykey.wav", 0, -1);
    return TRUE;
}

std::span<const char* const> CEventFrame::Keywords()
{
    return kKeywords.All();
}
