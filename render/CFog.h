#pragma once
// The fog of the stage. Completed by the fog subsystem; until then it changes nothing.

class CFog {
public:
    static CFog* GetInstance()
    {
        static CFog instance;
        return &instance;
    }

    virtual ~CFog() = default;
    CFog(const CFog&) = delete;
    CFog& operator=(const CFog&) = delete;

    // Turns the device's fog off.
    void Disable() {}

private:
    CFog() = default;
};
