#pragma once
// Counts the writes of the settings file: every commit of a file named "tarvin.ini" (the
// rename of its finished temporary file over the old one) adds one to `writes`, until
// StopCountingSettingsWrites.

#include "platform/fs/HostFileWriter.h"

#include <string>
#include <string_view>

inline void CountSettingsWrites(int& writes)
{
    HostFileWriter::SetStepHookForTests([&writes](HostFileWriter::Step step, const std::string& target) {
        constexpr std::string_view kName = "tarvin.ini";
        if (step == HostFileWriter::Step::Rename && target.size() >= kName.size() &&
            target.compare(target.size() - kName.size(), kName.size(), kName) == 0)
            ++writes;
        return true;
    });
}

inline void StopCountingSettingsWrites()
{
    HostFileWriter::SetStepHookForTests({});
}
