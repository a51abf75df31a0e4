/*
 * Tests Registry, which keeps registry-style values in a store file and, on Unix other than macOS,
 * turns values under the current user's Run subkey into autostart desktop entries. SetUp points
 * both the store and the autostart folder into a temporary directory and TearDown clears them, so
 * no test reaches the user's real files. The tests cover case-insensitive round trips, separate
 * roots, an embedded NUL, deletion, a damaged store left untouched, the content of autostart
 * entries, and the mapping from a value name to a file name that cannot leave the autostart
 * folder.
 */
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The subkey whose values under HKEY_CURRENT_USER make autostart entries;
// ValuesElsewhereMakeNoEntry shows that the same subkey under the other root, or a longer subkey,
// makes none.
const QString RunSubkey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

class RegistryTest : public ::testing::Test
{
  protected:
    // The store sits in a config subfolder that does not exist yet, so a successful writeValue in
    // these tests also shows that the folder gets created.
    void SetUp() override
    {
        Registry::setStorePath(dir.filePath("config/registry.json"));
        Registry::setAutostartDir(dir.filePath("autostart"));
    }

    // Both paths are static settings of Registry; setting them back to empty keeps a later test in
    // the same process from inheriting paths inside this fixture's removed directory.
    void TearDown() override
    {
        Registry::setStorePath({});
        Registry::setAutostartDir({});
    }

    // Returns empty bytes for a missing file, so "no store yet" and "empty store" compare the
    // same.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Builds the expected path from autostartFileName itself, so these tests follow that mapping,
    // which AutostartNameTest checks on its own.
    QString entryPath(const QString &valueName) const
    {
        return QDir(dir.filePath("autostart")).filePath(Registry::autostartFileName(valueName));
    }

    QTemporaryDir dir;
};

// An empty value name is the subkey's default value, which reads as empty before any write. The
// two writes differ only in the letter case of subkey and name, so the second replaces the first
// and the read gives "b". The other root keeps its own values.
TEST_F(RegistryTest, ValuesRoundTripIgnoringCase)
{
    const QString subkey = "SOFTWARE\\Classes\\mailto\\shell\\open\\command";
    EXPECT_FALSE(Registry::readValue(RegistryRoot::HKEY_LOCAL_MACHINE, subkey, ""));

    ASSERT_TRUE(Registry::writeValue(RegistryRoot::HKEY_LOCAL_MACHINE, subkey, "", "mail.exe %1"));
    ASSERT_TRUE(Registry::writeValue(RegistryRoot::HKEY_LOCAL_MACHINE, "Software\\Zembra", "Pasta", "a"));
    ASSERT_TRUE(Registry::writeValue(RegistryRoot::HKEY_LOCAL_MACHINE, "software\\zembra", "PASTA", "b"));

    EXPECT_EQ(Registry::readValue(RegistryRoot::HKEY_LOCAL_MACHINE, subkey.toLower(), ""), "mail.exe %1");
    EXPECT_EQ(Registry::readValue(RegistryRoot::HKEY_LOCAL_MACHINE, "SOFTWARE\\ZEMBRA", "pasta"), "b");
    // The two roots are separate.
    EXPECT_FALSE(Registry::readValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Zembra", "Pasta"));
    EXPECT_FALSE(Registry::readValue(RegistryRoot::HKEY_LOCAL_MACHINE, "Software\\Zembra", "Outro"));
}

// The NUL sits in the middle of the value, so a store that ended values at the first NUL would
// give back "abc" only.
TEST_F(RegistryTest, EmbeddedNulIsStored)
{
    const QString text = QString("abc") + QChar(u'\0') + "def";
    ASSERT_TRUE(Registry::writeValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Zembra", "v", text));
    EXPECT_EQ(Registry::readValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Zembra", "v"), text);
}

// The delete matches the subkey and name whatever their case and leaves the sibling value.
// Deleting a value already gone, or one under a subkey that never existed, still reports success
// and leaves the store file byte for byte the same.
TEST_F(RegistryTest, DeleteRemovesOnlyThatValue)
{
    ASSERT_TRUE(Registry::writeValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Zembra", "a", "1"));
    ASSERT_TRUE(Registry::writeValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Zembra", "b", "2"));
    EXPECT_TRUE(Registry::deleteValue(RegistryRoot::HKEY_CURRENT_USER, "software\\zembra", "A"));
    EXPECT_FALSE(Registry::readValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Zembra", "a"));
    EXPECT_EQ(Registry::readValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Zembra", "b"), "2");

    const QByteArray before = readAll(Registry::storePath());
    EXPECT_TRUE(Registry::deleteValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Zembra", "a"));
    EXPECT_TRUE(Registry::deleteValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Nada", "a"));
    EXPECT_EQ(readAll(Registry::storePath()), before);
}

// The store is not valid content, so every call fails, and the failed write and delete must leave
// the damaged bytes as they were rather than replace them with a new store.
TEST_F(RegistryTest, DamagedStoreIsNeverOverwritten)
{
    QDir().mkpath(dir.filePath("config"));
    QFile file(Registry::storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{ not a store");
    file.close();

    EXPECT_FALSE(Registry::readValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Zembra", "a"));
    EXPECT_FALSE(Registry::writeValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Zembra", "a", "1"));
    EXPECT_FALSE(Registry::deleteValue(RegistryRoot::HKEY_CURRENT_USER, "Software\\Zembra", "a"));
    EXPECT_EQ(readAll(Registry::storePath()), "{ not a store");
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

// The subkey is upper-cased and the delete uses a lower-cased name, so the autostart mapping
// matches case-insensitively too. The value is a backslash path into the running program's own
// folder; the entry must run the current executable, quoted, with no folder option.
TEST_F(RegistryTest, RunValueIsAnAutostartEntry)
{
    const QString name = "Zembra 1.0";
    const QString programFolder = QCoreApplication::applicationDirPath();
    ASSERT_TRUE(Registry::writeValue(RegistryRoot::HKEY_CURRENT_USER, RunSubkey.toUpper(), name,
                                     programFolder + "\\zembra.exe"));

    const QString entry = QString::fromUtf8(readAll(entryPath(name)));
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nType=Application\n"));
    EXPECT_TRUE(entry.contains("\nName=Zembra 1.0\n"));
    // The running program, quoted, and no folder option for its own folder.
    EXPECT_TRUE(entry.contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n"))
        << entry.toStdString();

    ASSERT_TRUE(Registry::deleteValue(RegistryRoot::HKEY_CURRENT_USER, RunSubkey, name.toLower()));
    EXPECT_FALSE(QFile::exists(entryPath(name)));
}

// The program folder holds a blank, a dollar sign and a percent sign. The expected Exec line
// passes it after --folder in double quotes, with two backslashes before the dollar sign and the
// percent sign doubled.
TEST_F(RegistryTest, OtherProgramFolderIsPassedQuoted)
{
    // Characters that the desktop-entry quoting and field codes must escape.
    const QString folder = dir.filePath("my $folder 100%");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(
        Registry::writeValue(RegistryRoot::HKEY_CURRENT_USER, RunSubkey, "Zembra", folder + "\\zembra.exe"));

    const QString entry = QString::fromUtf8(readAll(entryPath("Zembra")));
    EXPECT_TRUE(entry.contains(" --folder \"" + dir.path() + "/my \\\\$folder 100%%\"\n"))
        << entry.toStdString();
}

// Neither write makes an entry, and the autostart folder itself must not be created.
TEST_F(RegistryTest, ValuesElsewhereMakeNoEntry)
{
    ASSERT_TRUE(Registry::writeValue(RegistryRoot::HKEY_LOCAL_MACHINE, RunSubkey, "Zembra", "x\\zembra.exe"));
    ASSERT_TRUE(
        Registry::writeValue(RegistryRoot::HKEY_CURRENT_USER, RunSubkey + "Once", "Zembra", "x\\zembra.exe"));
    EXPECT_FALSE(QDir(dir.filePath("autostart")).exists());
}

#endif

struct NameCase
{
    QString valueName;
    QString fileName;
};

// Prints at most 24 characters of the name, so the 300-character case stays readable in test
// output.
void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << '"' << c.valueName.left(24).toStdString() << '"';
}

class AutostartNameTest : public ::testing::TestWithParam<NameCase>
{
};

// The expected names show the mapping: letters lower-cased; blanks, slashes, backslashes and
// non-ASCII characters turned into '_'; a name that would begin with a dot, or is empty, gets a
// leading '_'. The stem is cut to 100 characters before ".desktop" is added. "../../.bashrc"
// becomes ".._.._.bashrc" and then "_.._.._.bashrc.desktop", so no result holds a path separator
// or starts with a dot.
TEST_P(AutostartNameTest, StaysInsideTheFolder)
{
    EXPECT_EQ(Registry::autostartFileName(GetParam().valueName), GetParam().fileName);
}

INSTANTIATE_TEST_SUITE_P(Cases, AutostartNameTest,
                         ::testing::Values(NameCase{"Zembra 1.0", "zembra_1.0.desktop"},
                                           NameCase{"ZEMBRA 1.0", "zembra_1.0.desktop"},
                                           NameCase{"../../.bashrc", "_.._.._.bashrc.desktop"},
                                           NameCase{"..", "_...desktop"}, NameCase{"a/b\\c", "a_b_c.desktop"},
                                           NameCase{QString::fromUtf8("Agenda Jo\xc3\xa3o"),
                                                    "agenda_jo_o.desktop"},
                                           NameCase{"", "_.desktop"},
                                           NameCase{QString(300, u'z'), QString(100, u'z') + ".desktop"}));

} // namespace
