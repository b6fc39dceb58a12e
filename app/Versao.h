#pragma once

// The program's version: the start-up window's and the panel's captions, the
// about box, --version of the three programs and the Debian package (the top
// CMakeLists.txt reads it from here) all take it from this one line.
#define SELKO_VERSAO "1.7.5"
