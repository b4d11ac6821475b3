/*
 * Turns definition lines into timed strength curves and mixes them into one level per rumble
 * motor. LoadDefinitions feeds each line to ParseLine, which either queues a curve or hands an
 * effect file to CEffectForce; FrameMove then advances the queued curves and sends the strongest
 * values to the pad.
 */
#include "engine/CForceManager.h"

#include <iterator>

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/MathUtil.h"
#include "engine/CEffectForce.h"
#include "engine/CGeneral.h"
#include "engine/CInputDevices.h"
#include "engine/CStateManager.h"
#include "platform/mfc/CStringArray.h"

int ParseMotorName(const CString& motor)
{
    return motor == "Low" ? 0 : 1;
}

CForceManager::~CForceManager()
{
    RemoveAll();
    // Clearing the list sends nothing to the pad, so zero strength is sent explicitly.
    SetPadVibration(0.0f, 0.0f);
}

void CForceManager::LoadDefinitions(const CString& name)
{
    if (name.IsEmpty())
        return;
    const CString path = ResolveDataPath(name, "forcefeedback", TRUE, TRUE);
    if (!ForEachDataLine(path, DataLineRule::SkipComments, [&](int, const CString& line) {
            ParseLine(line);
            return true;
        })) {
        // Named once per stage: a material asks for its file at every touch.
        CString line;
        // An empty path means the name did not resolve; otherwise a file was found but reading it
        // failed.
        line.Format(path.IsEmpty() ? "Force not found : %s" : "Force not readable : %s", name.GetString());
        CGeneral::GetInstance()->AddMessageOnce(line);
    }
}

void CForceManager::ParseLine(const CString& line)
{
    CStringArray fields;
    SplitFields(line, fields, ",", TRUE);
    const int count = static_cast<int>(fields.GetSize());
    const CString keyword = count > 0 ? fields[0] : CString();
    const CStateManager* state = CStateManager::GetInstance();
    if (keyword == "[AddForce]") {
        // The keyword counts as a field, so five arguments make six; a shorter line is ignored.
        if (count < 6)
            return;
        TForce force;
        force.nMotor = ParseMotorName(state->GetState(fields[1]));
        force.fStart = state->GetFloat(fields[2]);
        force.fFrom = state->GetFloat(fields[3]);
        force.fTo = state->GetFloat(fields[4]);
        force.fLength = state->GetFloat(fields[5]);
        AddForce(force);
    } else if (keyword == "[DirectInputFFE]") {
        if (count < 2)
            return;
        CEffectForce::GetInstance()->PlayFile(state->GetState(fields[1]));
    }
}

void CForceManager::AddForce(const TForce& force)
{
    m_forces.push_back(force);
}

void CForceManager::RemoveForce(const CString& name)
{
    m_forces.remove_if([&](const TForce& f) { return f.strName == name; });
}

void CForceManager::RemoveAll()
{
    m_forces.clear();
}

void CForceManager::FrameMove(float step)
{
    float low = 0.0f;
    float high = 0.0f;
    for (auto it = m_forces.begin(); it != m_forces.end();) {
        TForce& force = *it;
        // Taken before the body runs, because erasing the current force invalidates its iterator.
        // The motor is copied for the same reason: it is still needed after the erase.
        const auto next = std::next(it);
        const int motor = force.nMotor;
        force.fElapsed = force.fElapsed + step;
        const float t = force.fElapsed;
        float value = 0.0f;
        if (force.fStart > t) {
            value = 0.0f;
        } else if (force.fStart + force.fLength > t) {
            // A length near 0 would give an enormous fraction; it is held to the curve.
            float q = static_cast<float>(SafeDivide(t - force.fStart, force.fLength));
            q = q < 0.0f ? 0.0f : (q > 1.0f ? 1.0f : q);
            // Linear from fFrom to fTo: with start 0.5, length 2, from 0.2 and to 1.0, an elapsed
            // time of 1.5 gives q = 0.5 and value 0.6.
            value = (force.fTo - force.fFrom) * q + force.fFrom;
        } else {
            value = force.fTo;
            // A looping force starts over from zero, so its start delay is repeated as well.
            if (force.bLoop)
                force.fElapsed = 0.0f;
            else
                m_forces.erase(it);
        }
        // The value of a force just removed still counts.
        if (motor == 0) {
            // Forces on one motor are not added up; the largest wins, and starting from 0 keeps
            // negative values out.
            if (low <= value)
                low = value;
        } else if (high <= value) {
            high = value;
        }
        it = next;
    }
    // Also sent when the list is empty, which stops the motors on the frame after the last force
    // ended.
    SetPadVibration(low, high);
}
