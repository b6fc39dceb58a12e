#include "QtPrinters.h"
#include "platform/os/Instance.h"
#include "platform/os/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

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

namespace {

// The calls of later copies counted while the event loop runs (up to 5 s).
int chamadasRecebidas(const int& chamadas)
{
    QElapsedTimer t;
    t.start();
    while (chamadas == 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return chamadas;
}

} // namespace

// A later copy of the program finds the running one and brings it forward;
// with no running copy nothing answers.
TEST(System, ALaterCopyCallsTheRunningOneForward)
{
    const QString nome = QStringLiteral("SelkoTeste-%1").arg(QCoreApplication::applicationPid());
    EXPECT_FALSE(os::callRunningCopy(nome, 200));
    int chamadas = 0;
    ASSERT_TRUE(os::listenForLaterCopies(nome, [&] { ++chamadas; }));
    EXPECT_FALSE(os::listenForLaterCopies(nome, [] {})); // a later copy
    EXPECT_TRUE(os::callRunningCopy(nome));
    EXPECT_EQ(chamadasRecebidas(chamadas), 1);
}

// A copy that ended without closing its channel (killed, a power cut) left
// its socket behind: the next copy takes it over instead of taking itself
// for a later copy, and is then called forward through it.
TEST(System, TheChannelLeftByACopyThatEndedIsTakenOver)
{
    const QString nome = QStringLiteral("SelkoTesteDeixado-%1").arg(QCoreApplication::applicationPid());
    const QByteArray caminho = QFile::encodeName(QDir::tempPath() + "/" + nome + "-" + QString::number(::getuid()));
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, caminho.constData(), size_t(caminho.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
        ::close(fd); // ended without removing it
    }
    ASSERT_TRUE(QFileInfo::exists(QFile::decodeName(caminho)));
    EXPECT_FALSE(os::callRunningCopy(nome, 200));
    int chamadas = 0;
    ASSERT_TRUE(os::listenForLaterCopies(nome, [&] { ++chamadas; }));
    EXPECT_TRUE(os::callRunningCopy(nome));
    EXPECT_EQ(chamadasRecebidas(chamadas), 1);
}

// An installed program finds what it comes with under the prefix's
// share/selko beside its bin folder.
TEST(System, TheFilesOfAnInstalledProgramAreFoundUnderThePrefix)
{
    const QString nome = QStringLiteral("teste-%1.pdf").arg(QCoreApplication::applicationPid());
    EXPECT_TRUE(os::programDataFile(nome).isEmpty());
    const QString pasta = QDir(os::programFolder() + "../share/selko").absolutePath();
    ASSERT_TRUE(QDir().mkpath(pasta));
    const QString arquivo = pasta + "/" + nome;
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(os::programDataFile(nome), QFileInfo(arquivo).canonicalFilePath());
    std::vector<os::OpenRequest> pedidos;
    os::setLauncher([&](const os::OpenRequest& r) { pedidos.push_back(r); return true; });
    EXPECT_TRUE(os::openProgramFile(nome));
    os::setLauncher({});
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(QFileInfo(pedidos[0].target).canonicalFilePath(), QFileInfo(arquivo).canonicalFilePath());
    QFile::remove(arquivo);
    QDir().rmdir(pasta); // only when empty
    QDir().rmdir(QDir(pasta + "/..").absolutePath());
}
