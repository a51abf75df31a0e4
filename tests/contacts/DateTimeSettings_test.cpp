/*
 * Tests (except on Windows) how DateTimeSettings::find chooses a date and time settings program
 * for a desktop name, searching only the folders it is given. The fixture writes empty shell
 * scripts into a temporary folder, which acts as the only search path.
 */
#include "contacts/DateTimeSettings.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

#ifndef Q_OS_WIN
// A folder of programs that do nothing, standing for what the desktop has installed.
class DateTimeSettingsTest : public ::testing::Test
{
  protected:
    void install(const char *name)
    {
        QFile program(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // Owner execute permission makes the script an executable file, like an installed program.
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList paths() const { return {folder.path()}; }

    QTemporaryDir folder;
};

TEST_F(DateTimeSettingsTest, NothingWhenNoKnownProgramIsInstalled)
{
    install("settings-of-something-else");
    // A program whose name is not on the known list does not count, so nothing is found.
    EXPECT_FALSE(DateTimeSettings::find(QStringLiteral("GNOME"), paths()).has_value());
}

TEST_F(DateTimeSettingsTest, TheCurrentDesktopsOwnProgramComesFirstWithItsFixedArguments)
{
    install("gnome-control-center");
    install("systemsettings");

    const auto kde = DateTimeSettings::find(QStringLiteral("KDE"), paths());
    ASSERT_TRUE(kde.has_value());
    EXPECT_EQ(kde->program, QDir(folder.path()).filePath(QStringLiteral("systemsettings")));
    EXPECT_EQ(kde->arguments, QStringList{QStringLiteral("kcm_clock")});

    // The desktop name can be a colon-separated list. With both programs installed, the GNOME
    // entry still selects gnome-control-center, so the choice follows the desktop and not which
    // program was found first.
    const auto gnome = DateTimeSettings::find(QStringLiteral("ubuntu:GNOME"), paths());
    ASSERT_TRUE(gnome.has_value());
    EXPECT_EQ(gnome->program, QDir(folder.path()).filePath(QStringLiteral("gnome-control-center")));
    EXPECT_EQ(gnome->arguments, QStringList{QStringLiteral("datetime")});

    // An unknown desktop takes any known program.
    EXPECT_TRUE(DateTimeSettings::find(QString(), paths()).has_value());
}
#endif

} // namespace
