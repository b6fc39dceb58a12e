#include "QtPrinters.h"
#include "platform/os/System.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(System, NameAndVersionOfTheRunningSystem)
{
    const os::SystemInfo info = os::parseOsRelease(
        "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
        "NAME=\"Debian GNU/Linux\"\n"
        "VERSION_ID=\"12\"\n"
        "# comment\n"
        "VERSION=\"12 (bookworm)\"\n"
        "ID=debian\n");
    EXPECT_EQ(info.name, "Debian GNU/Linux");
    EXPECT_EQ(info.version, "12 (bookworm)");
    EXPECT_EQ(info.description, "Debian GNU/Linux 12 (bookworm)");

    const os::SystemInfo minimal = os::parseOsRelease("NAME=Alpine\nVERSION_ID=3.19\n");
    EXPECT_EQ(minimal.description, "Alpine 3.19");

    const os::SystemInfo running = os::systemInfo();
    EXPECT_FALSE(running.name.isEmpty());
    EXPECT_FALSE(running.description.isEmpty());
    EXPECT_TRUE(os::systemDescription().startsWith(running.description));
    EXPECT_FALSE(os::currentWindowsVersion().valid);
    EXPECT_FALSE(os::hostName().isEmpty());
    EXPECT_TRUE(os::programFolder().endsWith("/"));
}

TEST(System, EverythingOpenedGoesThroughOneSeam)
{
    QList<os::OpenRequest> seen;
    os::setLauncher([&](const os::OpenRequest& r) {
        seen << r;
        return r.target != "/nao/existe.pdf";
    });
    EXPECT_TRUE(os::openDocument(os::programFolder() + "Manual.pdf"));
    EXPECT_FALSE(os::openDocument("/nao/existe.pdf"));
    EXPECT_TRUE(os::openUrl(QUrl("https://example.org/associacao")));
    EXPECT_TRUE(os::startProgram(os::programFolder() + "suporte", {"--id", "a b; rm -rf /"}, "/tmp"));
    os::setLauncher({});
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0].kind, os::OpenRequest::Kind::Document);
    EXPECT_EQ(seen[0].target, os::programFolder() + "Manual.pdf");
    EXPECT_EQ(seen[2].kind, os::OpenRequest::Kind::Url);
    EXPECT_EQ(seen[2].target, "https://example.org/associacao");
    EXPECT_EQ(seen[3].kind, os::OpenRequest::Kind::Program);
    EXPECT_EQ(seen[3].arguments, QStringList({"--id", "a b; rm -rf /"})); // passed as they are, no shell
    EXPECT_EQ(seen[3].workingDirectory, "/tmp");
}
