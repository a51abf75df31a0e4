/*
 * Tests Profile's reading and writing of INI-style settings files, each test working on a file in
 * its own temporary directory. A parameterized read suite writes one file per case and checks the
 * string returned for a section and key. A parameterized write suite seeds an optional file,
 * writes one key and compares the whole file byte for byte afterwards. Further tests cover missing
 * files and directories, round trips, and names and values refused because they would break the
 * line structure. The last two cover what reads keep between calls: a large file is read from disk
 * once for many lookups, yet any change to the file is seen by the next read.
 */
#include "platform/Profile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <optional>

namespace {

// Each test gets a fresh QTemporaryDir, so the file named by path() starts absent and disappears
// with the fixture.
class ProfileTest : public ::testing::Test
{
  protected:
    // Nothing creates this file until put() or Profile::write does, which lets tests check
    // behaviour on a missing file.
    QString path() const { return dir.filePath(QStringLiteral("config.ini")); }

    // WriteOnly truncates, so the file holds exactly the given bytes afterwards; a failed open
    // ends the calling test through ASSERT_TRUE, which a void helper may use.
    void put(const QByteArray &content) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A missing file and an empty file both give an empty array here, so a comparison against
    // empty content cannot tell them apart.
    QByteArray content() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// One read scenario: the raw file bytes, the section and key asked for, and the exact string
// Profile::read must return; name labels the case.
struct ReadCase
{
    const char *name;
    QByteArray file;
    QString section;
    QString key;
    QString expected;
};

// googletest picks up this overload and prints only the case name in failure output instead of
// dumping the file bytes.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProfileReadTest : public ProfileTest, public ::testing::WithParamInterface<ReadCase>
{
};

// The file is written first and read once, so each case checks a read of a file Profile has not
// seen in this test.
TEST_P(ProfileReadTest, ReadsTheKey)
{
    put(GetParam().file);
    EXPECT_EQ(Profile::read(path(), GetParam().section, GetParam().key), GetParam().expected);
}

// Shared file for most read cases: a comment line, a value with backslashes, blanks around a key
// and its value, a commented-out key before two lines of the same key, a value holding '=', and a
// section name padded with blanks inside its brackets.
const QByteArray Sample = "; settings\n"
                          "[basedados]\n"
                          "caminhobd=C:\\zembra\\zembra.mdb\n"
                          "\n"
                          "[Arranque]\n"
                          "  Minimizar = sim  \n"
                          ";autorun=sim\n"
                          "autorun=nao\n"
                          "autorun=sim\n"
                          "formula=a=b\n"
                          "[ memos ]\n"
                          "fontname=Arial\n";

// The cases fix read's rules: case-insensitive sections and keys, trimmed names and values, the
// first of two equal keys wins, only the first '=' splits, and anything missing gives "". A
// 300-character value comes back as 254; 253 'x' followed by a four-byte UTF-8 character comes
// back as the 253 'x', since the character would pass the limit and is not cut. Exactly one pair
// of matching quotes, double or single, is removed; an unmatched or lone quote stays. A line that
// is not valid UTF-8 comes back byte by byte as Latin-1 characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileReadTest,
    ::testing::Values(
        ReadCase{"Plain", Sample, "basedados", "caminhobd", "C:\\zembra\\zembra.mdb"},
        ReadCase{"SectionAndKeyIgnoreCase", Sample, "ARRANQUE", "minimizar", "sim"},
        ReadCase{"BlanksAroundNamesAndValue", Sample, "memos", "FontName", "Arial"},
        ReadCase{"FirstOfTwoKeysWins", Sample, "arranque", "autorun", "nao"},
        ReadCase{"EqualsInsideValue", Sample, "arranque", "formula", "a=b"},
        ReadCase{"KeyOfAnotherSection", Sample, "memos", "caminhobd", ""},
        ReadCase{"MissingKey", Sample, "basedados", "caminhobackup", ""},
        ReadCase{"MissingSection", Sample, "som", "email", ""},
        ReadCase{"WindowsLineEnds", "[zembra]\r\nversaoactual=2.1\r\ndata=01-02-2024\r\n", "zembra", "data",
                 "01-02-2024"},
        ReadCase{"Utf8", "[fotografias]\nlastpathpic=/home/jo\xc3\xa3o/fotos\n", "fotografias", "lastpathpic",
                 QString::fromUtf8("/home/jo\xc3\xa3o/fotos")},
        ReadCase{"Latin1Line", "[fotografias]\nlastpathpic=C:\\Jo\xe3o\n", "fotografias", "lastpathpic",
                 QString::fromUtf8("C:\\Jo\xc3\xa3o")},
        ReadCase{"ValueCutTo254", "[s]\nk=" + QByteArray(300, 'x') + "\n", "s", "k", QString(254, u'x')},
        ReadCase{"CutNeverSplitsACharacter", "[s]\nk=" + QByteArray(253, 'x') + "\xf0\x9f\x98\x80\n", "s",
                 "k", QString(253, u'x')},
        ReadCase{"OnePairOfQuotesStripped", "[b]\nc=\"/home/ana/my book.mdb\"\n", "b", "c",
                 "/home/ana/my book.mdb"},
        ReadCase{"SingleQuotesStripped", "[b]\nc='x'\n", "b", "c", "x"},
        ReadCase{"OnlyOnePair", "[b]\nc=\"\"x\"\"\n", "b", "c", "\"x\""},
        ReadCase{"UnmatchedQuotesKept", "[b]\nc=\"x'\n", "b", "c", "\"x'"},
        ReadCase{"LoneQuoteKept", "[b]\nc=\"\n", "b", "c", "\""},
        ReadCase{"BinaryJunk", QByteArray::fromHex("00ff5bfe013d000a805d00003d"), "s", "k", ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Reading an absent file or a directory gives an empty string, and reading must not create the
// file.
TEST_F(ProfileTest, MissingFileOrDirectoryReadsEmpty)
{
    EXPECT_EQ(Profile::read(path(), "basedados", "caminhobd"), "");
    EXPECT_EQ(Profile::read(dir.path(), "basedados", "caminhobd"), "");
    EXPECT_FALSE(QFile::exists(path()));
}

// One write scenario; after is the exact byte content the file must hold once the write succeeds.
struct WriteCase
{
    const char *name;
    std::optional<QByteArray> before; // nothing: no file yet
    QString section;
    QString key;
    QString value;
    QByteArray after;
};

void PrintTo(const WriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class ProfileWriteTest : public ProfileTest, public ::testing::WithParamInterface<WriteCase>
{
};

// The file is seeded only when the case has a before value, and the whole file is compared
// afterwards, so a change to any other line fails the case.
TEST_P(ProfileWriteTest, ChangesOnlyTheKey)
{
    if (GetParam().before)
        put(*GetParam().before);
    ASSERT_TRUE(Profile::write(path(), GetParam().section, GetParam().key, GetParam().value));
    EXPECT_EQ(content(), GetParam().after);
}

// A hand-written file: comment lines of both kinds, a key spelled with a capital and blanks around
// '=', a blank line between sections, and a last line without a line end.
const QByteArray Commented = "; written by hand\n"
                             "[arranque]\n"
                             "# kept\n"
                             "Autorun = sim\n"
                             "minimizar=nao\n"
                             "\n"
                             "[memos]\n"
                             "fontname=Arial";

// A replaced line keeps the key's existing spelling but is rewritten as key=value without blanks.
// A new key goes after the last key of its section, before the blank line. A file ending without a
// line end gets one before any added line. A new section is appended at the end. CRLF files get
// CRLF lines. Untouched lines keep their bytes even when not UTF-8, while the written value is
// stored as UTF-8. Unparseable binary content is kept whole: its 4 bytes plus the 9 bytes of
// "\n[s]\nk=v\n" give 13.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWriteTest,
    ::testing::Values(
        WriteCase{"NewFile", std::nullopt, "basedados", "caminhobd", "", "[basedados]\ncaminhobd=\n"},
        WriteCase{
            "ReplaceInPlaceKeepingKeySpelling", Commented, "ARRANQUE", "autorun", "nao",
            "; written by hand\n[arranque]\n# kept\nAutorun=nao\nminimizar=nao\n\n[memos]\nfontname=Arial"},
        WriteCase{"NewKeyAtEndOfItsSection", Commented, "arranque", "extra", "1",
                  "; written by hand\n[arranque]\n# kept\nAutorun = sim\nminimizar=nao\nextra=1\n\n[memos]\n"
                  "fontname=Arial"},
        WriteCase{"NewKeyInLastSectionWithoutLineEnd", Commented, "memos", "fontsize", "8,25",
                  Commented + "\nfontsize=8,25\n"},
        WriteCase{"NewSectionAtEnd", Commented, "emailnotify3", "activo", "1",
                  Commented + "\n[emailnotify3]\nactivo=1\n"},
        WriteCase{"WindowsLineEndsKept", "[zembra]\r\nversaoactual=2.0\r\n", "zembra", "data", "01-02-2024",
                  "[zembra]\r\nversaoactual=2.0\r\ndata=01-02-2024\r\n"},
        WriteCase{"Latin1LinesKeptAsTheyAre", "[a]\nx=Jo\xe3o\n[b]\ny=1\n", "b", "y",
                  QString::fromUtf8("Jo\xc3\xa3o"), "[a]\nx=Jo\xe3o\n[b]\ny=Jo\xc3\xa3o\n"},
        WriteCase{"BinaryJunkKeptWhole", QByteArray("\x00\xff\xfe\x01", 4), "s", "k", "v",
                  QByteArray("\x00\xff\xfe\x01\n[s]\nk=v\n", 13)}),
    [](const auto &info) { return std::string(info.param.name); });

// The first write creates the file and the second adds a section to it; the reads then use other
// letter cases and must still find the UTF-8 value.
TEST_F(ProfileTest, WrittenValueReadsBack)
{
    ASSERT_TRUE(Profile::write(path(), "fotografias", "lastpathpic", QString::fromUtf8("/home/jo\xc3\xa3o")));
    ASSERT_TRUE(Profile::write(path(), "memos", "fontname", "Arial"));
    EXPECT_EQ(Profile::read(path(), "FOTOGRAFIAS", "LastPathPic"), QString::fromUtf8("/home/jo\xc3\xa3o"));
    EXPECT_EQ(Profile::read(path(), "memos", "fontname"), "Arial");
}

// A failed write leaves no file behind, temporary or otherwise: the directory must stay empty.
TEST_F(ProfileTest, DirectoryPathWritesNothing)
{
    EXPECT_FALSE(Profile::write(dir.path(), "basedados", "caminhobd", "x"));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A value, key or section that does not fit on one line would change other keys.
TEST_F(ProfileTest, UnstorableNamesAndValuesLeaveTheFile)
{
    const QByteArray before = "[s]\nk=1\n";
    put(before);
    // Each refused call would spill onto other lines: a line feed or carriage return in the value,
    // ']' in the section, '=' in the key, or a key of blanks only. After all five the file is
    // still byte for byte what it was.
    EXPECT_FALSE(Profile::write(path(), "s", "k", "2\n[basedados]\ncaminhobd=/tmp/x.mdb"));
    EXPECT_FALSE(Profile::write(path(), "s", "k", "2\r3"));
    EXPECT_FALSE(Profile::write(path(), "s]x", "k", "2"));
    EXPECT_FALSE(Profile::write(path(), "s", "a=b", "2"));
    EXPECT_FALSE(Profile::write(path(), "s", " ", "2"));
    EXPECT_EQ(content(), before);
}

// Dates the file an hour back, as a settings file left by an earlier run is.
void settle(const QString &path)
{
    // ReadWrite requires the file to exist already; setFileTime works on the open file, and a
    // failure at either step ends the calling test.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
}

// A settings file of 20 MB (sections and keys of no use, a line of megabytes)
// is read once for all its keys, not once per key.
TEST_F(ProfileTest, AHugeFileIsReadOnceForAllItsKeys)
{
    // Sections junk0, junk1 and so on are appended until the text passes 18 MiB; none of their
    // names is looked up, and a single line of 2 MiB follows them.
    QByteArray junk;
    for (int i = 0; junk.size() < 18 * 1024 * 1024; ++i)
        junk += "[junk" + QByteArray::number(i) + "]\nkey=" + QByteArray(40, 'v') + "\nother=1\n";
    junk += "[long]\nline=" + QByteArray(2 * 1024 * 1024, 'x') + "\n";
    QByteArray settings;
    QStringList sections;
    // The file spells sections section0 to section9 and keys Key0 to Key4, while the lookups use
    // Section, key and KEY, so every lookup also checks case-insensitive matching. Section 3, Key4
    // holds "value 34", from s * 10 + k.
    for (int s = 0; s < 10; ++s) {
        sections << QStringLiteral("Section%1").arg(s);
        settings += "[section" + QByteArray::number(s) + "]\n";
        for (int k = 0; k < 5; ++k)
            settings += "Key" + QByteArray::number(k) + " = value " + QByteArray::number(s * 10 + k) + "\n";
    }
    put(junk + settings);
    // The file is dated back before the count begins, as in the change test below.
    settle(path());

    // fileReads() is a running total kept by Profile, so the difference across the block counts
    // reads of the file from disk made by this test.
    const int before = Profile::fileReads();
    // Three rounds of ten sections, each with five reads, five contains calls and one contains for
    // a missing key, make 330 lookups; with the long line below, 331 calls must cost one read from
    // disk.
    for (int round = 0; round < 3; ++round) { // as the start-up reads them, more than once
        for (int s = 0; s < 10; ++s) {
            for (int k = 0; k < 5; ++k) {
                ASSERT_EQ(Profile::read(path(), sections[s], QStringLiteral("key%1").arg(k)),
                          QStringLiteral("value %1").arg(s * 10 + k));
                ASSERT_TRUE(Profile::contains(path(), sections[s], QStringLiteral("KEY%1").arg(k)));
            }
            ASSERT_FALSE(Profile::contains(path(), sections[s], QStringLiteral("key9")));
        }
    }
    // The 2 MiB line comes back cut to MaxValueLength characters, so the long line is read as well
    // as skipped.
    EXPECT_EQ(Profile::read(path(), "long", "line"), QString(Profile::MaxValueLength, u'x'));
    EXPECT_EQ(Profile::fileReads() - before, 1);
}

// Whatever changes the file between two reads, the second read sees it, even
// when the size stays the same and the change is made within the same second.
TEST_F(ProfileTest, EveryChangeOfTheFileIsSeenByTheNextRead)
{
    // encodeName gives the path in the local 8-bit encoding that stat, utimensat and rename take.
    const QByteArray name = QFile::encodeName(path());
    // Overwrites the 8 bytes "[s]\nk=1\n" with the 8 bytes "[s]\nk=2\n" without truncating, so the
    // file keeps its identity and size. The 20 ms pause puts the write on a later clock tick, so
    // without keepTime the modification time moves; with keepTime both times are put back to the
    // nanosecond and only the content differs.
    const auto inPlace = [&](bool keepTime) {
        struct stat before
        {
        };
        ASSERT_EQ(::stat(name.constData(), &before), 0);
        QThread::msleep(20); // past a tick of the file system's clock
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite)); // the same file, not truncated
        file.write("[s]\nk=2\n");
        file.close();
        const timespec times[2] = {before.st_atim, before.st_mtim}; // to the nanosecond
        if (keepTime) {
            ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        }
    };
    const struct
    {
        const char *name;
        std::function<void()> change;
    } changes[] = {
        {"rewritten in place", [&] { inPlace(false); }},
        {"rewritten in place, its time set back", [&] { inPlace(true); }},
        {"replaced by another file of the same size and time",
         [&] {
             // A second file of the same 8 bytes gets the current file's access and modification
             // times and is then renamed over it. Path, size and times all match what was there;
             // only the file itself differs.
             const QByteArray other = QFile::encodeName(dir.filePath(QStringLiteral("other.ini")));
             QFile file(QFile::decodeName(other));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("[s]\nk=2\n");
             file.close();
             struct stat before
             {
             };
             ASSERT_EQ(::stat(name.constData(), &before), 0);
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, other.constData(), times, 0), 0);
             ASSERT_EQ(::rename(other.constData(), name.constData()), 0);
         }},
        {"written by the program", [this] { ASSERT_TRUE(Profile::write(path(), "s", "k", "2")); }},
        {"written just now, then changed at once",
         [this] {
             // The k=3 content is read at once while it is fresh, then rewritten with no pause to
             // another value of the same size.
             put("[s]\nk=3\n");
             EXPECT_EQ(Profile::read(path(), "s", "k"), "3");
             put("[s]\nk=2\n");
         }},
        {"removed", [this] { ASSERT_TRUE(QFile::remove(path())); }},
    };
    // Each change starts from a fresh k=1 file dated an hour back and a read that loads it. After
    // the change the next read must give "2", or "" when the change removed the file.
    for (const auto &c : changes) {
        SCOPED_TRACE(c.name);
        put("[s]\nk=1\n");
        settle(path());
        ASSERT_EQ(Profile::read(path(), "s", "k"), "1");
        c.change();
        EXPECT_EQ(Profile::read(path(), "s", "k"), QFile::exists(path()) ? "2" : "");
    }
}

} // namespace
