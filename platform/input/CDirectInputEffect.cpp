/*
 * Reference-counted effect object that holds a slot index instead of the haptic effect itself.
 * Starting and destroying go through the device core to the force-feedback output it has at that
 * moment, so the object may outlive its pad.
 */
#include "platform/input/CDirectInputEffect.h"

#include <SDL_haptic.h>

#include "platform/input/CInputDeviceCore.h"
#include "platform/input/CPadForceFeedback.h"
#include "platform/input/DInputUnsupported.h"

CDirectInputEffect::CDirectInputEffect(std::shared_ptr<CInputDeviceCore> core, const GUID& type, int index)
    : m_core(std::move(core)), m_type(type), m_index(index)
{
}

CDirectInputEffect::~CDirectInputEffect()
{
    // The pad's output goes away with its controller; the effect went with it.
    if (const auto& output = m_core->GetForceFeedback())
        output->DestroyEffect(m_index);
}

ULONG CDirectInputEffect::AddRef()
{
    return ++m_refs;
}

ULONG CDirectInputEffect::Release()
{
    // Kept in a local, since the member is gone after the delete.
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CDirectInputEffect::GetEffectGuid(GUID* type)
{
    if (!type)
        return DIERR_INVALIDPARAM;
    *type = m_type;
    return DI_OK;
}

HRESULT CDirectInputEffect::Start(DWORD iterations, DWORD flags)
{
    if (flags != 0) {
        DInputLogUnsupportedOnce("IDirectInputEffect::Start with flags");
        return DIERR_UNSUPPORTED;
    }
    const auto& output = m_core->GetForceFeedback();
    // Checked at each start: after an unplug m_core still keeps the core alive, but its output has
    // been dropped.
    if (!m_core->IsAttached() || !output)
        return DIERR_INPUTLOST;
    const Uint32 times = iterations == INFINITE_DURATION ? SDL_HAPTIC_INFINITY : iterations;
    return output->RunEffect(m_index, times) ? DI_OK : DIERR_GENERIC;
}
