#pragma once
// A call, state or format the device does not support reports itself once on stderr;
// the call then answers a failure code.

void D3DLogUnsupportedOnce(const char* what);
