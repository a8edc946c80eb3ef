// Switches the process to German number formatting (comma decimals) for one
// test and back to "C" afterwards, as the window toolkit does from the
// environment. Generates the locale into a temporary folder when the system
// does not have it installed; Active says whether the switch took place.
#pragma once

#include "support/TempFolder.h"

#include <clocale>
#include <cstdlib>
#include <memory>

class TCommaLocale {
public:
    TCommaLocale()
    {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            Active = true;
            return;
        }
        Folder = std::make_unique<TTempFolder>("locale");
        const std::string command = "localedef -i de_DE -f UTF-8 '" + Folder->Root + "de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            setenv("LOCPATH", Folder->Root.c_str(), 1);
            Active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        }
    }

    ~TCommaLocale()
    {
        std::setlocale(LC_ALL, "C");
        if (Folder) unsetenv("LOCPATH");
    }

    bool Active = false;

private:
    std::unique_ptr<TTempFolder> Folder;  // only when the locale is generated
};
