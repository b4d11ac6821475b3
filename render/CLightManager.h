#pragma once
// The lights of the stage. Completed by the light subsystem; until then it sets none.

class CLightManager {
public:
    static CLightManager* GetInstance()
    {
        static CLightManager instance;
        return &instance;
    }

    virtual ~CLightManager() = default;
    CLightManager(const CLightManager&) = delete;
    CLightManager& operator=(const CLightManager&) = delete;

    // Sets the stage's lights on the device.
    void Apply() {}

private:
    CLightManager() = default;
};
