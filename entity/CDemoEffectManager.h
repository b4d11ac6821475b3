#pragma once
// The demo effect scripts a living runs. Completed by the living subsystem.

class CDemoEffectManager {
public:
    // Runs the demo effect file on the owning living, or raises the repeat count of the one
    // of that name already running. No script runs yet.
    void Add(const char* /*fileName*/) {}
};
