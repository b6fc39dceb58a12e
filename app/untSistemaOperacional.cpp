/*
 * Turns a Windows version record into readable text. WindowsVersao takes the version numbers, and
 * WindowsEdicao takes the product and suite, from the extended fields when present and from the
 * registry fields otherwise. WindowsNome maps both to a release name and a dotted version.
 * WindowsDescricao joins name, version, service pack, product and suite, and
 * DescricaoSistemaOperacional reads the current record, falling back to os::systemDescription when
 * it is not valid.
 */
#include "app/untSistemaOperacional.h"

#include "platform/ui/Formats.h"

TVersaoWindows WindowsVersao(const os::WindowsVersionRecord& r)
{
    TVersaoWindows v;
    // An invalid record still yields platform 2, with the message in ServicePack, so WindowsNome
    // names it under the platform 2 branch.
    if (!r.valid) {
        v.Plataforma = 2;
        v.ServicePack = QStringLiteral("Error retriving version");
        return v;
    }
    v.Maior = int(r.majorVersion);
    v.Menor = int(r.minorVersion);
    // Only the low 16 bits are the build. For platform 1, bits 16 to 23 give Menor instead; for
    // example, a buildNumber of 0x040A0000 gives Menor 10.
    v.Build = int(r.buildNumber & 0xFFFF);
    v.Plataforma = int(r.platformId);
    if (r.platformId == 1)
        v.Menor = int((r.buildNumber >> 16) & 0xFF);
    v.ServicePack = r.csdVersion;
    return v;
}

TEdicaoWindows WindowsEdicao(const os::WindowsVersionRecord& r)
{
    TEdicaoWindows e;
    if (r.extendedAvailable) {
        // An unknown product type leaves Produto empty.
        switch (r.productType) {
        case 1: e.Produto = QStringLiteral("Professional"); break;
        case 2: e.Produto = QStringLiteral("Domain controller"); break;
        case 3: e.Produto = QStringLiteral("Server"); break;
        default: break;
        }
        const uint16_t s = r.suiteMask;
        // Type 1 is the only workstation case; any other type, unknown ones included, counts as a
        // server. Each set suite bit appends its name to Suite.
        if (r.productType == 1) {
            e.Servidor = false;
            if (s & 0x100)
                e.Suite = QStringLiteral("Personal");
            if (s & 0x200)
                e.Suite += QStringLiteral("Home Edition");
        } else {
            e.Servidor = true;
            if (s & 0x1)
                e.Suite += QStringLiteral("Small Business Server");
            if (s & 0x2)
                e.Suite += r.minorVersion == 0 ? QStringLiteral("Advanced Server") : QStringLiteral("Enterprise Server");
            if (s & 0x4)
                e.Suite += QStringLiteral("BackOffice components");
            if (s & 0x8)
                e.Suite += QStringLiteral("Communication components");
            if (s & 0x10)
                e.Suite += QStringLiteral("Terminal Services");
            if (s & 0x20)
                e.Suite += QStringLiteral("Small Business Server with restrictive client license");
            if (s & 0x40)
                e.Suite += QStringLiteral("Embedded NT");
            if (s & 0x80)
                e.Suite += QStringLiteral("DataCenter Server");
            if (s & 0x400)
                e.Suite += QStringLiteral("Web Server");
        }
        e.ServicePack = r.csdVersion;
        return e;
    }
    // Without extended data the registry text decides: a text containing WINNT means a
    // workstation, and any other text means a server, with a product name only for SERVERNT or
    // LANMANNT.
    const QString type = r.registryProductType.toUpper();
    if (type.contains(QLatin1String("WINNT"))) {
        e.Produto = QStringLiteral("Professional");
        e.Servidor = false;
    } else {
        e.Servidor = true;
        if (type == QLatin1String("SERVERNT"))
            e.Produto = QStringLiteral("Server");
        else if (type == QLatin1String("LANMANNT"))
            e.Produto = QStringLiteral("Advanced Server");
    }
    // A registry suite value also marks a server, overriding a WINNT result.
    if (r.registryHasSuiteMask) {
        e.Servidor = true;
        e.Suite = r.registrySuiteMask;
    }
    e.ServicePack = r.registryCsdVersion;
    return e;
}

TNomeWindows WindowsNome(const os::WindowsVersionRecord& r)
{
    const TVersaoWindows v = WindowsVersao(r);
    const TEdicaoWindows e = WindowsEdicao(r);
    // "Position 1 or 2" of the service-pack text, counted from 1.
    auto atFirstTwo = [&](QChar c) {
        return v.ServicePack.left(2).contains(c);
    };
    // XP is the default and stays for any case no branch names, such as platform 2 with major 6,
    // or platform 1 with minor 100 or more.
    QString nome = QStringLiteral("XP");
    if (v.Plataforma == 0) {
        nome = QStringLiteral("3.11");
    } else if (v.Plataforma == 1 && v.Maior == 4) {
        if (v.Menor < 10)
            nome = atFirstTwo(QLatin1Char('C')) ? QStringLiteral("95 OSR2") : QStringLiteral("95");
        else if (v.Menor < 90)
            nome = atFirstTwo(QLatin1Char('A')) ? QStringLiteral("98 SE") : QStringLiteral("98");
        else if (v.Menor < 100)
            nome = QStringLiteral("Me");
    } else if (v.Plataforma == 2) {
        if (v.Maior <= 4)
            nome = e.Servidor ? QStringLiteral("NT Server") : QStringLiteral("NT");
        else if (v.Maior == 5 && v.Menor == 0)
            nome = e.Servidor ? QStringLiteral("2000 Server") : QStringLiteral("2000");
        else if (v.Maior == 5 && v.Menor == 1)
            nome = e.Servidor ? QStringLiteral(".NET Server") : QStringLiteral("XP");
    }
    TNomeWindows n;
    n.Nome = QStringLiteral("Microsoft Windows ") + nome;
    n.Versao = QString::number(v.Maior) + QLatin1Char('.') + ui::formatSpec(QStringLiteral("%2.2d"), v.Menor)
        + QLatin1Char('.') + QString::number(v.Build);
    return n;
}

QString WindowsDescricao(const os::WindowsVersionRecord& r)
{
    const TNomeWindows n = WindowsNome(r);
    const TEdicaoWindows e = WindowsEdicao(r);
    QString text = n.Nome + QLatin1Char(' ') + n.Versao;
    // The service pack goes on a second line, and product and suite follow on the last line, each
    // after a space.
    if (!e.ServicePack.isEmpty())
        text += QLatin1Char('\n') + e.ServicePack;
    if (!e.Produto.isEmpty())
        text += QLatin1Char(' ') + e.Produto;
    if (!e.Suite.isEmpty())
        text += QLatin1Char(' ') + e.Suite;
    return text;
}

QString DescricaoSistemaOperacional()
{
    const os::WindowsVersionRecord r = os::currentWindowsVersion();
    if (r.valid)
        return WindowsDescricao(r);
    return os::systemDescription();
}
