#pragma once

// The two arguments the three programs (Selko, supportview, selko-instalar)
// answer on the command line: --help and --version. They are looked at
// before the application object is created, so that the answer needs no
// display, opens no window and touches no database; every other argument is
// left to the program as it was.

#include "app/Versao.h"

#include <cstdio>
#include <cstring>

namespace linhacomando {

// When one of the arguments is "--help" or "--version" (the first of them
// counts), prints the usage text `uso` or "<programa> <version>" on the
// standard output and returns true: the program then ends with 0.
inline bool RespondeAjudaOuVersao(int argc, char** argv, const char* programa, const char* uso)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(uso, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s\nSoftware proprietário; todos os direitos reservados.\n", programa, SELKO_VERSAO);
            return true;
        }
    }
    return false;
}

} // namespace linhacomando
