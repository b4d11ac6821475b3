/*
 * Picks the backend that the input code reads and offers pad rumble and the plug count on top of
 * it. A backend installed by a test wins over the SDL one. GetInputBackend makes the SDL backend
 * when none lives, while the other functions only use one that exists already. They copy the
 * pointer under g_mutex and call the backend after letting the lock go.
 */
#include "platform/input/InputBackend.h"

#include <mutex>

#include "platform/input/CInputDeviceCore.h"
#include "platform/input/CPadForceFeedback.h"
#include "platform/input/CSdlInputBackend.h"
#include "platform/input/DInput.h"

namespace {

std::mutex g_mutex;
std::shared_ptr<IInputBackend> g_testBackend;
// The SDL backend lives while a DirectInput object or device holds it.
std::weak_ptr<IInputBackend> g_sdlBackend;

}

void SetInputBackendForTests(std::shared_ptr<IInputBackend> backend)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_testBackend = std::move(backend);
}

std::shared_ptr<IInputBackend> GetInputBackend()
{
    // Held across the creation too, so two callers at once cannot make two SDL backends.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_testBackend)
        return g_testBackend;
    std::shared_ptr<IInputBackend> sdl = g_sdlBackend.lock();
    if (!sdl) {
        sdl = std::make_shared<CSdlInputBackend>();
        // Only a weak reference stays here: the backend goes away with the last caller that keeps
        // the returned pointer.
        g_sdlBackend = sdl;
    }
    return sdl;
}

DWORD GetInputDeviceChangeCount()
{
    std::shared_ptr<IInputBackend> backend;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        backend = g_testBackend ? g_testBackend : g_sdlBackend.lock();
    }
    return backend ? backend->GetDeviceChangeCount() : 0;
}

void SetInputPadRumble(WORD low, WORD high)
{
    std::shared_ptr<IInputBackend> backend;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        backend = g_testBackend ? g_testBackend : g_sdlBackend.lock();
    }
    // No backend yet means no pad has been opened.
    if (!backend)
        return;
    for (const auto& core : backend->GetAttachedDevices()) {
        if (const auto& output = core->GetForceFeedback())
            output->Rumble(low, high);
    }
}

std::vector<std::pair<WORD, WORD>> GetInputPadRumbles()
{
    std::shared_ptr<IInputBackend> backend;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        backend = g_testBackend ? g_testBackend : g_sdlBackend.lock();
    }
    std::vector<std::pair<WORD, WORD>> rumbles;
    if (!backend)
        return rumbles;
    for (const auto& core : backend->GetAttachedDevices()) {
        const auto& output = core->GetForceFeedback();
        // back() on an empty list is undefined, so pads without a rumble are skipped first.
        if (output && !output->GetRumbles().empty())
            rumbles.push_back(output->GetRumbles().back());
    }
    return rumbles;
}
