#include "mission/CEventFrame.h"

#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CForceManager.h"
#include "engine/CInput.h"
#include "engine/CMp3.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CStateManager.h"
#include "platform/mfc/CArchive.h"
#include "world/CObjParts.h"

#include <cmath>
#include <limits>
#include <vector>

BOOL CEventFrame::s_bPreviousAnyPressed = FALSE;

void CEventFrame::CopyFrom(const CEvent& other)
{
    CEvent::CopyFrom(other);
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

void CEventFrame::JumpTo(const char* label) const
{
    if (m_pOwner)
        m_pOwner->JumpToLabel(label);
}

BOOL CEventFrame::WaitTime(float time, BOOL skippable) const
{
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
    BOOL done = (now && !s_bPreviousAnyPressed) || IsActionDown(ActionSlot::CANCEL) ? TRUE : FALSE;
    s_bPreviousAnyPressed = now;
    return done;
}

namespace {

// The play time as whole seconds, saturated into an int.
int WholeSeconds(float seconds)
{
    if (!(seconds > 0.0f))
        return 0;
    if (seconds >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(seconds);
}

CString FormatPlayTime(float seconds)
{
    const int t = WholeSeconds(seconds);
    CString text;
    text.Format("%02d:%02d'%02d", t / 3600, (t % 3600) / 60, t % 60);
    return text;
}

}  // namespace

BOOL CEventFrame::Execute(float dt)
{
    m_fElapsed += dt;

    CStringArray fields;
    const int count = SplitText(fields);
    const CString keyword = count > 0 ? fields[0] : CString();
    const int arguments = count > 0 ? count - 1 : 0;
    CStateManager* state = CStateManager::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
    auto S = [&](int i) { return state->GetState(fields[i]); };
    auto F = [&](int i) { return state->GetFloat(fields[i]); };
    auto B = [&](int i) { return state->GetBool(fields[i]) ? TRUE : FALSE; };
    auto is = [&](const char* word, int least) { return keyword == word && arguments >= least; };

    if (is("[TimeWait]", 1))
        return WaitTime(F(1), FALSE);
    if (is("[TimeWaitEx]", 2)) {
        const float time = F(1);
        return WaitTime(time, B(2));
    }
    if (is("[SoundEffect]", 1)) {
        CSoundEffect::GetInstance()->Play2D(S(1), 0, -1);
        return TRUE;
    }
    if (is("[BGMPlay]", 1)) {
        const CString name = S(1);
        CMp3* music = CMp3::GetInstance();
        music->Stop();
        music->Play(name, TRUE);
        music->SetVolume(cheat->GetValue(CheatId::MUSICVOLUME));
        return TRUE;
    }
    if (is("[BGMFadeOut]", 1)) {
        CMp3::GetInstance()->FadeOut(F(1));
        return TRUE;
    }
    if (is("[WorldStop]", 1)) {
        cheat->SetEnabled(CheatId::WORLDSTOP, B(1));
        return TRUE;
    }
    if (is("[HitAnyKey]", 0))
        return WaitHitAnyKey();
    if (is("[KeyUpWait]", 0))
        return WaitKeyUp();
    if (is("[DirectionalLight]", 3)) {
        const float x = F(1);
        const float y = F(2);
        const float z = F(3);
        SetStageLightDirection(D3DXVECTOR3(x, y, z));
        return TRUE;
    }
    if (is("[WallPaper]", 1)) {
        CSceneManager::GetInstance()->SetWallpaper(S(1));
        return TRUE;
    }
    if (is("[Save]", 0)) {
        CSceneManager* scenes = CSceneManager::GetInstance();
        scenes->SetReservedText(arguments >= 1 ? fields[1] : CString());
        if (!cheat->IsEnabled(CheatId::TESTPILOT))
            scenes->OpenMenu(2);
        return TRUE;
    }
    if (is("[QuickSave]", 0)) {
        cheat->SetEnabled(CheatId::FILESAVE, TRUE);
        cheat->SetValue(CheatId::FILESAVE, 99);
        return TRUE;
    }
    if (is("[QuickLoad]", 0)) {
        cheat->SetEnabled(CheatId::FILELOAD, TRUE);
        cheat->SetValue(CheatId::FILELOAD, 99);
        return TRUE;
    }
    if (is("[ForceFeedback]", 7)) {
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
    if (is("[RemoveFeedback]", 1)) {
        CForceManager::GetInstance()->RemoveForce(S(1));
        return TRUE;
    }
    if (is("[Statistics]", 1)) {
        const CScene* scene = CSceneManager::GetInstance()->GetScene();
        state->SetState(fields[1], FormatPlayTime(scene ? scene->GetPassedTime() : 0.0f));
        return TRUE;
    }
    if (is(":Jump", 1)) {
        JumpTo(S(1));
        return FALSE;
    }
    if (is(":JumpIfString", 4)) {
        if (CompareTextByOperator(S(2), S(3), S(4)))
            JumpTo(S(1));
        return TRUE;
    }
    if (is(":JumpIfFloat", 4)) {
        if (CompareByOperator(F(2), F(3), S(4)))
            JumpTo(S(1));
        return TRUE;
    }
    if (is(":JumpIfBool", 3)) {
        if (B(2) == B(3))
            JumpTo(S(1));
        return TRUE;
    }
    if (is(":JumpIfHitAnyKey", 1)) {
        if (!CInput::GetInstance()->IsAnyActionPressed())
            return TRUE;
        JumpTo(S(1));
        return FALSE;
    }
    if (is(":JumpIfMenu", 1)) {
        const CScene* scene = CSceneManager::GetInstance()->GetScene();
        if (!scene || !scene->IsMenuOpen())
            return TRUE;
        JumpTo(S(1));
        return FALSE;
    }
    if (is(":JumpIfPressKey", 1)) {
        const BYTE slot = ActionSlotByName(arguments >= 2 ? S(2) : CString());
        const BOOL held = slot >= ActionSlot::COUNT ? IsAnyActionDown() : (IsActionDown(slot) ? TRUE : FALSE);
        if (!held)
            return TRUE;
        JumpTo(S(1));
        return FALSE;
    }
    if (is(":JumpIfArea", 3)) {
        CEntity* entity = CEntityManager::GetInstance()->FindEntity(S(2));
        if (!entity)
            return TRUE;
        const CString instance = S(3);
        std::vector<CObjParts*> objects;
        entity->FindAreaObjects(objects);
        for (CObjParts* object : objects) {
            if (object && object->GetName() == instance) {
                JumpTo(S(1));
                return FALSE;
            }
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
    CFramedMessage* overlay = CFramedMessage::GetInstance();
    if (message != overlay->GetText())
        overlay->SetText(message);
    if (!WaitHitAnyKey())
        return FALSE;
    CSoundEffect::GetInstance()->Play2D("hitanykey.wav", 0, -1);
    return TRUE;
}
