#pragma once
// Keeps the GL driver loaded until the process ends. Tests that destroy their window shut
// SDL video down, which unloads Mesa's driver; memory its globals still point to then reads
// as leaked from an unknown module. Pinning the driver keeps those reports away without a
// suppression that could hide our own leaks.

#include <dlfcn.h>
#include <link.h>

#include <cstring>

inline void PinGlDriver()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so")) {
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}
