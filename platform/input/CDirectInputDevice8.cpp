/*
 * Turns the raw key, button and axis events of one device core into buffered DirectInput data for
 * the actions mapped to them. SetActionMap or SetDataFormat readies the device and Acquire opens
 * it; only then do the listener callbacks and Poll get changes through Queue into the buffer that
 * GetDeviceData empties. The object remembers what it last reported for keys, buttons and axes, so
 * that Poll can supply what was missed. The map, range, buffer size and cooperative level are
 * refused while acquired and so have to be set before Acquire. Unacquiring, a detached device or,
 * for a foreground device, lost focus throws away what is still buffered.
 */
#include "platform/input/CDirectInputDevice8.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/fs/HostPath.h"
#include "platform/input/CDirectInputEffect.h"
#include "platform/input/CEffectFileReader.h"
#include "platform/input/CInputDeviceCore.h"
#include "platform/input/CPadForceFeedback.h"
#include "platform/input/HapticEffect.h"
#include "platform/input/DInputUnsupported.h"
#include "platform/input/IInputBackend.h"

// port: only its identity matters (see DIDATAFORMAT).
const DIDATAFORMAT c_dfDIJoystick{sizeof(DIDATAFORMAT), 0, 0, 80, 0, nullptr};

namespace {

// A semantic: the device class in the top byte (0x81 keyboard, 0x82 mouse, else a genre),
// the control type in bits 9-10 and the control's index in the low byte.
constexpr DWORD kSemanticKeyboard = 0x81;
constexpr DWORD kSemanticMouse = 0x82;
constexpr DWORD kSemanticTypeMask = 0x0600;
constexpr DWORD kSemanticAxis = 0x0200;
constexpr DWORD kSemanticButton = 0x0400;
constexpr DWORD kGenreMenuButton = 0xFD;

// Buttons are reported from offset 0x30 up, one apart, while axes lie four bytes apart from 0.
constexpr DWORD kPadButtonOffset = 0x30;

bool IsDpad(InputPadButton b)
{
    return b == InputPadButton::DpadUp || b == InputPadButton::DpadDown || b == InputPadButton::DpadLeft ||
           b == InputPadButton::DpadRight;
}

// Cuts a long name to 259 bytes, so the terminator always fits the 260-byte field.
void CopyName(char (&dst)[260], const std::string& src)
{
    const size_t n = std::min(src.size(), sizeof(dst) - 1);
    std::memcpy(dst, src.data(), n);
    dst[n] = '\0';
}

// Both sizes must match before a header may be cast to the larger DIPROPDWORD it is the start of.
bool IsDwordHeader(LPCDIPROPHEADER h)
{
    return h->dwSize == sizeof(DIPROPDWORD) && h->dwHeaderSize == sizeof(DIPROPHEADER);
}

}

CDirectInputDevice8::CDirectInputDevice8(std::shared_ptr<IInputBackend> backend, std::shared_ptr<CInputDeviceCore> core)
    : m_backend(std::move(backend)), m_core(std::move(core))
{
    // The core reports its events to this object from here on, but Queue turns them away until the
    // device is acquired.
    m_core->AddListener(this);
}

CDirectInputDevice8::~CDirectInputDevice8()
{
    // The core is shared and may live longer than this device, so it must not be left with a
    // pointer to it.
    m_core->RemoveListener(this);
}

ULONG CDirectInputDevice8::AddRef()
{
    return ++m_refs;
}

ULONG CDirectInputDevice8::Release()
{
    const ULONG left = --m_refs;
    if (left == 0)
        delete this;
    return left;
}

HRESULT CDirectInputDevice8::GetCapabilities(LPDIDEVCAPS caps)
{
    if (!caps || caps->dwSize != sizeof(DIDEVCAPS))
        return DIERR_INVALIDPARAM;
    const bool keyboard = m_core->IsKeyboard();
    std::memset(caps, 0, sizeof(DIDEVCAPS));
    caps->dwSize = sizeof(DIDEVCAPS);
    caps->dwFlags = (m_core->IsAttached() ? DIDC_ATTACHED : 0) | (m_core->HasForceFeedback() ? DIDC_FORCEFEEDBACK : 0);
    caps->dwDevType = m_core->GetDevType();
    caps->dwAxes = keyboard ? 0 : static_cast<DWORD>(InputPadAxis::Count);
    caps->dwButtons = keyboard ? 128 : static_cast<DWORD>(InputPadButton::Count);
    return DI_OK;
}

HRESULT CDirectInputDevice8::GetDeviceInfo(LPDIDEVICEINSTANCE instance)
{
    // The caller's dwSize is checked before the memset wipes it, which is why it is written again
    // afterwards.
    if (!instance || instance->dwSize != sizeof(DIDEVICEINSTANCE))
        return DIERR_INVALIDPARAM;
    std::memset(instance, 0, sizeof(DIDEVICEINSTANCE));
    instance->dwSize = sizeof(DIDEVICEINSTANCE);
    instance->guidInstance = m_core->GetInstanceGuid();
    instance->guidProduct = m_core->GetProductGuid();
    instance->dwDevType = m_core->GetDevType();
    CopyName(instance->tszInstanceName, m_core->GetName());
    CopyName(instance->tszProductName, m_core->GetName());
    return DI_OK;
}

HRESULT CDirectInputDevice8::SetCooperativeLevel(HWND hwnd, DWORD flags)
{
    if (m_acquired)
        return DIERR_ACQUIRED;
    const DWORD known = DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NOWINKEY;
    // Exactly one flag of each pair must be set: with both or neither the two sides are equal and
    // the call fails.
    const bool oneAccess = ((flags & DISCL_EXCLUSIVE) != 0) != ((flags & DISCL_NONEXCLUSIVE) != 0);
    const bool oneScope = ((flags & DISCL_FOREGROUND) != 0) != ((flags & DISCL_BACKGROUND) != 0);
    if ((flags & ~known) != 0 || !oneAccess || !oneScope)
        return DIERR_INVALIDPARAM;
    // Only background, non-exclusive access can do without a window.
    if (!hwnd && (flags & (DISCL_FOREGROUND | DISCL_EXCLUSIVE)) != 0)
        return DIERR_INVALIDPARAM;
    // The core may supply a failure for this call. It is returned before anything is stored, so
    // the former level stays in force.
    const HRESULT injected = m_core->GetCooperativeLevelFailure();
    if (FAILED(injected))
        return injected;
    // port: exclusive access and the Windows-key lock are not enforced; no other program
    // reads our events.
    m_hwnd = hwnd;
    m_coopFlags = flags;
    return DI_OK;
}

// Each property applies to the whole device. All checks of a property come before its change, so a
// refused call leaves the former setting in place.
HRESULT CDirectInputDevice8::SetProperty(REFGUID property, LPCDIPROPHEADER header)
{
    if (!header)
        return DIERR_INVALIDPARAM;
    if (property == DIPROP_BUFFERSIZE || property == DIPROP_DEADZONE) {
        if (!IsDwordHeader(header))
            return DIERR_INVALIDPARAM;
        if (header->dwHow != DIPH_DEVICE || header->dwObj != 0) {
            DInputLogUnsupportedOnce("IDirectInputDevice8::SetProperty on one object");
            return DIERR_UNSUPPORTED;
        }
        const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        if (property == DIPROP_BUFFERSIZE) {
            if (m_acquired)
                return DIERR_ACQUIRED;
            m_bufferSize = value;
            return DI_OK;
        }
        // The unit is a ten-thousandth of the travel, so 2000 is a fifth of it. Unlike the other
        // settings this one may change while acquired, as AxisValue reads it anew each time.
        if (value > 10000)
            return DIERR_INVALIDPARAM;
        m_deadZone = value;
        return DI_OK;
    }
    if (property == DIPROP_RANGE) {
        if (header->dwSize != sizeof(DIPROPRANGE) || header->dwHeaderSize != sizeof(DIPROPHEADER))
            return DIERR_INVALIDPARAM;
        if (header->dwHow != DIPH_DEVICE || header->dwObj != 0) {
            DInputLogUnsupportedOnce("IDirectInputDevice8::SetProperty on one object");
            return DIERR_UNSUPPORTED;
        }
        const DIPROPRANGE* range = reinterpret_cast<const DIPROPRANGE*>(header);
        // An empty or reversed range is refused, so the half width in AxisValue is above zero.
        if (range->lMin >= range->lMax)
            return DIERR_INVALIDPARAM;
        if (m_acquired)
            return DIERR_ACQUIRED;
        m_axisMin = range->lMin;
        m_axisMax = range->lMax;
        // The last reported values belong to the old range and cannot be compared with values in
        // the new one, so both axes start from its centre.
        ResetAxes();
        return DI_OK;
    }
    if (property == DIPROP_AUTOCENTER) {
        if (!IsDwordHeader(header) || header->dwHow != DIPH_DEVICE || header->dwObj != 0)
            return DIERR_INVALIDPARAM;
        const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
        if (value > DIPROPAUTOCENTER_ON)
            return DIERR_INVALIDPARAM;
        if (m_acquired)
            return DIERR_ACQUIRED;
        // Autocentring goes straight to the force feedback output and is not remembered here, so
        // GetProperty has no answer for it.
        const auto& output = m_core->GetForceFeedback();
        if (!output || !m_core->HasForceFeedback())
            return DIERR_UNSUPPORTED;
        // port: "on" is the haptic device's full autocentre strength.
        return output->SetAutocenter(value == DIPROPAUTOCENTER_ON ? 100 : 0) ? DI_OK : DIERR_GENERIC;
    }
    DInputLogUnsupportedOnce("IDirectInputDevice8::SetProperty");
    return DIERR_UNSUPPORTED;
}

HRESULT CDirectInputDevice8::GetProperty(REFGUID property, LPDIPROPHEADER header)
{
    if (!header)
        return DIERR_INVALIDPARAM;
    if (property == DIPROP_BUFFERSIZE || property == DIPROP_DEADZONE) {
        if (!IsDwordHeader(header) || header->dwHow != DIPH_DEVICE)
            return DIERR_INVALIDPARAM;
        reinterpret_cast<DIPROPDWORD*>(header)->dwData = property == DIPROP_BUFFERSIZE ? m_bufferSize : m_deadZone;
        return DI_OK;
    }
    if (property == DIPROP_RANGE) {
        if (header->dwSize != sizeof(DIPROPRANGE) || header->dwHow != DIPH_DEVICE)
            return DIERR_INVALIDPARAM;
        DIPROPRANGE* range = reinterpret_cast<DIPROPRANGE*>(header);
        range->lMin = m_axisMin;
        range->lMax = m_axisMax;
        return DI_OK;
    }
    DInputLogUnsupportedOnce("IDirectInputDevice8::GetProperty");
    return DIERR_UNSUPPORTED;
}

// Splits the semantic and matches its parts to what this device has. For example 0x8100041E gives
// class 0x81, type 0x0400 and index 0x1E: a keyboard answers the key with DIK code 0x1E, a pad
// refuses it.
bool CDirectInputDevice8::ObjectForSemantic(DWORD semantic, Object& object) const
{
    const DWORD deviceClass = semantic >> 24;
    const DWORD type = semantic & kSemanticTypeMask;
    const int index = static_cast<int>(semantic & 0xFF);
    if (m_core->IsKeyboard()) {
        // Index 0 stands for no key, which is why QueueLostReleases can start at 1.
        if (deviceClass != kSemanticKeyboard || type != kSemanticButton || index == 0)
            return false;
        object = {ObjectKind::Key, index};
        return true;
    }
    // Any class other than keyboard and mouse is taken as a genre, and which genre makes no
    // difference to the mapping below.
    if (deviceClass == kSemanticKeyboard || deviceClass == kSemanticMouse)
        return false;
    // A game pad serves the genre controls: buttons 1, 6, 5 and 2 on the four face
    // buttons, the menu button on Start, axes 1 and 2 on the left stick and the D-pad.
    if (type == kSemanticButton) {
        InputPadButton b;
        switch (index) {
        case 1: b = InputPadButton::South; break;
        case 6: b = InputPadButton::East; break;
        case 5: b = InputPadButton::West; break;
        case 2: b = InputPadButton::North; break;
        case kGenreMenuButton: b = InputPadButton::Start; break;
        default: return false;
        }
        object = {ObjectKind::Button, static_cast<int>(b)};
        return true;
    }
    if (type == kSemanticAxis && (index == 1 || index == 2)) {
        object = {ObjectKind::Axis, index == 1 ? static_cast<int>(InputPadAxis::LeftX) : static_cast<int>(InputPadAxis::LeftY)};
        return true;
    }
    return false;
}

// The value that Queue puts in dwOfs: key 0x1E gives 30, axis 1 gives 4 and button 2 gives 0x32.
DWORD CDirectInputDevice8::ObjectOffset(const Object& object)
{
    switch (object.kind) {
    case ObjectKind::Key: return static_cast<DWORD>(object.index);
    case ObjectKind::Axis: return static_cast<DWORD>(object.index) * 4;
    case ObjectKind::Button: return kPadButtonOffset + static_cast<DWORD>(object.index);
    }
    return 0;
}

DWORD CDirectInputDevice8::ObjectId(const Object& object)
{
    const DWORD type = object.kind == ObjectKind::Axis ? DIDFT_ABSAXIS : DIDFT_PSHBUTTON;
    return type | DIDFT_MAKEINSTANCE(static_cast<DWORD>(object.index));
}

bool CDirectInputDevice8::IsValidFormat(const DIACTIONFORMAT* format) const
{
    return format && format->dwSize == sizeof(DIACTIONFORMAT) && format->dwActionSize == sizeof(DIACTION) &&
           (format->dwNumActions == 0 || format->rgoAction);
}

// Uses the same two tests as BuildActionMap, so a device with a count above zero also gets at
// least one action mapped there for the same format.
int CDirectInputDevice8::CountMappable(const DIACTIONFORMAT& format) const
{
    if (!IsValidFormat(&format))
        return 0;
    int count = 0;
    for (DWORD i = 0; i < format.dwNumActions; ++i) {
        Object o;
        if (!(format.rgoAction[i].dwFlags & DIA_APPNOMAP) && ObjectForSemantic(format.rgoAction[i].dwSemantic, o))
            ++count;
    }
    return count;
}

HRESULT CDirectInputDevice8::BuildActionMap(LPDIACTIONFORMAT format, LPCSTR, DWORD)
{
    if (!IsValidFormat(format))
        return DIERR_INVALIDPARAM;
    // port: the maps are the defaults; there are no user maps stored per user name.
    int mapped = 0;
    // Every action is written, served or not. The GUID_NULL and DIAH_UNMAPPED of an unserved one
    // make SetActionMap pass over it.
    for (DWORD i = 0; i < format->dwNumActions; ++i) {
        DIACTION& a = format->rgoAction[i];
        Object o;
        if (!(a.dwFlags & DIA_APPNOMAP) && ObjectForSemantic(a.dwSemantic, o)) {
            a.guidInstance = m_core->GetInstanceGuid();
            a.dwObjID = ObjectId(o);
            a.dwHow = DIAH_DEFAULT;
            ++mapped;
        } else {
            a.guidInstance = GUID_NULL;
            a.dwObjID = 0;
            a.dwHow = DIAH_UNMAPPED;
        }
    }
    // DI_NOEFFECT is a success code, so a caller that tests only with FAILED does not notice that
    // nothing was mapped.
    return mapped > 0 ? DI_OK : DI_NOEFFECT;
}

HRESULT CDirectInputDevice8::SetActionMap(LPDIACTIONFORMAT format, LPCSTR, DWORD)
{
    if (!IsValidFormat(format))
        return DIERR_INVALIDPARAM;
    if (m_acquired)
        return DIERR_ACQUIRED;
    std::vector<Mapping> map;
    for (DWORD i = 0; i < format->dwNumActions; ++i) {
        const DIACTION& a = format->rgoAction[i];
        Object o;
        // Actions given to another device carry its guid and are skipped. The object is worked out
        // from the semantic again, so a changed dwObjID has no effect.
        if (a.dwHow != DIAH_UNMAPPED && a.guidInstance == m_core->GetInstanceGuid() &&
            ObjectForSemantic(a.dwSemantic, o))
            map.push_back({o, a.uAppData});
    }
    m_map = std::move(map);
    // Set even when the map came out empty: Acquire then succeeds, but no change is buffered.
    m_mapped = true;
    // Replaces a size set earlier through DIPROP_BUFFERSIZE. With a size of 0, mapped changes only
    // raise the overflow flag.
    m_bufferSize = format->dwBufferSize;
    // Equal limits, such as two zeros, leave the present range as it is.
    if (format->lAxisMin < format->lAxisMax) {
        m_axisMin = format->lAxisMin;
        m_axisMax = format->lAxisMax;
    }
    m_buffer.clear();
    m_overflow = false;
    m_keysDown.fill(false);
    m_buttonsDown.fill(false);
    ResetAxes();
    return DI_OK;
}

HRESULT CDirectInputDevice8::Acquire()
{
    if (!m_core->IsAttached())
        return DIERR_UNPLUGGED;
    // Needs an earlier SetActionMap or SetDataFormat.
    if (!m_mapped)
        return DIERR_INVALIDPARAM;
    if (m_acquired)
        return DI_NOEFFECT;
    // A foreground device can be acquired only while the game is in front. OnFocusLost takes the
    // acquisition away, so the caller has to acquire again after the focus returns.
    if ((m_coopFlags & DISCL_FOREGROUND) && !m_backend->IsForeground())
        return DIERR_OTHERAPPHASPRIO;
    m_acquired = true;
    return DI_OK;
}

HRESULT CDirectInputDevice8::Unacquire()
{
    if (!m_acquired)
        return DI_NOEFFECT;
    DropAcquisition();
    return DI_OK;
}

HRESULT CDirectInputDevice8::Poll()
{
    // Tested before the acquisition, which OnDetached has already dropped: the caller thus learns
    // that the device is gone and not merely unacquired.
    if (!m_core->IsAttached())
        return DIERR_INPUTLOST;
    if (!m_acquired)
        return DIERR_NOTACQUIRED;
    // Keys and buttons arrive as events. An axis that moved while nothing could be
    // buffered (a modal loop, focus away, a full buffer) reports where it is now, and so
    // does a key or button let go meanwhile.
    UpdateAxes();
    QueueLostReleases();
    return DI_NOEFFECT;
}

HRESULT CDirectInputDevice8::GetDeviceData(DWORD objectDataSize, LPDIDEVICEOBJECTDATA data, DWORD* inOut, DWORD flags)
{
    if (!inOut || objectDataSize != sizeof(DIDEVICEOBJECTDATA) || (flags & ~DIGDD_PEEK) != 0)
        return DIERR_INVALIDPARAM;
    if (!m_core->IsAttached())
        return DIERR_INPUTLOST;
    if (!m_acquired)
        return DIERR_NOTACQUIRED;
    // With room for 10 and 3 buffered, 3 entries are taken and the caller's count becomes 3.
    const size_t n = std::min<size_t>(*inOut, m_buffer.size());
    // Without an array nothing is copied, but the entries are still removed unless DIGDD_PEEK is
    // set, so a large count empties the buffer.
    if (data)
        std::copy_n(m_buffer.begin(), n, data);
    const bool peek = (flags & DIGDD_PEEK) != 0;
    if (!peek)
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(n));
    *inOut = static_cast<DWORD>(n);
    // DI_BUFFEROVERFLOW is a success code and comes together with valid entries. A peek leaves the
    // flag standing for the next real read.
    const HRESULT hr = m_overflow ? DI_BUFFEROVERFLOW : DI_OK;
    if (!peek)
        m_overflow = false;
    return hr;
}

// Works on a scale from -1 to 1 and then stretches that over the range. With -100..100 and a dead
// zone of 2000, a raw 16384 is about 0.5, becomes (0.5 - 0.2) / 0.8 or just over 0.375, and is
// reported as 38.
LONG CDirectInputDevice8::AxisValue(int axis) const
{
    const bool x = axis == static_cast<int>(InputPadAxis::LeftX);
    const bool neg = m_core->IsPadButtonDown(x ? InputPadButton::DpadLeft : InputPadButton::DpadUp);
    const bool pos = m_core->IsPadButtonDown(x ? InputPadButton::DpadRight : InputPadButton::DpadDown);
    double n = 0.0;
    // Opposite directions held together cancel out, and the stick decides as if neither were
    // pressed.
    if (neg != pos) {
        n = neg ? -1.0 : 1.0;
    } else {
        // The clamp is for a raw -32768, which would otherwise land slightly below -1.
        n = std::clamp(m_core->GetPadAxis(static_cast<InputPadAxis>(axis)) / 32767.0, -1.0, 1.0);
        // A dead zone of 10000 makes this 1.0; the test below then answers the centre and keeps
        // the division by 1 - dz away from zero.
        const double dz = m_deadZone / 10000.0;
        const double mag = std::fabs(n);
        // The travel outside the dead zone is stretched over the whole range.
        n = (mag <= dz || dz >= 1.0) ? 0.0 : std::copysign((mag - dz) / (1.0 - dz), n);
    }
    // Calculated in double because the sum or the difference of two LONG limits may not fit a
    // LONG.
    const double centre = (static_cast<double>(m_axisMin) + m_axisMax) / 2.0;
    const double half = (static_cast<double>(m_axisMax) - m_axisMin) / 2.0;
    return static_cast<LONG>(std::lround(centre + n * half));
}

void CDirectInputDevice8::ResetAxes()
{
    // The sum is taken in 64 bits, as two large limits can overflow a LONG.
    const LONG centre = static_cast<LONG>((static_cast<int64_t>(m_axisMin) + m_axisMax) / 2);
    m_lastAxis[0] = centre;
    m_lastAxis[1] = centre;
}

void CDirectInputDevice8::UpdateAxes()
{
    if (m_core->IsKeyboard())
        return;
    // Indices 0 and 1 have to be the left stick's axes: ObjectForSemantic maps no others and
    // m_lastAxis has room for two.
    for (int axis = 0; axis < 2; ++axis) {
        const LONG v = AxisValue(axis);
        // The last value is the last one buffered, so a change that could not be buffered
        // is reported later instead of lost.
        if (v != m_lastAxis[axis] && Queue({ObjectKind::Axis, axis}, static_cast<DWORD>(v)))
            m_lastAxis[axis] = v;
    }
}

void CDirectInputDevice8::QueueLostReleases()
{
    // port: DirectInput loses a change it cannot buffer; a lost release would leave the
    // game's action held, and the next press of the key would read as no press at all.
    for (int dik = 1; dik < static_cast<int>(m_keysDown.size()); ++dik) {
        // Queue marks the key as up only once the release is buffered, so a release that still
        // finds no room is tried again at the next poll.
        if (m_keysDown[static_cast<size_t>(dik)] && !m_core->IsKeyDown(dik))
            Queue({ObjectKind::Key, dik}, 0);
    }
    // D-pad buttons are never marked down here, because OnPadButton turns them into axis changes.
    for (size_t b = 0; b < m_buttonsDown.size(); ++b) {
        const InputPadButton button = static_cast<InputPadButton>(b);
        if (m_buttonsDown[b] && !m_core->IsPadButtonDown(button))
            Queue({ObjectKind::Button, static_cast<int>(b)}, 0);
    }
}

// The one place that adds to the buffer. An object without a mapping adds nothing and still
// answers true, so UpdateAxes takes the value of an unmapped axis as reported.
bool CDirectInputDevice8::Queue(const Object& object, DWORD data)
{
    // The false answer keeps the last reported state unchanged, which is what lets Poll report the
    // difference later.
    if (!m_acquired || !m_backend->IsForeground())
        return false;
    bool all = true;
    // One object may serve several actions; each gets its own entry with its own application data
    // and sequence number.
    for (const Mapping& m : m_map) {
        if (m.object.kind != object.kind || m.object.index != object.index)
            continue;
        if (m_buffer.size() >= m_bufferSize) {
            // A full buffer keeps what it has; the newer changes are lost.
            m_overflow = true;
            all = false;
            continue;
        }
        DIDEVICEOBJECTDATA d{};
        d.dwOfs = ObjectOffset(object);
        d.dwData = data;
        d.dwTimeStamp = timeGetTime();
        // The counter is not reset when the acquisition ends, so numbers keep rising from one
        // acquisition to the next.
        d.dwSequence = ++m_sequence;
        d.uAppData = m.appData;
        m_buffer.push_back(d);
    }
    // The held state follows what was buffered, not the raw device. A press that did not fit
    // leaves the key marked up, so QueueLostReleases adds no release for it.
    if (all) {
        const size_t i = static_cast<size_t>(object.index);
        if (object.kind == ObjectKind::Key && i < m_keysDown.size())
            m_keysDown[i] = data != 0;
        else if (object.kind == ObjectKind::Button && i < m_buttonsDown.size())
            m_buttonsDown[i] = data != 0;
    }
    return all;
}

HRESULT CDirectInputDevice8::SetDataFormat(LPCDIDATAFORMAT format)
{
    if (!format)
        return DIERR_INVALIDPARAM;
    if (m_acquired)
        return DIERR_ACQUIRED;
    // Compared by address: a copy with the same contents is refused.
    if (format != &c_dfDIJoystick) {
        DInputLogUnsupportedOnce("IDirectInputDevice8::SetDataFormat with another format");
        return DIERR_UNSUPPORTED;
    }
    // port: the joystick state is not read through the format; it only readies Acquire,
    // with no action mapped, so nothing is buffered.
    m_map.clear();
    // Acquire accepts the device from here on, which SendForceFeedbackCommand needs even when no
    // input is read.
    m_mapped = true;
    return DI_OK;
}

HRESULT CDirectInputDevice8::EnumEffectsInFile(LPCSTR fileName, LPDIENUMEFFECTSINFILECALLBACK callback, void* ref,
                                               DWORD)
{
    if (!fileName || !callback)
        return DIERR_INVALIDPARAM;
    std::vector<CEffectFileReader::Entry> effects;
    if (!CEffectFileReader::ReadFile(HostPath::Find(fileName), effects))
        return DIERR_GENERIC;
    for (CEffectFileReader::Entry& entry : effects) {
        // This structure and the file effect pointing to it last for one callback only, so a
        // callback that wants the effect later must copy it or create it there and then.
        const DIEFFECT effect = entry.Effect();
        DIFILEEFFECT fileEffect{};
        fileEffect.dwSize = sizeof(DIFILEEFFECT);
        fileEffect.GuidEffect = entry.type;
        fileEffect.lpDiEffect = &effect;
        CopyName(fileEffect.szFriendlyName, entry.name);
        if (callback(&fileEffect, ref) == DIENUM_STOP)
            break;
    }
    return DI_OK;
}

HRESULT CDirectInputDevice8::CreateEffect(REFGUID type, LPCDIEFFECT effect, IDirectInputEffect** out, void* outer)
{
    if (!out)
        return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (!effect || outer || effect->dwSize != sizeof(DIEFFECT))
        return DIERR_INVALIDPARAM;
    const auto& output = m_core->GetForceFeedback();
    // A detached device is reported as lost input before its force feedback is looked at, so it is
    // not mistaken for one without support.
    if (!m_core->IsAttached())
        return DIERR_INPUTLOST;
    if (!output || !m_core->HasForceFeedback())
        return DIERR_UNSUPPORTED;
    SDL_HapticEffect haptic;
    if (!HapticEffectFromDirectInput(type, *effect, haptic))
        return DIERR_UNSUPPORTED;
    const int index = output->CreateEffect(haptic);
    // Any negative index counts as a full device; otherwise the new effect object is given the
    // index and a share in the core.
    if (index < 0)
        return DIERR_DEVICEFULL;
    *out = new CDirectInputEffect(m_core, type, index);
    return DI_OK;
}

HRESULT CDirectInputDevice8::SendForceFeedbackCommand(DWORD command)
{
    if (command != DISFFC_STOPALL) {
        DInputLogUnsupportedOnce("IDirectInputDevice8::SendForceFeedbackCommand other than STOPALL");
        return DIERR_UNSUPPORTED;
    }
    if (!m_core->IsAttached())
        return DIERR_INPUTLOST;
    const auto& output = m_core->GetForceFeedback();
    if (!output || !m_core->HasForceFeedback())
        return DIERR_UNSUPPORTED;
    // Despite the code's name only the acquisition is tested, not whether the access is exclusive.
    if (!m_acquired)
        return DIERR_NOTEXCLUSIVEACQUIRED;
    return output->StopAll() ? DI_OK : DIERR_GENERIC;
}

// The common end of Unacquire, OnFocusLost and OnDetached. The map, range and buffer size stay, so
// Acquire alone is enough to go on. The last axis values stay too, and an axis is reported again
// only once it differs from them.
void CDirectInputDevice8::DropAcquisition()
{
    m_acquired = false;
    m_keysDown.fill(false);
    m_buttonsDown.fill(false);
    m_buffer.clear();
    m_overflow = false;
}

void CDirectInputDevice8::OnKey(int dik, bool down)
{
    // DirectInput marks a pressed key or button with the high bit of the byte, hence 0x80; a
    // release is 0.
    Queue({ObjectKind::Key, dik}, down ? 0x80 : 0);
}

void CDirectInputDevice8::OnPadButton(InputPadButton button, bool down)
{
    // The D-pad acts as the left stick. With a range of -100..100, pressing left reports -100 on
    // the x axis, and letting go reports wherever the stick stands.
    if (IsDpad(button))
        UpdateAxes();
    else
        Queue({ObjectKind::Button, static_cast<int>(button)}, down ? 0x80 : 0);
}

void CDirectInputDevice8::OnPadAxis(InputPadAxis)
{
    // Both axes are looked at whichever one moved; an unchanged one adds no entry.
    UpdateAxes();
}

void CDirectInputDevice8::OnFocusLost()
{
    // A background device stays acquired, but Queue takes nothing until the game is in front
    // again; Poll then makes up for moved axes and missed releases.
    if (m_acquired && (m_coopFlags & DISCL_FOREGROUND))
        DropAcquisition();
}

void CDirectInputDevice8::OnDetached()
{
    // Applies at every cooperative level. The object itself stays usable, and Acquire answers
    // DIERR_UNPLUGGED while the core is detached.
    DropAcquisition();
}
