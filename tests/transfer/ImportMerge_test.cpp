#include "data/Connection.h"
#include "organizer/Organizer.h"
#include "organizer/TaskCheck.h"
#include "organizer/frmPopup.h"
#include "organizer/frmTarefas.h"
#include "platform/Clock.h"
#include "shell/MainFixture.h"
#include "shell/core/Texts.h"
#include "support/ProgramFolderFixture.h"
#include "transfer/DatabaseMerge.h"
#include "transfer/OldDataFile.h"
#include "transfer/TransferSupport.h"
#include "transfer/Transfer.h"
#include "transfer/frmImportar.h"
#include "transfer/frmImportar2.h"
#include "transfer/frmImportarMDB.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"
#include "ui/ProgressWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include <unistd.h>

namespace {

// --- The data file read a chunk at a time ---

struct LineEndCase
{
    const char *name;
    QByteArray end;
};

void PrintTo(const LineEndCase &c, std::ostream *os)
{
    *os << c.name;
}

class LinesAcrossChunks : public ::testing::TestWithParam<LineEndCase>
{
};

// Every line comes whole and once, whichever of its ends (and whichever half
// of CR LF) falls on the edge of a chunk; an empty line stays a line, and the
// last line needs no end.
TEST_P(LinesAcrossChunks, ComeWholeWhereverAChunkEnds)
{
    const QByteArray end = GetParam().end;
    QTemporaryDir folder;
    for (const qint64 shift : {-2, -1, 0, 1}) {
        // The first line's end starts 'shift' bytes from the end of the first chunk.
        const QList<QByteArray> lines = {
            QByteArray(OldDataFile::Lines::ChunkBytes + shift, 'a'), QByteArray(), QByteArray("b"),
            QByteArray(2 * OldDataFile::Lines::ChunkBytes, 'c'), QByteArray("last")};
        const QString path = folder.filePath(QStringLiteral("lines.dat"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join(end));
        file.close();

        OldDataFile::Lines reader(path);
        QList<QByteArray> read;
        QByteArray line;
        while (reader.next(&line))
            read.append(line);
        EXPECT_FALSE(reader.failed());
        EXPECT_FALSE(reader.nulFound());
        ASSERT_EQ(read.size(), lines.size()) << "shift " << shift;
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_EQ(read[i], lines[i]) << "line " << i << ", shift " << shift;
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, LinesAcrossChunks,
                         ::testing::Values(LineEndCase{"CrLf", "\r\n"}, LineEndCase{"Lf", "\n"},
                                           LineEndCase{"Cr", "\r"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Where this process has read the file to: the position of the descriptor
// open on it (-1 when none is).
qint64 readPosition(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : descriptors.entryList(QDir::Files | QDir::System)) {
        if (QFileInfo(descriptors.filePath(fd)).symLinkTarget() != target)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        const QByteArray pos = info.readLine();
        if (pos.startsWith("pos:"))
            return pos.mid(4).trimmed().toLongLong();
    }
    return -1;
}

class ImportMergeTest : public MainWindowTest
{
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        registerTransfer();
        sql("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Amigos', 0)");
    }

    // A data file of 'records' contacts of equal length, each line 'lineBytes' long with its end.
    QString dataFile(int records, qsizetype *lineBytes = nullptr)
    {
        QFile file(filePath(QStringLiteral("old.dat")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("header\r\n");
        for (int i = 0; i < records; ++i) {
            const QByteArray line =
                TransferSupport::record(
                    {"Contact " + QByteArray::number(i).rightJustified(7, '0'), "21 000 0000"}) +
                "\r\n";
            if (lineBytes)
                *lineBytes = line.size();
            file.write(line);
        }
        return file.fileName();
    }

    static int count(const char *table) { return TransferSupport::rowCount(table); }
};

// The import holds no more of the file than a chunk ahead of the record it
// writes: what it holds does not grow with the file.
TEST_F(ImportMergeTest, TheImportReadsTheFileAChunkAheadOfItsWriting)
{
    qsizetype lineBytes = 0;
    constexpr int kRecords = 60000; // a few megabytes: many chunks
    const QString path = dataFile(kRecords, &lineBytes);
    ASSERT_GT(QFileInfo(path).size(), 8 * OldDataFile::Lines::ChunkBytes);
    const qint64 header = 8;
    qint64 furthestAhead = 0;
    int looked = 0;
    const auto imported =
        OldDataFile::importInto(path, QStringLiteral("1"), kRecords, [&](qint64 done, qint64) {
            if (done % 997 == 0) {
                const qint64 position = readPosition(path);
                EXPECT_GE(position, 0);
                furthestAhead = std::max(furthestAhead, position - (header + (done + 1) * lineBytes));
                ++looked;
            }
            return true;
        });
    ASSERT_TRUE(imported.has_value());
    EXPECT_EQ(imported->imported, kRecords);
    EXPECT_EQ(count("TblLista"), kRecords);
    EXPECT_GT(looked, 30);
    EXPECT_LE(furthestAhead, OldDataFile::Lines::ChunkBytes);
}

// The merge reads the source's rows a batch at a time and writes each batch
// before it reads the next: it never holds more than a batch, however many
// rows the source has, and writes them all, in their order, with their groups.
TEST_F(ImportMergeTest, TheMergeHoldsABatchOfTheSourceAtATime)
{
    start();
    const QString source = filePath(QStringLiteral("other.mdb"));
    ASSERT_TRUE(copySuppliedBook(source));
    constexpr int kContacts = 5 * int(DatabaseMerge::kBatchRows) + 7;
    Connection(source).execute(
        "INSERT INTO TblGrupos (ID, NomeGrupo, IdUtilizador) VALUES (7, 'Família', 0);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        QByteArray::number(kContacts) +
        ") INSERT INTO TblLista (Nome, Grupo) SELECT printf('Row %05d', i), 7 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
        "INSERT INTO TblTarefas (Tarefa, Data, Hora, Utilizador, IDRepeticao) "
        "SELECT 'Task ' || i, '2026-03-10', '10:00', 0, 1 FROM n");
    DatabaseMerge merge(source);
    ASSERT_TRUE(merge.read());
    EXPECT_EQ(merge.contactCount(), kContacts);
    EXPECT_EQ(merge.taskCount(), 2500);
    int lastDone = 0;
    const auto outcome = merge.run([&](DatabaseMerge::Phase phase, int done, int total) {
        if (phase == DatabaseMerge::Contacts) {
            EXPECT_EQ(done, lastDone + 1);
            EXPECT_EQ(total, kContacts);
            lastDone = done;
        }
        return true;
    });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(lastDone, kContacts);
    EXPECT_GT(merge.mostRowsHeld(), 0);
    EXPECT_LE(merge.mostRowsHeld(), qint64(DatabaseMerge::kBatchRows));
    const Recordset rows =
        DE::instance()
            .cn
            .statement("SELECT min(Nome) AS first, max(Nome) AS last, count(DISTINCT Grupo) AS g "
                       "FROM TblLista")
            .fetchAll();
    EXPECT_EQ(count("TblLista"), kContacts);
    EXPECT_EQ(rows.textOrEmpty(0, 0), QStringLiteral("Row 00001"));
    EXPECT_EQ(rows.textOrEmpty(0, 1), QStringLiteral("Row %1").arg(kContacts, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(rows.id(QStringLiteral("g")), 1);
    EXPECT_EQ(count("TblTarefas"), 2500);
}

// --- The end of the work: once it can no longer be undone ---

// What the progress window showed when its work could no longer be undone,
// and what an Esc (a real key event) or a termination signal did then.
struct AtTheEnd : QObject
{
    enum class Act { Esc, Signal };
    explicit AtTheEnd(Act act) : act(act)
    {
        ProgressWindow::setShowAfterMs(0);
        qApp->installEventFilter(this);
    }
    ~AtTheEnd() override { ProgressWindow::setShowAfterMs(-1); }

    Act act;
    bool reached = false;
    bool cancelShown = true;
    bool cancelledByEsc = true;
    bool stillShown = false;
    QString line;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The Cancel button hides as the work passes the point of no return.
        auto *button = qobject_cast<QPushButton *>(watched);
        auto *progress = button ? qobject_cast<ProgressWindow *>(button->window()) : nullptr;
        if (!progress || event->type() != QEvent::Hide || reached)
            return false;
        reached = true;
        // At the work's next look at the events, as a person's key would come.
        QMetaObject::invokeMethod(
            progress,
            [this, progress, button] {
                cancelShown = button->isVisible();
                line = progress->findChild<QLabel *>(QStringLiteral("lblProgress"))->text();
                if (act == Act::Esc) {
                    QTest::keyClick(progress->focusWidget() ? progress->focusWidget() : progress,
                                    Qt::Key_Escape);
                    progress->close();
                } else {
                    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
                }
                cancelledByEsc = act == Act::Esc && progress->cancelled();
                stillShown = progress->isVisible();
            },
            Qt::QueuedConnection);
        return false;
    }
};

// The import's last moments: the window says the change is being stored,
// offers no Cancel, and Esc or the close box do nothing; the import ends
// whole and says so. A signal then ends the program with everything stored,
// nothing more said.
TEST_F(ImportMergeTest, PastThePointOfNoReturnTheImportOffersNoCancel)
{
    start();
    state().IdiomaActual = QStringLiteral("InglesUK"); // the start-up read the book's own
    Program::endOnTerminationSignals();
    constexpr int kRecords = 3000;
    const QString path = dataFile(kRecords);
    for (const AtTheEnd::Act act : {AtTheEnd::Act::Esc, AtTheEnd::Act::Signal}) {
        SCOPED_TRACE(act == AtTheEnd::Act::Esc ? "Esc" : "Signal");
        sql("DELETE FROM TblLista");
        MsgBox::setTestDouble(true); // forgets what was shown
        MsgBox::setNextAnswer(MsgBox::Ok);
        frmImportar2 step2;
        step2.Load();
        step2.setDataFile(path, kRecords);
        step2.show();
        {
            AtTheEnd end(act);
            step2.cmdSeguinte_Click();
            ASSERT_TRUE(end.reached);
            EXPECT_FALSE(end.cancelShown);
            EXPECT_FALSE(end.cancelledByEsc);
            EXPECT_TRUE(end.stillShown);
            EXPECT_EQ(end.line, textOrEmpty(2890));
        }
        EXPECT_EQ(count("TblLista"), kRecords);
        if (act == AtTheEnd::Act::Esc) {
            ASSERT_FALSE(MsgBox::shown().isEmpty());
            EXPECT_TRUE(MsgBox::shown().last().text.startsWith(textOrEmpty(231)))
                << MsgBox::shown().last().text.toStdString();
            EXPECT_EQ(main->ListaNomes->ListCount(), kRecords);
            EXPECT_EQ(ended, 0);
        } else {
            EXPECT_TRUE(MsgBox::shown().isEmpty());
            EXPECT_TRUE(QTest::qWaitFor([this] { return ended == 1; }, 30000));
        }
    }
}

// The merge's last moments likewise: no Cancel once the merge can no longer
// be undone; Esc there leaves it whole, reported, and the program ends to
// start again on the merged book.
TEST_F(ImportMergeTest, PastThePointOfNoReturnTheMergeOffersNoCancel)
{
    start();
    const QString source = filePath(QStringLiteral("other.mdb"));
    ASSERT_TRUE(copySuppliedBook(source));
    Connection(source).execute(
        "INSERT INTO TblGrupos (ID, NomeGrupo, IdUtilizador) VALUES (3, 'Família', 0);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO TblLista (Nome, Grupo) SELECT 'Row ' || i, 3 FROM n");
    MsgBox::setNextAnswer(MsgBox::Ok);
    frmImportarMDB merge(source);
    merge.Load();
    merge.show();
    ASSERT_TRUE(QTest::qWaitFor([&merge] { return merge.cmdSeguinte->isEnabled(); }, 30000));
    AtTheEnd end(AtTheEnd::Act::Esc);
    merge.cmdSeguinte_Click();
    ASSERT_TRUE(end.reached);
    EXPECT_FALSE(end.cancelShown);
    EXPECT_FALSE(end.cancelledByEsc);
    EXPECT_TRUE(end.stillShown);
    EXPECT_EQ(count("TblLista"), 3000);
    ASSERT_FALSE(MsgBox::shown().isEmpty());
    EXPECT_TRUE(MsgBox::shown().last().text.contains(textOrEmpty(231)));
    EXPECT_EQ(ended, 1);
}

// --- Timers while the import holds the book ---

// A task's reminder that comes due while an import writes waits for its end:
// what the reminder leads to (here its acknowledgement, which removes the
// task) is not written into the import's change, so Cancel, which undoes the
// import, leaves it stored.
TEST_F(ImportMergeTest, AReminderDueDuringTheImportComesAfterItAndOutlivesItsCancel)
{
    registerOrganizer();
    for (const char *kind : {"None", "Daily", "Weekly", "Monthly", "Yearly"})
        DE::instance().run("cmdINSERTRepeticao", {QString::fromLatin1(kind)});
    const QDate today(2026, 3, 10);
    Clock::setNow(QDateTime(today, QTime(9, 0)));
    const auto clock = qScopeGuard([] { Clock::reset(); });
    start();
    state().IDUtilizador = QStringLiteral("0");
    main->show();
    DE::instance().run("cmdAdicionarTarefa",
                       {QStringLiteral("Call the bank"), today.toString(Qt::ISODate), QStringLiteral("09:01"),
                        QStringLiteral("0"), QStringLiteral("1")});
    main->timerTarefas->setInterval(50);
    const auto popup = [this] { return TaskCheck::of(*main).popup(); };
    const auto acknowledge = [&popup] {
        if (popup())
            popup()->Form_Click();
    };

    // Far longer than the few looks at the events the test needs: Esc stops it.
    const QString path = dataFile(300000);
    ProgressWindow::setShowAfterMs(0);
    const auto showAfter = qScopeGuard([] { ProgressWindow::setShowAfterMs(-1); });
    bool reminderDuringTheImport = false;
    bool stopped = false;
    TransferSupport::OnProgressShown onShow;
    // At the work's next looks at the events: the task comes due and the
    // timer that finds it is overdue; two looks later (where the timer would
    // have run) a reminder that shows is acknowledged, then Esc undoes the import.
    const auto later = [](QObject *context, std::function<void()> call) {
        QMetaObject::invokeMethod(context, std::move(call), Qt::QueuedConnection);
    };
    onShow.shown = [&](ProgressWindow *progress) {
        later(progress, [&, progress] {
            Clock::setNow(QDateTime(today, QTime(9, 1)));
            while (main->timerTarefas->remainingTime() > 0)
                QThread::msleep(5);
            later(progress, [&, progress] {
                later(progress, [&, progress] {
                    reminderDuringTheImport = popup() != nullptr;
                    acknowledge();
                    stopped = true;
                    QTest::keyClick(progress->focusWidget() ? progress->focusWidget() : progress,
                                    Qt::Key_Escape);
                });
            });
        });
    };
    // Through the wizard, whose first step, closing, leaves the timers on.
    bool timerOnDuringTheImport = false;
    Forms::setModalHandler([&](QWidget *window) {
        if (auto *step1 = qobject_cast<frmImportar *>(window)) {
            step1->txtCaminho->setText(path);
            step1->cmdSeguinte_Click();
        } else if (auto *step2 = qobject_cast<frmImportar2 *>(window)) {
            step2->show();
            timerOnDuringTheImport = main->timerTarefas->Enabled();
            qApp->installEventFilter(&onShow);
            step2->cmdSeguinte_Click();
            qApp->removeEventFilter(&onShow);
        } else if (auto *acknowledgement = qobject_cast<frmTarefas *>(window)) {
            acknowledgement->cmdImprimir->click(); // OK removes the task
        }
    });
    neighbours().importar();

    EXPECT_TRUE(timerOnDuringTheImport);
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(reminderDuringTheImport);
    EXPECT_EQ(count("TblLista"), 0);                                              // the import undone
    ASSERT_TRUE(QTest::qWaitFor([&popup] { return popup() != nullptr; }, 10000)); // the reminder comes after
    acknowledge();
    EXPECT_EQ(count("TblTarefas"), 0);
    Forms::setModalHandler({});
}

} // namespace
