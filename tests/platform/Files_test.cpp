#include "data/DE.h"
#include "platform/Files.h"
#include "support/ProgramFolderFixture.h"

#include <QDir>
#include <QFile>

#include <filesystem>

namespace {

class BookFilesTest : public ProgramFolderTest
{
  protected:
    void TearDown() override
    {
        QDir::setCurrent(m_started);
        ProgramFolderTest::TearDown();
    }

    void hardLink(const QString &from, const QString &to)
    {
        std::filesystem::create_hard_link(from.toStdString(), filePath(to).toStdString());
    }

    const QString m_started = QDir::currentPath();
};

// Whatever a name looks like, it is the book's when it reaches the book, its
// log, its shared memory or (once it appears) its journal.
TEST_F(BookFilesTest, ANameIsTheBooksWhenItReachesOneOfItsFiles)
{
    DE::instance();
    ASSERT_TRUE(QFile::exists(databasePath() + QStringLiteral("-wal")));
    ASSERT_TRUE(QDir().mkdir(filePath(QStringLiteral("sub"))));
    hardLink(databasePath(), QStringLiteral("sub/hard.dat"));
    hardLink(databasePath() + QStringLiteral("-shm"), QStringLiteral("shm.link"));
    ASSERT_TRUE(QFile::link(databasePath() + QStringLiteral("-wal"), filePath(QStringLiteral("log.jpg"))));
    ASSERT_TRUE(QFile::copy(databasePath(), filePath(QStringLiteral("copy.mdb"))));
    QFile other(filePath(QStringLiteral("zembra.mdb-journal.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir::setCurrent(filePath(QStringLiteral("sub"))));

    const struct
    {
        QString name;
        bool book;
    } cases[] = {
        {databasePath(), true},
        {QStringLiteral("../zembra.mdb"), true},
        {filePath(QStringLiteral("sub/../zembra.mdb")), true},
        {QStringLiteral("hard.dat"), true},
        {databasePath() + QStringLiteral("-wal"), true},
        {filePath(QStringLiteral("log.jpg")), true},
        {filePath(QStringLiteral("shm.link")), true},
        // Not there yet, but the engine would take it for the book's journal.
        {QStringLiteral("../zembra.mdb-journal"), true},
        {filePath(QStringLiteral("copy.mdb")), false},
        {filePath(QStringLiteral("copy.mdb-wal")), false},
        {filePath(QStringLiteral("zembra.mdb-journal.txt")), false},
        {QStringLiteral("zembra.mdb"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Files::isBookFile(c.name), c.book) << c.name.toStdString();
}

// A name handed to the database engine is judged by the files the engine
// opens for it: the database a link leads to and the files beside it there,
// whatever lies beside the name as given.
TEST_F(BookFilesTest, AnEngineNameIsTheBooksWhenAFileTheEngineOpensForItIs)
{
    DE::instance();
    ASSERT_TRUE(QDir().mkpath(filePath(QStringLiteral("elsewhere/deeper"))));
    ASSERT_TRUE(QFile::copy(databasePath(), filePath(QStringLiteral("elsewhere/source.mdb"))));
    ASSERT_TRUE(QFile::copy(databasePath(), filePath(QStringLiteral("elsewhere/plain.mdb"))));
    ASSERT_TRUE(QFile::copy(databasePath(), filePath(QStringLiteral("elsewhere/journal.mdb"))));
    hardLink(databasePath() + QStringLiteral("-shm"), QStringLiteral("elsewhere/source.mdb-shm"));
    hardLink(databasePath(), QStringLiteral("elsewhere/journal.mdb-journal"));
    ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere"), filePath(QStringLiteral("folder.link"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere/source.mdb"), filePath(QStringLiteral("source.link"))));
    ASSERT_TRUE(
        QFile::link(QStringLiteral("elsewhere/journal.mdb"), filePath(QStringLiteral("journal.link"))));
    // Beside the link, not beside its target: the engine never opens it.
    ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere/plain.mdb"), filePath(QStringLiteral("plain.link"))));
    hardLink(databasePath() + QStringLiteral("-wal"), QStringLiteral("plain.link-wal"));
    // A link to a name not there yet, which the engine would create as the book's journal.
    ASSERT_TRUE(
        QFile::link(databasePath() + QStringLiteral("-journal"), filePath(QStringLiteral("pending.link"))));
    ASSERT_TRUE(QDir::setCurrent(filePath(QStringLiteral("elsewhere/deeper"))));

    const QString real = QDir(filePath(QStringLiteral("elsewhere"))).canonicalPath();
    EXPECT_EQ(Files::engineFiles(QStringLiteral("../../folder.link/source.mdb")),
              QStringList({real + QStringLiteral("/source.mdb"), real + QStringLiteral("/source.mdb-wal"),
                           real + QStringLiteral("/source.mdb-shm"),
                           real + QStringLiteral("/source.mdb-journal")}));

    const struct
    {
        QString name;
        bool book;
    } cases[] = {
        {filePath(QStringLiteral("source.link")), true},
        {QStringLiteral("../../folder.link/source.mdb"), true},
        {filePath(QStringLiteral("journal.link")), true},
        {filePath(QStringLiteral("pending.link")), true},
        {QStringLiteral("../../zembra.mdb"), true},
        {filePath(QStringLiteral("plain.link")), false},
        {QStringLiteral("../plain.mdb"), false},
        {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Files::engineReachesBook(c.name), c.book) << c.name.toStdString();
}

// The files are those of the book open at the time of the check: none once it
// is closed, the new one's after another is opened.
TEST_F(BookFilesTest, TheBookIsTheOneOpenAtTheCheck)
{
    ASSERT_TRUE(QFile::copy(databasePath(), filePath(QStringLiteral("other.mdb"))));
    QFile::setPermissions(filePath(QStringLiteral("other.mdb")), QFile::ReadOwner | QFile::WriteOwner);
    DE::instance().cn.open(filePath(QStringLiteral("other.mdb")));
    EXPECT_TRUE(Files::isBookFile(filePath(QStringLiteral("other.mdb"))));
    EXPECT_TRUE(Files::isBookFile(filePath(QStringLiteral("other.mdb-shm"))));
    EXPECT_FALSE(Files::isBookFile(databasePath()));

    DE::instance().close();
    EXPECT_FALSE(Files::isBookFile(filePath(QStringLiteral("other.mdb"))));
}

} // namespace
