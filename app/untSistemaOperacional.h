#pragma once
// The description of a Windows system from its version record, as the
// splash window showed it: WindowsVersao, WindowsEdicao, WindowsNome and
// WindowsDescricao. On this platform the splash shows the running system's
// own description (DescricaoSistemaOperacional); the Windows routines stay
// available for a version record.

#include "platform/os/System.h"

#include <QString>

struct TVersaoWindows {
    int Maior = 0;
    int Menor = 0;
    int Build = 0;      // the low 16 bits of the build field
    int Plataforma = 0; // 0 Win32s, 1 9x, 2 NT
    QString ServicePack;
};

struct TEdicaoWindows {
    bool Servidor = false;
    QString Produto;
    QString Suite;
    QString ServicePack;
};

struct TNomeWindows {
    QString Nome;   // "Microsoft Windows XP"
    QString Versao; // "5.01.2600"
};

// Major, minor and build numbers, platform and service-pack text; when the
// query failed (record not valid): 0, 0, 0, platform 2 and
// "Error retriving version".
TVersaoWindows WindowsVersao(const os::WindowsVersionRecord& Registro);
// Server flag, product type, suite and service pack, from the extended record
// or, when it is not available, from the registry values of the record.
TEdicaoWindows WindowsEdicao(const os::WindowsVersionRecord& Registro);
// "Microsoft Windows " + the name, and major.minor(2 digits).build.
TNomeWindows WindowsNome(const os::WindowsVersionRecord& Registro);
// Name + " " + version; then, each when present, a line break and the
// service pack, " " + the product, " " + the suite.
QString WindowsDescricao(const os::WindowsVersionRecord& Registro);

// What the splash shows for the running system.
QString DescricaoSistemaOperacional();
