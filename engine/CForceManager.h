#pragma once
// The force-feedback curves that play on the game pads. Completed by the force-feedback
// subsystem; until then there are none.

class CForceManager {
public:
    static CForceManager* GetInstance()
    {
        static CForceManager instance;
        return &instance;
    }

    virtual ~CForceManager() = default;
    CForceManager(const CForceManager&) = delete;
    CForceManager& operator=(const CForceManager&) = delete;

    // Advances the curves by the time step (seconds).
    void FrameMove(float /*step*/) {}

private:
    CForceManager() = default;
};
