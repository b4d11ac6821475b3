#include "engine/CInput.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/CInputDevices.h"

namespace {

TActionSlot g_slots[ActionSlot::COUNT];

constexpr double kAnalogEpsilon = 0.000125;
constexpr DWORD kMaxEntriesPerPoll = 10;
constexpr LONG kDeadZone = 500;   // 5 % of the axis travel

// Application data of the actions: 0..7 are slots 0..7, 8 and 9 the move axes, the rest
// the slots below (12 is not used).
constexpr UINT kAppAnalogX = 8;
constexpr UINT kAppAnalogY = 9;

int SlotFromAppData(UINT appData)
{
    switch (appData) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: return static_cast<int>(appData);
    case 10: return ActionSlot::MENU;
    case 11: return ActionSlot::APPLY;
    case 13: return ActionSlot::CONFIGDISPLAY;
    case 14: return ActionSlot::CONFIGINPUT;
    case 15: return ActionSlot::FULLSCREEN;
    case 16: return ActionSlot::WINDOWSIZE;
    case 17: return ActionSlot::QUICKSAVE;
    case 18: return ActionSlot::QUICKLOAD;
    default: return -1;
    }
}

struct ActionDef {
    UINT appData;
    DWORD semantic;
    DWORD flags;
    const char* name;
};

// The first seven are the genre's controls (game pads), the rest the keyboard defaults
// (0x81000400 plus the key code). Some desktops take left Alt for their own shortcuts
// (window dragging with the mouse); the key still reaches us on its own.
const ActionDef kActions[CInput::ACTION_COUNT] = {
    {0, 0x09000401, 0, "Action"},
    {1, 0x09000406, 0, "Jump"},
    {2, 0x09000405, 0, "Shift"},
    {3, 0x09000402, 0, "View"},
    {9, 0x09010202, 0, "Fore/Back Move"},
    {8, 0x09008201, 0, "Left/Right Move"},
    {10, 0x090004FD, 0, "Menu"},
    {0, 0x81000400 | DIK_LMENU, 0, "Action"},
    {1, 0x81000400 | DIK_LCONTROL, 0, "Jump"},
    {2, 0x81000400 | DIK_LSHIFT, 0, "Shift"},
    {3, 0x81000400 | DIK_Z, 0, "View"},
    {4, 0x81000400 | DIK_UP, 0, "Fore Move"},
    {5, 0x81000400 | DIK_DOWN, 0, "Back Move"},
    {6, 0x81000400 | DIK_LEFT, 0, "Left Move"},
    {7, 0x81000400 | DIK_RIGHT, 0, "Right Move"},
    {10, 0x81000400 | DIK_ESCAPE, 0, "Menu"},
    {11, 0x81000400 | DIK_RETURN, 0, "Apply"},
    {13, 0x81000400 | DIK_F2, 0, "Configure Display"},
    {14, 0x81000400 | DIK_F3, DIA_APPFIXED, "Configure Input"},
    {16, 0x81000400 | DIK_F4, 0, "Change WindowSize"},
    {15, 0x81000400 | DIK_F5, 0, "Toggle FullScreen"},
    {17, 0x81000400 | DIK_F12, 0, "QuickSave"},
    {18, 0x81000400 | DIK_F9, 0, "QuickLoad"},
};

constexpr GUID kActionMapGuid{0x418F8403, 0x3A29, 0x49B1, {0xB9, 0xB9, 0x1C, 0xE6, 0x46, 0xEB, 0x10, 0xF9}};

bool IsNearZero(float v)
{
    return std::fabs(static_cast<double>(v)) < kAnalogEpsilon;
}

void ClearSlots()
{
    std::memset(g_slots, 0, sizeof(g_slots));
}

}

CInput* CInput::GetInstance()
{
    static CInput instance;
    return &instance;
}

CInput::CInput()
{
    FillActionFormat();
}

CInput::~CInput() = default;

void CInput::FillActionFormat()
{
    for (int i = 0; i < ACTION_COUNT; ++i) {
        DIACTION& a = m_actions[i];
        std::memset(&a, 0, sizeof(a));
        a.uAppData = kActions[i].appData;
        a.dwSemantic = kActions[i].semantic;
        a.dwFlags = kActions[i].flags;
        a.lptszActionName = kActions[i].name;
    }
    std::memset(&m_diaf, 0, sizeof(m_diaf));
    // port: the record sizes are our own (328 and 40 on 32-bit Windows).
    m_diaf.dwSize = sizeof(DIACTIONFORMAT);
    m_diaf.dwActionSize = sizeof(DIACTION);
    m_diaf.dwDataSize = ACTION_COUNT * sizeof(DWORD);
    m_diaf.dwNumActions = ACTION_COUNT;
    m_diaf.rgoAction = m_actions;
    m_diaf.guidActionMap = kActionMapGuid;
    m_diaf.dwGenre = 0x09000000;
    m_diaf.dwBufferSize = 16;
    m_diaf.lAxisMin = -100;
    m_diaf.lAxisMax = 100;
    std::strcpy(m_diaf.tszActionMap, "Corvale!");
}

int CInput::Create(HWND hwnd)
{
    FillActionFormat();
    ClearSlots();
    m_bAnyActionPressed = FALSE;
    m_fAnalogX = 0.0f;
    m_fAnalogY = 0.0f;
    m_devices.clear();
    m_bCreated = FALSE;

    const HRESULT hr =
        CInputDevices::GetInstance()->Create(hwnd, nullptr, &m_diaf, &CInput::OnDeviceCreated, this);
    if (FAILED(hr))
        return 1;
    m_bCreated = TRUE;
    m_dwDeviceChanges = GetInputDeviceChangeCount();
    BuildDeviceList();
    return 0;
}

HRESULT CInput::OnDeviceCreated(TDeviceInfo* info, const DIDEVICEINSTANCE*, void* param)
{
    CInput* self = static_cast<CInput*>(param);
    DIPROPDWORD dz{};
    dz.diph.dwSize = sizeof(DIPROPDWORD);
    dz.diph.dwHeaderSize = sizeof(DIPROPHEADER);
    dz.diph.dwObj = 0;
    dz.diph.dwHow = DIPH_DEVICE;
    dz.dwData = kDeadZone;
    info->pdidDevice->SetProperty(DIPROP_DEADZONE, &dz.diph);
    const DWORD count = self ? self->m_diaf.dwDataSize / sizeof(DWORD) : ACTION_COUNT;
    info->pdwParam = new DWORD[count]();
    return S_OK;
}

void CInput::BuildDeviceList()
{
    m_devices.clear();
    for (const TDeviceInfo& info : CInputDevices::GetInstance()->GetDevices()) {
        DIDEVCAPS caps{};
        caps.dwSize = sizeof(caps);
        if (FAILED(info.pdidDevice->GetCapabilities(&caps)) || !(caps.dwFlags & DIDC_ATTACHED))
            continue;
        DIDEVICEINSTANCE instance{};
        instance.dwSize = sizeof(instance);
        if (FAILED(info.pdidDevice->GetDeviceInfo(&instance)))
            continue;
        TInputDevice device;
        device.bKeyboard = GET_DIDEVICE_TYPE(instance.dwDevType) == DI8DEVTYPE_KEYBOARD;
        device.guidInstance = instance.guidInstance;
        device.strInstanceName = instance.tszInstanceName;
        device.bForceFeedback = (caps.dwFlags & DIDC_FORCEFEEDBACK) ? TRUE : FALSE;
        m_devices.push_back(device);
    }
}

void CInput::ReadDevice(IDirectInputDevice8* device, BYTE* wentDown)
{
    const HRESULT acquired = device->Acquire();
    if (acquired == DIERR_OTHERAPPHASPRIO || FAILED(acquired))
        return;
    device->Poll();
    DIDEVICEOBJECTDATA data[kMaxEntriesPerPoll];
    DWORD count = kMaxEntriesPerPoll;
    if (FAILED(device->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0)))
        return;

    // A pushed stick owns its directions: the keys' states of them are dropped.
    if (!IsNearZero(m_fAnalogX)) {
        g_slots[ActionSlot::LEFT].nDown = 0;
        g_slots[ActionSlot::RIGHT].nDown = 0;
    }
    if (!IsNearZero(m_fAnalogY)) {
        g_slots[ActionSlot::FORE].nDown = 0;
        g_slots[ActionSlot::BACK].nDown = 0;
    }

    for (DWORD i = 0; i < count && i < kMaxEntriesPerPoll; ++i) {
        const DIDEVICEOBJECTDATA& d = data[i];
        if (d.uAppData == kAppAnalogX || d.uAppData == kAppAnalogY) {
            const bool x = d.uAppData == kAppAnalogX;
            const float value = static_cast<float>(static_cast<LONG>(d.dwData) * 0.01);
            (x ? m_fAnalogX : m_fAnalogY) = value;
            // A D-pad tapped between two polls comes back to the centre in the same poll:
            // the push still counts as a press of its direction.
            const BYTE negative = x ? ActionSlot::LEFT : ActionSlot::FORE;
            const BYTE positive = x ? ActionSlot::RIGHT : ActionSlot::BACK;
            if (value <= -kAnalogEpsilon && !g_slots[negative].nDown)
                wentDown[negative] = 1;
            else if (value >= kAnalogEpsilon && !g_slots[positive].nDown)
                wentDown[positive] = 1;
        } else {
            const int slot = SlotFromAppData(d.uAppData);
            if (slot >= 0) {
                const int down = d.dwData == 0x80 ? 1 : 0;
                if (down && !g_slots[slot].nDown)
                    wentDown[slot] = 1;
                g_slots[slot].nDown = down;
            }
        }
    }

    if (m_fAnalogX <= -kAnalogEpsilon) {
        g_slots[ActionSlot::LEFT].nDown = 1;
        g_slots[ActionSlot::RIGHT].nDown = 0;
    } else if (m_fAnalogX >= kAnalogEpsilon) {
        g_slots[ActionSlot::RIGHT].nDown = 1;
        g_slots[ActionSlot::LEFT].nDown = 0;
    }
    if (m_fAnalogY <= -kAnalogEpsilon) {
        g_slots[ActionSlot::FORE].nDown = 1;
        g_slots[ActionSlot::BACK].nDown = 0;
    } else if (m_fAnalogY >= kAnalogEpsilon) {
        g_slots[ActionSlot::BACK].nDown = 1;
        g_slots[ActionSlot::FORE].nDown = 0;
    }
}

void CInput::Poll()
{
    for (TActionSlot& s : g_slots)
        s.nPrevious = s.nDown;

    // Slots whose button went down during this poll, so that a press released again
    // before the poll still counts as a press.
    BYTE wentDown[ActionSlot::COUNT] = {};
    CInputDevices* manager = CInputDevices::GetInstance();
    for (const TDeviceInfo& info : manager->GetDevices())
        ReadDevice(info.pdidDevice, wentDown);

    // A pad plugged in or pulled out: the devices are found again. The menus' list stays.
    if (m_bCreated) {
        const DWORD changes = GetInputDeviceChangeCount();
        if (changes != m_dwDeviceChanges) {
            m_dwDeviceChanges = changes;
            // A stick whose pad was pulled out never reports its return to the centre; a
            // pad still plugged in reports its stick again through its new device.
            if (!IsNearZero(m_fAnalogX)) {
                g_slots[ActionSlot::LEFT].nDown = 0;
                g_slots[ActionSlot::RIGHT].nDown = 0;
            }
            if (!IsNearZero(m_fAnalogY)) {
                g_slots[ActionSlot::FORE].nDown = 0;
                g_slots[ActionSlot::BACK].nDown = 0;
            }
            m_fAnalogX = 0.0f;
            m_fAnalogY = 0.0f;
            manager->SetActionFormat(&m_diaf, TRUE);
            // Acquired at once: a device buffers nothing until it is, and a key released
            // before the next poll would otherwise stay down.
            for (const TDeviceInfo& info : manager->GetDevices())
                info.pdidDevice->Acquire();
        }
    }

    SetPadVibration(g_slots);

    g_slots[ActionSlot::CANCEL].nDown = g_slots[ActionSlot::MENU].nDown;
    wentDown[ActionSlot::CANCEL] = wentDown[ActionSlot::MENU];

    m_bAnyActionPressed = FALSE;
    for (int i = 0; i < ActionSlot::COUNT; ++i) {
        TActionSlot& s = g_slots[i];
        // A press and release between two polls reads as pressed and released, not held.
        s.nPressed = (s.nPrevious == 0 && (s.nDown != 0 || wentDown[i])) ? 1 : 0;
        s.nReleased = (s.nDown == 0 && (s.nPrevious != 0 || wentDown[i])) ? 1 : 0;
        if (i <= ActionSlot::CANCEL && s.nPressed)
            m_bAnyActionPressed = TRUE;
    }

    // Apply fires whenever action fires.
    g_slots[ActionSlot::APPLY].nPressed |= g_slots[ActionSlot::ACTION].nPressed;
    g_slots[ActionSlot::APPLY].nReleased |= g_slots[ActionSlot::ACTION].nReleased;
}

void CInput::Flush()
{
    Poll();
    // A poll reads ten changes of a device; what waits behind them was pressed before the
    // flush too and must not act after it (the keys typed in the console, say, while it was
    // open and nothing was polled).
    for (const TDeviceInfo& info : CInputDevices::GetInstance()->GetDevices()) {
        DWORD all = 0xFFFFFFFF;
        info.pdidDevice->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &all, 0);
    }
    ClearSlots();
}

void CInput::ReenumerateDevices()
{
    Flush();
    m_dwDeviceChanges = GetInputDeviceChangeCount();
    CInputDevices* manager = CInputDevices::GetInstance();
    manager->SetActionFormat(&m_diaf, TRUE);
    // Acquired at once, as after a hot plug: the new devices buffer nothing until they are,
    // so a key pressed before the next poll would be lost.
    for (const TDeviceInfo& info : manager->GetDevices())
        info.pdidDevice->Acquire();
}

int IsActionDown(BYTE slot)
{
    return slot < ActionSlot::COUNT ? g_slots[slot].nDown : 0;
}

int IsActionPressed(BYTE slot)
{
    return slot < ActionSlot::COUNT ? g_slots[slot].nPressed : 0;
}

int IsActionReleased(BYTE slot)
{
    return slot < ActionSlot::COUNT ? g_slots[slot].nReleased : 0;
}

void SetActionDown(BYTE slot, int value)
{
    if (slot < ActionSlot::COUNT)
        g_slots[slot].nDown = value;
}

BOOL IsAnyActionDown()
{
    for (int i = 0; i <= ActionSlot::CANCEL; ++i) {
        if (g_slots[i].nDown)
            return TRUE;
    }
    return FALSE;
}

BYTE ActionSlotByLetter(char letter)
{
    switch (letter) {
    case 'A': return ActionSlot::ACTION;
    case 'J': return ActionSlot::JUMP;
    case 'D': return ActionSlot::DRAW;
    case 'V': return ActionSlot::VIEW;
    case 'F': return ActionSlot::FORE;
    case 'B': return ActionSlot::BACK;
    case 'L': return ActionSlot::LEFT;
    case 'R': return ActionSlot::RIGHT;
    default: return ActionSlot::COUNT;
    }
}

BYTE ActionSlotByName(const char* name)
{
    static const char* const kNames[] = {"action", "jump", "draw", "view", "fore", "back",
                                         "left",   "right", "menu", "apply", "cancel"};
    if (!name)
        return ActionSlot::COUNT;
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    for (BYTE i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
        if (lower == kNames[i])
            return i;
    }
    return ActionSlot::COUNT;
}

const TActionSlot* GetActionSlots()
{
    return g_slots;
}
