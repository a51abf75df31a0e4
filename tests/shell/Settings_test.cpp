/*
 * Exercises the settings procedures inside a scratch folder. Each test points the shared state's
 * AppPath, the registry store and the autostart folder into a fresh temporary directory, then
 * calls Ler_INI/Escrever_INI, secaoUtilizador and the registry procedures. SetUp resets the shared
 * state before redirecting, and TearDown clears the redirections before resetting again, so no
 * test sees another's files or values. The INI tests read config.ini back as raw bytes to check
 * exactly what a read or write leaves on disk. On Unix other than Darwin, writes under the Run
 * subkey are checked as files in the autostart folder.
 */
#include "shell/core/Settings.h"

#include "shell/core/SharedState.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The per-user start-with-session subkey; the Unix-only test below checks that each value written
// here becomes a desktop file in the redirected autostart folder.
const QString RunSubkey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

class SettingsTest : public ::testing::Test
{
  protected:
    // Reset comes first, then AppPath, because the settings procedures derive CaminhoINI from
    // AppPath when it is unset, as the first test shows, so config.ini lands in the temporary
    // folder.
    void SetUp() override
    {
        resetState();
        state().AppPath = dir.path();
        Registry::setStorePath(dir.filePath("registry.json"));
        Registry::setAutostartDir(dir.filePath("autostart"));
    }

    // Empty paths drop the redirections before the state is reset, so nothing outlives the
    // temporary folder, which is removed with the fixture.
    void TearDown() override
    {
        Registry::setStorePath({});
        Registry::setAutostartDir({});
        resetState();
    }

    QString configPath() const { return dir.filePath("config.ini"); }

    // Whole file as bytes, or empty when it cannot be opened, so a missing file and an empty one
    // compare alike.
    QByteArray config() const
    {
        QFile file(configPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Every path these tests touch lies inside this folder.
    QTemporaryDir dir;
};

// The expected bytes show the format written: the section header and the key with nothing after
// '=', each ended by a bare newline.
TEST_F(SettingsTest, ReadOfMissingFileCreatesItWithTheKeyEmpty)
{
    EXPECT_EQ(Ler_INI("basedados", "caminhobd"), "");
    EXPECT_EQ(state().CaminhoINI, configPath());
    EXPECT_EQ(config(), "[basedados]\ncaminhobd=\n");
}

// Unlike the missing-file case above, reads of a missing key or a missing section leave an
// existing file byte-for-byte unchanged.
TEST_F(SettingsTest, ReadOfMissingKeyAddsNothing)
{
    Escrever_INI("basedados", "caminhobd", "/data/zembra.mdb");
    const QByteArray before = config();
    EXPECT_EQ(Ler_INI("basedados", "caminhobackup"), "");
    EXPECT_EQ(Ler_INI("arranque", "autorun"), "");
    EXPECT_EQ(config(), before);
    // Section and key names match regardless of case.
    EXPECT_EQ(Ler_INI("BaseDados", "CaminhoBD"), "/data/zembra.mdb");
}

// Setting CaminhoINI directly redirects reads, and config.ini is never created, so the path is not
// recomputed from AppPath while it is set; the file's CRLF line ends read the same.
TEST_F(SettingsTest, FollowsTheChosenFile)
{
    // The update check points the procedures at versao.ini for one read.
    QFile versao(dir.filePath("versao.ini"));
    ASSERT_TRUE(versao.open(QIODevice::WriteOnly));
    versao.write("[zembra]\r\nversaoactual=2.5\r\n");
    versao.close();

    state().CaminhoINI = versao.fileName();
    EXPECT_EQ(Ler_INI("zembra", "versaoactual"), "2.5");
    EXPECT_FALSE(QFile::exists(configPath()));
}

TEST_F(SettingsTest, FolderInPlaceOfTheFileGivesEmpty)
{
    state().CaminhoINI = dir.path(); // a folder where the file should be
    // Both the write and the read fail quietly: the read gives empty and no file appears in the
    // folder.
    Escrever_INI("basedados", "caminhobd", "x");
    EXPECT_EQ(Ler_INI("basedados", "caminhobd"), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// id goes into IDUtilizador; section is what secaoUtilizador must build from the word
// "emailnotify".
struct UserSectionCase
{
    QString id;
    QString section;
};

// Names each parameterised case by its id in test output, so the empty id prints as a pair of
// quotes.
void PrintTo(const UserSectionCase &c, std::ostream *os)
{
    *os << '"' << c.id.toStdString() << '"';
}

class UserSectionTest : public SettingsTest, public ::testing::WithParamInterface<UserSectionCase>
{
};

TEST_P(UserSectionTest, WordFollowedByTheUserId)
{
    state().IDUtilizador = GetParam().id;
    EXPECT_EQ(secaoUtilizador("emailnotify"), GetParam().section);
}

// Worked: id "12" gives "emailnotify12", "0" is appended like any id, and an empty id leaves the
// bare word.
INSTANTIATE_TEST_SUITE_P(Ids, UserSectionTest,
                         ::testing::Values(UserSectionCase{"12", "emailnotify12"},
                                           UserSectionCase{"0", "emailnotify0"},
                                           UserSectionCase{"", "emailnotify"}));

// Writes a value holding a NUL in the middle, then reads it under a differently cased name.
TEST_F(SettingsTest, RegistryReadKeepsTheLastGoodValue)
{
    const QString subkey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    Escrever_Registo(RegistryRoot::HKEY_LOCAL_MACHINE, subkey, "ProgramFilesDir",
                     QString("C:\\Programas") + QChar(u'\0') + "junk");
    // The stored value is cut at its first NUL, so the text after it is never returned; a
    // successful read also copies the result into ValorRegisto.
    EXPECT_EQ(Ler_Registo(RegistryRoot::HKEY_LOCAL_MACHINE, subkey, "programfilesdir"), "C:\\Programas");
    EXPECT_EQ(state().ValorRegisto, "C:\\Programas");

    // Reads that find nothing, by wrong name or wrong root, return empty and leave ValorRegisto
    // holding the last good value.
    EXPECT_EQ(Ler_Registo(RegistryRoot::HKEY_LOCAL_MACHINE, subkey, "ProgramFilesPath"), "");
    EXPECT_EQ(Ler_Registo(RegistryRoot::HKEY_CURRENT_USER, subkey, "ProgramFilesDir"), "");
    EXPECT_EQ(state().ValorRegisto, "C:\\Programas");

    // A second delete of a value already gone is harmless, and afterwards the read is empty.
    Apagar_Valor_Registo(RegistryRoot::HKEY_LOCAL_MACHINE, subkey, "ProgramFilesDir");
    Apagar_Valor_Registo(RegistryRoot::HKEY_LOCAL_MACHINE, subkey, "ProgramFilesDir");
    EXPECT_EQ(Ler_Registo(RegistryRoot::HKEY_LOCAL_MACHINE, subkey, "ProgramFilesDir"), "");
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

// The start-with-session value is named after the version: after an upgrade,
// turning it off removes only the new name's entry.
TEST_F(SettingsTest, StartWithSessionFollowsTheVersionName)
{
    // A backslash path as written on Windows; only the value name decides the autostart file's
    // name.
    const QString program = dir.path() + "\\zembra.exe";
    const QDir autostart(dir.filePath("autostart"));
    // The value name is lowercased and its space becomes an underscore, so "Zembra 1.0" gives
    // zembra_1.0.desktop.
    Escrever_Registo(RegistryRoot::HKEY_CURRENT_USER, RunSubkey, "Zembra 1.0", program);
    Escrever_Registo(RegistryRoot::HKEY_CURRENT_USER, RunSubkey, "Zembra 1.1", program);
    // Both versions' entries exist side by side, since each name maps to its own file.
    EXPECT_EQ(autostart.entryList(QDir::Files), QStringList({"zembra_1.0.desktop", "zembra_1.1.desktop"}));

    Apagar_Valor_Registo(RegistryRoot::HKEY_CURRENT_USER, RunSubkey, "Zembra 1.1");
    EXPECT_EQ(autostart.entryList(QDir::Files), QStringList({"zembra_1.0.desktop"}));
    EXPECT_EQ(Ler_Registo(RegistryRoot::HKEY_CURRENT_USER, RunSubkey, "Zembra 1.0"), program);
    EXPECT_EQ(Ler_Registo(RegistryRoot::HKEY_CURRENT_USER, RunSubkey, "Zembra 1.1"), "");
}

#endif

} // namespace
