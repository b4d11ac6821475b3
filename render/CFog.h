#pragma once
// The device's fog: switched on with a colour and a range before the world is drawn and
// off again around the passes that must not be fogged.

#include "platform/d3d/D3D9.h"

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

    // Only while VISIBLEFOG is enabled: fog on with the ARGB colour; linear fog from start to
    // end (world units, scaled like the view), any other mode with the density. Range fog
    // where the device supports it.
    void Enable(D3DCOLOR colour, float start, float end, D3DFOGMODE mode, float density) const;
    // Fog off.
    void Disable() const;

private:
    CFog() = default;
};
