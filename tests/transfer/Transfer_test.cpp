#include "admin/Admin.h"
#include "admin/frmOpcoes.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "platform/Files.h"
#include "platform/Profile.h"
#include "shell/MainFixture.h"
#include "support/MountedFolder.h"
#include "support/OtherProcess.h"
#include "support/ProgramFolderFixture.h"
#include "support/Screenshot.h"
#include "support/Unprivileged.h"
#include "support/WindowLayout.h"
#include "platform/TerminationSignals.h"
#include "shell/Program.h"
#include "shell/core/Settings.h"
#include "shell/core/Texts.h"
#include "transfer/Backup.h"
#include "transfer/DatabaseMerge.h"
#include "transfer/OldDataFile.h"
#include "transfer/TransferSupport.h"
#include "transfer/Transfer.h"
#include "shell/core/FailureText.h"
#include "shell/core/Passwords.h"
#include "transfer/frmBackup.h"
#include "transfer/frmImportar.h"
#include "transfer/frmImportar2.h"
#include "transfer/frmImportarMDB.h"
#include "ui/ProgressWindow.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include <functional>
#include <memory>

#include <unistd.h>

#include <sqlite3.h>

namespace {

// A password hash as the program makes them (of "rui"): a user whom a login can verify.
const QByteArray kVerifiableHash =
    "$argon2id$v=19$m=65536,t=2,p=1$u0vS0Mzh16wbIjjF3VS9kw$nNlBDcK1WCUigG3OGoCbAdI90PBRJzFa8JD0ygBXqi8";

using TransferSupport::record;

// What a book holds: the rows of each table (the counters that number new
// rows among them) and a checksum of every value, with the settings file's.
struct BookContents
{
    QMap<QByteArray, qint64> rows;
    QByteArray checksum;
    bool operator==(const BookContents &) const = default;
};

void PrintTo(const BookContents &contents, std::ostream *os)
{
    for (auto table = contents.rows.begin(); table != contents.rows.end(); ++table)
        *os << table.key().constData() << ": " << table.value() << "; ";
    *os << contents.checksum.toHex().constData();
}

// Read through a connection of its own, which a termination signal does not stop.
BookContents contentsOf(const QString &book, const QString &settingsFile)
{
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(book).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    const auto close = qScopeGuard([db] { sqlite3_close(db); });
    BookContents contents;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    sqlite3_stmt *tables = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name", -1,
                                 &tables, nullptr),
              SQLITE_OK);
    while (sqlite3_step(tables) == SQLITE_ROW) {
        const QByteArray table(reinterpret_cast<const char *>(sqlite3_column_text(tables, 0)));
        sqlite3_stmt *row = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT * FROM \"" + table + "\" ORDER BY rowid", -1, &row, nullptr),
                  SQLITE_OK);
        qint64 &count = contents.rows[table];
        while (sqlite3_step(row) == SQLITE_ROW) {
            ++count;
            for (int column = 0; column < sqlite3_column_count(row); ++column) {
                const int type = sqlite3_column_type(row, column);
                hash.addData(QByteArrayView(reinterpret_cast<const char *>(&type), sizeof type));
                const char *bytes = static_cast<const char *>(sqlite3_column_blob(row, column));
                hash.addData(QByteArrayView(bytes, sqlite3_column_bytes(row, column)));
            }
        }
        sqlite3_finalize(row);
    }
    sqlite3_finalize(tables);
    QFile settings(settingsFile);
    if (settings.open(QIODevice::ReadOnly))
        hash.addData(settings.readAll());
    contents.checksum = hash.result();
    return contents;
}

// How long work is stopped through its progress window: as a person does it,
// or by a signal asking the program to end.
enum class Stop { Esc, CancelButton, CloseBox, Signal };

struct StopCase
{
    const char *name;
    Stop stop;
};

void PrintTo(const StopCase &c, std::ostream *os)
{
    *os << c.name;
}

const auto kStopCases =
    ::testing::Values(StopCase{"Esc", Stop::Esc}, StopCase{"CancelButton", Stop::CancelButton},
                      StopCase{"CloseBox", Stop::CloseBox}, StopCase{"Signal", Stop::Signal});

// Stops the work whose progress window shows first (it shows 'showAfterMs'
// after the work began), at the work's first look at the events once it
// shows, and keeps what the window said then.
class StopAtProgress : public QObject
{
  public:
    StopAtProgress(Stop stop, int showAfterMs) : m_stop(stop)
    {
        ProgressWindow::setShowAfterMs(showAfterMs);
        qApp->installEventFilter(this);
    }
    ~StopAtProgress() override { ProgressWindow::setShowAfterMs(-1); }

    bool shown = false;
    QString line; // the count line
    qint64 done = -1;
    qint64 total = -1;
    int writesAtTheStop = -1; // rows the book's connection had written by then, undone or not

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *progress = qobject_cast<ProgressWindow *>(watched);
        if (!progress || event->type() != QEvent::Show || shown)
            return false;
        shown = true;
        QMetaObject::invokeMethod(
            progress, [this, progress] { stopThrough(progress); }, Qt::QueuedConnection);
        return false;
    }

  private:
    void stopThrough(ProgressWindow *progress)
    {
        line = progress->findChild<QLabel *>(QStringLiteral("lblProgress"))->text();
        done = progress->done();
        total = progress->total();
        writesAtTheStop = sqlite3_total_changes(DE::instance().cn.handle());
        switch (m_stop) {
        case Stop::Esc:
            QTest::keyClick(progress->focusWidget() ? progress->focusWidget() : progress, Qt::Key_Escape);
            break;
        case Stop::CancelButton:
            QTest::mouseClick(progress->findChild<QPushButton *>(QStringLiteral("cmdCancelar")),
                              Qt::LeftButton);
            break;
        case Stop::CloseBox:
            progress->close();
            break;
        case Stop::Signal:
            ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
            break;
        }
    }

    Stop m_stop;
};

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

    static int count(const char *table) { return TransferSupport::rowCount(table); }

    Recordset rows(const QByteArray &sqlText) { return DE::instance().cn.statement(sqlText).fetchAll(); }

    BookContents bookContents() const
    {
        return contentsOf(DE::instance().cn.path(), filePath(QStringLiteral("config.ini")));
    }

    // Runs the import command: step one gets the path and Next, and the
    // window that follows (the second step or the merge) is handed to 'atNext'.
    template <typename Next>
    void importThrough(const QString &path, const std::function<void(Next *)> &atNext)
    {
        Forms::setModalHandler([&](QWidget *window) {
            if (auto *step1 = qobject_cast<frmImportar *>(window)) {
                step1->txtCaminho->setText(path);
                step1->cmdSeguinte_Click();
            } else if (auto *next = qobject_cast<Next *>(window)) {
                atNext(next);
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
    importThrough<frmImportar2>(path, [](frmImportar2 *step2) {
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
    EXPECT_FALSE(MsgBox::shown().last().text.contains(textOrEmpty(2370)));
    EXPECT_EQ(main->ListaNomes->ListCount(), 3);
    EXPECT_TRUE(main->isEnabled());
}

// A file whose lines end in CR alone (as some systems of the time saved
// text) holds as many records as one with CR LF, each imported whole.
TEST_F(TransferTest, DataFileLinesEndingInCarriageReturnAloneAreRecords)
{
    const QString path = write(QStringLiteral("mac.dat"),
                               "Zembra 4 data\r" + record({"Ana", "21 1"}) + "\r\r" + record({"Rui"}) + "\r");
    MsgBox::setNextAnswer(MsgBox::Ok);
    importThrough<frmImportar2>(path, [](frmImportar2 *step2) {
        EXPECT_EQ(step2->Label3->text(), textOrEmpty(86) + QStringLiteral(" 2"));
        step2->cmdSeguinte_Click();
    });
    const Recordset rs = rows("SELECT Nome, Telefone1, Fotografia FROM TblLista ORDER BY ID");
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.textOrEmpty(0, 0), QStringLiteral("Ana"));
    EXPECT_EQ(rs.textOrEmpty(0, 1), QStringLiteral("21 1"));
    EXPECT_EQ(rs.textOrEmpty(1, 0), QStringLiteral("Rui"));
    EXPECT_EQ(rs.textOrEmpty(1, 2), QString());
    ASSERT_FALSE(MsgBox::shown().isEmpty());
    EXPECT_TRUE(MsgBox::shown().last().text.contains(textOrEmpty(1801) + QStringLiteral(": 2")));
}

// A line whose records run on without line ends gives its first record, and
// the result says how many records after it were not read (the last one of a
// line may lack its 16th terminator) and how many lines end in other text;
// blanks after a record's last field are nothing more.
TEST_F(TransferTest, RecordsAndTextAfterALinesFirstRecordAreNamedAsNotRead)
{
    const QByteArray lines[] = {
        record({"Ana"}) + record({"Bia"}) + record({"Caio"}), // two records not read
        record({"Rui"}) + "  \t",                             // nothing
        record({"Eva"}) + "more",                             // text
        record({"Ivo"}) + record({"Leo"}) + "more",           // one record and text
        record({"Max"}) + record({"Zoe"}, 15),                // one record
    };
    QByteArray file = "Zembra 4 data\r\n";
    for (const QByteArray &line : lines)
        file += line + "\r\n";
    MsgBox::setNextAnswer(MsgBox::Ok);
    importThrough<frmImportar2>(write(QStringLiteral("runon.dat"), file), [](frmImportar2 *step2) {
        EXPECT_EQ(step2->Label3->text(), textOrEmpty(86) + QStringLiteral(" 5"));
        step2->cmdSeguinte_Click();
    });
    const Recordset rs = rows("SELECT Nome FROM TblLista ORDER BY ID");
    ASSERT_EQ(rs.RecordCount(), 5);
    EXPECT_EQ(rs.textOrEmpty(0, 0), QStringLiteral("Ana"));
    EXPECT_EQ(rs.textOrEmpty(3, 0), QStringLiteral("Ivo"));
    ASSERT_FALSE(MsgBox::shown().isEmpty());
    const QString result = MsgBox::shown().last().text;
    EXPECT_TRUE(result.contains(textOrEmpty(1801) + QStringLiteral(": 5"))) << result.toStdString();
    EXPECT_TRUE(result.contains(textOrEmpty(1802) + QStringLiteral(": 0"))) << result.toStdString();
    EXPECT_TRUE(result.contains(textOrEmpty(2560) + QStringLiteral(": 4"))) << result.toStdString();
    EXPECT_TRUE(result.endsWith(textOrEmpty(2370) + QStringLiteral(": 2"))) << result.toStdString();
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

// While the records are added the program shows it is working: the progress
// window counts the rows done of all of them, and a window that needs
// painting meanwhile (the main window's list, uncovered) paints under the busy
// pointer with the import's transaction still open; afterwards the pointer is
// back and every record is in.
TEST_F(TransferTest, LongImportShowsItsProgressAndKeepsPainting)
{
    state().IdiomaActual = QStringLiteral("InglesUK");
    QByteArray file = "header\r\n";
    for (int i = 0; i < 20000; ++i)
        file += record({"Contact " + QByteArray::number(i)}) + "\r\n";
    const QString path = write(QStringLiteral("long.dat"), file);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));

    struct PaintWatch : QObject
    {
        QWidget *window = nullptr;
        int paintsWhileImporting = 0;
        bool busyAtEachPaint = true;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (event->type() == QEvent::Paint && widget && widget->window() == window &&
                !sqlite3_get_autocommit(DE::instance().cn.handle())) {
                ++paintsWhileImporting;
                const QCursor *cursor = QApplication::overrideCursor();
                busyAtEachPaint = busyAtEachPaint && cursor &&
                                  (cursor->shape() == Qt::WaitCursor || cursor->shape() == Qt::BusyCursor);
            }
            return false;
        }
    } watch;
    watch.window = main.get();
    qApp->installEventFilter(&watch);
    const auto showAfter = qScopeGuard([] { ProgressWindow::setShowAfterMs(-1); });
    QString line;
    TransferSupport::OnProgressShown show;
    show.shown = [&](ProgressWindow *progress) {
        // At the work's next look at the events: the list is uncovered, and the count read.
        QMetaObject::invokeMethod(
            progress,
            [&, progress] {
                main->update();
                line = progress->findChild<QLabel *>(QStringLiteral("lblProgress"))->text();
            },
            Qt::QueuedConnection);
    };
    MsgBox::setNextAnswer(MsgBox::Ok);
    importThrough<frmImportar2>(path, [&](frmImportar2 *step2) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(step2)); // as when a user clicks
        // The import's progress window, not the reading's before it.
        ProgressWindow::setShowAfterMs(0);
        qApp->installEventFilter(&show);
        step2->cmdSeguinte_Click();
    });

    EXPECT_TRUE(line.endsWith(QStringLiteral(" of %1 rows").arg(QLocale().toString(20000))))
        << line.toStdString();
    EXPECT_EQ(count("TblLista"), 20000);
    EXPECT_GE(watch.paintsWhileImporting, 1);
    EXPECT_TRUE(watch.busyAtEachPaint);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A large data file's lines are read under the progress window, which counts
// the lines read so far (how many there are is known only at the end); its
// Cancel leaves step one open for another choice, with nothing said and step
// two never shown.
TEST_F(TransferTest, CancelWhileTheFileIsReadKeepsStepOneOpen)
{
    state().IdiomaActual = QStringLiteral("InglesUK");
    QByteArray file = "header\r\n";
    for (int i = 0; i < 50000; ++i)
        file += record({"Contact " + QByteArray::number(i)}) + "\r\n";
    const QString path = write(QStringLiteral("large.dat"), file);

    StopAtProgress stop(Stop::CancelButton, 0);
    bool stepOneOpen = false;
    bool stepTwoShown = false;
    Forms::setModalHandler([&](QWidget *window) {
        if (auto *step1 = qobject_cast<frmImportar *>(window)) {
            step1->show();
            step1->txtCaminho->setText(path);
            step1->cmdSeguinte_Click();
            stepOneOpen = step1->isVisible();
        } else if (qobject_cast<frmImportar2 *>(window)) {
            stepTwoShown = true;
        }
    });
    neighbours().importar();
    ASSERT_TRUE(stop.shown);
    EXPECT_LT(stop.done, 50000);
    EXPECT_EQ(stop.line, QStringLiteral("%1 rows read").arg(QLocale().toString(stop.done)));
    EXPECT_TRUE(stepOneOpen);
    EXPECT_FALSE(stepTwoShown);
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(count("TblLista"), 0);
}

class ImportStopTest : public TransferTest, public ::testing::WithParamInterface<StopCase>
{
};

// Long work stopped through its progress window, after some records were
// added: the import is undone whole (the book exactly as before), nothing is
// said, and the second step stays open for another try; a signal to end then
// ends the program through its exit path.
TEST_P(ImportStopTest, UndoesEverythingAndKeepsTheStepOpen)
{
    state().IdiomaActual = QStringLiteral("InglesUK");
    Program::endOnTerminationSignals();
    QByteArray file = "header\r\n";
    for (int i = 0; i < 10000; ++i)
        file += record({"Contact " + QByteArray::number(i), "555 " + QByteArray::number(i)}) + "\r\n";
    const QString path = write(QStringLiteral("many.dat"), file);
    sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Already here', 1)");
    const BookContents before = bookContents();

    std::optional<StopAtProgress> stop;
    bool stepStaysOpen = false;
    importThrough<frmImportar2>(path, [&](frmImportar2 *step2) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(step2));
        stop.emplace(GetParam().stop, 10);
        step2->cmdSeguinte_Click();
        stepStaysOpen = step2->isVisible();
        EXPECT_EQ(sqlite3_total_changes(DE::instance().cn.handle()), stop->writesAtTheStop); // none after it
    });
    ASSERT_TRUE(stop && stop->shown);
    EXPECT_GT(stop->done, 0); // records were added before the stop
    EXPECT_EQ(stop->total, 10000);
    EXPECT_EQ(stop->line,
              QStringLiteral("%1 of %2 rows").arg(QLocale().toString(stop->done), QLocale().toString(10000)));
    EXPECT_TRUE(stepStaysOpen);
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(bookContents(), before);
    if (GetParam().stop == Stop::Signal)
        EXPECT_TRUE(QTest::qWaitFor([this] { return ended == 1; }, 30000));
    else
        EXPECT_EQ(ended, 0);
}

INSTANTIATE_TEST_SUITE_P(Stops, ImportStopTest, kStopCases,
                         [](const auto &info) { return std::string(info.param.name); });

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
    importThrough<frmImportar2>(path, [](frmImportar2 *step2) { step2->cmdSeguinte_Click(); });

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
    EXPECT_EQ(contents->records, 0);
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
// The contact table's root page and the page size of a database file, to
// damage a page of it in place.
std::pair<qint64, int> contactTablePage(const QString &file)
{
    Connection other(file, Connection::Mode::ReadOnly);
    return {other.statement("SELECT rootpage FROM sqlite_schema WHERE name = 'TblLista'").fetchAll().id(0, 0),
            int(other.statement("PRAGMA page_size").fetchAll().id(0, 0))};
}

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
            "VALUES (7, 'ana', '" +
            kVerifiableHash + "', 0, 0, 0, 0, 0, 0), (8, 'Rui', '" + kVerifiableHash +
            "', 1, 0, 1, 0, 1, 0);"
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

    // A copy of the supplied book changed by the statements given.
    QString craft(const QString &name, const QByteArray &statements)
    {
        const QString path = filePath(name);
        EXPECT_TRUE(QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra.mdb"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        Connection(path).execute(statements);
        return path;
    }

    // The merge window, once it has read its source.
    static void waitForTheRead(frmImportarMDB *merge)
    {
        EXPECT_TRUE(QTest::qWaitFor([merge] { return merge->cmdSeguinte->isEnabled(); }, 10000));
    }

    QString source;
};

TEST_F(MergeTest, CarriesGroupsAndOwnersByName)
{
    state().PermUtilizadores = true;
    DatabaseMerge merge(source);
    ASSERT_TRUE(merge.read());
    EXPECT_EQ(merge.contactCount(), 4);
    EXPECT_EQ(merge.taskCount(), 3);
    EXPECT_EQ(merge.memoCount(), 1);
    const DatabaseMerge::Outcome outcome = merge.run().value();

    // Both source groups named "Família" become one shared group; "Amigos" joins the first of ours.
    EXPECT_EQ(outcome.groupsCreated, QStringList{QStringLiteral("Família")});
    EXPECT_EQ(outcome.usersCreated, QStringList{QStringLiteral("Rui")});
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
    EXPECT_EQ(rui.text(QStringLiteral("Pass")), QString::fromLatin1(kVerifiableHash));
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
    const DatabaseMerge::Outcome outcome = DatabaseMerge(source).run().value();
    EXPECT_EQ(count("TblUsers"), 1);
    EXPECT_EQ(outcome.recordsToCurrentUser, 2); // Rui's task and memo, and the one whose owner is gone
    EXPECT_EQ(rows("SELECT Utilizador FROM TblMemos WHERE Titulo = 'Note'").id(QStringLiteral("Utilizador")),
              1);
}

TEST_F(MergeTest, FailureInTheMiddleLeavesTheBookAsItWas)
{
    state().PermUtilizadores = true;
    // Our "Amigos" takes Luís's contact; creating "Família" then fails: it
    // would stand beside "Sentinel" in an index that takes one of the two.
    sql("INSERT INTO TblGrupos (NomeGrupo) VALUES ('Sentinel');"
        "CREATE UNIQUE INDEX refuse ON TblGrupos (IdUtilizador) WHERE NomeGrupo IN ('Família', 'Sentinel')");
    const int groups = count("TblGrupos");
    try {
        DatabaseMerge(source).run();
        ADD_FAILURE() << "the merge went through";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().startsWith(textOrEmpty(2016) + QStringLiteral("\r\n"))) << error.what();
        EXPECT_FALSE(error.message().contains(QLatin1String("cmdAdicionar"))) << error.what();
    }
    EXPECT_EQ(count("TblLista"), 0);
    EXPECT_EQ(count("TblGrupos"), groups);
    EXPECT_EQ(count("TblUsers"), 1);
    EXPECT_EQ(count("TblTarefas"), 0);
}

// A book that takes no more (a full disk) stops the merge and says so: no
// row is counted as refused and left out while the rest goes in.
TEST_F(MergeTest, AFullDiskStopsTheMergeAndSaysWhy)
{
    state().PermUtilizadores = true;
    {
        Connection other(source);
        other.execute("UPDATE TblLista SET Obs = printf('%.600000c', 'x') WHERE Nome = 'Luís'");
    }
    const QByteArray pages = rows("PRAGMA page_count").textOrEmpty(0, 0).toUtf8();
    DE::instance().cn.execute("PRAGMA max_page_count = " + pages);
    const int contacts = count("TblLista");
    const int groups = count("TblGrupos");
    const int memos = count("TblMemos");
    try {
        DatabaseMerge(source).run();
        ADD_FAILURE() << "the merge went through";
    } catch (const DbError &error) {
        EXPECT_EQ(error.message(), textOrEmpty(2016) + QStringLiteral("\r\n") + textOrEmpty(2001));
    }
    EXPECT_EQ(count("TblLista"), contacts);
    EXPECT_EQ(count("TblGrupos"), groups);
    EXPECT_EQ(count("TblMemos"), memos);
}

TEST_F(MergeTest, WindowMergesShowsWhatItCreatedAndEndsTheProgram)
{
    state().PermUtilizadores = true;
    importThrough<frmImportarMDB>(source, [&](frmImportarMDB *merge) {
        waitForTheRead(merge);
        EXPECT_EQ(merge->Label3->text(), textOrEmpty(86) + QStringLiteral(" 4"));
        EXPECT_EQ(merge->Label5->text(), textOrEmpty(234) + QStringLiteral(": 3"));
        EXPECT_EQ(merge->Label4->text(), textOrEmpty(233) + QStringLiteral(": 1"));
        QTest::mouseClick(merge->cmdSeguinte, Qt::LeftButton);
        EXPECT_TRUE(merge->imgMemos->isVisibleTo(merge));
    });
    EXPECT_EQ(ended, 1);
    ASSERT_FALSE(MsgBox::shown().isEmpty());
    const QString report = MsgBox::shown().last().text;
    EXPECT_TRUE(report.startsWith(textOrEmpty(236) + QStringLiteral(": Família")));
    EXPECT_TRUE(report.contains(textOrEmpty(1803) + QStringLiteral(": 1")));
    EXPECT_TRUE(report.endsWith(textOrEmpty(231) + QStringLiteral("\r\n") + textOrEmpty(235)));
    EXPECT_EQ(count("TblLista"), 3);
}

// Users of the other book who could not log in here (no name once the blanks
// around it are gone) or whose stored password would hold the login for
// minutes are not created: their records become the importing user's, and
// the result says how many. A name with blanks around it is the user of the
// name without them.
TEST_F(MergeTest, UsersWhoCouldNotLogInAreNotCreated)
{
    const QString costly = QStringLiteral("$argon2id$v=19$m=4194304,t=200,p=1$c2FsdHNhbHRzYWx0c2FsdA$"
                                          "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");
    const QString hash = QString::fromLatin1(kVerifiableHash);
    const struct
    {
        int id;
        const char *name; // nullptr: NULL
        QString pass;
    } users[] = {
        {21, " Rui  ", hash},
        {22, "   ", hash},
        {23, nullptr, hash},
        {24, "Costly", costly},
        {25, "Empty", QString()},
        {26, "Letter", QStringLiteral("x")},
        {27, "Huge", QStringLiteral("$argon2id$") + QString(1024 * 1024, u'a')},
        {28, "Prefix", QStringLiteral("$argon2id$stored")},
        {29, "Cut", hash.left(hash.size() - 40)},
        {30, "Other kind", QString(hash).replace(QStringLiteral("argon2id"), QStringLiteral("argon2i"))},
        {31, "Odd character", QString(hash).replace(hash.size() - 1, 1, QStringLiteral("é"))},
    };
    {
        Connection other(source);
        Statement &user =
            other.statement("INSERT INTO TblUsers (ID, Utilizador, Pass, SystemTray, Adicionar, "
                            "Editar, Eliminar, Grupos, Utilizadores) VALUES (?, ?, ?, 1, 1, 1, 1, 1, 1)");
        Statement &task =
            other.statement("INSERT INTO TblTarefas (Tarefa, Data, Hora, Utilizador, IDRepeticao) "
                            "VALUES (?, '2026-12-20', '09:30', ?, 1)");
        for (const auto &u : users) {
            user.bindInt(1, u.id);
            if (u.name)
                user.bindText(2, QString::fromUtf8(u.name));
            user.bindText(3, u.pass);
            user.execute();
            task.bindText(1, QStringLiteral("Task %1").arg(u.id));
            task.bindInt(2, u.id);
            task.execute();
        }
    }
    state().PermUtilizadores = true;
    state().IDUtilizador = QStringLiteral("1");
    const int hashed = Passwords::argon2Verifications();
    importThrough<frmImportarMDB>(source, [&](frmImportarMDB *merge) {
        waitForTheRead(merge);
        QTest::mouseClick(merge->cmdSeguinte, Qt::LeftButton);
    });
    EXPECT_EQ(Passwords::argon2Verifications(), hashed) << "a stored password was hashed to judge it";
    EXPECT_EQ(ended, 1);

    // ANA is ours; Rui is created once, under his name without blanks.
    const Recordset created = rows("SELECT Utilizador, Pass FROM TblUsers ORDER BY ID");
    ASSERT_EQ(created.RecordCount(), 2);
    EXPECT_EQ(created.text(1, 0), QStringLiteral("Rui"));
    EXPECT_EQ(created.text(1, 1), hash);
    const qint64 rui = rows("SELECT ID FROM TblUsers WHERE Utilizador = 'Rui'").id(0, 0);
    for (const auto &u : users) {
        SCOPED_TRACE(u.id);
        EXPECT_EQ(
            rows("SELECT Utilizador FROM TblTarefas WHERE Tarefa = 'Task " + QByteArray::number(u.id) + "'")
                .id(0, 0),
            u.id == 21 ? rui : 1);
    }
    ASSERT_FALSE(MsgBox::shown().isEmpty());
    EXPECT_TRUE(MsgBox::shown().last().text.contains(textOrEmpty(2062) + QStringLiteral(": 10\r\n")))
        << MsgBox::shown().last().text.toStdString();
}

// A user whose name no login can match (a NUL, bytes that are not UTF-8, a
// line break or other control character, nothing visible) is not created,
// whatever his password: his records become the importing user's, counted.
TEST_F(MergeTest, UsersWhoseNamesNoLoginCanMatchAreNotCreated)
{
    const QByteArray names[] = {
        QByteArray("Bob\0", 4),
        QByteArray("Bob\xFF"),
        QByteArray("Bob\nSmith"),
        QByteArray("Bob\x1B[2J"),
        QByteArray("Bo\xC2\x85"
                   "b"),                                // next line, a control character
        QByteArray("\xE2\x80\x8B"),                     // zero-width space
        QByteArray("\xC2\xA0\xE2\x81\xA0\xEF\xBB\xBF"), // no-break space, word joiner, byte order mark
        QByteArray("\xE3\x85\xA4\xE2\xA0\x80"),         // a filler and the blank Braille pattern
        QByteArray("Zo\xC3\xAB \xE2\x80\x8B"),          // visible, with a zero-width space: created
    };
    {
        Connection other(source);
        Statement &user =
            other.statement("INSERT INTO TblUsers (ID, Utilizador, Pass, SystemTray, Adicionar, "
                            "Editar, Eliminar, Grupos, Utilizadores) VALUES (?, ?, ?, 1, 1, 1, 1, 1, 1)");
        Statement &memo = other.statement(
            "INSERT INTO TblMemos (Titulo, Descricao, LeftForm, TopForm, Width, Height, FontName, FontSize, "
            "FontBold, FontItalic, CorFundo, Utilizador) VALUES (?, '', 0, 0, 3000, 2000, 'Tahoma', '10', "
            "'False', 'False', 0, ?)");
        int id = 40;
        for (const QByteArray &name : names) {
            user.bindInt(1, ++id);
            user.bindUtf8(2, name);
            user.bindText(3, QString::fromLatin1(kVerifiableHash));
            user.execute();
            memo.bindText(1, QStringLiteral("Memo %1").arg(id));
            memo.bindInt(2, id);
            memo.execute();
        }
    }
    state().PermUtilizadores = true;
    state().IDUtilizador = QStringLiteral("1");
    const DatabaseMerge::Outcome outcome = DatabaseMerge(source).run().value();

    EXPECT_EQ(outcome.usersRefused, int(std::size(names)) - 1);
    EXPECT_TRUE(outcome.usersCreated.contains(QString::fromUtf8(names[std::size(names) - 1])));
    EXPECT_EQ(rows("SELECT count(*) FROM TblUsers WHERE ID > 1 AND Utilizador NOT IN ('Rui')").id(0, 0), 1);
    const qint64 zoe = rows("SELECT max(ID) FROM TblUsers").id(0, 0);
    for (int i = 0; i < int(std::size(names)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(
            rows("SELECT Utilizador FROM TblMemos WHERE Titulo = 'Memo " + QByteArray::number(41 + i) + "'")
                .id(0, 0),
            i == int(std::size(names)) - 1 ? zoe : 1);
    }
}

// A book without users opens without a login. A merge that brings only users
// nobody can log in as creates none of them: the book stays without users,
// their records are the importing user's, and it still opens without a login.
TEST_F(MergeTest, IntoABookWithoutUsersOnlyUsersWhoCanLogInAreCreated)
{
    sql("DELETE FROM TblUsers");
    Connection(source).execute("UPDATE TblUsers SET Pass = 'x'");
    state().IDUtilizador = QStringLiteral("0");
    state().PermUtilizadores = true;
    const DatabaseMerge::Outcome outcome = DatabaseMerge(source).run().value();
    EXPECT_EQ(outcome.usersRefused, 2);
    EXPECT_TRUE(outcome.usersCreated.isEmpty());
    EXPECT_EQ(count("TblUsers"), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM TblTarefas WHERE Utilizador <> 0").id(0, 0), 0);
    EXPECT_EQ(rows("SELECT Utilizador FROM TblMemos WHERE Titulo = 'Note'").id(0, 0), 0);
}

// What the other book holds in large measure (a group name of 10 MB, 100,000
// groups, 10,000 users) is merged in seconds and stored whole; the result
// box names a few of them, each cut short, and how many more there are.
struct LargeSource
{
    const char *name;
    QByteArray statements;
    int groupsCreated;
    int usersCreated;
    int longestGroupName;
};

class MergeLargeTest : public MergeTest, public ::testing::WithParamInterface<LargeSource>
{
};

TEST_P(MergeLargeTest, MergesInSecondsStoresWholeAndShowsBounded)
{
    const LargeSource &c = GetParam();
    Connection(source).execute(c.statements);
    state().PermUtilizadores = true;
    QElapsedTimer clock;
    importThrough<frmImportarMDB>(source, [&](frmImportarMDB *merge) {
        waitForTheRead(merge);
        clock.start();
        QTest::mouseClick(merge->cmdSeguinte, Qt::LeftButton);
    });
    EXPECT_LT(clock.elapsed(), 60000); // only a merge that never ends
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(count("TblGrupos"), 2 + c.groupsCreated);
    EXPECT_EQ(count("TblUsers"), 1 + c.usersCreated);
    EXPECT_EQ(rows("SELECT max(length(NomeGrupo)) AS n FROM TblGrupos").id(QStringLiteral("n")),
              c.longestGroupName);
    // Every created user has his settings.
    const QString ini = filePath(QStringLiteral("config.ini"));
    for (const char *order : {"min", "max"}) {
        const qint64 id =
            rows(QByteArray("SELECT ") + order + "(ID) FROM TblUsers WHERE Utilizador <> 'ANA'").id(0, 0);
        EXPECT_EQ(Profile::read(ini, QStringLiteral("emailnotify%1").arg(id), QStringLiteral("minutos")),
                  QStringLiteral("60"));
        EXPECT_EQ(Profile::read(ini, QStringLiteral("messenger%1").arg(id), QStringLiteral("activo")),
                  QStringLiteral("0"));
    }

    ASSERT_FALSE(MsgBox::shown().isEmpty());
    const QString report = MsgBox::shown().last().text;
    EXPECT_LT(report.size(), 2 * (MsgBox::BoundedItems + 1) * (MsgBox::BoundedLength + 40) + 1000);
    EXPECT_LE(report.count(u'\n'), 2 * (MsgBox::BoundedItems + 1) + 6);
    const int most = std::max(c.groupsCreated, c.usersCreated);
    if (most > MsgBox::BoundedItems) {
        EXPECT_TRUE(report.contains(QStringLiteral(" (+%1)").arg(most - MsgBox::BoundedItems)))
            << report.left(2000).toStdString();
    }
}

// Rui, who owns a task and a memo of the file, is created in each; so is
// "Família" (7 characters, the longest name beside our "Amigos").
INSTANTIATE_TEST_SUITE_P(
    Sources, MergeLargeTest,
    ::testing::Values(
        LargeSource{
            "HugeGroupName",
            "INSERT INTO TblGrupos (ID, NomeGrupo) VALUES (50, replace(hex(zeroblob(5242880)), '0', 'g'));"
            "INSERT INTO TblLista (Nome, Grupo) VALUES ('In the huge group', 50)",
            2, 1, 10 * 1024 * 1024},
        LargeSource{"HundredThousandGroups",
                    "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 100999) "
                    "INSERT INTO TblGrupos (ID, NomeGrupo) SELECT i, 'Group ' || i FROM n;"
                    "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 100999) "
                    "INSERT INTO TblLista (Nome, Grupo) SELECT 'Contact ' || i, i FROM n",
                    100001, 1, 12},
        LargeSource{
            "TenThousandUsers",
            "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 10999) "
            "INSERT INTO TblUsers (ID, Utilizador, Pass, SystemTray, Adicionar, Editar, Eliminar, Grupos, "
            "Utilizadores) SELECT i, 'User ' || i, '" +
                kVerifiableHash +
                "', 0, 0, 0, 0, 0, 0 FROM n;"
                "WITH RECURSIVE n(i) AS (SELECT 1000 UNION ALL SELECT i + 1 FROM n WHERE i < 10999) "
                "INSERT INTO TblTarefas (Tarefa, Data, Hora, Utilizador, IDRepeticao) "
                "SELECT 'Task ' || i, '2026-12-20', '09:30', i, 1 FROM n",
            1, 10001, 7}),
    [](const auto &info) { return std::string(info.param.name); });

// Every file that is not another book of this program is refused with its
// reason in the interface language, before anything is read or written: the
// open book under any name, other files, and crafted books whose tables are
// not stored rows (a view that never ends would hang the program and fill
// the disk).
TEST_F(MergeTest, RefusesWhatIsNotAnotherBookOfThisProgram)
{
    {
        Connection foreign(filePath(QStringLiteral("foreign.db")), Connection::Mode::CreateNew);
        foreign.execute("CREATE TABLE t (x)");
    }
    write(QStringLiteral("notes.mdb"), "just text");
    ASSERT_TRUE(QDir().mkpath(filePath(QStringLiteral("folder.mdb"))));
    std::filesystem::create_hard_link(databasePath().toStdString(),
                                      filePath(QStringLiteral("hard.mdb")).toStdString());
    ASSERT_TRUE(QFile::link(databasePath(), filePath(QStringLiteral("soft.mdb"))));
    // Another book whose shared memory, which the engine would open with it, is the open book's.
    const QString beside = filePath(QStringLiteral("beside.mdb"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra.mdb"), beside));
    ASSERT_TRUE(QFile::link(databasePath() + QStringLiteral("-shm"), beside + QStringLiteral("-shm")));
    QStringList columns;
    for (const char *column :
         {"Nome", "Telefone1", "Telefone2", "Fax", "Telemovel1", "Telemovel2", "Telemovel3", "Dia", "Mes",
          "Ano", "Email1", "Email2", "Website", "Morada", "Obs", "Fotografia"})
        columns.append(QStringLiteral("'x' AS %1").arg(QLatin1String(column)));
    const QString endless = craft(QStringLiteral("endless.mdb"),
                                  "DROP TABLE TblLista; CREATE VIEW TblLista AS WITH RECURSIVE r(n) AS "
                                  "(SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n AS ID, " +
                                      columns.join(u',').toUtf8() + ", 3 AS Grupo FROM r");
    const QString groupsView =
        craft(QStringLiteral("groupsview.mdb"),
              "DROP TABLE TblGrupos; CREATE VIEW TblGrupos AS SELECT 3 AS ID, 'G' AS NomeGrupo");
    const QString virtualGroups =
        craft(QStringLiteral("virtual.mdb"),
              "DROP TABLE TblGrupos; CREATE VIRTUAL TABLE TblGrupos USING fts5(ID, NomeGrupo)");
    // The CREATE text does not say it: only the engine knows the table is virtual.
    const QString hiddenVirtual =
        craft(QStringLiteral("hiddenvirtual.mdb"),
              "DROP TABLE TblGrupos; CREATE /**/VIRTUAL TABLE TblGrupos USING fts5(ID, NomeGrupo)");
    // The schema row says a stored table with pages of its own; the engine knows better.
    const QString forgedVirtual = craft(
        QStringLiteral("forged.mdb"),
        "DROP TABLE TblGrupos; CREATE VIRTUAL TABLE TblGrupos USING fts5(ID, NomeGrupo); "
        "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET type = 'table', rootpage = (SELECT rootpage "
        "FROM sqlite_schema WHERE name = 'TblLista') WHERE name = 'TblGrupos'; PRAGMA writable_schema = OFF");
    const QString trigger =
        craft(QStringLiteral("trigger.mdb"),
              "CREATE TABLE Tx (n); CREATE TRIGGER Runaway AFTER INSERT ON TblLista BEGIN "
              "INSERT INTO Tx SELECT 1; END");
    const QString computed =
        craft(QStringLiteral("computed.mdb"),
              "DROP TABLE TblMemos; CREATE TABLE TblMemos (ID INTEGER PRIMARY KEY, Titulo, "
              "Descricao AS (upper(Titulo)), LeftForm, TopForm, Width, Height, FontName, FontSize, "
              "FontBold, FontItalic, CorFundo, Utilizador)");

    // The groups' schema row points at the contacts' pages: contacts would be read as groups.
    const QString forgedRoot = craft(
        QStringLiteral("forgedroot.mdb"),
        "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage = (SELECT rootpage FROM "
        "sqlite_schema WHERE name = 'TblLista') WHERE name = 'TblGrupos'; PRAGMA writable_schema = OFF");
    // A file whose name is longer than the engine takes, in folders whose names the system takes.
    QString deep = filePath(QStringLiteral("deep")) + u'/';
    for (int level = 0; level < 3; ++level) {
        deep += QString(200, QChar(u'a' + level)) + u'/';
        QDir().mkpath(deep);
    }
    const QString longName = deep + QStringLiteral("source.mdb");
    EXPECT_TRUE(QFile::copy(QStringLiteral(ZEMBRA_PROGRAM_DIR "/zembra.mdb"), longName));
    const struct
    {
        QString path;
        QString reason;
    } cases[] = {
        {databasePath(), textOrEmpty(2010)},
        {filePath(QStringLiteral("hard.mdb")), textOrEmpty(2010)},
        {filePath(QStringLiteral("soft.mdb")), textOrEmpty(2010)},
        {filePath(QStringLiteral("folder.mdb/../zembra.mdb")), textOrEmpty(2010)},
        {beside, textOrEmpty(2010)},
        {filePath(QStringLiteral("missing.mdb")), textOrEmpty(2011)},
        {filePath(QStringLiteral("folder.mdb")), textOrEmpty(2012)},
        {filePath(QStringLiteral("notes.mdb")), textOrEmpty(2012)},
        {filePath(QStringLiteral("foreign.db")), textOrEmpty(2013).arg(QStringLiteral("TblLista"))},
        {endless, textOrEmpty(2014).arg(QStringLiteral("TblLista"))},
        {groupsView, textOrEmpty(2014).arg(QStringLiteral("TblGrupos"))},
        {virtualGroups, textOrEmpty(2014).arg(QStringLiteral("TblGrupos"))},
        {hiddenVirtual, textOrEmpty(2014).arg(QStringLiteral("TblGrupos"))},
        {forgedVirtual, textOrEmpty(2014).arg(QStringLiteral("TblGrupos"))},
        {trigger, textOrEmpty(2320).arg(QStringLiteral("Runaway"))},
        {computed, textOrEmpty(2014).arg(QStringLiteral("TblMemos.Descricao"))},
        {forgedRoot, textOrEmpty(2547).arg(QStringLiteral("TblLista"), QStringLiteral("TblGrupos"))},
        {longName, textOrEmpty(2548)},
    };
    for (const auto &refused : cases) {
        SCOPED_TRACE(refused.path.toStdString());
        try {
            DatabaseMerge merge(refused.path);
            ADD_FAILURE() << "not refused";
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), refused.reason);
        }
    }
    EXPECT_EQ(count("TblLista"), 0);

    // A copy of the open book merges: every contact comes again.
    sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Self', 1)");
    Backup::copyTo(filePath(QString()));
    DatabaseMerge(filePath(QStringLiteral("Zembra.mdb"))).run();
    EXPECT_EQ(count("TblLista"), 2);
}

// A writer killed in the middle of a change leaves its journal beside the
// file, and part of the change may already be in the file itself. The merge
// reads only what was committed, as SQLite reads it once the journal is played
// back, and leaves the file and its journal as they were.
// The source with a change of all its contacts' notes that a writer killed
// before the commit left in the file and in its journal.
void leaveAnUnfinishedChange(const QString &source)
{
    Connection(source).execute(
        "PRAGMA journal_mode = DELETE; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "INSERT INTO TblLista (Nome, Obs, Grupo) SELECT 'Row ' || i, hex(zeroblob(200)), 3 FROM n");
    QProcess writer;
    writer.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), source});
    ASSERT_TRUE(writer.waitForStarted()) << "the sqlite3 shell is needed";
    // A cache of two pages: the changed pages go into the file before the commit.
    writer.write(
        "PRAGMA cache_size = 2; BEGIN; UPDATE TblLista SET Obs = 'Uncommitted'; SELECT 'changed';\n");
    QByteArray said;
    while (!said.contains("changed") && writer.waitForReadyRead(10000))
        said += writer.readAllStandardOutput();
    ASSERT_TRUE(said.contains("changed")) << writer.readAllStandardError().toStdString();
    writer.kill();
    writer.waitForFinished();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(MergeTest, AChangeAKilledWriterLeftUnfinishedIsNotRead)
{
    leaveAnUnfinishedChange(source);
    const QString journal = source + QStringLiteral("-journal");
    const QByteArray fileBefore = contents(source);
    const QByteArray journalBefore = contents(journal);
    ASSERT_FALSE(journalBefore.isEmpty());

    DatabaseMerge merge(source);
    ASSERT_TRUE(merge.read());
    EXPECT_EQ(merge.contactCount(), 1504);
    merge.run();
    EXPECT_EQ(rows("SELECT count(*) AS n FROM TblLista WHERE Obs = 'Uncommitted'").id(QStringLiteral("n")),
              0);
    EXPECT_EQ(count("TblLista"), 1503); // all but the one whose group is not in the file
    EXPECT_EQ(contents(source), fileBefore);
    EXPECT_EQ(contents(journal), journalBefore);
}

// A change to several files at once ends its journal with the name of a
// journal of them all, which the engine reads and then removes once it has
// undone the change. A source's journal may name any file that way: the
// source is refused, and the file it names, the open book or another, stays
// as it was.
TEST_F(MergeTest, AJournalNamingAnotherFileLeavesThatFileAlone)
{
    leaveAnUnfinishedChange(source);
    const QString journal = source + QStringLiteral("-journal");
    const QByteArray journalBefore = contents(journal);
    ASSERT_FALSE(journalBefore.isEmpty());
    const QString other = write(QStringLiteral("notes.txt"), "precious");
    sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Kept', 1)");

    for (const QString &named : {other, databasePath()}) {
        SCOPED_TRACE(named.toStdString());
        const QByteArray bytesBefore = contents(named);
        // The name, its length and checksum, then the mark that ends such a journal.
        const QByteArray name = QFile::encodeName(named);
        quint32 sum = 0;
        for (const char c : name)
            sum += quint32(qint32(static_cast<signed char>(c)));
        QByteArray pointer = name;
        for (const quint32 value : {quint32(name.size()), sum})
            for (int shift = 24; shift >= 0; shift -= 8)
                pointer += char(value >> shift);
        pointer += QByteArray::fromHex("d9d505f920a163d7");
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(journalBefore + pointer);
        file.close();

        try {
            DatabaseMerge merge(source);
            ADD_FAILURE() << "the source was read";
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), textOrEmpty(2061).arg(QStringLiteral("other.mdb-journal")));
        }
        EXPECT_EQ(contents(named), bytesBefore);
    }
    EXPECT_EQ(rows("SELECT count(*) AS n FROM TblLista WHERE Nome = 'Kept'").id(QStringLiteral("n")), 1);
}

// A damaged source is named as damaged, in the interface language; the
// engine's statement is not shown.
TEST_F(MergeTest, ADamagedSourceIsNamedAndNothingIsWritten)
{
    {
        Connection other(source);
        other.execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
            "INSERT INTO TblLista (Nome, Obs, Grupo) SELECT 'Row ' || i, hex(zeroblob(200)), 3 FROM n");
    }
    // The page type of the contact table's root page becomes nonsense.
    const auto [root, pageSize] = contactTablePage(source);
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek((root - 1) * pageSize));
        file.write("\x01", 1);
    }
    importThrough<frmImportarMDB>(source, [&](frmImportarMDB *merge) {
        EXPECT_TRUE(QTest::qWaitFor([merge] { return !merge->isVisible(); }, 10000));
    });
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown().first().text, textOrEmpty(87) + QStringLiteral("\r\n") + source +
                                                QStringLiteral("\r\n") + textOrEmpty(2004).arg(source));
    EXPECT_EQ(count("TblLista"), 0);
    EXPECT_EQ(ended, 0);
}

// A source the engine finds damaged is refused, naming the file, though its
// rows could be read without an error: read, they would bring rows out of
// order, twice, or drop a contact without a word.
TEST_F(MergeTest, ASourceThatFailsTheEnginesCheckIsRefused)
{
    Connection(source).execute(
        "PRAGMA journal_mode = DELETE; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
        "INSERT INTO TblLista (Nome, Telefone1, Obs, Grupo) SELECT 'Row ' || i, '214', hex(zeroblob(200)), 3 "
        "FROM n");
    const auto [root, pageSize] = contactTablePage(source);
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray sound = file.readAll();
    file.close();
    const auto number = [](const QByteArray &bytes, qint64 at, int size) {
        quint32 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | quint8(bytes[at + i]);
        return value;
    };
    // The contact table's root is an interior page; its first children are leaves.
    const qint64 rootAt = (root - 1) * pageSize;
    ASSERT_EQ(sound[rootAt], 5);
    const auto child = [&](int cell) {
        return number(sound, rootAt + number(sound, rootAt + 12 + 2 * cell, 2), 4);
    };
    const qint64 leafAt = (child(3) - 1) * qint64(pageSize);
    const auto put = [](QByteArray &bytes, qint64 at, quint32 value, int size) {
        for (int i = size - 1; i >= 0; --i, value >>= 8)
            bytes[at + i] = char(value & 0xFF);
    };
    const struct
    {
        const char *name;
        std::function<void(QByteArray &)> damage;
    } cases[] = {
        {"a leaf reached twice",
         [&](QByteArray &b) { put(b, rootAt + number(b, rootAt + 14, 2), child(0), 4); }},
        {"two rows swapped",
         [&](QByteArray &b) {
             const quint32 first = number(b, leafAt + 8, 2);
             put(b, leafAt + 8, number(b, leafAt + 10, 2), 2);
             put(b, leafAt + 10, first, 2);
         }},
        {"a contact dropped", [&](QByteArray &b) { put(b, leafAt + 3, number(b, leafAt + 3, 2) - 1, 2); }},
        {"free space", [&](QByteArray &b) { put(b, leafAt + 1, quint32(pageSize - 2), 2); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray damaged = sound;
        c.damage(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        QElapsedTimer clock;
        clock.start();
        try {
            DatabaseMerge merge(source);
            merge.run();
            ADD_FAILURE() << "merged";
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), textOrEmpty(2004).arg(source));
        }
        EXPECT_LT(clock.elapsed(), 30000); // only a check that never ends
        EXPECT_EQ(count("TblLista"), 0);
        EXPECT_EQ(count("TblTarefas"), 0);
        EXPECT_EQ(count("TblUsers"), 1);
    }
}

// Group names are matched as the database compares them, byte for byte, also
// where they are not well-formed UTF-8: a stray byte 0xBA is the character
// U+00BA there, so "G" 0xBA is our "Gº", and "G" 0xBB another group. A group
// the merge creates holds the very bytes of the source's name.
TEST_F(MergeTest, GroupNamesThatAreNotUtf8MatchAsTheDatabaseComparesThem)
{
    sql("INSERT INTO TblGrupos (NomeGrupo) VALUES ('Gº')");
    const qint64 ours = rows("SELECT ID FROM TblGrupos WHERE NomeGrupo = 'Gº'").id(0, 0);
    {
        Connection other(source);
        Statement &group = other.statement("INSERT INTO TblGrupos (ID, NomeGrupo) VALUES (?, ?)");
        Statement &contact = other.statement("INSERT INTO TblLista (Nome, Grupo) VALUES (?, ?)");
        const struct
        {
            int id;
            QByteArray name;
        } groups[] = {{60, "G\xBA"}, {61, "G\xBB"}, {62, "G\xC2\xBA"}};
        for (const auto &g : groups) {
            group.bindInt(1, g.id);
            group.bindUtf8(2, g.name);
            group.execute();
            contact.bindText(1, QStringLiteral("In %1").arg(g.id));
            contact.bindInt(2, g.id);
            contact.execute();
        }
    }
    state().PermUtilizadores = true;
    DatabaseMerge(source).run();
    const auto groupOf = [this](const char *name) {
        return rows(QByteArray("SELECT Grupo FROM TblLista WHERE Nome = '") + name + "'").id(0, 0);
    };
    EXPECT_EQ(groupOf("In 60"), ours);
    EXPECT_EQ(groupOf("In 62"), ours);
    const qint64 created = groupOf("In 61");
    EXPECT_NE(created, ours);
    EXPECT_EQ(
        rows("SELECT hex(NomeGrupo) FROM TblGrupos WHERE ID = " + QByteArray::number(created)).text(0, 0),
        QStringLiteral("47BB"));
}

// While the source is read the progress window counts the rows read so far,
// without a total it cannot know, and its Cancel stops the read and closes
// the merge window; nothing is written.
TEST_F(MergeTest, CancelStopsTheReadOfTheSource)
{
    state().IdiomaActual = QStringLiteral("InglesUK");
    Connection(source).execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
        "INSERT INTO TblLista (Nome, Grupo) SELECT 'Row ' || i, 3 FROM n");
    const BookContents before = bookContents();
    StopAtProgress stop(Stop::CancelButton, 0);
    bool closed = false;
    importThrough<frmImportarMDB>(source, [&](frmImportarMDB *merge) {
        closed = QTest::qWaitFor([merge] { return !merge->isVisible(); }, 30000);
    });
    ASSERT_TRUE(stop.shown);
    EXPECT_EQ(stop.line, QStringLiteral("%1 rows read").arg(QLocale().toString(stop.done)));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(bookContents(), before);
    EXPECT_EQ(ended, 0);
}

class MergeStopTest : public MergeTest, public ::testing::WithParamInterface<StopCase>
{
};

// The merge stopped through its progress window, after some rows were
// written: everything is undone (the book and the settings file exactly as
// before), nothing is said, the program does not end and Start can be
// clicked again, which merges it all; a signal to end instead ends the
// program through its exit path.
TEST_P(MergeStopTest, UndoesEverythingAndLetsStartAgain)
{
    state().IdiomaActual = QStringLiteral("InglesUK");
    Connection(source).execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
        "INSERT INTO TblLista (Nome, Grupo) SELECT 'Row ' || i, 3 FROM n");
    state().PermUtilizadores = true;
    Program::endOnTerminationSignals();
    const BookContents before = bookContents();

    std::optional<StopAtProgress> stop;
    std::optional<BookContents> afterTheStop;
    bool shown = false;
    qint64 done = -1;
    qint64 total = -1;
    QString line;
    bool staysOpen = false;
    bool startAgain = false;
    importThrough<frmImportarMDB>(source, [&](frmImportarMDB *merge) {
        waitForTheRead(merge);
        stop.emplace(GetParam().stop, 10);
        QTest::mouseClick(merge->cmdSeguinte, Qt::LeftButton);
        EXPECT_EQ(sqlite3_total_changes(DE::instance().cn.handle()), stop->writesAtTheStop); // none after it
        shown = stop->shown;
        done = stop->done;
        total = stop->total;
        line = stop->line;
        afterTheStop = bookContents();
        staysOpen = merge->isVisible();
        startAgain = merge->cmdSeguinte->isEnabled() && merge->cmdCancelar->isEnabled();
        if (GetParam().stop == Stop::Signal) {
            EXPECT_TRUE(QTest::qWaitFor([this] { return ended == 1; }, 30000));
            return;
        }
        EXPECT_EQ(ended, 0);
        stop.reset();
        QTest::mouseClick(merge->cmdSeguinte, Qt::LeftButton);
    });
    // The source's 10,004 contacts, 3 tasks and 1 memo, some of them written when it stopped.
    ASSERT_TRUE(shown);
    EXPECT_GT(done, 0);
    EXPECT_EQ(total, 10008);
    EXPECT_EQ(line, QStringLiteral("%1 of %2 rows").arg(QLocale().toString(done), QLocale().toString(10008)));
    EXPECT_EQ(afterTheStop, before);
    EXPECT_TRUE(staysOpen);
    EXPECT_TRUE(startAgain);
    if (GetParam().stop == Stop::Signal) {
        EXPECT_TRUE(MsgBox::shown().isEmpty());
        return;
    }
    // The second Start: every contact of a known group, the created user, and the report.
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(count("TblLista"), 10003);
    EXPECT_EQ(rows("SELECT count(*) AS n FROM TblUsers WHERE Utilizador = 'Rui'").id(QStringLiteral("n")), 1);
    EXPECT_EQ(MsgBox::shown().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stops, MergeStopTest, kStopCases,
                         [](const auto &info) { return std::string(info.param.name); });

// A signal asking the program to end stops the read as Cancel does, and the
// program ends through its exit path; nothing is written.
TEST_F(MergeTest, ASignalToEndStopsTheReadAsCancelDoes)
{
    Connection(source).execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
        "INSERT INTO TblLista (Nome, Grupo) SELECT 'Row ' || i, 3 FROM n");
    Program::endOnTerminationSignals();
    bool closed = false;
    QElapsedTimer clock;
    importThrough<frmImportarMDB>(source, [&](frmImportarMDB *merge) {
        // Sent at the read's first look at the events.
        QTimer::singleShot(0, merge, [&clock] {
            clock.start();
            ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        });
        closed = QTest::qWaitFor([merge] { return !merge->isVisible(); }, 30000);
    });
    EXPECT_TRUE(closed);
    EXPECT_LT(clock.elapsed(), 30000); // only a read that the signal does not end
    // The signal's call runs once the read has unwound to the event loop.
    EXPECT_TRUE(QTest::qWaitFor([this] { return ended == 1; }, 30000));
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_EQ(count("TblLista"), 0);
}

// While the merge writes, the window paints under the busy cursor (each
// phase's mark as the phase ends); no timer runs meanwhile, so nothing else
// writes into the book during the merge.
TEST_F(MergeTest, TheWindowPaintsWhileTheMergeWrites)
{
    state().PermUtilizadores = true;
    QTimer other;
    other.setSingleShot(true);
    bool otherRanWhileBusy = false;
    const auto busy = [] {
        return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    };
    QObject::connect(&other, &QTimer::timeout, [&] { otherRanWhileBusy = busy(); });
    // The contacts' mark painted under the busy cursor; a timer then falls due.
    struct BusyPaints : QObject
    {
        std::function<void()> painted;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && painted)
                painted();
            return false;
        }
    } paints;
    int busyPaints = 0;
    paints.painted = [&] {
        if (busy() && busyPaints++ == 0)
            other.start(0);
    };
    importThrough<frmImportarMDB>(source, [&](frmImportarMDB *merge) {
        waitForTheRead(merge);
        merge->imgRegistos->installEventFilter(&paints);
        QTest::mouseClick(merge->cmdSeguinte, Qt::LeftButton);
    });
    EXPECT_EQ(ended, 1);
    EXPECT_GT(busyPaints, 0);
    EXPECT_FALSE(otherRanWhileBusy);
}

// Merging users into a book that had none: from then on a login is needed,
// and what belonged to nobody who can log in (the book's own tasks, memos and
// mail accounts, and what the merge gave the importing user) goes to the
// first user, as when the first user is created by hand.
TEST_F(MergeTest, IntoABookWithoutUsersNothingIsLeftWithoutAnOwner)
{
    sql("DELETE FROM TblUsers;"
        "INSERT INTO TblTarefas (Tarefa, Data, Hora, Utilizador, IDRepeticao) VALUES ('Ours', '2026-12-01', "
        "'08:00', 0, 1);"
        "INSERT INTO TblMemos (Titulo, Utilizador) VALUES ('Our memo', 0);"
        "INSERT INTO TblEmails (Email, IdUtilizador) VALUES ('we@x', 0);"
        "INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Gone user''s', 55);");
    state().IDUtilizador = QStringLiteral("0");
    state().PermUtilizadores = true;
    DatabaseMerge(source).run();

    // Rui owns the first task of the file, so he is the first user created.
    const qint64 rui = rows("SELECT ID FROM TblUsers WHERE Utilizador = 'Rui'").id(QStringLiteral("ID"));
    EXPECT_EQ(rows("SELECT min(ID) AS id FROM TblUsers").id(QStringLiteral("id")), rui);
    const auto ownerOf = [this](const QByteArray &query) { return rows(query).id(0, 0); };
    EXPECT_EQ(ownerOf("SELECT Utilizador FROM TblTarefas WHERE Tarefa = 'Ours'"), rui);
    EXPECT_EQ(ownerOf("SELECT Utilizador FROM TblTarefas WHERE Tarefa = 'Lost'"), rui);
    EXPECT_EQ(ownerOf("SELECT Utilizador FROM TblMemos WHERE Titulo = 'Our memo'"), rui);
    EXPECT_EQ(ownerOf("SELECT IdUtilizador FROM TblEmails WHERE Email = 'we@x'"), rui);
    EXPECT_EQ(ownerOf("SELECT IdUtilizador FROM TblGrupos WHERE NomeGrupo = 'Gone user''s'"), rui);
    // Records of the other created user stay his; shared groups stay shared.
    EXPECT_EQ(ownerOf("SELECT Utilizador FROM TblTarefas WHERE Tarefa = 'Pay'"),
              ownerOf("SELECT ID FROM TblUsers WHERE Utilizador = 'ana'"));
    EXPECT_EQ(ownerOf("SELECT IdUtilizador FROM TblGrupos WHERE NomeGrupo = 'Família'"), 0);
    EXPECT_EQ(
        ownerOf("SELECT count(*) FROM TblTarefas WHERE Utilizador NOT IN (SELECT ID FROM TblUsers)") +
            ownerOf("SELECT count(*) FROM TblMemos WHERE Utilizador NOT IN (SELECT ID FROM TblUsers)") +
            ownerOf("SELECT count(*) FROM TblEmails WHERE IdUtilizador NOT IN (SELECT ID FROM TblUsers)"),
        0);
}

// A book in write-ahead-log mode whose folder cannot be written to has no
// log index and cannot make one. Without pending changes it is read as it
// is; with changes pending in its log, the user is told what is wrong. A
// writer killed mid-change left a journal: the file is read as it was before.
TEST(MergeSourceAccess, AfterTheEngineRefusesToReadTheFile)
{
    using Access = DatabaseMerge::Access;
    const struct
    {
        int engineCode;
        bool logIndex;
        qint64 logSize;
        Access access;
    } cases[] = {
        {SQLITE_CANTOPEN, false, 0, Access::Immutable}, // log absent or empty
        {SQLITE_READONLY, false, 0, Access::Immutable}, // the log could not be made
        {SQLITE_CANTOPEN, false, 12392, Access::LogUnreadable},
        {SQLITE_CANTOPEN, true, 12392, Access::Fails}, // an index exists: someone has it open
        {SQLITE_NOTADB, false, 0, Access::Fails},
        {SQLITE_CORRUPT, false, 0, Access::Fails},
        {SQLITE_READONLY_CANTINIT, false, 0, Access::Immutable},
        {SQLITE_READONLY_ROLLBACK, false, 0, Access::RolledBackCopy}, // never read as it stands
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.engineCode);
        EXPECT_EQ(DatabaseMerge::accessAfterRefusal(c.engineCode, c.logIndex, c.logSize), c.access);
    }
}

// The same in a folder where the user cannot write (run as an unprivileged
// user, as root writes anywhere), also when the file is chosen through a link
// from elsewhere: the log is the one beside the link's target.
TEST_F(MergeTest, AWalBookInAReadOnlyFolderIsReadOrTheLogNamed)
{
    QTemporaryDir folders;
    ASSERT_TRUE(folders.isValid());
    const QString folder = folders.filePath(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString book = QDir(folder).filePath(QStringLiteral("other.mdb"));
    const QString link = folders.filePath(QStringLiteral("chosen.mdb"));
    ASSERT_TRUE(QFile::link(book, link));
    // A copy taken while a connection keeps changes in the log: the file and its -wal, no -shm.
    {
        Connection writer(source);
        writer.execute(
            "PRAGMA wal_autocheckpoint = 0; INSERT INTO TblLista (Nome, Grupo) VALUES ('In the log', 3)");
        ASSERT_TRUE(QFile::copy(source, book));
        ASSERT_TRUE(QFile::copy(source + QStringLiteral("-wal"), book + QStringLiteral("-wal")));
    }
    const auto readable = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto open = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    for (const QString &file : {book, book + QStringLiteral("-wal")})
        QFile::setPermissions(file, readable);
    QFile::setPermissions(folders.path(), open);
    const auto readOnly = [&folder](bool on) {
        QFile::setPermissions(folder, on ? QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther
                                         : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    // What the merge says, or the contacts it reads, in the child.
    const QString logNamed = textOrEmpty(2015).arg(QStringLiteral("other.mdb-wal"));
    const auto merged = [&logNamed](const QString &path, int contacts) {
        return inUnprivilegedChild([&] {
            try {
                DatabaseMerge merge(path);
                return contacts > 0 && merge.read() && merge.contactCount() == contacts ? 0 : 1;
            } catch (const DbError &error) {
                return contacts == 0 && error.message() == logNamed ? 0 : 2;
            }
        });
    };

    readOnly(true);
    EXPECT_EQ(merged(book, 0), 0) << "pending changes were not noticed";
    EXPECT_EQ(merged(link, 0), 0) << "the log beside the link's target was not noticed";
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2); // nothing was made there

    // Without a log the file holds everything and is read.
    readOnly(false);
    ASSERT_TRUE(QFile::remove(book + QStringLiteral("-wal")));
    readOnly(true);
    EXPECT_EQ(merged(book, 4), 0);
    EXPECT_EQ(merged(link, 4), 0);
    readOnly(false);
}

class BackupTest : public TransferTest
{
  protected:
    QString folder() const { return filePath(QStringLiteral("backups")); }
    QString backup() const { return QDir(folder()).filePath(QStringLiteral("Zembra.mdb")); }

    // The groups and the verdict of the integrity check, as another program
    // opening the backup as its book finds them.
    static QString groupsAndIntegrity(const QString &database)
    {
        return otherProgram(database, "SELECT count(*) FROM TblGrupos; PRAGMA integrity_check");
    }
    QString bookGroupsAndOk() { return QString::number(count("TblGrupos")) + QStringLiteral("\nok"); }

    // The window's word of a backup made: the file written, named in full.
    QString written() const
    {
        return textOrEmpty(255) + QStringLiteral("\n") +
               textOrEmpty(2851).arg(QDir::toNativeSeparators(backup()));
    }

    void addGroups(int howMany)
    {
        sql(QByteArray("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ") +
            QByteArray::number(howMany) +
            ") INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) "
            "SELECT 'Group ' || i, 0 FROM n");
    }

    // Another program opens and closes the book after a copy. Had the copy
    // dropped the program's locks, that program would take itself for the
    // last user and delete the write-ahead log the program writes into next.
    void expectLaterWritesSurviveAnotherReader()
    {
        EXPECT_EQ(otherProgram(databasePath(), "SELECT count(*) FROM TblLista NOT INDEXED"),
                  QString::number(count("TblLista")));
        sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('After', 1)");
        EXPECT_TRUE(QFile::exists(databasePath() + QStringLiteral("-wal")));
        EXPECT_EQ(
            otherProgram(databasePath(), "SELECT count(*) FROM TblLista NOT INDEXED WHERE Nome = 'After'"),
            QStringLiteral("1"));
    }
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
    EXPECT_EQ(MsgBox::shown().first().text, written());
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
    EXPECT_EQ(MsgBox::shown()[1].text,
              QStringLiteral("error # 1 app Zembra\r") + textOrEmpty(2007).arg(QDir::toNativeSeparators(
                                                             filePath(QStringLiteral("nowhere")) + u'/')));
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

// However the open book is spelled, a backup never renames its copy over it:
// the program would go on writing into a deleted file.
TEST_F(BackupTest, NeverReplacesTheOpenBookHoweverItIsSpelled)
{
    const auto refused = [this](const QString &target) {
        SCOPED_TRACE(target.toStdString());
        const QString book = DE::instance().cn.path();
        sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Before', 1)");
        try {
            Backup::copyTo(target);
            ADD_FAILURE() << "not refused";
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), textOrEmpty(2008).arg(QDir::toNativeSeparators(book)));
        }
        sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('After', 1)");
        Connection fresh(book, Connection::Mode::ReadOnly);
        EXPECT_EQ(fresh.statement("SELECT count(*) FROM TblLista").fetchAll().id(0, 0), count("TblLista"));
        EXPECT_EQ(QDir(target).entryList({QStringLiteral("ZembraCopy*")}, QDir::Files), QStringList());
    };
    const QString hard = filePath(QStringLiteral("hard"));
    const QString soft = filePath(QStringLiteral("soft"));
    ASSERT_TRUE(QDir().mkpath(hard) && QDir().mkpath(soft) &&
                QDir().mkpath(folder() + QStringLiteral("/sub")));
    std::filesystem::create_hard_link(databasePath().toStdString(),
                                      (hard + QStringLiteral("/Zembra.mdb")).toStdString());
    ASSERT_TRUE(QFile::link(databasePath(), soft + QStringLiteral("/Zembra.mdb")));
    refused(hard);
    refused(soft);

    // The book is the folder's Zembra.mdb itself, as after pointing the options at a backup.
    Backup::copyTo(folder());
    DE::instance().cn.open(QDir(folder()).filePath(QStringLiteral("Zembra.mdb")));
    refused(folder());
    refused(folder() + QStringLiteral("/sub/.."));
}

// Copies left by a backup killed midway go at the next backup into that
// folder; other files stay, and so does the open book even when its name
// has the copies' pattern.
TEST_F(BackupTest, TheNextBackupRemovesCopiesLeftByAKilledOne)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    for (const char *name :
         {"ZembraCopy-a1B2c3.mdb", "ZembraCopy-a1B2c3.mdb-journal", "ZembraCopy-d4E5f6.mdb-journal",
          "ZembraCopy-mine.txt", "ZembraCopy-a1B2c3d.mdb"})
        write(QStringLiteral("backups/") + QLatin1String(name), "left");
    ASSERT_TRUE(QDir().mkpath(programDir() + QStringLiteral("/sub")));
    Backup::copyTo(programDir() + QStringLiteral("/sub"));
    const QString book = QDir(folder()).filePath(QStringLiteral("ZembraCopy-B00k01.mdb"));
    ASSERT_TRUE(QFile::rename(programDir() + QStringLiteral("/sub/Zembra.mdb"), book));
    DE::instance().cn.open(book);
    sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Ana', 1)");

    Backup::copyTo(folder());
    EXPECT_EQ(
        QDir(folder()).entryList(
            {QStringLiteral("*.mdb"), QStringLiteral("*.txt"), QStringLiteral("*-journal")}, QDir::Files),
        QStringList({QStringLiteral("Zembra.mdb"), QStringLiteral("ZembraCopy-a1B2c3d.mdb"),
                     QStringLiteral("ZembraCopy-B00k01.mdb"), QStringLiteral("ZembraCopy-mine.txt")}));
    EXPECT_EQ(count("TblLista"), 1);
}

// An older backup opened as a book by another program that was then killed
// leaves its log, or a hot rollback journal, beside it. The next backup
// into that folder opens as exactly the book it copied.
TEST_F(BackupTest, ABackupOpensAsTheBookItCopiedWhateverTheReplacedOneLeftBehind)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const struct
    {
        const char *leftBehind;
        QByteArray work; // by the other program on the older backup, unfinished or unchecked
    } cases[] = {
        {"-wal", "INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) SELECT 'Theirs', 0 FROM TblGrupos;"},
        // A transaction larger than the cache has its journal synced and pages written into the file.
        {"-journal", "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 10; BEGIN; "
                     "UPDATE TblGrupos SET NomeGrupo = printf('%.3000c', 'x');"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.leftBehind);
        addGroups(300);
        Backup::copyTo(folder());
        {
            OtherProgram other(backup());
            other.run(c.work);
            other.kill();
        }
        ASSERT_GT(QFileInfo(backup() + QLatin1String(c.leftBehind)).size(), 0);

        addGroups(7);
        Backup::copyTo(folder());
        EXPECT_EQ(groupsAndIntegrity(backup()), bookGroupsAndOk());
    }
}

// A program that has the folder's Zembra.mdb open as its book keeps it: the
// backup renamed over it would leave that program writing into a deleted file.
TEST_F(BackupTest, NeverReplacesABackupThatAnotherProgramHasOpen)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    Backup::copyTo(folder());
    auto other = std::make_unique<OtherProgram>(backup());
    EXPECT_EQ(other->run("SELECT count(*) FROM TblGrupos;"), QStringLiteral("2"));
    addGroups(5);
    try {
        Backup::copyTo(folder());
        ADD_FAILURE() << "replaced";
    } catch (const DbError &error) {
        EXPECT_EQ(error.message(), textOrEmpty(2009).arg(QDir::toNativeSeparators(folder())) +
                                       QStringLiteral("\r\n") + textOrEmpty(2005));
    }
    // Its work still reaches the file of that name.
    other->run("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Theirs', 0);");
    EXPECT_EQ(groupsAndIntegrity(backup()), QStringLiteral("3\nok"));
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("ZembraCopy*")}, QDir::Files), QStringList());

    // Once it has closed the file, the backup replaces it.
    other.reset();
    Backup::copyTo(folder());
    EXPECT_EQ(groupsAndIntegrity(backup()), bookGroupsAndOk());
}

// The book is opened through a symbolic link, so its log lies beside the
// real file, and another program commits just after the backup's checkpoint:
// the row is only in that log, and must be in the copy.
TEST_F(BackupTest, ARowCommittedAsTheCopyStartsIsInItWhenTheBookIsALink)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString link = filePath(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(databasePath(), link));
    DE::instance().cn.open(link);

    struct Meanwhile
    {
        QString book;
        bool committed = false;
    } meanwhile{databasePath()};
    sqlite3 *db = DE::instance().cn.handle();
    // The copy's read transaction is the first to start after the checkpoint.
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void *data, void *statement, void *) {
            auto *meanwhile = static_cast<Meanwhile *>(data);
            if (!meanwhile->committed &&
                QByteArray(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))).startsWith("BEGIN")) {
                meanwhile->committed = true;
                otherProgram(meanwhile->book,
                             "INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Late', 0)");
            }
            return 0;
        },
        &meanwhile);
    const auto untrace = qScopeGuard([db] { sqlite3_trace_v2(db, 0, nullptr, nullptr); });
    Backup::copyTo(folder());
    ASSERT_TRUE(meanwhile.committed);
    EXPECT_EQ(groupsAndIntegrity(backup()), QStringLiteral("3\nok"));
}

// A disk with too little room for the copy, on each of the three ways of
// copying: the cause is named, the older backup stays and nothing is left over.
TEST_F(BackupTest, AFullDiskIsNamedOnEveryWayOfCopying)
{
    const QString small = filePath(QStringLiteral("small"));
    const MountedFolder disk(small, QStringLiteral("256k"));
    ASSERT_TRUE(disk.mounted());
    write(QStringLiteral("small/Zembra.mdb"), "older backup");
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO TblLista (Nome, Grupo, Obs) SELECT 'Nome ' || i, 1, printf('%.500c', 'x') FROM n");

    const auto expectFull = [&] {
        try {
            Backup::copyTo(small);
            ADD_FAILURE() << "the copy was written";
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), textOrEmpty(2009).arg(QDir::toNativeSeparators(small)) +
                                           QStringLiteral("\r\n") + textOrEmpty(2001));
        }
        EXPECT_EQ(QDir(small).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Zembra.mdb")});
        QFile older(QDir(small).filePath(QStringLiteral("Zembra.mdb")));
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.readAll(), QByteArray("older backup"));
    };
    {
        SCOPED_TRACE("the whole file");
        expectFull();
    }
    {
        SCOPED_TRACE("page by page, while another connection reads the log");
        Connection reader(databasePath());
        sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Ana', 1)");
        reader.execute("BEGIN; SELECT count(*) FROM TblLista");
        sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Rui', 1)");
        expectFull();
    }
    {
        SCOPED_TRACE("compacted");
        sql("DELETE FROM TblLista WHERE ID % 3 = 0");
        expectFull();
    }
}

// Tools > Backup onto a disk that fills while the copy is written, with no
// room at all, room for part of it, or room for all of it but its last
// bytes: the window says the disk is full, the older backup stays as it was
// and no temporary copy is left.
TEST_F(BackupTest, ADiskThatFillsUnderTheBackupWindowKeepsTheOlderBackup)
{
    const MountedFolder disk(folder(), QStringLiteral("4m"));
    ASSERT_TRUE(disk.mounted());
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO TblLista (Nome, Grupo, Obs) SELECT 'Nome ' || i, 1, printf('%.500c', 'x') FROM n");
    const QString measure = filePath(QStringLiteral("measure"));
    ASSERT_TRUE(QDir().mkpath(measure));
    const qint64 copySize = QFileInfo(Backup::copyTo(measure)).size();
    const QString older = write(QStringLiteral("backups/Zembra.mdb"), "older backup");
    Escrever_INI(QStringLiteral("basedados"), QStringLiteral("caminhobackup"), folder() + QDir::separator());
    struct Room
    {
        const char *name;
        qint64 bytes;
    };
    for (const Room &room : {Room{"none", 0}, Room{"part of the copy", copySize / 2},
                             Room{"all but its last bytes", copySize - 8192}}) {
        SCOPED_TRACE(room.name);
        {
            // The filler leaves exactly that much room.
            QFile filler(QDir(folder()).filePath(QStringLiteral("filler")));
            ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
            const qint64 fill = QStorageInfo(folder()).bytesAvailable() - room.bytes;
            ASSERT_GE(fill, 0);
            ASSERT_TRUE(filler.resize(0));
            const QByteArray block(4096, 'f');
            for (qint64 written = 0; written < fill; written += block.size())
                ASSERT_EQ(filler.write(block.constData(), qMin<qint64>(block.size(), fill - written)),
                          qMin<qint64>(block.size(), fill - written));
            ASSERT_TRUE(filler.flush());
        }
        MsgBox::setTestDouble(true);
        Forms::setModalHandler([](QWidget *window) {
            auto *backup = qobject_cast<frmBackup *>(window);
            ASSERT_NE(backup, nullptr);
            backup->cmdIniciar_Click();
        });
        neighbours().backup();

        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_TRUE(MsgBox::shown()[0].text.startsWith(QStringLiteral("error # 1 app Zembra\r")));
        EXPECT_TRUE(MsgBox::shown()[0].text.endsWith(textOrEmpty(2001)))
            << MsgBox::shown()[0].text.toStdString();
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("filler"), QStringLiteral("Zembra.mdb")}));
        QFile kept(older);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("older backup"));
        ASSERT_TRUE(QFile::remove(QDir(folder()).filePath(QStringLiteral("filler"))));
    }
}

// The restore as the README gives it: Tools > Options, on the Database page
// the backup's Zembra.mdb (the path the backup's message names), OK; from the
// next start the program works in the backed-up book.
TEST_F(BackupTest, TheOptionsDatabasePageRestoresTheBackupFromTheNextStart)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    registerAdmin();
    sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Before the backup', 1)");
    CommonDialog::setNextFolder(folder());
    Forms::setModalHandler([](QWidget *window) {
        auto *backup = qobject_cast<frmBackup *>(window);
        ASSERT_NE(backup, nullptr);
        backup->cmdProcurar_Click();
        backup->cmdIniciar_Click();
    });
    neighbours().backup();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, written());
    sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('After the backup', 1)");

    MsgBox::setTestDouble(true);
    Forms::setModalHandler([this](QWidget *window) {
        auto *options = qobject_cast<frmOpcoes *>(window);
        ASSERT_NE(options, nullptr);
        options->tbsOptions->setCurrentIndex(3); // Database
        options->txtCaminho->setText(QDir::toNativeSeparators(backup()));
        options->cmdOk_Click();
    });
    main->Opcoes_Click();
    EXPECT_EQ(MsgBox::shown().value(0).text, textOrEmpty(219)); // from the next start

    // The program ended and started again.
    main.reset();
    DE::reset();
    Forms::setModalHandler(nullptr);
    start();
    EXPECT_TRUE(Files::sameFile(DE::bookFile(), backup()));
    EXPECT_EQ(rows("SELECT group_concat(Nome) AS names FROM TblLista").text(QStringLiteral("names")),
              QStringLiteral("Before the backup"));
}

// With another program reading the book's log, the backup window goes on
// painting, and copies page by page after a short wait instead of the
// connection's whole busy time-out.
TEST_F(BackupTest, AnotherProgramReadingTheBookDelaysTheWindowOnlyBriefly)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    Escrever_INI(QStringLiteral("basedados"), QStringLiteral("caminhobackup"), folder() + QDir::separator());
    sql("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Before', 0)");
    OtherProgram reader(databasePath());
    reader.run("BEGIN; SELECT count(*) FROM TblGrupos;");
    sql("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('After', 0)");

    struct PaintsWhileCopying : QObject
    {
        QProgressBar *bar = nullptr;
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && bar->value() == 10)
                ++paints;
            return false;
        }
    } watcher;
    qint64 took = 0;
    Forms::setModalHandler([&](QWidget *window) {
        auto *backup = qobject_cast<frmBackup *>(window);
        ASSERT_NE(backup, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(backup));
        watcher.bar = backup->ProgressBar1;
        backup->ProgressBar1->installEventFilter(&watcher);
        QElapsedTimer clock;
        clock.start();
        backup->cmdIniciar_Click();
        took = clock.elapsed();
    });
    neighbours().backup();

    // Never the connection's whole busy time-out.
    EXPECT_LT(took, Connection::LockWait{}.ms);
    EXPECT_GE(watcher.paints, 2) << "painted only as the step began";
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown().first().text, written());
    EXPECT_EQ(groupsAndIntegrity(backup()), bookGroupsAndOk());
}

// The causes the disk gives are named in the interface language; any other
// is named by its code.
TEST_F(TransferTest, FailureCausesAreNamedInTheInterfaceLanguage)
{
    const QString book = QStringLiteral("/books/zembra.mdb");
    const struct
    {
        int systemError;
        int engineCode; // 0: a step of the file system
        QString text;
    } cases[] = {
        {ENOSPC, 0, textOrEmpty(2001)},
        {EDQUOT, 0, textOrEmpty(2001)},
        {EACCES, 0, textOrEmpty(2002)},
        {EPERM, 0, textOrEmpty(2002)},
        {EROFS, 0, textOrEmpty(2003)},
        {EIO, 0, textOrEmpty(2006).arg(EIO)},
        {0, SQLITE_FULL, textOrEmpty(2001)},
        {ENOSPC, SQLITE_IOERR_WRITE, textOrEmpty(2001)},
        {EACCES, SQLITE_CANTOPEN, textOrEmpty(2002)},
        {EROFS, SQLITE_CANTOPEN, textOrEmpty(2003)},
        {0, SQLITE_READONLY, textOrEmpty(2003)},
        {0, SQLITE_CORRUPT, textOrEmpty(2004).arg(book)},
        {0, SQLITE_NOTADB, textOrEmpty(2012)},
        {0, SQLITE_BUSY, textOrEmpty(2005)},
        // Every code the engine can give a backup or a merge has its words, by its kind.
        {0, SQLITE_READONLY_DIRECTORY, textOrEmpty(2003)},
        {0, SQLITE_LOCKED_SHAREDCACHE, textOrEmpty(2005)},
        {0, SQLITE_PROTOCOL, textOrEmpty(2005)},
        {0, SQLITE_AUTH_USER, textOrEmpty(2002)},
        {EROFS, SQLITE_IOERR_ACCESS, textOrEmpty(2003)},
        {EIO, SQLITE_IOERR_READ, textOrEmpty(2300).arg(SQLITE_IOERR_READ)},
        {EBADF, SQLITE_IOERR_LOCK, textOrEmpty(2300).arg(SQLITE_IOERR_LOCK)},
        {0, SQLITE_IOERR_FSYNC, textOrEmpty(2300).arg(SQLITE_IOERR_FSYNC)},
        {0, SQLITE_CANTOPEN_ISDIR, textOrEmpty(2301).arg(SQLITE_CANTOPEN_ISDIR)},
        {0, SQLITE_NOMEM, textOrEmpty(2302)},
        {0, SQLITE_IOERR_NOMEM, textOrEmpty(2302)},
        {0, SQLITE_INTERRUPT, textOrEmpty(2303)},
        {0, SQLITE_MISUSE, textOrEmpty(2006).arg(SQLITE_MISUSE)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.systemError << " " << c.engineCode);
        EXPECT_EQ(c.engineCode == 0
                      ? FailureText::cause(std::error_code(c.systemError, std::generic_category()))
                      : FailureText::cause(c.engineCode, c.systemError, book),
                  c.text);
    }
    state().IdiomaActual = QStringLiteral("PortuguesPT");
    EXPECT_EQ(FailureText::cause(std::make_error_code(std::errc::no_space_on_device)),
              QStringLiteral("O disco está cheio."));
}

TEST_F(BackupTest, AFolderWithoutWritePermissionIsNamed)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    {
        const ActingAsNobody nobody(filePath(QString()));
        try {
            Backup::copyTo(folder());
            ADD_FAILURE() << "the copy was written";
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), textOrEmpty(2009).arg(QDir::toNativeSeparators(folder())) +
                                           QStringLiteral("\r\n") + textOrEmpty(2002));
        }
    }
    QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A folder that may not be written into is named alike whether or not it
// already holds an older backup, which stays as it was: on a read-only disk,
// and for a user without permission to write there.
TEST_F(BackupTest, AReadOnlyFolderIsNamedAlsoWhenItHoldsAnOlderBackup)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Refused with the words for the cause; an older backup stays as it was.
    const auto refused = [&](int cause) {
        SCOPED_TRACE(QFile::exists(backup()) ? "an older backup there" : "an empty folder");
        try {
            Backup::copyTo(folder());
            ADD_FAILURE() << "the copy was written";
        } catch (const DbError &error) {
            EXPECT_EQ(error.message(), textOrEmpty(2009).arg(QDir::toNativeSeparators(folder())) +
                                           QStringLiteral("\r\n") + textOrEmpty(cause));
        }
        QFile older(backup());
        if (older.exists()) {
            ASSERT_TRUE(older.open(QIODevice::ReadOnly));
            EXPECT_EQ(older.readAll(), QByteArray("older backup"));
        }
    };
    const auto permissions = [&](bool writable) {
        QFile::setPermissions(folder(), writable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                 : QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                       QFile::ExeOther);
    };
    const auto mount = [&](const char *options) {
        return QProcess::execute(QStringLiteral("mount"),
                                 {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                  QLatin1String(options), QStringLiteral("tmpfs"), folder()}) == 0;
    };

    {
        SCOPED_TRACE("a user without permission to write there");
        const auto restore = qScopeGuard([&] { permissions(true); });
        for (const bool withOlder : {false, true}) {
            if (withOlder)
                write(QStringLiteral("backups/Zembra.mdb"), "older backup");
            permissions(false);
            const ActingAsNobody nobody(filePath(QString()));
            refused(2002);
            permissions(true);
        }
    }
    {
        SCOPED_TRACE("a read-only disk");
        ASSERT_TRUE(mount("ro,size=64k")) << "the tests run as root, who can mount";
        refused(2003);
        ASSERT_EQ(QProcess::execute(QStringLiteral("umount"), {folder()}), 0);
        ASSERT_TRUE(mount("size=64k"));
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {folder()}); });
        write(QStringLiteral("backups/Zembra.mdb"), "older backup");
        ASSERT_EQ(QProcess::execute(QStringLiteral("mount"),
                                    {QStringLiteral("-o"), QStringLiteral("remount,ro"), folder()}),
                  0);
        refused(2003);
    }
}

TEST_F(BackupTest, AnotherProgramReadingTheBookAfterACopyLosesNoLaterRow)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    sql("INSERT INTO TblLista (Nome, Grupo) VALUES ('Before', 1)");
    Backup::copyTo(folder());
    expectLaterWritesSurviveAnotherReader();
}

TEST_F(BackupTest, ABookWithFreePagesIsCompactedIntoTheCopy)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO TblLista (Nome, Grupo, Obs) SELECT 'Nome ' || i, 1, printf('%.500c', 'x') FROM n");
    sql("DELETE FROM TblLista WHERE ID % 3 <> 0");
    ASSERT_GT(rows("PRAGMA freelist_count").id(QStringLiteral("freelist_count")), 0);
    const qint64 bookPages = rows("PRAGMA page_count").id(QStringLiteral("page_count"));

    Backup::copyTo(folder());

    const QString copied = QDir(folder()).filePath(QStringLiteral("Zembra.mdb"));
    {
        Connection copy(copied, Connection::Mode::ReadOnly);
        EXPECT_EQ(copy.statement("PRAGMA freelist_count").fetchAll().id(QStringLiteral("freelist_count")), 0);
        EXPECT_LT(copy.statement("PRAGMA page_count").fetchAll().id(QStringLiteral("page_count")), bookPages);
        EXPECT_EQ(copy.statement("SELECT count(*) AS n FROM TblLista").fetchAll().id(QStringLiteral("n")),
                  count("TblLista"));
        EXPECT_EQ(copy.statement("PRAGMA integrity_check").fetchAll().text(QStringLiteral("integrity_check")),
                  QStringLiteral("ok"));
    }
    // The compacting copy too leaves the book's locks alone.
    expectLaterWritesSurviveAnotherReader();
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

const char kLongWorkChildFolder[] = "ZEMBRA_LONG_WORK_SIGNAL_FOLDER";
const char kLongWorkChildWork[] = "ZEMBRA_LONG_WORK_SIGNAL_WORK";

// Holds the work whose progress window shows, at the work's first look at the
// events once it shows, until a termination signal has come; says so first.
struct HoldAtProgress : QObject
{
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *progress = qobject_cast<ProgressWindow *>(watched);
        if (!progress || event->type() != QEvent::Show)
            return false;
        QMetaObject::invokeMethod(
            progress,
            [] {
                std::printf("work-under-way\n");
                std::fflush(stdout);
                QElapsedTimer waited;
                waited.start();
                while (!TerminationSignals::requested() && waited.elapsed() < 30000)
                    QThread::msleep(5);
            },
            Qt::QueuedConnection);
        return false;
    }
};

// The child: the program's end wiring, then an import of a data file's
// records or a merge of another book, held under way until the parent's
// signal has come, then the event loop, where the signal ends the program.
TEST(LongWorkSignalChild, WorksUntilASignalEndsIt)
{
    const QString folder = childProgramFolder(kLongWorkChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the long work signal tests as their child";
    state().IDUtilizador = QStringLiteral("0");
    state().PermAdicionar = true;
    state().PermUtilizadores = true;
    Program::endOnTerminationSignals();
    MsgBox::setTestDouble(true);
    ASSERT_TRUE(DE::instance().cn.isOpen());
    HoldAtProgress hold;
    qApp->installEventFilter(&hold);

    const QString work = qEnvironmentVariable(kLongWorkChildWork);
    QTimer::singleShot(0, [&] {
        if (work == QLatin1String("import")) {
            QFile file(folder + QStringLiteral("/old.dat"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("header\r\n");
            for (int i = 0; i < 5000; ++i)
                file.write(record({"Contact " + QByteArray::number(i)}) + "\r\n");
            file.close();
            frmImportar2 step2;
            step2.Load();
            step2.setDataFile(file.fileName(), 5000);
            step2.show();
            ProgressWindow::setShowAfterMs(0);
            step2.cmdSeguinte_Click();
        } else {
            frmImportarMDB merge(folder + QStringLiteral("/other.mdb"));
            merge.show();
            ASSERT_TRUE(QTest::qWaitFor([&merge] { return merge.cmdSeguinte->isEnabled(); }, 30000));
            ProgressWindow::setShowAfterMs(0);
            merge.cmdSeguinte_Click();
        }
    });
    EXPECT_EQ(QApplication::exec(), 0);
}

struct LongWorkCase
{
    const char *name;
    const char *work;
};

void PrintTo(const LongWorkCase &c, std::ostream *os)
{
    *os << c.name;
}

class LongWorkSignal : public ::testing::TestWithParam<LongWorkCase>
{
};

// A signal to end the program while an import or a merge writes: the work
// stops and is undone whole, and the program ends through its exit path
// (exit code 0, the book closed: no log left beside it, the book and the
// settings file exactly as before).
TEST_P(LongWorkSignal, EndsThroughTheExitPathWithTheWorkUndone)
{
    QTemporaryDir folder;
    QString book;
    ASSERT_TRUE(makeProgramFolder(folder, &book));
    Connection(book).execute("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Amigos', 0)");
    const QString source = folder.filePath(QStringLiteral("other.mdb"));
    ASSERT_TRUE(copySuppliedBook(source));
    Connection(source).execute(
        "INSERT INTO TblGrupos (ID, NomeGrupo, IdUtilizador) VALUES (3, 'Família', 0);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
        "INSERT INTO TblLista (Nome, Grupo) SELECT 'Row ' || i, 3 FROM n");
    const QString settings = folder.filePath(QStringLiteral("config.ini"));
    const BookContents before = contentsOf(book, settings);

    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kLongWorkChildFolder), folder.path());
    environment.insert(QString::fromLatin1(kLongWorkChildWork), QString::fromLatin1(GetParam().work));
    startChildTest(child, "LongWorkSignalChild.WorksUntilASignalEndsIt", environment);
    QByteArray output = readUntil(child, "work-under-way");
    ASSERT_TRUE(output.contains("work-under-way")) << output.toStdString();
    output += expectEndsOnSignal(child);
    ASSERT_EQ(child.state(), QProcess::NotRunning) << output.toStdString();

    EXPECT_FALSE(QFileInfo::exists(book + QStringLiteral("-wal")));
    EXPECT_EQ(contentsOf(book, settings), before);
}

INSTANTIATE_TEST_SUITE_P(Works, LongWorkSignal,
                         ::testing::Values(LongWorkCase{"Import", "import"}, LongWorkCase{"Merge", "merge"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

// The wizard's steps, the merge and the backup window fit their captions and
// paint in each language. With ZEMBRA_SHOTS set the pictures are also kept to
// be looked at.
// A source path too long for its line is shortened in its middle, the
// caption before it whole, in every language.
TEST_F(MergeTest, ALongSourcePathKeepsItsCaptionWhole)
{
    const QString folder = filePath(QStringLiteral("pasta de arquivo com um nome comprido/").repeated(3));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("livro de contactos.mdb");
    ASSERT_TRUE(QFile::copy(source, path));
    inEveryLanguage([&](const QString &) {
        importThrough<frmImportarMDB>(path, [&](frmImportarMDB *merge) {
            waitForTheRead(merge);
            const QString line = merge->Label2->text();
            EXPECT_TRUE(line.startsWith(Ler_Texto(230) + u' ')) << line.toStdString();
            EXPECT_TRUE(line.contains(u'\u2026')) << line.toStdString();
            EXPECT_TRUE(line.endsWith(QLatin1String(".mdb"))) << line.toStdString();
            expectControlsFit(merge);
            merge->close();
        });
    });
    Forms::setModalHandler({});
}

TEST_F(MergeTest, WindowsFitTheirCaptionsAndPaintInEachLanguage)
{
    const QString dataFile = write(QStringLiteral("old.dat"), "header\r\n" + record({"Ana"}) + "\r\n");
    inEveryLanguage([&](const QString &suffix) {
        const auto keep = [&](QWidget *window, const char *name) {
            QApplication::processEvents();
            SCOPED_TRACE(name);
            expectControlsFit(window);
            expectPaintedAndKeep(window->grab(), QLatin1String(name) + suffix);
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
                    waitForTheRead(merge);
                    keep(merge, "frmImportarMDB");
                    merge->close();
                }
            });
            neighbours().importar();
        }
        Forms::setModalHandler([&](QWidget *window) { keep(window, "frmBackup"); });
        neighbours().backup();
    });
    Forms::setModalHandler({});
    EXPECT_EQ(count("TblLista"), 0); // closing a step imports nothing
}
