/*
 * Wraps the raw devices of the active backend in reference-counted CDirectInputDevice8 objects,
 * for enumeration or for keeping. DirectInput8Create is the way in: it checks the version and
 * interface id, takes the backend and hands out an object that already holds one reference. Both
 * enumerations make devices only for the length of the call, while CreateDevice passes its
 * reference on to the caller. Each device shares ownership of the backend and its core, so it can
 * outlive the object that made it.
 */
#include "platform/input/CDirectInput8.h"

#include <vector>

#include "platform/input/CDirectInputDevice8.h"
#include "platform/input/CInputDeviceCore.h"
#include "platform/input/DInput.h"
#include "platform/input/DInputUnsupported.h"
#include "platform/input/IInputBackend.h"
#include "platform/input/InputBackend.h"

CDirectInput8::CDirectInput8(std::shared_ptr<IInputBackend> backend) : m_backend(std::move(backend)) {}

ULONG CDirectInput8::AddRef()
{
    return ++m_refs;
}

ULONG CDirectInput8::Release()
{
    // The new count goes into a local because the member is gone once the object has deleted
    // itself.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CDirectInput8::EnumDevicesBySemantics(LPCSTR userName, LPDIACTIONFORMAT format,
                                              LPDIENUMDEVICESBYSEMANTICSCB callback, void* ref, DWORD)
{
    // A format with no actions may leave its array null. It is accepted, but then no device is
    // suitable and the callback is not called.
    if (!format || !callback || format->dwSize != sizeof(DIACTIONFORMAT) ||
        format->dwActionSize != sizeof(DIACTION) || (format->dwNumActions != 0 && !format->rgoAction))
        return DIERR_INVALIDPARAM;
    (void)userName;

    // The suitable devices are chosen first, so the count of those still to come is known.
    std::vector<CDirectInputDevice8*> suitable;
    for (const auto& core : m_backend->GetAttachedDevices()) {
        // A new device starts with one reference, which the list holds until the second loop drops
        // it.
        auto* device = new CDirectInputDevice8(m_backend, core);
        if (device->CountMappable(*format) > 0)
            suitable.push_back(device);
        else
            device->Release();
    }
    bool go = true;
    // The loop runs on after the callback answers DIENUM_STOP, because the devices not yet shown
    // still hold a reference that must be released.
    for (size_t i = 0; i < suitable.size(); ++i) {
        if (go) {
            DIDEVICEINSTANCE instance{};
            instance.dwSize = sizeof(instance);
            suitable[i]->GetDeviceInfo(&instance);
            // With three suitable devices the callback is told 2, 1 and then 0 still to come.
            const DWORD remaining = static_cast<DWORD>(suitable.size() - i - 1);
            go = callback(&instance, suitable[i], DIEDBS_MAPPEDPRI1, remaining, ref) != DIENUM_STOP;
        }
        // The callback keeps a device by taking its own reference.
        suitable[i]->Release();
    }
    return DI_OK;
}

HRESULT CDirectInput8::EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACK callback, void* ref, DWORD flags)
{
    if (!callback || devClass > DI8DEVCLASS_GAMECTRL)
        return DIERR_INVALIDPARAM;
    // Every device we know is attached; the list is taken first, so a callback may create devices.
    for (const auto& core : m_backend->GetAttachedDevices()) {
        const bool keyboard = core->IsKeyboard();
        // A device counts here as either a keyboard or a game controller, so the pointer and plain
        // device classes match nothing: the call succeeds without a callback.
        if ((devClass == DI8DEVCLASS_KEYBOARD && !keyboard) || (devClass == DI8DEVCLASS_GAMECTRL && keyboard) ||
            devClass == DI8DEVCLASS_POINTER || devClass == DI8DEVCLASS_DEVICE)
            continue;
        if ((flags & DIEDFL_FORCEFEEDBACK) && !core->HasForceFeedback())
            continue;
        DIDEVICEINSTANCE instance{};
        instance.dwSize = sizeof(instance);
        // This device exists only to fill the description and is released before the callback
        // runs. The callback gets no device, just the guid that CreateDevice takes.
        auto* device = new CDirectInputDevice8(m_backend, core);
        device->GetDeviceInfo(&instance);
        device->Release();
        if (callback(&instance, ref) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

HRESULT CDirectInput8::CreateDevice(REFGUID instance, IDirectInputDevice8** out, void* outer)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer)
        return DIERR_INVALIDPARAM;
    for (const auto& core : m_backend->GetAttachedDevices()) {
        if (core->GetInstanceGuid() == instance) {
            *out = new CDirectInputDevice8(m_backend, core);
            return DI_OK;
        }
    }
    return DIERR_DEVICENOTREG;
}

HRESULT CDirectInput8::ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK, LPDICONFIGUREDEVICESPARAMS, DWORD, void*)
{
    DInputLogUnsupportedOnce("IDirectInput8::ConfigureDevices");
    return DIERR_UNSUPPORTED;
}

HRESULT DirectInput8Create(void*, DWORD version, REFGUID riid, void** out, void* outer)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    // Aggregation is not supported, so an outer object fails like a wrong version or interface id;
    // the caller's pointer is already null by then.
    if (version != DIRECTINPUT_VERSION || riid != IID_IDirectInput8A || outer)
        return DIERR_INVALIDPARAM;
    std::shared_ptr<IInputBackend> backend = GetInputBackend();
    if (!backend)
        return DIERR_GENERIC;
    *out = static_cast<IDirectInput8*>(new CDirectInput8(std::move(backend)));
    return DI_OK;
}
