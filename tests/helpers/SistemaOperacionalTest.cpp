/*
 * Drives the Windows version helpers with hand-built os::WindowsVersionRecord values, so every
 * case runs on any platform. nt() makes an NT-platform record carrying the extended product type
 * and suite mask, and nine() makes a 9x record whose numbers are packed into buildNumber.
 * WindowsVersao pulls out the numbers, WindowsEdicao derives the server flag, product, suite and
 * service pack, WindowsNome picks the name and dotted version, and WindowsDescricao joins them
 * into one text.
 */
#include "QtPrinters.h"
#include "app/untSistemaOperacional.h"

#include <gtest/gtest.h>

namespace {

// A valid NT record with platformId 2 and extendedAvailable set, so WindowsEdicao reads
// productType and suiteMask rather than the registry fields.
os::WindowsVersionRecord nt(uint32_t major, uint32_t minor, uint32_t build, uint8_t productType, uint16_t suite = 0,
                            const QString& sp = {})
{
    os::WindowsVersionRecord r;
    r.valid = true;
    r.majorVersion = major;
    r.minorVersion = minor;
    r.buildNumber = build;
    r.platformId = 2;
    r.csdVersion = sp;
    r.extendedAvailable = true;
    r.productType = productType;
    r.suiteMask = suite;
    return r;
}

os::WindowsVersionRecord nine(uint32_t minor, uint32_t build, const QString& sp)
{
    os::WindowsVersionRecord r;
    r.valid = true;
    r.majorVersion = 4;
    r.minorVersion = 0; // the 9x platform keeps the minor number in the build field
    // Example: minor 10 and build 2222 give 0x04000000 | 0x000A0000 | 0x08AE = 0x040A08AE.
    r.buildNumber = (4u << 24) | (minor << 16) | build;
    r.platformId = 1;
    r.csdVersion = sp;
    return r;
}

} // namespace

TEST(WindowsVersao, BasicRecord)
{
    // A default record is not valid: the numbers stay 0, while Plataforma is still 2 and
    // ServicePack holds an error text.
    const TVersaoWindows failed = WindowsVersao(os::WindowsVersionRecord{});
    EXPECT_EQ(failed.Maior, 0);
    EXPECT_EQ(failed.Menor, 0);
    EXPECT_EQ(failed.Build, 0);
    EXPECT_EQ(failed.Plataforma, 2);
    EXPECT_EQ(failed.ServicePack, "Error retriving version");

    const TVersaoWindows xp = WindowsVersao(nt(5, 1, 0x0A280000u | 2600, 1, 0, "Service Pack 3"));
    EXPECT_EQ(xp.Maior, 5);
    EXPECT_EQ(xp.Menor, 1);
    EXPECT_EQ(xp.Build, 2600); // the low 16 bits
    EXPECT_EQ(xp.Plataforma, 2);
    EXPECT_EQ(xp.ServicePack, "Service Pack 3");

    // On the 9x platform, Menor 10 comes from bits 16 to 23 of buildNumber and Build 2222 from its
    // low 16 bits; minorVersion is 0 here.
    const TVersaoWindows w98 = WindowsVersao(nine(10, 2222, " A "));
    EXPECT_EQ(w98.Maior, 4);
    EXPECT_EQ(w98.Menor, 10);
    EXPECT_EQ(w98.Build, 2222);
    EXPECT_EQ(w98.Plataforma, 1);
}

TEST(WindowsEdicao, ProductAndSuite)
{
    struct Case {
        os::WindowsVersionRecord r;
        bool servidor;
        const char* produto;
        const char* suite;
    };
    // An NT 4 record without the extended fields, so the edition comes from the registry strings;
    // a null suite leaves registryHasSuiteMask false.
    auto reg = [](const char* type, const char* suite = nullptr, const char* sp = "") {
        os::WindowsVersionRecord r = nt(4, 0, 1381, 0);
        r.extendedAvailable = false;
        r.registryProductType = type;
        r.registryHasSuiteMask = suite != nullptr;
        r.registrySuiteMask = suite ? suite : "";
        r.registryCsdVersion = sp;
        return r;
    };
    // Suite names are appended with no separator, so 0x300 gives PersonalHome Edition. productType
    // 1 is never a server, while types 0 and 7 count as servers with an empty product. From the
    // registry, WinNT is a server only when a suite text is present, lowercase lanmannt still maps
    // to Advanced Server, and an unknown type gives an empty product.
    const Case cases[] = {
        {nt(5, 1, 2600, 1), false, "Professional", ""},
        {nt(5, 1, 2600, 1, 0x100), false, "Professional", "Personal"},
        {nt(5, 1, 2600, 1, 0x200), false, "Professional", "Home Edition"},
        {nt(5, 1, 2600, 1, 0x300), false, "Professional", "PersonalHome Edition"},
        {nt(5, 1, 2600, 1, 0x2 | 0x10), false, "Professional", ""}, // server bits mean nothing here
        {nt(5, 0, 2195, 2), true, "Domain controller", ""},
        {nt(5, 0, 2195, 3, 0x2), true, "Server", "Advanced Server"},
        {nt(5, 2, 3790, 3, 0x2), true, "Server", "Enterprise Server"},
        {nt(5, 2, 3790, 3, 0x1 | 0x10 | 0x400), true, "Server", "Small Business ServerTerminal ServicesWeb Server"},
        {nt(5, 0, 2195, 3, 0x4 | 0x8 | 0x20 | 0x40 | 0x80), true, "Server",
         "BackOffice componentsCommunication componentsSmall Business Server with restrictive client licenseEmbedded NTDataCenter Server"},
        {nt(5, 0, 2195, 0), true, "", ""},
        {nt(5, 0, 2195, 7, 0x10), true, "", "Terminal Services"},
        // Without the extended record: the registry values.
        {reg("WinNT"), false, "Professional", ""},
        {reg("ServerNT"), true, "Server", ""},
        {reg("lanmannt"), true, "Advanced Server", ""},
        {reg("OUTRO"), true, "", ""},
        {reg("WinNT", "Terminal Server"), true, "Professional", "Terminal Server"},
    };
    for (const auto& c : cases) {
        const TEdicaoWindows e = WindowsEdicao(c.r);
        EXPECT_EQ(e.Servidor, c.servidor) << c.produto << "/" << c.suite;
        EXPECT_EQ(e.Produto, c.produto);
        EXPECT_EQ(e.Suite, c.suite);
    }
    EXPECT_EQ(WindowsEdicao(nt(5, 1, 2600, 1, 0, "Service Pack 2")).ServicePack, "Service Pack 2");
    EXPECT_EQ(WindowsEdicao(reg("WinNT", nullptr, "Service Pack 6a")).ServicePack, "Service Pack 6a");
}

TEST(WindowsNome, NameByPlatformAndVersion)
{
    struct Case {
        os::WindowsVersionRecord r;
        const char* nome;
        const char* versao;
    };
    os::WindowsVersionRecord w311;
    w311.valid = true;
    w311.platformId = 0;
    w311.majorVersion = 3;
    w311.minorVersion = 11;
    w311.buildNumber = 0;
    // On 9x, OSR2 needs C as the first or second character of the service-pack text, and an A in
    // the same place gives 98 SE for minor 10 or 89. productType 3 adds Server for NT and 2000 and
    // gives .NET Server on 5.1, and from 5.2 upward the name is XP. Minor numbers print with two
    // digits, so 0 gives 00 and 1 gives 01.
    const Case cases[] = {
        {w311, "Microsoft Windows 3.11", "3.11.0"},
        {nine(0, 950, ""), "Microsoft Windows 95", "4.00.950"},
        {nine(0, 1111, " C"), "Microsoft Windows 95 OSR2", "4.00.1111"},
        {nine(0, 1111, "C"), "Microsoft Windows 95 OSR2", "4.00.1111"},
        {nine(0, 1111, " B"), "Microsoft Windows 95", "4.00.1111"},
        {nine(0, 1111, "  C"), "Microsoft Windows 95", "4.00.1111"}, // "C" at position 3
        {nine(10, 1998, ""), "Microsoft Windows 98", "4.10.1998"},
        {nine(10, 2222, " A "), "Microsoft Windows 98 SE", "4.10.2222"},
        {nine(89, 2222, "A"), "Microsoft Windows 98 SE", "4.89.2222"},
        {nine(90, 3000, " "), "Microsoft Windows Me", "4.90.3000"},
        {nt(3, 51, 1057, 1), "Microsoft Windows NT", "3.51.1057"},
        {nt(4, 0, 1381, 1), "Microsoft Windows NT", "4.00.1381"},
        {nt(4, 0, 1381, 3), "Microsoft Windows NT Server", "4.00.1381"},
        {nt(5, 0, 2195, 1), "Microsoft Windows 2000", "5.00.2195"},
        {nt(5, 0, 2195, 3), "Microsoft Windows 2000 Server", "5.00.2195"},
        {nt(5, 1, 2600, 1), "Microsoft Windows XP", "5.01.2600"},
        {nt(5, 1, 2600, 3), "Microsoft Windows .NET Server", "5.01.2600"},
        {nt(5, 2, 3790, 3), "Microsoft Windows XP", "5.02.3790"},
        {nt(6, 1, 7601, 1), "Microsoft Windows XP", "6.01.7601"},
        {nt(10, 0, 19045, 1), "Microsoft Windows XP", "10.00.19045"},
    };
    for (const auto& c : cases) {
        const TNomeWindows n = WindowsNome(c.r);
        EXPECT_EQ(n.Nome, c.nome) << c.versao;
        EXPECT_EQ(n.Versao, c.versao) << c.nome;
    }
}

TEST(WindowsDescricao, NameVersionAndEditionLines)
{
    // Name and version come first, then a line break and the service pack when there is one, then
    // product and suite, each after a space.
    EXPECT_EQ(WindowsDescricao(nt(5, 1, 2600, 1, 0, "Service Pack 3")),
              "Microsoft Windows XP 5.01.2600\nService Pack 3 Professional");
    // With no service pack the line break is left out as well.
    EXPECT_EQ(WindowsDescricao(nt(5, 0, 2195, 3, 0x2)), "Microsoft Windows 2000 Server 5.00.2195 Server Advanced Server");
    EXPECT_EQ(WindowsDescricao(nt(5, 1, 2600, 1, 0x300, "Service Pack 2")),
              "Microsoft Windows XP 5.01.2600\nService Pack 2 Professional PersonalHome Edition");
    os::WindowsVersionRecord r = nt(4, 0, 1381, 0);
    r.extendedAvailable = false;
    // productType 0 names NT Server, and with no extended record and empty registry strings the
    // edition adds nothing.
    EXPECT_EQ(WindowsDescricao(r), "Microsoft Windows NT Server 4.00.1381");
}

TEST(DescricaoSistemaOperacional, TheRunningSystemOnThisPlatform)
{
    EXPECT_EQ(DescricaoSistemaOperacional(), os::systemDescription());
    EXPECT_FALSE(DescricaoSistemaOperacional().isEmpty());
}
