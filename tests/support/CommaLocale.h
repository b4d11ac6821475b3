#pragma once

// A UTF-8 locale whose decimal point is a comma, for the tests that prove numbers are read
// and written with a point whatever the user's locale. scripts/deps installs de_DE.UTF-8;
// where it is missing, one is compiled into a folder of the test's own (LOCPATH then names
// that folder), so that these tests run on any machine with the locales package.

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

struct CommaLocale {
    std::string name;     // "" when none could be had
    std::string locpath;  // the LOCPATH that finds it; "" for an installed one
};

inline bool LocaleHasDecimalComma(const char* name)
{
    locale_t locale = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return false;
    const bool comma = std::strcmp(nl_langinfo_l(RADIXCHAR, locale), ",") == 0 &&
                       std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    return comma;
}

// An installed comma locale, else de_DE.UTF-8 compiled into `scratch` (an existing folder).
// When it compiles one, LOCPATH of this process is set to `scratch` followed by the system's
// folder, so that setlocale and newlocale here find it and still find C.UTF-8; a program the
// test starts needs the same LOCPATH (`locpath`) in its environment.
inline CommaLocale FindCommaLocale(const std::string& scratch)
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8",
                             "es_ES.UTF-8", "it_IT.UTF-8", "ru_RU.UTF-8"}) {
        if (LocaleHasDecimalComma(name))
            return {name, ""};
    }
    if (scratch.empty())
        return {};
    // localedef answers 1 for mere warnings: whether the locale loads is what counts.
    const std::string command = "localedef -i de_DE -f UTF-8 '" + scratch + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(command.c_str()) < 0)
        return {};
    const std::string locpath = scratch + ":/usr/lib/locale";
    setenv("LOCPATH", locpath.c_str(), 1);
    if (!LocaleHasDecimalComma("de_DE.UTF-8"))
        return {};
    return {"de_DE.UTF-8", locpath};
}
