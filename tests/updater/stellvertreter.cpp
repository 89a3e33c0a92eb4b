// A stand-in for a program of the suite, stamped with a version. Started
// with "--warten" it runs until its standard input ends; otherwise it writes
// "gestartet.txt" beside itself and ends (as the new updater after a
// self-update).
#include "shared/dateiversion.h"

#include <fstream>
#include <iostream>
#include <string>

#include <climits>
#include <unistd.h>

ORVO_DATEIVERSION_STEMPEL(1, 0, 0, 1);

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--warten") {
        std::string zeile;
        while (std::getline(std::cin, zeile)) {
        }
        return 0;
    }
    char pfad[PATH_MAX] = {};
    const ssize_t n = ::readlink("/proc/self/exe", pfad, sizeof pfad - 1);
    if (n <= 0)
        return 1;
    std::string ordner(pfad, static_cast<size_t>(n));
    ordner = ordner.substr(0, ordner.rfind('/'));
    std::ofstream(ordner + "/gestartet.txt") << "gestartet\n";
    return 0;
}
