#pragma once
// A DirectInput call we do not support reports its name once on stderr and then answers
// a failure code.

void DInputLogUnsupportedOnce(const char* what);
