#pragma once
// One display mode of the desktop's display.

struct AppDisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;     // Hz, 0 when unknown
    int bitsPerPixel = 0;
};
