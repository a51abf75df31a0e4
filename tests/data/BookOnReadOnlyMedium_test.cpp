#include "admin/frmNovoGrupo.h"
#include "data/Connection.h"
#include "organizer/frmListaTarefas.h"
#include "shell/MainFixture.h"
#include "shell/core/Texts.h"
#include "support/MountedFolder.h"
#include "support/Unprivileged.h"
#include "transfer/Backup.h"
#include "ui/MsgBox.h"

#include <QCryptographicHash>
#include <QDir>

#include <sqlite3.h>

#include <optional>

#include <gtest/gtest.h>

namespace {

// A book that cannot be written where it lies: on a medium read-only from the
// start (a disc, a locked card, a share mounted read-only), or in a folder
// whose mode lets nobody write, opened by a user who is not root. A book once
// used by the program is in WAL mode, which the engine reads only through a
// shared-memory file beside it that it cannot make there; an older one is in
// the rollback-journal mode, which the engine reads but cannot change.
enum class Medium { MountedReadOnly, FolderNobodyWrites };

struct MediumCase
{
    const char *name;
    Medium medium;
    bool wal;
};

class BookOnReadOnlyMedium : public MainWindowTest, public ::testing::WithParamInterface<MediumCase>
{
  protected:
    void TearDown() override
    {
        m_nobody.reset();
        main.reset();
        DE::reset();
        state().CaminhoBD = QDir::toNativeSeparators(databasePath());
        QFile::setPermissions(folder(), QFile::Permissions(0x7755));
        m_medium.reset();
        MainWindowTest::TearDown();
    }

    QString folder() const { return filePath(QStringLiteral("medium")); }

    // The book with a contact and a weekly task, its repetition kinds gone
    // (a book never taken through the first run), then made read-only where it lies.
    QString bookOnReadOnlyMedium()
    {
        const MediumCase &c = GetParam();
        if (c.medium == Medium::MountedReadOnly)
            m_medium.emplace(folder(), QStringLiteral("4m"));
        else
            EXPECT_TRUE(QDir().mkpath(folder()));
        DE::reset();
        const QString book = QDir(folder()).filePath(QStringLiteral("zembra.mdb"));
        EXPECT_TRUE(QFile::copy(databasePath(), book));
        EXPECT_TRUE(QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        Connection(book).execute(
            "INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Amigos', 0);"
            "INSERT INTO TblLista (Nome, Grupo) VALUES ('Ana Lima', last_insert_rowid());"
            "INSERT INTO TblTarefas (Tarefa, Data, Hora, Utilizador, IDRepeticao) "
            "VALUES ('Regar as plantas', '2031-05-04', '10:00', 0, 3);"
            "DELETE FROM TblRepeticao");
        if (!c.wal) {
            sqlite3 *db = nullptr;
            EXPECT_EQ(sqlite3_open(book.toUtf8().constData(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        EXPECT_FALSE(QFile::exists(book + QStringLiteral("-shm"))) << "the program left the book whole";
        if (c.medium == Medium::MountedReadOnly)
            m_medium->makeReadOnly();
        else
            EXPECT_TRUE(QFile::setPermissions(folder(), QFile::Permissions(0x5555)));
        m_checksum = checksum(book);
        // Where the user may write his backups.
        EXPECT_TRUE(QDir().mkpath(filePath(QStringLiteral("copies"))));
        EXPECT_TRUE(QFile::setPermissions(filePath(QStringLiteral("copies")), QFile::Permissions(0x7777)));
        return book;
    }

    // The program started by a user who cannot write there (root writes into any folder).
    Main &startAsAUser()
    {
        if (GetParam().medium == Medium::FolderNobodyWrites)
            m_nobody.emplace(programDir());
        return start();
    }

    static QByteArray checksum(const QString &file)
    {
        QFile book(file);
        EXPECT_TRUE(book.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(book.readAll(), QCryptographicHash::Sha256);
    }

    std::optional<MountedFolder> m_medium;
    std::optional<ActingAsNobody> m_nobody;
    QByteArray m_checksum;
};

TEST_P(BookOnReadOnlyMedium, IsShownWholeSaidOnceToBeReadOnlyAndRefusesEveryChangeWithItsWords)
{
    const QString book = bookOnReadOnlyMedium();
    setIni("basedados", "caminhobd", book);
    MsgBox::setTestDouble(true);

    Main &window = startAsAUser();

    // Said once at the start, in the book's language, naming the book.
    EXPECT_EQ(MsgBox::shown().size(), 1);
    ASSERT_FALSE(MsgBox::shown().isEmpty());
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2850).arg(QDir::toNativeSeparators(book)));
    EXPECT_FALSE(Ler_Texto(2850).isEmpty());
    // Everything is there to be seen.
    bool listed = false;
    for (int i = 0; i < window.ListaNomes->ListCount(); ++i)
        listed = listed || window.ListaNomes->List(i).contains(QStringLiteral("Ana Lima"));
    EXPECT_TRUE(listed);
    EXPECT_GT(window.ComboGrupos->ListCount(), 1);
    {
        // The kinds the book could not take are named from the program's own texts.
        frmListaTarefas tasks(&window);
        tasks.Load();
        ASSERT_EQ(tasks.ListViewTarefas->topLevelItemCount(), 1);
        EXPECT_EQ(tasks.ListViewTarefas->topLevelItem(0)->text(0), QStringLiteral("Regar as plantas"));
        EXPECT_EQ(tasks.ListViewTarefas->topLevelItem(0)->text(3), Ler_Texto(2722)); // weekly
    }
    // A report reads the book through a connection of its own.
    Connection report(DE::bookFile(), Connection::Mode::ReadOnly);
    EXPECT_EQ(report.statement("SELECT count(*) AS n FROM TblLista WHERE Nome = 'Ana Lima'")
                  .fetchAll()
                  .id(QStringLiteral("n")),
              1);

    {
        // A backup copies it whole to where it can be written.
        const QString copy = Backup::copyTo(filePath(QStringLiteral("copies")));
        Connection backup(copy, Connection::Mode::ReadOnly);
        EXPECT_EQ(backup.statement("SELECT count(*) AS n FROM TblLista WHERE Nome = 'Ana Lima'")
                      .fetchAll()
                      .id(QStringLiteral("n")),
                  1);
    }
    {
        // A change says why it is not stored and keeps what was typed.
        MsgBox::setTestDouble(true);
        frmNovoGrupo create(&window);
        create.show();
        create.txtGrupo->setText(QStringLiteral("Vizinhos"));
        create.cmdOk_Click();
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(276) + QStringLiteral("\n\n") + Ler_Texto(2003));
        EXPECT_TRUE(create.isVisible());
        EXPECT_EQ(create.txtGrupo->text(), QStringLiteral("Vizinhos"));
    }

    main.reset();
    DE::reset();
    m_nobody.reset();
    EXPECT_EQ(checksum(book), m_checksum);
    EXPECT_FALSE(QFile::exists(book + QStringLiteral("-wal")));
}

INSTANTIATE_TEST_SUITE_P(
    Media, BookOnReadOnlyMedium,
    ::testing::Values(MediumCase{"WalOnAMediumMountedReadOnly", Medium::MountedReadOnly, true},
                      MediumCase{"RollbackJournalOnAMediumMountedReadOnly", Medium::MountedReadOnly, false},
                      MediumCase{"WalInAFolderNobodyMayWrite", Medium::FolderNobodyWrites, true},
                      MediumCase{"RollbackJournalInAFolderNobodyMayWrite", Medium::FolderNobodyWrites,
                                 false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
