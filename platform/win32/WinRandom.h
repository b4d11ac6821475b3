#pragma once
// The Windows C library's rand(): one process-wide state, so scripted randomness repeats.

int WinRand();                  // 0..0x7FFF
void WinSRand(unsigned seed);   // the state starts as after WinSRand(1)
