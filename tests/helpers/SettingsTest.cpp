/*
 * Checks the settings helpers: groupOf turns a backslash key path into a slash-separated group
 * with empty levels dropped, the default stores sit under XDG_CONFIG_HOME/Selko, and the database
 * password lives in the installation file with owner-only permissions. Tests that point a store at
 * a temporary path pass an empty QString to the same setter before returning.
 */
#include "QtPrinters.h"
#include "platform/settings/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(Settings, KeyPathsBecomeGroups)
{
    EXPECT_EQ(settings::groupOf("SOFTWARE\\Selko\\Selko10"), "SOFTWARE/Selko/Selko10");
    // Leading, trailing and doubled backslashes leave no empty group level behind.
    EXPECT_EQ(settings::groupOf("\\SOFTWARE\\\\Selko\\"), "SOFTWARE/Selko");
    EXPECT_EQ(settings::groupOf("frmMenu"), "frmMenu");
}

TEST(Settings, TheDefaultStoreIsInTheUsersConfigurationFolder)
{
    // The tests run with a private XDG_CONFIG_HOME.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.isEmpty());
    EXPECT_EQ(settings::registryFile(), config + "/Selko/registro.ini");
    EXPECT_EQ(settings::installationFile(), config + "/Selko/instalacao.ini");
}

TEST(Settings, TheDatabasePasswordIsKeptPrivate)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("Selko/instalacao.ini");
    settings::setInstallationFile(file);
    EXPECT_EQ(settings::databasePassword(), "");
    // Reading a missing password creates neither the file nor its Selko folder.
    EXPECT_FALSE(QFileInfo::exists(file));

    settings::setDatabasePassword("s3gr3d0;=\"x");
    EXPECT_EQ(settings::databasePassword(), "s3gr3d0;=\"x");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // 0600 is read and write for the owner only, and the rewrite below keeps it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    settings::setDatabasePassword("outra");
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(settings::databasePassword(), "outra");

    // Never in the registry stand-in.
    settings::setRegistryFile(dir.filePath("registro.ini"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("registro.ini")));
    settings::setRegistryFile(QString());
    settings::setInstallationFile(QString());
}
