// The first illumination change of a run, in a process of its own: before the overlay has
// written the emissive switch, a change starts from the light the switch gives, not from 0.

#include "mission/CFramedMessage.h"

#include "engine/CCheat.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

TEST(FramedMessageFirstChange, IlluminationStartsFromTheSwitchInUse)
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, TRUE);
    cheat->SetValue(CheatId::VISIBLEMAXEMISSIVE, 40);

    CFramedMessage* overlay = CFramedMessage::GetInstance();
    overlay->SetIllumination(1.0f, 1.0f);
    overlay->FrameMove(0.5f);
    EXPECT_NEAR(overlay->GetIllumination(), 0.7f, 1e-6f);
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEMAXEMISSIVE), 70);

    // From then on the overlay's own value is the start, whatever the switch says.
    cheat->SetValue(CheatId::VISIBLEMAXEMISSIVE, 5);
    overlay->SetIllumination(0.0f, 1.0f);
    overlay->FrameMove(0.5f);
    EXPECT_NEAR(overlay->GetIllumination(), 0.35f, 1e-6f);
}

}  // namespace
