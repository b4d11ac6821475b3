/*
 * Forwards both calls to the single CMciDevice, turning a null command into an empty string and a
 * null alias into id 0.
 */
#include "platform/music/Mmsystem.h"

#include "platform/music/CMciDevice.h"

MCIERROR mciSendStringA(LPCSTR command, LPSTR returnString, UINT returnLength, HWND callback)
{
    if (returnString != nullptr && returnLength > 0)
        returnString[0] = '\0';
    return CMciDevice::GetInstance().Send(command != nullptr ? command : "", callback);
}

MCIDEVICEID mciGetDeviceIDA(LPCSTR alias)
{
    return alias != nullptr ? CMciDevice::GetInstance().GetDeviceId(alias) : 0;
}
