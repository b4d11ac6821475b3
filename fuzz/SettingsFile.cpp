// The settings file (tarvin.ini) is a text file anyone can edit: whatever it holds, start-up
// must read its screen size, scenario, MOD, font and kept switches from it, and what the
// program writes back into it (the kept switches at exit, the screen size after F4) must
// read back as written.
#include "fuzz/FuzzGame.h"

#include "app/CAppForm.h"
#include "core/DataLine.h"
#include "core/IniFile.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/Profile.h"

#include <cstddef>
#include <cstdint>

namespace {

const char* const kKeptSwitches[] = {"MUSICVOLUME", "SOUNDVOLUME", "SCREENMOVE", "PLAYERLISTENER", "FORCEFEEDBACK"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::Reset();
    fuzz_game::WriteFile("tarvin.ini", data, size);
    const CString ini = GetIniPath();

    // Start-up.
    ParseInt(ReadIniString(ini, "Screen", "Width", "640"));
    ParseInt(ReadIniString(ini, "Screen", "Height", "480"));
    CStringArray arguments;
    arguments.Add("tarvin");
    CAppForm::ChooseModFolder(arguments);
    ReadIniString(ini, "Scenario", "Default", "");
    CTextFont::GetInstance()->SetFont(ReadIniString(ini, "Font", "Name", "ANSI"),
                                      static_cast<BYTE>(ParseInt(ReadIniString(ini, "Font", "CharSet", "0"))),
                                      ParseBool(ReadIniString(ini, "Font", "Bold", "FALSE")));
    CTextFont::GetInstance()->DrawTextBox(TTextFont(0.1f, 0.9f, 0.1f, 0.3f, "Ab\n\x82\xA0", TTextFont::ALIGN_LEFT,
                                                    0xFFFFFF, 0.05f));
    CCheat* cheat = CCheat::GetInstance();
    for (const char* name : kKeptSwitches)
        cheat->LoadIniSwitch(name);

    // The writes, each read back.
    WritePrivateProfileStringA("Screen", "Width", "800", ini);
    WritePrivateProfileStringA("Screen", "Height", "600", ini);
    if (ReadIniString(ini, "Screen", "Width", "") != "800" || ReadIniString(ini, "Screen", "Height", "") != "600")
        __builtin_trap();
    for (const char* name : kKeptSwitches) {
        const int id = cheat->FindId(name);
        const BOOL enabled = cheat->IsEnabled(id);
        const int value = cheat->GetValue(id);
        cheat->SaveIniSwitch(name);
        cheat->LoadIniSwitch(name);
        if (cheat->IsEnabled(id) != enabled || cheat->GetValue(id) != value)
            __builtin_trap();
    }
    CTextFont::GetInstance()->SetFont("ANSI", 0, FALSE);
    return 0;
}
