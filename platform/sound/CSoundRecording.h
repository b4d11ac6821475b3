#pragma once
// For tests: while enabled, the sound layer writes one text line for every call it receives,
// e.g. "Create input_key.wav 2D buffers=1", "Play input_key.wav flags=0x30 volume=-1000 gain=0.316228",
// "Set3D hum.wav pos=(1,0,-2) min=100 max=1e+09 mode=0", "Listener pos=(0,0,0) ...".
// Names are the last component of the path the sound was created from. Off by default, so
// a game run formats nothing.

#include <string>
#include <vector>

class CSoundRecording {
public:
    static void Enable(bool on);
    static bool IsEnabled() { return s_enabled; }
    static const std::vector<std::string>& Lines();
    static void Clear();
    // The lines that start with `prefix` (e.g. "Play "), in order.
    static std::vector<std::string> LinesStartingWith(const std::string& prefix);

    // Used by the sound layer; does nothing while disabled.
    static void Add(std::string line);

private:
    static inline bool s_enabled = false;
};
