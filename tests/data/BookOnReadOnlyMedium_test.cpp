#include "data/Connection.h"
#include "shell/MainFixture.h"
#include "support/MountedFolder.h"
#include "ui/MsgBox.h"

#include <QDir>

#include <optional>

#include <gtest/gtest.h>

namespace {

// A book in WAL mode on a medium that is read-only from the start (a locked
// card, a disc, a share mounted read-only): the engine reads such a book only
// through a shared-memory file it keeps beside it, which it cannot make there.
class BookOnReadOnlyMedium : public MainWindowTest
{
  protected:
    void TearDown() override
    {
        main.reset();
        DE::reset();
        state().CaminhoBD = QDir::toNativeSeparators(databasePath());
        m_medium.reset();
        MainWindowTest::TearDown();
    }

    // The book, once used by the program (so in WAL mode), on a medium then made read-only.
    QString bookOnReadOnlyMedium()
    {
        m_medium.emplace(filePath(QStringLiteral("medium")), QStringLiteral("4m"));
        DE::reset();
        const QString book = QDir(m_medium->path()).filePath(QStringLiteral("zembra.mdb"));
        EXPECT_TRUE(QFile::copy(databasePath(), book));
        Connection(book).execute("INSERT INTO TblGrupos (NomeGrupo) VALUES ('Amigos')");
        m_medium->makeReadOnly();
        return book;
    }

    std::optional<MountedFolder> m_medium;
};

TEST_F(BookOnReadOnlyMedium, TheStartSaysTheMediumIsReadOnlyAndGoesOnWithoutIt)
{
    const QString book = bookOnReadOnlyMedium();
    ASSERT_FALSE(QFile::exists(book + QStringLiteral("-shm"))) << "the program left the book whole";
    setIni("basedados", "caminhobd", book);
    MsgBox::setTestDouble(true);

    Main &window = start();

    ASSERT_EQ(MsgBox::shown().size(), 1);
    const QString said = MsgBox::shown()[0].text;
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
    EXPECT_TRUE(said.contains(QDir::toNativeSeparators(book))) << said.toStdString();
    // In the two languages the message speaks: the book holding the interface language is closed.
    EXPECT_TRUE(said.contains(QString::fromUtf8("O disco ou a pasta é só de leitura.")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("The disk or folder is read-only."))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("unable to open"))) << "not the engine's words";
    EXPECT_EQ(window.ComboGrupos->ListCount(), 0);
}

} // namespace
