#pragma once

// A GL test device handed to the game as its device owner hands out the real one: the device,
// its capabilities (none unless given) and the back buffer's description. Close takes them
// back before the device goes.

#include "engine/CGeneral.h"
#include "tests/support/GlTestDevice.h"

#include <gtest/gtest.h>

class GameGlDevice : public GlTestDevice {
public:
    // Fails the test when the device cannot be made: call it inside ASSERT_NO_FATAL_FAILURE.
    void Open(int width, int height, D3DCAPS9* caps = nullptr)
    {
        GlTestDevice::Open(width, height);
        if (::testing::Test::HasFatalFailure())
            return;
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(Device());
        general->SetCaps(caps);
        general->SetBackBufferDesc(BackBufferDesc());
    }

    void Close()
    {
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(nullptr);
        general->SetCaps(nullptr);
        general->SetBackBufferDesc(nullptr);
        GlTestDevice::Close();
    }
};
