#include "data/DbError.h"
#include "platform/Profile.h"
#include "shell/MainFixture.h"
#include "support/Screenshot.h"
#include "shell/core/Settings.h"
#include "shell/core/Texts.h"
#include "transfer/Backup.h"
#include "transfer/DatabaseMerge.h"
#include "transfer/OldDataFile.h"
#include "transfer/Transfer.h"
#include "transfer/frmBackup.h"
#include "transfer/frmImportar.h"
#include "transfer/frmImportar2.h"
#include "transfer/frmImportarMDB.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <memory>

#include <sqlite3.h>

namespace {

// Terminators of the sixteen fields, as the older version wrote them.
const char kT[16] = {'\xA5', '\xA6', '\xB6', '\xE6', '\xDE', '\xA2', '\xA7', '\xC6',
                     '\xBF', '\xA1', '\xFF', '\xB1', '\xDF', '\xF8', '\xB5', '\xA4'};

// One record line from its sixteen fields; 'terminators' of them are closed.
QByteArray record(const QList<QByteArray> &fields, int terminators = 16)
{
    QByteArray line;
    for (int k = 0; k < 16; ++k) {
        line += fields.value(k);
        if (k < terminators)
            line += kT[k];
    }
    return line;
}

class TransferTest : public MainWindowTest
{
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerTransfer();
        sql("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Amigos', 0), ('Amigos', 0)");
        start();
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    int count(const char *table) const
    {
        return int(DE::instance()
                       .cn.statement(QByteArray("SELECT count(*) AS n FROM ") + table)
                       .fetchAll()
                       .id(QStringLiteral("n")));
    }

    Recordset rows(const QByteArray &sqlText) { return DE::instance().cn.statement(sqlText).fetchAll(); }

    // Runs the import command: step one gets the path and Next, step two is
    // handed to 'atStep2'.
    void importDataFile(const QString &path, const std::function<void(frmImportar2 *)> &atStep2)
    {
        Forms::setModalHandler([&](QWidget *window) {
            if (auto *step1 = qobject_cast<frmImportar *>(window)) {
                step1->txtCaminho->setText(path);
                step1->cmdSeguinte_Click();
            } else if (auto *step2 = qobject_cast<frmImportar2 *>(window)) {
                atStep2(step2);
            }
        });
        neighbours().importar();
    }
};

TEST_F(TransferTest, DataFileRecordsBecomeContactsOfTheChosenGroup)
{
    QByteArray file = "Zembra 4 data\r\n";
    // Accents of both halves of Windows-1252, a photo path, "março".
    file +=
        record({"Jo\xE3o \x80 S\xE9rgio \x93Z\x94", "21 1", "21 3", "91 4", "skip", "joao@x.pt", "www.x.pt",
                "Rua \xE7", "5", "mar\xE7o", "notes", "22 2", "92 5", "skip", "skip", "fotos\\j.jpg"}) +
        "\r\n";
    file += "\r\n"; // empty lines are passed over
    // No terminator 16: no photo, whatever the line before had; "Janeiro" stays as written; LF ending.
    file += record({"Ana", "", "", "", "", "", "", "", "1", "Janeiro"}, 15) + "\n";
    // Too few terminators: cannot be cut.
    file += record({"Broken", "1"}, 3) + "\r\n";
    // The terminators alone: a record without a name is no contact.
    file += record({}) + "\r\n";
    file += record({"Rui", "", "", "", "", "", "", "", "", "March"});
    const QString path = write(QStringLiteral("old.DAT"), file);

    MsgBox::setNextAnswer(MsgBox::Ok);
    importDataFile(path, [](frmImportar2 *step2) {
        EXPECT_EQ(step2->Label3->text(), textOrEmpty(86) + QStringLiteral(" 5"));
        step2->ComboGrupos->setListIndex(1); // the second "Amigos": by its ID, not its name
        step2->cmdSeguinte_Click();
    });

    const Recordset rs = rows("SELECT * FROM TblLista ORDER BY ID");
    ASSERT_EQ(rs.RecordCount(), 3);
    const auto field = [&](int row, const char *column) {
        return rs.textOrEmpty(row, rs.column(QLatin1String(column)));
    };
    EXPECT_EQ(field(0, "Nome"), QStringLiteral("João € Sérgio “Z”"));
    EXPECT_EQ(field(0, "Telefone1"), QStringLiteral("21 1"));
    EXPECT_EQ(field(0, "Telefone2"), QStringLiteral("22 2"));
    EXPECT_EQ(field(0, "Fax"), QStringLiteral("21 3"));
    EXPECT_EQ(field(0, "Telemovel2"), QStringLiteral("92 5"));
    EXPECT_EQ(field(0, "Email1"), QStringLiteral("joao@x.pt"));
    EXPECT_EQ(field(0, "Morada"), QStringLiteral("Rua ç"));
    EXPECT_EQ(field(0, "Mes"), QStringLiteral("3"));
    EXPECT_EQ(field(0, "Fotografia"), QStringLiteral("fotos\\j.jpg"));
    EXPECT_EQ(field(1, "Nome"), QStringLiteral("Ana"));
    EXPECT_EQ(field(1, "Mes"), QStringLiteral("Janeiro"));
    EXPECT_EQ(field(1, "Fotografia"), QString());
    EXPECT_EQ(field(2, "Mes"), QStringLiteral("March"));
    const qint64 second = rows("SELECT max(ID) AS id FROM TblGrupos").id(QStringLiteral("id"));
    EXPECT_EQ(rows("SELECT count(*) AS n FROM TblLista WHERE Grupo = " + QByteArray::number(second))
                  .id(QStringLiteral("n")),
              3);

    // The result names what was imported and what was passed over; the list shows the contacts.
    ASSERT_FALSE(MsgBox::shown().isEmpty());
    EXPECT_TRUE(MsgBox::shown().last().text.contains(textOrEmpty(1801) + QStringLiteral(": 3")));
    EXPECT_TRUE(MsgBox::shown().last().text.contains(textOrEmpty(1802) + QStringLiteral(": 2")));
    EXPECT_EQ(main->ListaNomes->ListCount(), 3);
    EXPECT_TRUE(main->isEnabled());
}

// The wizard by keyboard alone: the path typed, Enter, the second group by
// Down, Enter.
TEST_F(TransferTest, WizardRunsFromTheKeyboard)
{
    const QString path = write(QStringLiteral("keys.dat"), "header\r\n" + record({"Ana"}) + "\r\n");
    MsgBox::setNextAnswer(MsgBox::Ok);
    Forms::setModalHandler([&](QWidget *window) {
        QApplication::setActiveWindow(window);
        if (auto *step1 = qobject_cast<frmImportar *>(window)) {
            step1->txtCaminho->setFocus();
            QTest::keyClicks(step1->txtCaminho, path);
            QTest::keyClick(step1->txtCaminho, Qt::Key_Return);
        } else if (auto *step2 = qobject_cast<frmImportar2 *>(window)) {
            step2->ComboGrupos->setFocus();
            QTest::keyClick(step2->ComboGrupos, Qt::Key_Down);
            QTest::keyClick(step2->ComboGrupos, Qt::Key_Return);
        }
    });
    neighbours().importar();
    const qint64 second = rows("SELECT max(ID) AS id FROM TblGrupos").id(QStringLiteral("id"));
    EXPECT_EQ(rows("SELECT count(*) AS n FROM TblLista WHERE Nome = 'Ana' AND Grupo = " +
                   QByteArray::number(second))
                  .id(QStringLiteral("n")),
              1);
}

// While the records are added the program shows it is working: the busy
// cursor is up and the wizard keeps painting, with the import's transaction
// still open; afterwards the cursor is back.
TEST_F(TransferTest, LongImportShowsTheBusyCursorAndKeepsPainting)
{
    QByteArray file = "header\r\n";
    for (int i = 0; i < 20000; ++i)
        file += record({"Contact " + QByteArray::number(i)}) + "\r\n";
    const QString path = write(QStringLiteral("long.dat"), file);

    struct PaintWatch : QObject
    {
        int paintsWhileImporting = 0;
        bool busyAtEachPaint = true;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !sqlite3_get_autocommit(DE::instance().cn.handle())) {
                ++paintsWhileImporting;
                const QCursor *cursor = QApplication::overrideCursor();
                busyAtEachPaint = busyAtEachPaint && cursor && cursor->shape() == Qt::WaitCursor;
            }
            return false;
        }
    } watch;
    MsgBox::setNextAnswer(MsgBox::Ok);
    importDataFile(path, [&](frmImportar2 *step2) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(step2)); // as when a user clicks
        step2->installEventFilter(&watch);
        step2->cmdSeguinte_Click();
    });

    EXPECT_EQ(count("TblLista"), 20000);
    EXPECT_GE(watch.paintsWhileImporting, 1);
    EXPECT_TRUE(watch.busyAtEachPaint);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

struct Refusal
{
    const char *name;
    const char *language;
    const char *expected;
};

class ImportRefusalTest : public TransferTest, public ::testing::WithParamInterface<Refusal>
{
};

// Without groups step two says so, in the interface language; without the
// right to add contacts the wizard does not open at all.
TEST_P(ImportRefusalTest, SaysWhyInTheInterfaceLanguage)
{
    const QString path = write(QStringLiteral("one.dat"), "header\r\n" + record({"Ana"}) + "\r\n");
    const bool withoutRight = QLatin1String(GetParam().name) == QLatin1String("WithoutTheAddRight");
    if (withoutRight)
        state().PermAdicionar = false;
    else
        sql("DELETE FROM TblGrupos");
    state().IdiomaActual = QString::fromLatin1(GetParam().language);
    importDataFile(path, [](frmImportar2 *step2) { step2->cmdSeguinte_Click(); });

    EXPECT_EQ(Forms::modalWindows().isEmpty(), withoutRight);
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown().first().text, QString::fromUtf8(GetParam().expected));
    EXPECT_EQ(count("TblLista"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportRefusalTest,
    ::testing::Values(Refusal{"NoGroupGerman", "AlemaoDE", "Es wurde noch keine Gruppe angelegt."},
                      Refusal{"NoGroupPortugueseBR", "PortuguesBR", "Nenhum grupo foi criado."},
                      Refusal{"WithoutTheAddRight", "FrancesFR",
                              "Vous n'avez pas le droit d'effectuer cette opération."}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TransferTest, HeaderOnlyFileImportsNothing)
{
    const QString path = write(QStringLiteral("empty.dat"), "header only\r\n");
    QString why;
    const auto contents = OldDataFile::read(path, &why);
    ASSERT_TRUE(contents.has_value());
    EXPECT_TRUE(contents->records.isEmpty());
}

// Why a data file is refused is said in the interface language.
TEST_F(TransferTest, RefusalReasonsAreInTheInterfaceLanguage)
{
    const QString tooLarge = write(QStringLiteral("large.dat"), "header\r\n");
    ASSERT_TRUE(QFile::resize(tooLarge, OldDataFile::MaxBytes + 1)); // sparse: nothing is written
    const struct
    {
        QString path;
        QString reason;
    } cases[] = {
        {filePath(QStringLiteral("missing.dat")), QStringLiteral("Não é possível ler o ficheiro.")},
        {tooLarge, QStringLiteral("O ficheiro tem mais de 128 MB.")},
        {write(QStringLiteral("empty.dat"), ""), QStringLiteral("O ficheiro está vazio.")},
        {write(QStringLiteral("binary.dat"), QByteArray("head\0er", 7)),
         QStringLiteral("O ficheiro não é um ficheiro de dados em texto.")},
    };
    state().IdiomaActual = QStringLiteral("PortuguesPT");
    for (const auto &c : cases) {
        QString why;
        EXPECT_FALSE(OldDataFile::read(c.path, &why).has_value()) << c.path.toStdString();
        EXPECT_EQ(why, c.reason);
    }
}

struct BadFile
{
    const char *name;
    const char *fileName;
    QByteArray bytes; // null: no such file
};

class BadDataFileTest : public TransferTest, public ::testing::WithParamInterface<BadFile>
{
};

TEST_P(BadDataFileTest, IsRefusedWithAMessageAndNothingWritten)
{
    const QString name = QString::fromLatin1(GetParam().fileName);
    const QString path = GetParam().bytes.isNull() ? filePath(name) : write(name, GetParam().bytes);
    bool stillOpen = false;
    Forms::setModalHandler([&](QWidget *window) {
        if (auto *step1 = qobject_cast<frmImportar *>(window)) {
            step1->txtCaminho->setText(path);
            step1->cmdSeguinte_Click();
            stillOpen = step1->isVisible();
        }
    });
    neighbours().importar();
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown().first().icon, MsgBox::Critical);
    EXPECT_TRUE(MsgBox::shown().first().text.startsWith(textOrEmpty(87)));
    EXPECT_EQ(count("TblLista"), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, BadDataFileTest,
                         ::testing::Values(BadFile{"Missing", "missing.dat", QByteArray()},
                                           BadFile{"Empty", "empty.dat", QByteArray("")},
                                           BadFile{"Binary", "binary.dat",
                                                   QByteArray("\x7F"
                                                              "ELF\x02\x01\x00\x00junk",
                                                              12)},
                                           BadFile{"Utf16", "utf16.dat",
                                                   QByteArray("h\0e\0a\0d\0\r\0\n\0", 12)},
                                           BadFile{"TextAsDatabase", "notes.mdb", QByteArray("just text")},
                                           BadFile{"MissingDatabase", "missing.mdb", QByteArray()}),
                         [](const auto &info) { return std::string(info.param.name); });

// A second book of this program, made by the test: two groups of one name with
// different owners, a user whose name differs from one of ours only in letter
// case, a user with rights who is new to us, a contact whose group is gone and
// tasks and memos of each owner (one owner gone).
class MergeTest : public TransferTest
{
  protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        sql("INSERT INTO TblUsers (Utilizador, Pass, SystemTray, Adicionar, Editar, Eliminar, Grupos, "
            "Utilizadores) "
            "VALUES ('ANA', 'ours', 1, 1, 1, 1, 1, 1)");
        source = filePath(QStringLiteral("other.mdb"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra.mdb"), source));
        QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner);
        Connection other(source);
        other.execute(
            "INSERT INTO TblUsers (ID, Utilizador, Pass, SystemTray, Adicionar, Editar, Eliminar, Grupos, "
            "Utilizadores) "
            "VALUES (7, 'ana', 'theirs', 0, 0, 0, 0, 0, 0), (8, 'Rui', '$argon2id$stored', 1, 0, 1, 0, 1, 0);"
            "INSERT INTO TblGrupos (ID, NomeGrupo, IdUtilizador) VALUES (3, 'Família', 7), (4, 'Família', "
            "8), (5, 'Amigos', 8);"
            "INSERT INTO TblLista (Nome, Email1, Grupo) VALUES ('Maria', 'm@x', 3), ('Pedro', '', 4), "
            "('Luís', '', 5),"
            " ('Orphan', '', 99);"
            "INSERT INTO TblTarefas (Tarefa, Data, Hora, Utilizador, IDRepeticao) VALUES"
            " ('Call', '2026-12-20', '09:30', 8, 3), ('Pay', '2026-12-21', '10:00', 7, 1), ('Lost', "
            "'2026-12-22', '11:00', 42, 1);"
            "INSERT INTO TblMemos (Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, FontSize, "
            "FontBold,"
            " FontItalic, CorFundo, Utilizador) VALUES ('Note', 'text', 1200, 900, 3000, 2000, 'Tahoma', "
            "'10', 'True',"
            " 'False', 12648447, 8);");
    }

    QString source;
};

TEST_F(MergeTest, CarriesGroupsAndOwnersByName)
{
    state().PermUtilizadores = true;
    DatabaseMerge merge(source);
    EXPECT_EQ(merge.contactCount(), 4);
    EXPECT_EQ(merge.taskCount(), 3);
    EXPECT_EQ(merge.memoCount(), 1);
    const DatabaseMerge::Outcome outcome = merge.run();

    // Both source groups named "Família" become one shared group; "Amigos" joins the first of ours.
    EXPECT_EQ(outcome.log, textOrEmpty(236) + QStringLiteral(": Família\r\n") + textOrEmpty(237) +
                               QStringLiteral(": Rui\r\n"));
    const Recordset familia = rows("SELECT ID, IdUtilizador FROM TblGrupos WHERE NomeGrupo = 'Família'");
    ASSERT_EQ(familia.RecordCount(), 1);
    EXPECT_EQ(familia.id(QStringLiteral("IdUtilizador")), 0);
    EXPECT_EQ(rows("SELECT count(*) AS n FROM TblLista WHERE Grupo = " +
                   QByteArray::number(familia.id(QStringLiteral("ID"))))
                  .id(QStringLiteral("n")),
              2);
    EXPECT_EQ(
        rows("SELECT Grupo FROM TblLista WHERE Nome = 'Luís'").id(QStringLiteral("Grupo")),
        rows("SELECT min(ID) AS id FROM TblGrupos WHERE NomeGrupo = 'Amigos'").id(QStringLiteral("id")));
    EXPECT_EQ(outcome.contactsWithoutGroup, 1);
    EXPECT_EQ(count("TblLista"), 3);

    // "ana" is our "ANA"; "Rui" is created with his stored password and his own rights.
    const Recordset rui = rows("SELECT * FROM TblUsers WHERE Utilizador = 'Rui'");
    ASSERT_EQ(rui.RecordCount(), 1);
    EXPECT_EQ(rui.text(QStringLiteral("Pass")), QStringLiteral("$argon2id$stored"));
    EXPECT_EQ(rui.text(QStringLiteral("SystemTray")) + rui.text(QStringLiteral("Adicionar")) +
                  rui.text(QStringLiteral("Editar")) + rui.text(QStringLiteral("Eliminar")) +
                  rui.text(QStringLiteral("Grupos")) + rui.text(QStringLiteral("Utilizadores")),
              QStringLiteral("101010"));
    const qint64 ruiId = rui.id(QStringLiteral("ID"));
    const qint64 anaId = rows("SELECT ID FROM TblUsers WHERE Utilizador = 'ANA'").id(QStringLiteral("ID"));
    EXPECT_EQ(count("TblUsers"), 2);
    const QString ini = filePath(QStringLiteral("config.ini"));
    EXPECT_EQ(Profile::read(ini, QStringLiteral("emailnotify%1").arg(ruiId), QStringLiteral("minutos")),
              QStringLiteral("60"));
    EXPECT_EQ(Profile::read(ini, QStringLiteral("messenger%1").arg(ruiId), QStringLiteral("activo")),
              QStringLiteral("0"));

    // Tasks and memos keep their values under their owners; an owner missing from the file gives them to us.
    const Recordset tasks = rows("SELECT * FROM TblTarefas ORDER BY ID");
    ASSERT_EQ(tasks.RecordCount(), 3);
    EXPECT_EQ(tasks.text(0, tasks.column(QStringLiteral("Data"))), QStringLiteral("2026-12-20"));
    EXPECT_EQ(tasks.text(0, tasks.column(QStringLiteral("Hora"))), QStringLiteral("09:30"));
    EXPECT_EQ(tasks.id(0, tasks.column(QStringLiteral("IDRepeticao"))), 3);
    EXPECT_EQ(tasks.id(0, tasks.column(QStringLiteral("Utilizador"))), ruiId);
    EXPECT_EQ(tasks.id(1, tasks.column(QStringLiteral("Utilizador"))), anaId);
    EXPECT_EQ(tasks.id(2, tasks.column(QStringLiteral("Utilizador"))), 0);
    EXPECT_EQ(outcome.recordsToCurrentUser, 1);
    const Recordset memo = rows("SELECT * FROM TblMemos WHERE Titulo = 'Note'");
    ASSERT_EQ(memo.RecordCount(), 1);
    EXPECT_EQ(memo.id(QStringLiteral("LeftForm")), 1200);
    EXPECT_EQ(memo.id(QStringLiteral("CorFundo")), 12648447);
    EXPECT_EQ(memo.id(QStringLiteral("Utilizador")), ruiId);
}

TEST_F(MergeTest, WithoutTheUsersRightNoUserIsCreated)
{
    state().PermUtilizadores = false;
    state().IDUtilizador = QStringLiteral("1");
    const DatabaseMerge::Outcome outcome = DatabaseMerge(source).run();
    EXPECT_EQ(count("TblUsers"), 1);
    EXPECT_EQ(outcome.recordsToCurrentUser, 2); // Rui's task and memo, and the one whose owner is gone
    EXPECT_EQ(rows("SELECT Utilizador FROM TblMemos WHERE Titulo = 'Note'").id(QStringLiteral("Utilizador")),
              1);
}

TEST_F(MergeTest, FailureInTheMiddleLeavesTheBookAsItWas)
{
    state().PermUtilizadores = true;
    // Our "Amigos" takes Luís's contact; creating "Família" then fails.
    sql("CREATE TRIGGER refuse BEFORE INSERT ON TblGrupos BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const int groups = count("TblGrupos");
    EXPECT_THROW(DatabaseMerge(source).run(), DbError);
    EXPECT_EQ(count("TblLista"), 0);
    EXPECT_EQ(count("TblGrupos"), groups);
    EXPECT_EQ(count("TblUsers"), 1);
    EXPECT_EQ(count("TblTarefas"), 0);
}

TEST_F(MergeTest, WindowMergesShowsWhatItCreatedAndEndsTheProgram)
{
    state().PermUtilizadores = true;
    Forms::setModalHandler([&](QWidget *window) {
        if (auto *step1 = qobject_cast<frmImportar *>(window)) {
            step1->txtCaminho->setText(source);
            step1->cmdSeguinte_Click();
        } else if (auto *merge = qobject_cast<frmImportarMDB *>(window)) {
            EXPECT_EQ(merge->Label3->text(), textOrEmpty(86) + QStringLiteral(" 4"));
            EXPECT_EQ(merge->Label5->text(), textOrEmpty(234) + QStringLiteral(": 3"));
            EXPECT_EQ(merge->Label4->text(), textOrEmpty(233) + QStringLiteral(": 1"));
            merge->cmdSeguinte_Click();
            EXPECT_TRUE(merge->imgMemos->isVisibleTo(merge));
        }
    });
    neighbours().importar();
    EXPECT_EQ(ended, 1);
    ASSERT_FALSE(MsgBox::shown().isEmpty());
    const QString report = MsgBox::shown().last().text;
    EXPECT_TRUE(report.startsWith(textOrEmpty(236) + QStringLiteral(": Família")));
    EXPECT_TRUE(report.contains(textOrEmpty(1803) + QStringLiteral(": 1")));
    EXPECT_TRUE(report.endsWith(textOrEmpty(231) + QStringLiteral("\r\n") + textOrEmpty(235)));
    EXPECT_EQ(count("TblLista"), 3);
}

TEST_F(MergeTest, RefusesWhatIsNotAnotherBookOfThisProgram)
{
    // Another SQLite file, a truncated copy, and the open book itself.
    {
        Connection foreign(filePath(QStringLiteral("foreign.db")), Connection::Mode::CreateNew);
        foreign.execute("CREATE TABLE t (x)");
    }
    QFile copy(source);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    write(QStringLiteral("truncated.mdb"), copy.read(4096));
    for (const QString &path :
         {filePath(QStringLiteral("foreign.db")), filePath(QStringLiteral("truncated.mdb")), databasePath()})
        EXPECT_THROW(DatabaseMerge{path}, DbError) << path.toStdString();
    EXPECT_EQ(count("TblLista"), 0);

    // A copy of the open book merges: every contact comes again.
    sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Self', 1)");
    DE::instance().cn.execute("PRAGMA wal_checkpoint");
    ASSERT_TRUE(QFile::copy(databasePath(), filePath(QStringLiteral("copy.mdb"))));
    DatabaseMerge(filePath(QStringLiteral("copy.mdb"))).run();
    EXPECT_EQ(count("TblLista"), 2);
}

class BackupTest : public TransferTest
{
  protected:
    QString folder() const { return filePath(QStringLiteral("backups")); }
};

TEST_F(BackupTest, CopiesTheBookTwiceOverAndRemembersTheFolder)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Ana', 1), ('Rui', 1)");
    CommonDialog::setNextFolder(folder());
    Forms::setModalHandler([](QWidget *window) {
        auto *backup = qobject_cast<frmBackup *>(window);
        ASSERT_NE(backup, nullptr);
        EXPECT_FALSE(backup->cmdIniciar->isEnabled());
        backup->cmdProcurar_Click();
        EXPECT_TRUE(backup->txtCaminhoBackup->text().endsWith(QDir::separator()));
        backup->cmdIniciar_Click();
        backup->cmdIniciar_Click(); // the second copy replaces the first
    });
    neighbours().backup();

    EXPECT_EQ(MsgBox::shown().size(), 2);
    EXPECT_EQ(MsgBox::shown().first().text, textOrEmpty(255));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("Zembra.mdb")});
    Connection copy(QDir(folder()).filePath(QStringLiteral("Zembra.mdb")), Connection::Mode::ReadOnly);
    EXPECT_EQ(copy.statement("SELECT count(*) AS n FROM TblLista").fetchAll().id(QStringLiteral("n")), 2);
    EXPECT_EQ(Ler_INI(QStringLiteral("basedados"), QStringLiteral("caminhobackup")),
              QDir::toNativeSeparators(folder()) + QDir::separator());
    EXPECT_EQ(count("TblLista"), 2); // the program's own connection is still open

    // Opened again, the folder is offered and Start is ready.
    Forms::setModalHandler([&](QWidget *window) {
        auto *backup = qobject_cast<frmBackup *>(window);
        EXPECT_TRUE(backup->cmdIniciar->isEnabled());
        EXPECT_EQ(backup->txtCaminhoBackup->text(), QDir::toNativeSeparators(folder()) + QDir::separator());
    });
    neighbours().backup();
}

TEST_F(BackupTest, FailureShowsTheErrorAndKeepsTheOlderBackup)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    write(QStringLiteral("backups/Zembra.mdb"), "older backup");
    Forms::setModalHandler([&](QWidget *window) {
        auto *backup = qobject_cast<frmBackup *>(window);
        // Cancelling the browser empties the box; Start then asks for a folder.
        backup->cmdProcurar_Click();
        EXPECT_TRUE(backup->cmdIniciar->isEnabled());
        backup->cmdIniciar_Click();
        // A folder that is not there.
        backup->txtCaminhoBackup->setText(filePath(QStringLiteral("nowhere")) + QDir::separator());
        backup->cmdIniciar_Click();
    });
    neighbours().backup();
    ASSERT_EQ(MsgBox::shown().size(), 2);
    EXPECT_EQ(MsgBox::shown()[0].text, textOrEmpty(253));
    EXPECT_TRUE(MsgBox::shown()[1].text.startsWith(QStringLiteral("error #")));
    EXPECT_EQ(MsgBox::shown()[1].title, QStringLiteral("Error"));
    EXPECT_EQ(Ler_INI(QStringLiteral("basedados"), QStringLiteral("caminhobackup")), QString());
    QFile older(QDir(folder()).filePath(QStringLiteral("Zembra.mdb")));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("older backup"));
    EXPECT_EQ(count("TblLista"), 0);
}

TEST_F(BackupTest, EnterStartsTheCopyOfTheRememberedFolder)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    Escrever_INI(QStringLiteral("basedados"), QStringLiteral("caminhobackup"), folder() + QDir::separator());
    Forms::setModalHandler([](QWidget *window) {
        QApplication::setActiveWindow(window);
        auto *backup = qobject_cast<frmBackup *>(window);
        ASSERT_NE(backup, nullptr);
        backup->txtCaminhoBackup->setFocus();
        QTest::keyClick(backup->txtCaminhoBackup, Qt::Key_Return);
    });
    neighbours().backup();
    EXPECT_TRUE(QFile::exists(QDir(folder()).filePath(QStringLiteral("Zembra.mdb"))));
}

TEST_F(BackupTest, CopyHoldsEveryCommittedRowAlsoWhileAnotherConnectionReads)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    for (const bool otherReader : {false, true}) {
        SCOPED_TRACE(otherReader);
        sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Ana', 1)");
        // A reader elsewhere keeps the log from being emptied: the rows after
        // its snapshot are only in the log.
        std::unique_ptr<Connection> reader;
        if (otherReader) {
            reader = std::make_unique<Connection>(databasePath());
            reader->execute("BEGIN; SELECT count(*) FROM TblLista");
        }
        sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Rui', 1)");
        Backup::copyTo(folder());
        reader.reset();

        Connection copy(QDir(folder()).filePath(QStringLiteral("Zembra.mdb")), Connection::Mode::ReadOnly);
        EXPECT_EQ(copy.statement("SELECT count(*) AS n FROM TblLista").fetchAll().id(QStringLiteral("n")),
                  count("TblLista"));
        EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("ZembraCopy*")}, QDir::Files), QStringList());
    }
}

} // namespace

// The wizard's steps, the merge and the backup window paint in English and
// Portuguese. With ZEMBRA_SHOTS set the pictures are also kept to be looked at.
TEST_F(MergeTest, WindowsPaintInEnglishAndPortuguese)
{
    const QString dataFile = write(QStringLiteral("old.dat"), "header\r\n" + record({"Ana"}) + "\r\n");
    for (const char *language : {"InglesUK", "PortuguesPT"}) {
        state().IdiomaActual = QLatin1String(language);
        const auto keep = [&](QWidget *window, const char *name) {
            QApplication::processEvents();
            expectPaintedAndKeep(window->grab(), QStringLiteral("%1_%2").arg(QLatin1String(name), language));
        };
        for (const QString &path : {dataFile, source}) {
            Forms::setModalHandler([&](QWidget *window) {
                if (auto *step1 = qobject_cast<frmImportar *>(window)) {
                    step1->txtCaminho->setText(path);
                    keep(step1, path == source ? "frmImportar_mdb" : "frmImportar");
                    EXPECT_TRUE(step1->txtCaminho->isEnabled()); // usable over the disabled main window
                    step1->cmdSeguinte_Click();
                } else if (auto *step2 = qobject_cast<frmImportar2 *>(window)) {
                    keep(step2, "frmImportar2");
                    step2->close();
                } else if (auto *merge = qobject_cast<frmImportarMDB *>(window)) {
                    keep(merge, "frmImportarMDB");
                    merge->close();
                }
            });
            neighbours().importar();
        }
        Forms::setModalHandler([&](QWidget *window) { keep(window, "frmBackup"); });
        neighbours().backup();
    }
    Forms::setModalHandler({});
    EXPECT_EQ(count("TblLista"), 0); // closing a step imports nothing
}
