#pragma once
// Receives the events of the window; the shell implements it.

#include "platform/window/WindowEvent.h"

class IWindowEventSink {
public:
    virtual ~IWindowEventSink() = default;
    virtual void OnWindowEvent(const WindowEvent& event) = 0;
};
