#pragma once
// The strength curves of the pad's two rumble motors. Each frame the strongest current
// value per motor goes to SetPadVibration.

#include <list>

#include "engine/TForce.h"
#include "platform/mfc/CString.h"

// 0 for exactly "Low", 1 (the high motor) for any other text.
int ParseMotorName(const CString& motor);

class CForceManager {
public:
    static CForceManager* GetInstance()
    {
        static CForceManager instance;
        return &instance;
    }

    // Deletes the forces and stops both motors.
    virtual ~CForceManager();
    CForceManager(const CForceManager&) = delete;
    CForceManager& operator=(const CForceManager&) = delete;

    // Carries out the lines of a definition file of the "forcefeedback" folders; a missing
    // file does nothing. The forces held stay.
    void LoadDefinitions(const CString& name);
    // "[AddForce], motor, start, from, to, length" or "[DirectInputFFE], file"; every field
    // after the keyword is read through the mission state.
    void ParseLine(const CString& line);
    void AddForce(const TForce& force);
    // Removes every force of that name (exact, case-sensitive).
    void RemoveForce(const CString& name);
    void RemoveAll();
    // Advances the curves by the time step (seconds) and sets the motors.
    void FrameMove(float step);

    const std::list<TForce>& GetForces() const { return m_forces; }

private:
    CForceManager() = default;

    std::list<TForce> m_forces;
};
