/*
 * Declares the reference-counted object that lists and creates input devices from one shared
 * backend.
 */
#pragma once
// The DirectInput object over the active input backend.

#include <atomic>
#include <memory>

#include "platform/input/IDirectInput8.h"

class IInputBackend;

class CDirectInput8 : public IDirectInput8 {
public:
    explicit CDirectInput8(std::shared_ptr<IInputBackend> backend);
    CDirectInput8(const CDirectInput8&) = delete;
    CDirectInput8& operator=(const CDirectInput8&) = delete;

    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT EnumDevicesBySemantics(LPCSTR userName, LPDIACTIONFORMAT format, LPDIENUMDEVICESBYSEMANTICSCB callback,
                                   void* ref, DWORD flags) override;
    HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACK callback, void* ref, DWORD flags) override;
    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8** out, void* outer) override;
    HRESULT ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK callback, LPDICONFIGUREDEVICESPARAMS params, DWORD flags,
                             void* ref) override;

private:
    // Private, so the object ends only through Release; it cannot live on the stack or under a
    // smart pointer's default deleter.
    ~CDirectInput8() override = default;

    // Starts at one: whoever creates the object owns the first reference and gives it up with
    // Release.
    std::atomic<ULONG> m_refs{1};
    std::shared_ptr<IInputBackend> m_backend;
};
