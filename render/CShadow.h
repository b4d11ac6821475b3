#pragma once
// The stencil shadows of the characters. Completed by the shadow subsystem; until then it
// draws none.

class CShadow {
public:
    static CShadow* GetInstance()
    {
        static CShadow instance;
        return &instance;
    }

    virtual ~CShadow() = default;
    CShadow(const CShadow&) = delete;
    CShadow& operator=(const CShadow&) = delete;

    // Counts the entities' shadow volumes into the stencil buffer; none yet. Answers 0.
    int RenderVolumes() { return 0; }
    // Darkens the screen where the stencil count is positive; none yet.
    void RenderShade() {}

private:
    CShadow() = default;
};
