#pragma once
// The player's input as 17 action slots. The keyboard and the game pads are read through
// DirectInput action mapping (23 actions with their default keys and pad controls), and
// every poll turns the buffered changes into held, pressed and released states.

#include <vector>

#include "engine/TDeviceInfo.h"
#include "engine/TInputDevice.h"
#include "platform/input/DInput.h"
#include "platform/win32/WinTypes.h"

// The state of one action slot.
struct TActionSlot {
    int32_t nDown;        // held now
    int32_t nPressed;     // went down this poll
    int32_t nReleased;    // went up this poll
    int32_t nPrevious;    // held at the previous poll
};

namespace ActionSlot {
enum : BYTE {
    ACTION = 0,
    JUMP = 1,
    DRAW = 2,
    VIEW = 3,
    FORE = 4,
    BACK = 5,
    LEFT = 6,
    RIGHT = 7,
    MENU = 8,
    APPLY = 9,
    CANCEL = 10,          // always mirrors MENU
    CONFIGDISPLAY = 11,
    CONFIGINPUT = 12,
    FULLSCREEN = 13,
    WINDOWSIZE = 14,
    QUICKSAVE = 15,
    QUICKLOAD = 16,
    COUNT = 17,           // also "no slot"
};
}

class CInput {
public:
    static constexpr int ACTION_COUNT = 23;

    static CInput* GetInstance();

    virtual ~CInput();
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;

    // Fills the action format, creates the device manager for the window and builds the
    // device list. 0 on success, 1 when the manager cannot be created.
    int Create(HWND hwnd);
    // Reads every device into the slots.
    void Poll();
    // Poll, then every slot reads 0 (the analog values stay). Changes still buffered beyond
    // what the poll read are dropped.
    void Flush();
    // Flush, then the device manager finds the devices again.
    void ReenumerateDevices();
    // The device list of the menus: every managed device that is attached and describes itself.
    void BuildDeviceList();
    // Per-device callback of the device manager: dead zone 500 and a zeroed state block.
    static HRESULT OnDeviceCreated(TDeviceInfo* info, const DIDEVICEINSTANCE* instance, void* param);

    const std::vector<TInputDevice>& GetDevices() const { return m_devices; }
    const DIACTIONFORMAT& GetActionFormat() const { return m_diaf; }
    // One of slots 0 to 10 was pressed in the last poll.
    BOOL IsAnyActionPressed() const { return m_bAnyActionPressed; }
    float GetAnalogX() const { return m_fAnalogX; }
    float GetAnalogY() const { return m_fAnalogY; }

private:
    CInput();
    void FillActionFormat();
    void ReadDevice(IDirectInputDevice8* device, BYTE* wentDown);

    std::vector<TInputDevice> m_devices;
    DIACTIONFORMAT m_diaf{};
    DIACTION m_actions[ACTION_COUNT]{};
    BOOL m_bAnyActionPressed = FALSE;
    float m_fAnalogX = 0.0f;
    float m_fAnalogY = 0.0f;
    BOOL m_bCreated = FALSE;
    DWORD m_dwDeviceChanges = 0;   // the platform's hot-plug count at the last enumeration
};

// The slot's values; 0 for a slot above 16.
int IsActionDown(BYTE slot);
int IsActionPressed(BYTE slot);
int IsActionReleased(BYTE slot);
// Writes the slot's down value; a slot of 17 or more is ignored.
void SetActionDown(BYTE slot, int value);
// Any of slots 0 to 10 is down.
BOOL IsAnyActionDown();
// "A" 0, "J" 1, "D" 2, "V" 3, "F" 4, "B" 5, "L" 6, "R" 7 (upper case only); 17 for any other.
BYTE ActionSlotByLetter(char letter);
// The slot of a script name ("action" ... "cancel"), in any case; 17 for any other.
BYTE ActionSlotByName(const char* name);
// The slot table (17 records).
const TActionSlot* GetActionSlots();
