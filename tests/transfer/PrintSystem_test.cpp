// Printing through the print system: a print scheduler of the test's own
// takes each job, and its printer writes the job's document to a file. A job
// is sent only once a run has painted everything, named after what it prints;
// a run stopped by Cancel or by a termination signal sends nothing; a job the
// print system does not take is said, and the print window stays as it was.

#include "data/Connection.h"
#include "organizer/TaskRow.h"
#include "organizer/frmTarefas.h"
#include "platform/gui/PrintSystem.h"
#include "platform/TerminationSignals.h"
#include "shell/Program.h"
#include "support/OtherProcess.h"
#include "support/PrintScheduler.h"
#include "support/ProgramFolderFixture.h"
#include "transfer/PrintFixture.h"
#include "transfer/frmEnvelope.h"
#include "transfer/frmImprimir.h"
#include "ui/ProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <cstdio>

namespace {

// The PDF's text, pages apart by form feeds.
QString pdfText(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    return tool.waitForFinished(30000) ? QString::fromUtf8(tool.readAllStandardOutput()) : QString();
}

// The zembra print documents in a temporary folder.
QStringList printDocuments(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("zembra-print-*")}, QDir::Files);
}

// Runs 'act' on the real print dialog once it shows, then presses its
// Print; for as long as the watcher it gives lives.
std::unique_ptr<QTimer> onThePrintDialog(const std::function<void(QPrintDialog &)> &act)
{
    auto look = std::make_unique<QTimer>();
    QObject::connect(look.get(), &QTimer::timeout, [look = look.get(), act] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        look->stop();
        act(*dialog);
        dialog->accept();
    });
    look->start(10);
    return look;
}

class PrintSystemTest : public PrintTest
{
  protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        if (!scheduler.running())
            GTEST_SKIP() << scheduler.whyNot().toStdString();
        ReportControl::setTestOutput(nullptr); // the real printer and preview
        // A temporary folder of the test's own, where the program puts its
        // print documents: another test program's are none of its business.
        ASSERT_TRUE(temporary.isValid());
        systemTemporary = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporary.path()));
        ASSERT_EQ(QDir::tempPath(), temporary.path());
    }

    void TearDown() override
    {
        ReportControl::setPrintDialogDouble(nullptr);
        ProgressWindow::setShowAfterMs(-1);
        closePreviews();
        if (scheduler.running()) {
            EXPECT_EQ(printDocuments(temporary.path()), QStringList()) << "a print document was left behind";
            scheduler.freeze(false);
        }
        if (systemTemporary.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", systemTemporary);
        PrintTest::TearDown();
    }

    // The user's choices in the print dialog: the scheduler's printer, with
    // this many copies.
    void chooseThePrinter(int copies = 1)
    {
        ReportControl::setPrintDialogDouble([copies](QPrinter &printer) {
            printer.setPrinterName(PrintScheduler::printer());
            printer.setCopyCount(copies);
            printer.setCollateCopies(true);
            printer.setDuplex(QPrinter::DuplexLongSide);
            return printer.printerName() == PrintScheduler::printer();
        });
    }

    // Opens the print window through the main window's command and lets the test act as its user.
    void throughPrintWindow(const std::function<void(frmImprimir &)> &user)
    {
        Forms::setModalHandler([&](QWidget *shown) {
            auto *window = qobject_cast<frmImprimir *>(shown);
            ASSERT_NE(window, nullptr);
            user(*window);
        });
        main->ImprimirLista_Click();
    }

    static QWidget *shownPreview()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("ReportPreview") && w->isVisible())
                return w;
        }
        return nullptr;
    }

    static void closePreviews()
    {
        while (QWidget *preview = shownPreview())
            delete preview;
    }

    // Presses the preview's Print.
    static void printFromThePreview()
    {
        QWidget *preview = shownPreview();
        ASSERT_NE(preview, nullptr);
        preview->findChild<QAction *>(QStringLiteral("cmdImprimir"))->trigger();
    }

    void addPeople(int count)
    {
        Transaction transaction(DE::instance().cn);
        for (int i = 0; i < count; ++i)
            addContact(QStringLiteral("Pessoa %1").arg(i, 4, 10, QLatin1Char('0')), trabalho);
        transaction.commit();
        fillFilter();
    }

    PrintScheduler scheduler;
    QTemporaryDir temporary;
    QByteArray systemTemporary;
};

// Every door to the printer goes one way: the report is painted whole, then
// sent as one job named after what it prints, with the dialog's copies and
// sides; the printer gets the same pages a PDF of the report holds.
TEST_F(PrintSystemTest, EveryPrintReachesThePrinterWholeAndNamedAfterWhatItPrints)
{
    showContact(beatriz);
    const QString cardsOfTrabalho = QStringLiteral("Contact cards – Trabalho");
    struct Door
    {
        const char *name;
        QString title;
        QStringList names;
        const char *holds; // a text of the report
        std::function<void()> print;
    } doors[] = {
        {"the phone list at once, closing the print window",
         QStringLiteral("Phone list"),
         {"Beatriz Sá", "Carlos Tavares", "Diana Lobo", "Zé Amaral"},
         "Telephone 1",
         [&] {
             throughPrintWindow([&](frmImprimir &window) {
                 window.OptionLista->click();
                 window.cmdImprimir->click();
                 EXPECT_FALSE(window.isVisible());
             });
         }},
        {"a group's cards from the preview",
         cardsOfTrabalho,
         {"Beatriz Sá", "Carlos Tavares"},
         "Mobile 1",
         [&] {
             throughPrintWindow([&](frmImprimir &window) {
                 window.OptionTodos->click();
                 pickGroup(window.ComboGrupos, trabalho);
                 window.CheckBoxPrevisualizar->setChecked(true);
                 window.cmdImprimir->click();
                 printFromThePreview();
                 window.close();
             });
         }},
        {"an envelope from the preview",
         QStringLiteral("Envelope – Beatriz Sá"),
         {"Beatriz Sá"},
         "Beatriz Sá",
         [&] {
             Forms::setModalHandler([](QWidget *shown) {
                 auto *window = qobject_cast<frmEnvelope *>(shown);
                 ASSERT_NE(window, nullptr);
                 window->cmdImprimir->click();
             });
             main->ImprimirEnvelope_Click();
             printFromThePreview();
         }},
        {"a task sheet from the preview",
         QStringLiteral("Task – Buy milk"),
         {},
         "and bread",
         [&] {
             DE::instance().run("cmdAdicionarTarefa",
                                {QStringLiteral("Buy milk\nand bread"), QStringLiteral("2026-03-10"),
                                 QStringLiteral("08:00"), state().IDUtilizador, QStringLiteral("1")});
             const QString id = QString::number(DE::instance().cn.lastInsertId());
             frmTarefas window;
             window.Load();
             window.setTarefa(TaskRow::all("cmdVerTarefa", {id, state().IDUtilizador}).at(0));
             window.show();
             window.cmdImprimirTarefa->click();
             printFromThePreview();
         }},
    };
    chooseThePrinter(2);
    for (const Door &door : doors) {
        SCOPED_TRACE(door.name);
        QFile::remove(scheduler.output());
        const int before = scheduler.jobs().size();
        door.print();
        EXPECT_TRUE(MsgBox::shown().isEmpty()) << MsgBox::shown().value(0).text.toStdString();
        const QList<PrintScheduler::Job> jobs = scheduler.jobs();
        ASSERT_EQ(jobs.size(), before + 1);
        EXPECT_EQ(jobs.last().title, door.title);
        EXPECT_TRUE(jobs.last().completed);
        EXPECT_EQ(jobs.last().copies, 2);
        EXPECT_EQ(jobs.last().sides, "two-sided-long-edge");
        // One copy of the document: the print system makes the second.
        const QString text = pdfText(scheduler.output());
        EXPECT_EQ(namesIn(text), door.names) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(door.holds))) << text.toStdString();
        closePreviews();
    }
}

// A long run of cards, over a thousand pages. Esc in its progress window
// (the print window's run) or a click on its Cancel (the preview's run) stops
// it: nothing reaches the printer, nothing is said, and the window it was
// started from is as it was.
TEST_F(PrintSystemTest, ACancelledRunSendsNothing)
{
    addPeople(2500);
    ProgressWindow::setShowAfterMs(0);
    chooseThePrinter();
    for (const bool fromThePreview : {false, true}) {
        SCOPED_TRACE(fromThePreview ? "from the preview, by Cancel" : "at once, by Esc");
        qint64 paintedAtCancel = -1;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *progress = qobject_cast<ProgressWindow *>(w);
                if (!progress || !progress->isVisible() || progress->done() < 3 || paintedAtCancel >= 0)
                    continue;
                paintedAtCancel = progress->done();
                if (fromThePreview)
                    progress->findChild<QPushButton *>()->click();
                else
                    QTest::keyClick(progress, Qt::Key_Escape);
            }
        });
        look.start(0);
        throughPrintWindow([&](frmImprimir &window) {
            window.CheckBoxPrevisualizar->setChecked(fromThePreview);
            window.cmdImprimir->click();
            if (fromThePreview) {
                printFromThePreview();
                EXPECT_NE(shownPreview(), nullptr);
            }
            EXPECT_TRUE(window.isVisible());
            EXPECT_EQ(window.CheckBoxPrevisualizar->isChecked(), fromThePreview);
            window.close();
        });
        EXPECT_GE(paintedAtCancel, 3);
        EXPECT_TRUE(MsgBox::shown().isEmpty()) << MsgBox::shown().value(0).text.toStdString();
        EXPECT_TRUE(scheduler.jobs().isEmpty());
        EXPECT_FALSE(QFile::exists(scheduler.output()));
    }
}

// The print dialog proposes the paper the report is laid out on, and the job
// asks the print system for it, so the printer takes that paper: an
// envelope from its preview, and a phone list laid out on Letter from the
// print window, each through the real dialog on a printer whose usual
// paper is A4.
TEST_F(PrintSystemTest, TheJobCarriesThePaperTheReportIsLaidOutOn)
{
    showContact(beatriz);
    QFile list(filePath(QStringLiteral("lista.rpt")));
    ASSERT_TRUE(list.open(QIODevice::ReadWrite));
    QByteArray layout = list.readAll();
    ASSERT_TRUE(layout.contains("page = A4 landscape"));
    layout.replace("page = A4 landscape", "page = Letter landscape");
    ASSERT_TRUE(list.resize(0) && list.write(layout) == layout.size());
    list.close();
    const struct
    {
        const char *name;
        const char *media;
        QSizeF points; // of the printed page, either way up
        std::function<void()> print;
    } doors[] = {
        {"an envelope from its preview",
         "iso_dl_110x220mm",
         {311.8, 623.6},
         [&] {
             Forms::setModalHandler(
                 [](QWidget *shown) { qobject_cast<frmEnvelope *>(shown)->cmdImprimir->click(); });
             main->ImprimirEnvelope_Click();
             printFromThePreview();
         }},
        {"a phone list on Letter from the print window",
         "na_letter_8.5x11in",
         {612, 792},
         [&] {
             throughPrintWindow([&](frmImprimir &window) {
                 window.OptionLista->click();
                 window.cmdImprimir->click();
                 EXPECT_FALSE(window.isVisible());
             });
         }},
    };
    for (const auto &door : doors) {
        SCOPED_TRACE(door.name);
        QFile::remove(scheduler.output());
        const int before = scheduler.jobs().size();
        bool asked = false;
        const auto dialogUser = onThePrintDialog([&](QPrintDialog &dialog) {
            asked = true;
            dialog.printer()->setPrinterName(PrintScheduler::printer());
        });
        door.print();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(MsgBox::shown().isEmpty()) << MsgBox::shown().value(0).text.toStdString();
        const QList<PrintScheduler::Job> jobs = scheduler.jobs();
        ASSERT_EQ(jobs.size(), before + 1);
        // The printer's own name of that paper.
        EXPECT_TRUE(jobs.last().media.startsWith(QLatin1String(door.media)))
            << jobs.last().media.toStdString();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {scheduler.output()});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                .match(QString::fromUtf8(info.readAllStandardOutput()));
        ASSERT_TRUE(size.hasMatch());
        const qreal a = size.captured(1).toDouble(), b = size.captured(2).toDouble();
        EXPECT_NEAR(std::min(a, b), door.points.width(), 1.5);
        EXPECT_NEAR(std::max(a, b), door.points.height(), 1.5);
        closePreviews();
    }
}

// A print service that takes connections but does not answer (a hung
// scheduler) holds no door to the printer longer than a few seconds: the
// print window's print, the preview's, and a print whose service hangs
// after the printer was chosen each say that it does not answer, while the
// windows go on being painted; nothing is printed once it answers again.
// Cancel in the window that says what is awaited ends the wait at once.
TEST_F(PrintSystemTest, AServiceThatDoesNotAnswerHoldsThePrintAFewSecondsAtMost)
{
    showContact(beatriz);
    const auto printWindow = [&] {
        throughPrintWindow([&](frmImprimir &window) {
            window.OptionLista->click();
            window.cmdImprimir->click();
            EXPECT_TRUE(window.isVisible());
            EXPECT_TRUE(window.OptionLista->isChecked());
            window.close();
        });
    };
    const struct
    {
        const char *name;
        bool afterTheChoice; // the service hangs once the printer is chosen
        bool cancel;         // the user presses Cancel while the program waits
        std::function<void()> print;
    } doors[] = {
        {"the print window", false, false, [&] { printWindow(); }},
        {"the preview", false, false,
         [&] {
             throughPrintWindow([&](frmImprimir &window) {
                 window.CheckBoxPrevisualizar->setChecked(true);
                 window.cmdImprimir->click();
                 printFromThePreview();
                 EXPECT_NE(shownPreview(), nullptr);
                 window.close();
             });
         }},
        {"after the choice", true, false, [&] { printWindow(); }},
        {"cancelled while waiting", false, true, [&] { printWindow(); }},
    };
    for (const auto &door : doors) {
        SCOPED_TRACE(door.name);
        MsgBox::setTestDouble(true); // nothing said yet
        std::unique_ptr<QTimer> dialogUser;
        if (door.afterTheChoice) {
            ReportControl::setPrintDialogDouble([this](QPrinter &printer) {
                printer.setPrinterName(PrintScheduler::printer());
                scheduler.freeze(true);
                return true;
            });
        } else {
            ReportControl::setPrintDialogDouble(nullptr);
            dialogUser = onThePrintDialog(
                [](QPrintDialog &) { ADD_FAILURE() << "the dialog opened on a silent service"; });
            scheduler.freeze(true);
        }
        // The windows are painted meanwhile; Cancel, where pressed, is pressed once the wait shows.
        ProgressWindow::setShowAfterMs(door.cancel ? 0 : -1);
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            ++ticks;
            auto *waiting = qobject_cast<ProgressWindow *>(QApplication::activeModalWidget());
            if (door.cancel && waiting)
                waiting->findChild<QPushButton *>()->click();
        });
        tick.start(50);
        QElapsedTimer took;
        took.start();
        door.print();
        const qint64 ms = took.elapsed();
        tick.stop();
        // libcups alone waits a minute for each request. A Cancel that did not
        // act shows as the service's silence said after the program's own wait.
        EXPECT_LT(ms, 20000);
        EXPECT_GT(ticks, 0);
        if (door.cancel) {
            EXPECT_TRUE(MsgBox::shown().isEmpty()) << MsgBox::shown().value(0).text.toStdString();
        } else {
            ASSERT_EQ(MsgBox::shown().size(), 1);
            const QString said = MsgBox::shown()[0].text;
            EXPECT_TRUE(said.contains(Ler_Texto(2801))) << said.toStdString();
            if (door.afterTheChoice) {
                EXPECT_TRUE(said.startsWith(Ler_Texto(1956) + QStringLiteral(" Zembra_Test")))
                    << said.toStdString();
            }
        }
        scheduler.freeze(false);
        QTest::qWait(0);
        closePreviews();
    }
    EXPECT_TRUE(scheduler.jobs().isEmpty());
}

// A paused printer takes the job into its queue and prints it once resumed:
// the print is done (the print window closes), and the user is told that it
// waits there.
TEST_F(PrintSystemTest, APausedPrinterQueuesTheJobAndSaysSo)
{
    ASSERT_TRUE(scheduler.pause(true));
    chooseThePrinter();
    throughPrintWindow([&](frmImprimir &window) {
        window.OptionLista->click();
        window.cmdImprimir->click();
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2830).arg(PrintScheduler::printer()));
        EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Information);
        EXPECT_FALSE(window.isVisible());
    });
    QList<PrintScheduler::Job> jobs = scheduler.jobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].held);
    EXPECT_FALSE(jobs[0].completed);
    ASSERT_TRUE(scheduler.pause(false));
    jobs = scheduler.jobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_TRUE(jobs[0].completed);
    EXPECT_EQ(namesIn(pdfText(scheduler.output())),
              (QStringList{"Beatriz Sá", "Carlos Tavares", "Diana Lobo", "Zé Amaral"}));
}

// After a print the printer refused, the real print dialog offers the
// choices made in it again for the retry (here three copies), from the
// print window and from the preview alike; a print that went leaves the next
// dialog at one copy.
TEST_F(PrintSystemTest, AfterARefusalTheRetryOffersTheDialogsChoices)
{
    for (const bool fromThePreview : {false, true}) {
        SCOPED_TRACE(fromThePreview ? "from the preview" : "from the print window");
        MsgBox::setTestDouble(true); // nothing said yet
        QList<int> offered;
        const auto choose = [&offered](int copies) {
            return onThePrintDialog([&offered, copies](QPrintDialog &dialog) {
                dialog.printer()->setPrinterName(PrintScheduler::printer());
                auto *spin = dialog.findChild<QSpinBox *>(QStringLiteral("copies"));
                ASSERT_NE(spin, nullptr);
                offered << spin->value();
                if (copies)
                    spin->setValue(copies);
            });
        };
        const int before = scheduler.jobs().size();
        ASSERT_TRUE(scheduler.rejectJobs(true));
        throughPrintWindow([&](frmImprimir &window) {
            window.OptionLista->click();
            window.CheckBoxPrevisualizar->setChecked(fromThePreview);
            const auto print = [&] {
                if (!fromThePreview)
                    window.cmdImprimir->click();
                else
                    printFromThePreview();
            };
            if (fromThePreview)
                window.cmdImprimir->click();
            auto dialogUser = choose(3);
            print();
            ASSERT_EQ(MsgBox::shown().size(), 1);
            EXPECT_TRUE(MsgBox::shown()[0].text.contains(Ler_Texto(2800)))
                << MsgBox::shown()[0].text.toStdString();
            ASSERT_TRUE(scheduler.rejectJobs(false));
            dialogUser = choose(0);
            print();
            EXPECT_EQ(MsgBox::shown().size(), 1);
            dialogUser = choose(0);
            print();
            window.close();
        });
        EXPECT_EQ(offered, (QList<int>{1, 3, 1}));
        const QList<PrintScheduler::Job> jobs = scheduler.jobs();
        ASSERT_EQ(jobs.size(), before + 2);
        EXPECT_EQ(jobs[before].copies, 3);
        EXPECT_EQ(jobs[before + 1].copies, 1);
        closePreviews();
    }
}

struct RefusalCase
{
    const char *name;
    bool stopped; // the print service ends; else the printer refuses jobs
    bool beforeTheDialog;
    int cause; // the text that says why
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrintRefused : public PrintSystemTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// A print that does not reach the print system is a failed print: said with
// its cause, and the print window stays open with the user's choices, so he
// can print again once the printer takes jobs.
TEST_P(PrintRefused, IsSaidAndThePrintWindowKeepsTheChoices)
{
    const RefusalCase &c = GetParam();
    if (c.stopped && c.beforeTheDialog)
        scheduler.stop();
    else if (c.stopped)
        ReportControl::setPrintDialogDouble([this](QPrinter &printer) {
            printer.setPrinterName(PrintScheduler::printer());
            scheduler.stop(); // after the choice, before the job
            return true;
        });
    else
        ASSERT_TRUE(scheduler.rejectJobs(true));
    if (!c.stopped)
        chooseThePrinter();

    throughPrintWindow([&](frmImprimir &window) {
        window.OptionLista->click();
        pickGroup(window.ComboGrupos, trabalho);
        window.cmdImprimir->click();
        ASSERT_EQ(MsgBox::shown().size(), 1);
        const QString said = MsgBox::shown()[0].text;
        EXPECT_TRUE(said.contains(Ler_Texto(c.cause))) << said.toStdString();
        EXPECT_FALSE(said.contains(Ler_Texto(1955))) << said.toStdString();
        if (!c.beforeTheDialog) {
            EXPECT_TRUE(said.startsWith(Ler_Texto(1956) + QStringLiteral(" Zembra_Test")))
                << said.toStdString();
        }
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.OptionLista->isChecked());
        EXPECT_EQ(window.ComboGrupos->ItemData(window.ComboGrupos->ListIndex()), trabalho);

        if (!c.stopped) {
            ASSERT_TRUE(scheduler.rejectJobs(false));
            window.cmdImprimir->click();
            EXPECT_EQ(MsgBox::shown().size(), 1);
            EXPECT_FALSE(window.isVisible());
        } else {
            window.close();
        }
    });
    if (c.stopped)
        return;
    const QList<PrintScheduler::Job> jobs = scheduler.jobs();
    ASSERT_EQ(jobs.size(), 1);
    EXPECT_EQ(jobs[0].title, "Phone list – Trabalho");
    EXPECT_EQ(namesIn(pdfText(scheduler.output())), (QStringList{"Beatriz Sá", "Carlos Tavares"}));
}

INSTANTIATE_TEST_SUITE_P(Refusals, PrintRefused,
                         ::testing::Values(RefusalCase{"ThePrinterRefusesJobs", false, false, 2800},
                                           RefusalCase{"ThePrintServiceEndsBeforeTheJob", true, false, 2801},
                                           RefusalCase{"ThePrintServiceIsDownBeforeTheDialog", true, true,
                                                       2801}),
                         [](const auto &info) { return std::string(info.param.name); });

const char kChildFolder[] = "ZEMBRA_PRINT_SIGNAL_FOLDER";

// The child: the program's end wiring and a long print of cards to the
// scheduler's printer; it says when the run is under way and holds it there
// until the parent's signal has come.
TEST(PrintSignalChild, PrintsUntilASignalEndsIt)
{
    const QString folder = childProgramFolder(kChildFolder);
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the print signal test as its child";
    state().IDUtilizador = QStringLiteral("0");
    Program::endOnTerminationSignals();
    ProgressWindow::setShowAfterMs(0);
    MsgBox::setTestDouble(true);
    ReportControl::setPrintDialogDouble([](QPrinter &printer) {
        printer.setPrinterName(PrintScheduler::printer());
        return true;
    });
    ReportControl report;
    report.ReportFileName = QStringLiteral(ZEMBRA_SOURCE_DIR "/resources/memo.rpt");
    report.DataSource = state().CaminhoBD;
    report.SortFields0 = QStringLiteral("+{TblLista.Nome}");
    report.Destination = ReportControl::ToPrinter;
    ASSERT_TRUE(report.PrinterSelect());

    bool said = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const auto *progress = qobject_cast<ProgressWindow *>(w);
            if (said || !progress || !progress->isVisible() || progress->done() < 3)
                continue;
            said = true;
            std::printf("print-run-under-way\n");
            std::fflush(stdout);
            QElapsedTimer waited;
            waited.start();
            while (!TerminationSignals::requested() && waited.elapsed() < 30000)
                QThread::msleep(5);
        }
    });
    look.start(0);
    QTimer::singleShot(0, [&] { report.run(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

// A termination signal during a long print ends the program through its exit
// path (exit code 0) and nothing reaches the printer.
TEST(PrintSignal, ATerminationSignalDuringAPrintSendsNothing)
{
    PrintScheduler scheduler;
    if (!scheduler.running())
        GTEST_SKIP() << scheduler.whyNot().toStdString();
    QTemporaryDir folder;
    QString book;
    ASSERT_TRUE(makeProgramFolder(folder, &book));
    {
        Connection db(book);
        Transaction transaction(db);
        auto &insert = db.statement("INSERT INTO TblLista (Nome, Grupo, Telefone1) VALUES (?, 0, '555')");
        for (int i = 0; i < 3000; ++i) {
            insert.bindText(1, QStringLiteral("Person %1").arg(i, 5, 10, QLatin1Char('0')));
            insert.execute();
        }
        transaction.commit();
    }
    QTemporaryDir temporary; // the child's
    ASSERT_TRUE(temporary.isValid());

    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kChildFolder), folder.path());
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    startChildTest(child, "PrintSignalChild.PrintsUntilASignalEndsIt", environment);
    const QByteArray output = readUntil(child, "print-run-under-way");
    ASSERT_TRUE(output.contains("print-run-under-way")) << output.toStdString();
    expectEndsOnSignal(child);
    ASSERT_EQ(child.state(), QProcess::NotRunning);
    EXPECT_TRUE(scheduler.jobs().isEmpty());
    EXPECT_FALSE(QFile::exists(scheduler.output()));
    EXPECT_EQ(printDocuments(temporary.path()), QStringList());
}

const char kQuestionChild[] = "ZEMBRA_PRINT_QUESTION_CHILD";

// The child: asks its parent's hung print service, gives up waiting at once
// (Cancel) and ends, while its question is still unanswered.
TEST(PrintQuestionChild, EndsWhileItsQuestionWaits)
{
    if (!qEnvironmentVariableIsSet(kQuestionChild))
        GTEST_SKIP() << "started by the print question test as its child";
    ProgressWindow::setShowAfterMs(0);
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [] {
        if (auto *waiting = qobject_cast<ProgressWindow *>(QApplication::activeModalWidget()))
            waiting->findChild<QPushButton *>()->click();
    });
    cancel.start(10);
    EXPECT_EQ(PrintSystem::ask(), PrintSystem::Service::Cancelled);
    std::printf("gave-up-waiting\n");
    std::fflush(stdout);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    EXPECT_EQ(QApplication::exec(), 0);
}

// The question to the print service runs on a thread of its own that may
// still wait on a hung service when the program ends: the end neither crashes
// nor waits for it.
TEST(PrintQuestion, TheProgramEndsWhileItsQuestionToAHungServiceWaits)
{
    PrintScheduler scheduler;
    if (!scheduler.running())
        GTEST_SKIP() << scheduler.whyNot().toStdString();
    scheduler.freeze(true);
    QProcess child;
    QProcessEnvironment environment;
    environment.insert(QString::fromLatin1(kQuestionChild), QStringLiteral("1"));
    startChildTest(child, "PrintQuestionChild.EndsWhileItsQuestionWaits", environment);
    const QByteArray output = readUntil(child, "gave-up-waiting");
    EXPECT_TRUE(output.contains("gave-up-waiting")) << output.toStdString();
    EXPECT_TRUE(child.waitForFinished(30000));
    scheduler.freeze(false);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

} // namespace
