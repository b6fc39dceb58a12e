// The installation's mail settings: where they live, what they default to,
// and that the file holding the password is readable by its owner alone.

#include "platform/mail/MailSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

using mail::MailSettings;

namespace {

// Returns only the permission bits for owner, group and others, so 0600 can be compared directly.
// If stat fails it returns 0, and then every mode check fails instead of passing.
unsigned mode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

// Builds settings with every field set away from its default. The password mixes accented letters,
// a space, ';', '=' and '#', so the round trip also covers characters that have special meaning in
// INI syntax.
MailSettings filled()
{
    MailSettings s;
    s.host = "smtp.clinica.test";
    s.port = 2587;
    s.account = "conta@clinica.test";
    s.user = "login-da-conta";
    s.password = "s3nh@ çom acento;=#";
    s.supportMailbox = "suporte@selko.test";
    s.caFile = "/etc/selko/ca.pem";
    s.connectTimeout = 7;
    return s;
}

// Each field is compared with EXPECT, so a single call reports every field that differs instead of
// stopping at the first one.
void expectSame(const MailSettings& a, const MailSettings& b)
{
    EXPECT_EQ(a.host, b.host);
    EXPECT_EQ(a.port, b.port);
    EXPECT_EQ(a.account, b.account);
    EXPECT_EQ(a.user, b.user);
    EXPECT_EQ(a.password, b.password);
    EXPECT_EQ(a.supportMailbox, b.supportMailbox);
    EXPECT_EQ(a.caFile, b.caFile);
    EXPECT_EQ(a.connectTimeout, b.connectTimeout);
}

TEST(MailSettings, LiveInTheUsersConfigurationFolder)
{
    // The environment must set the configuration folder. The assertion stops the test before the
    // file under it is removed below.
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(configHome.isEmpty());
    EXPECT_EQ(MailSettings::filePath(), QDir(configHome).filePath("Selko/instalacao.ini"));

    // With the file gone, load() reads nothing from disk, so the values checked next are its
    // defaults.
    QFile::remove(MailSettings::filePath());
    const MailSettings none = MailSettings::load();
    EXPECT_EQ(none.port, 587);
    EXPECT_TRUE(none.host.isEmpty());
    EXPECT_TRUE(none.password.isEmpty());
    // Lists the three required entries left empty, in this order. The port is not listed because
    // it falls back to 587.
    EXPECT_EQ(none.missing(), (QStringList{"servidor", "conta", "senha"}));
    EXPECT_FALSE(QFile::exists(MailSettings::filePath())) << "loading must not create the file";

    // save() with no argument writes to filePath(). The file must already have mode 0600 after
    // this first write.
    ASSERT_TRUE(filled().save());
    EXPECT_EQ(mode(MailSettings::filePath()), 0600u);
    const MailSettings back = MailSettings::load();
    expectSame(back, filled());
    EXPECT_TRUE(back.isComplete());
    QFile::remove(MailSettings::filePath());
}

TEST(MailSettings, TheFileIsMadePrivate)
{
    QTemporaryDir dir;
    // The "sub" folder does not exist yet, so save(path) has to create the missing parent folder.
    const QString path = dir.filePath("sub/instalacao.ini");

    // A new file is private from its creation on.
    ASSERT_TRUE(filled().save(path));
    EXPECT_EQ(mode(path), 0600u);

    // A file someone made readable by others: tightened when written...
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    MailSettings changed = filled();
    changed.password = "outra";
    ASSERT_TRUE(changed.save(path));
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(MailSettings::load(path).password, "outra");

    // ...and when read.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0664), 0);
    expectSame(MailSettings::load(path), changed);
    EXPECT_EQ(mode(path), 0600u);
}

TEST(MailSettings, LoginNameAndBadValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("instalacao.ini");
    {
        // Raw INI values are written through QSettings so that load() meets input it would never
        // write itself. The scope ends before load(), so the QSettings destructor has already
        // flushed the values to disk.
        QSettings s(path, QSettings::IniFormat);
        s.setValue("Email/Servidor", " smtp.clinica.test ");
        s.setValue("Email/Porta", "nada");
        s.setValue("Email/Conta", "conta@clinica.test");
        s.setValue("Email/TempoConexao", -4);
    }
    const MailSettings m = MailSettings::load(path);
    EXPECT_EQ(m.host, "smtp.clinica.test");
    // "nada" is not a number, so the port falls back to 587. In the same way, the negative timeout
    // falls back to 20.
    EXPECT_EQ(m.port, 587);
    EXPECT_EQ(m.connectTimeout, 20);
    EXPECT_EQ(m.loginName(), "conta@clinica.test");  // no user: the account's address
    // Only the password is reported: the host is non-empty after trimming, and the account is set.
    EXPECT_EQ(m.missing(), QStringList{"senha"});
}

} // namespace
