// The print and export windows: what they offer when they open, how the range
// and group choices move together, and what their runs print or write.

#include "platform/gui/report/ReportQuery.h"
#include "transfer/PrintFixture.h"
#include "transfer/frmExportar.h"
#include "transfer/frmImprimir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PrintWindows : public PrintTest
{
  protected:
    // Opens a window through the main window's command and lets the test act
    // as its user; returns when the test closed it or left it.
    template <typename Window> void throughCommand(const std::function<void(Window &)> &user)
    {
        Forms::setModalHandler([&](QWidget *shown) {
            auto *window = qobject_cast<Window *>(shown);
            ASSERT_NE(window, nullptr);
            user(*window);
        });
        const qsizetype before = Forms::modalWindows().size();
        if constexpr (std::is_same_v<Window, frmExportar>)
            main->Exportar_Click();
        else
            main->ImprimirLista_Click();
        ASSERT_EQ(Forms::modalWindows().size(), before + 1);
    }

    static QList<qint64> groupIds(const ComboBox *combo)
    {
        QList<qint64> ids;
        for (int i = 0; i < combo->ListCount(); ++i)
            ids << combo->ItemData(i);
        return ids;
    }

    // Both windows open the same way: cards, all names, all groups (the
    // groups Ana sees, each by its ID), and no selected-name choice while the
    // main list has no selection.
    void expectOpening(ContactReportDialog &window)
    {
        EXPECT_TRUE(window.OptionMemo->isChecked());
        EXPECT_TRUE(window.OptionTodos->isChecked());
        EXPECT_EQ(window.ComboGrupos->List(0), Ler_Texto(48));
        EXPECT_EQ(window.ComboGrupos->ListIndex(), 0);
        EXPECT_EQ(groupIds(window.ComboGrupos), (QList<qint64>{0, amigosDela, amigos, trabalho}));
        EXPECT_EQ(window.txtGrupoID->text(), "%");
        EXPECT_FALSE(window.OptionSelecionado->isEnabled());
        EXPECT_FALSE(main->timerTarefas->Enabled());
        EXPECT_FALSE(main->timerPonto->Enabled());
    }
};

TEST_F(PrintWindows, PrintOpensOverADisabledMainWindowAndClosingGivesItBack)
{
    throughCommand<frmImprimir>([&](frmImprimir &window) {
        expectOpening(window);
        EXPECT_FALSE(window.CheckBoxPrevisualizar->isChecked());
        EXPECT_EQ(window.windowTitle(), "Print List");
        EXPECT_FALSE(main->isEnabled());
        window.cmdCancelar->click();
        EXPECT_TRUE(main->isEnabled());
        EXPECT_TRUE(main->timerTarefas->Enabled());
    });
}

TEST_F(PrintWindows, ExportOpensOverAnEnabledMainWindowWithTheWordProcessorFormat)
{
    throughCommand<frmExportar>([&](frmExportar &window) {
        expectOpening(window);
        EXPECT_TRUE(main->isEnabled());
        ASSERT_EQ(window.ComboExportar->ListCount(), 3);
        EXPECT_EQ(window.ComboExportar->ListIndex(), 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(window.ComboExportar->ItemData(i), i);
        EXPECT_EQ(window.ComboExportar->List(2), "OpenDocument (ODT)");
        window.cmdFechar->click();
        EXPECT_TRUE(main->isEnabled());
        EXPECT_TRUE(main->timerTarefas->Enabled());
    });
}

TEST_F(PrintWindows, TheSelectedNameChoiceNeedsASelectedRowAndResetsTheGroup)
{
    showContact(beatriz);
    frmExportar exportar(main.get());
    frmImprimir imprimir(main.get());
    for (ContactReportDialog *window :
         {static_cast<ContactReportDialog *>(&imprimir), static_cast<ContactReportDialog *>(&exportar)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->show();
        ASSERT_TRUE(window->OptionSelecionado->isEnabled());
        pickGroup(window->ComboGrupos, trabalho);
        EXPECT_EQ(window->txtGrupoID->text(), QString::number(trabalho));

        window->OptionSelecionado->click();
        EXPECT_FALSE(window->ComboGrupos->isEnabled());
        EXPECT_EQ(window->ComboGrupos->ListIndex(), 0);
        EXPECT_EQ(window->txtGrupoID->text(), "%");

        window->OptionTodos->click();
        EXPECT_TRUE(window->ComboGrupos->isEnabled());
        EXPECT_EQ(window->ComboGrupos->ListIndex(), 0);
        EXPECT_EQ(window->txtGrupoID->text(), "%");
        window->close();
    }
}

TEST_F(PrintWindows, TheContactMenuOpensPrintingOnTheShownContact)
{
    showContact(beatriz);
    Forms::setModalHandler([&](QWidget *shown) {
        auto *window = qobject_cast<frmImprimir *>(shown);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->OptionSelecionado->isChecked());
        EXPECT_FALSE(window->ComboGrupos->isEnabled());
        window->CheckBoxPrevisualizar->setChecked(true);
        window->cmdImprimir->click();
    });
    main->RightClickPrintContacto_Click();
    ASSERT_EQ(reports.runs(), 1);
    EXPECT_EQ(namesIn(reports.pdfText()), QStringList{"Beatriz Sá"});
}

// Which contacts a print or an export holds, for each range; always by name.
struct RangeCase
{
    const char *name;
    int group; // 0 all groups, 1 the shared "Amigos" (named as Ana's own), 2 Trabalho
    bool shownContact;
    QStringList names;
};

void PrintTo(const RangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class PrintRanges : public PrintWindows, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(PrintRanges, PrintAndExportHoldTheChosenContactsSortedByName)
{
    const RangeCase &c = GetParam();
    showContact(beatriz);
    const auto choose = [&](ContactReportDialog &window) {
        if (c.shownContact)
            window.OptionSelecionado->click();
        else if (c.group)
            pickGroup(window.ComboGrupos, c.group == 1 ? amigos : trabalho);
    };
    throughCommand<frmImprimir>([&](frmImprimir &window) {
        choose(window);
        window.CheckBoxPrevisualizar->setChecked(true);
        window.cmdImprimir->click();
        EXPECT_TRUE(window.isVisible()); // a preview leaves the window open
    });
    throughCommand<frmExportar>([&](frmExportar &window) {
        choose(window);
        window.ComboExportar->setListIndex(1);
        window.cmdExportar->click();
    });
    ASSERT_EQ(reports.runs(), 2);
    EXPECT_EQ(namesIn(reports.pdfText(0)), c.names);
    EXPECT_EQ(namesIn(reports.fileText(1)), c.names);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, PrintRanges,
    ::testing::Values(RangeCase{"AllGroupsAreTheSharedAndHerOwn",
                                0,
                                false,
                                {"Beatriz Sá", "Carlos Tavares", "Diana Lobo", "Zé Amaral"}},
                      RangeCase{"AGroupIsToldApartFromItsNamesake", 1, false, {"Zé Amaral"}},
                      RangeCase{"OneGroup", 2, false, {"Beatriz Sá", "Carlos Tavares"}},
                      RangeCase{"TheShownContact", 0, true, {"Beatriz Sá"}}),
    [](const auto &info) { return std::string(info.param.name); });

// The window stays, with its choices, until the print has gone: a print that
// fails can be given again from it.
TEST_F(PrintWindows, PrintingToThePrinterClosesTheWindowOnceTheJobIsTaken)
{
    bool visibleWhenPrinted = false;
    throughCommand<frmImprimir>([&](frmImprimir &window) {
        reports.onRun = [&] { visibleWhenPrinted = window.isVisible(); };
        window.OptionLista->click();
        window.cmdImprimir->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(main->isEnabled());
    });
    EXPECT_TRUE(visibleWhenPrinted);
    ASSERT_EQ(reports.runs(), 1);
    // The phone list, headed in the interface language.
    const QString text = reports.pdfText();
    EXPECT_TRUE(text.contains("Telephone 1")) << text.toStdString();
    EXPECT_EQ(namesIn(text), (QStringList{"Beatriz Sá", "Carlos Tavares", "Diana Lobo", "Zé Amaral"}));
}

TEST_F(PrintWindows, CardsAreHeadedInTheInterfaceLanguage)
{
    state().IdiomaActual = QStringLiteral("PortuguesPT");
    throughCommand<frmImprimir>([&](frmImprimir &window) {
        pickGroup(window.ComboGrupos, trabalho);
        window.CheckBoxPrevisualizar->setChecked(true);
        window.cmdImprimir->click();
    });
    ASSERT_EQ(reports.runs(), 1);
    const QString text = reports.pdfText();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Telemóvel 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("março"))) << text.toStdString();
    EXPECT_FALSE(text.contains("Mobile 1"));
}

TEST_F(PrintWindows, ExportingTwiceRunsTwiceWithTheChoicesThenShown)
{
    throughCommand<frmExportar>([&](frmExportar &window) {
        window.ComboExportar->setListIndex(1);
        window.cmdExportar->click();
        pickGroup(window.ComboGrupos, amigosDela);
        window.cmdExportar->click();
        EXPECT_TRUE(window.isVisible());
    });
    ASSERT_EQ(reports.runs(), 2);
    EXPECT_EQ(namesIn(reports.fileText(0)),
              (QStringList{"Beatriz Sá", "Carlos Tavares", "Diana Lobo", "Zé Amaral"}));
    EXPECT_EQ(namesIn(reports.fileText(1)), QStringList{"Diana Lobo"});
}

// A report reads the book the program has open, whatever the stored path
// says: empty, or relative while the program runs from another folder that
// holds a book of the same name (once read instead of the open one).
TEST_F(PrintWindows, AReportReadsTheOpenBookWhateverTheStoredPathSays)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(copySuppliedBook(elsewhere.filePath(QStringLiteral("zembra.mdb"))));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    for (const QString &stored : {QString(), QStringLiteral("zembra.mdb")}) {
        SCOPED_TRACE(stored.toStdString());
        state().CaminhoBD = stored;
        const int runs = reports.runs();
        throughCommand<frmImprimir>([&](frmImprimir &window) {
            window.CheckBoxPrevisualizar->setChecked(true);
            window.cmdImprimir->click();
        });
        throughCommand<frmExportar>([&](frmExportar &window) {
            window.ComboExportar->setListIndex(1);
            window.cmdExportar->click();
        });
        ASSERT_EQ(reports.runs(), runs + 2);
        EXPECT_EQ(namesIn(reports.pdfText(runs)).size(), 4);
        EXPECT_EQ(namesIn(reports.fileText(runs + 1)).size(), 4);
    }
    QDir::setCurrent(before);
}

TEST_F(PrintWindows, ThePreviewTakesInputOverThePrintWindowUntilEscClosesIt)
{
    ReportControl::setTestOutput({}); // the real preview window
    QPointer<QWidget> preview;
    throughCommand<frmImprimir>([&](frmImprimir &window) {
        // Modal, as the program shows it (the test double shows it plainly).
        window.hide();
        window.setWindowModality(Qt::ApplicationModal);
        window.show();
        window.CheckBoxPrevisualizar->setChecked(true);
        window.cmdImprimir->click();
        for (QWidget *shown : QApplication::topLevelWidgets()) {
            if (shown->objectName() == QLatin1String("ReportPreview") && shown->isVisible())
                preview = shown;
        }
        ASSERT_NE(preview, nullptr);
        // A window shown over a modal one must be modal itself, or it takes no input.
        EXPECT_EQ(preview->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(preview->windowTitle(), Ler_Texto(77));
        EXPECT_TRUE(window.isVisible());

        // Keys typed at the print window meanwhile do not reach it.
        window.CheckBoxPrevisualizar->setFocus();
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        EXPECT_TRUE(window.CheckBoxPrevisualizar->isChecked());

        preview->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(preview));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(preview.isNull());
        EXPECT_EQ(QApplication::activeModalWidget(), &window);
        // The print window takes the keys again.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        EXPECT_FALSE(window.CheckBoxPrevisualizar->isChecked());
    });
}

TEST_F(PrintWindows, AFailedRunIsReportedAndTheWindowStaysUsable)
{
    ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("memo.rpt"))));
    throughCommand<frmImprimir>([&](frmImprimir &window) {
        window.CheckBoxPrevisualizar->setChecked(true);
        window.cmdImprimir->click();
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_TRUE(MsgBox::shown()[0].text.contains("memo.rpt")) << MsgBox::shown()[0].text.toStdString();
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.isEnabled());
        window.OptionLista->click();
        window.cmdImprimir->click();
        EXPECT_EQ(MsgBox::shown().size(), 1);
    });
    throughCommand<frmExportar>([&](frmExportar &window) {
        window.cmdExportar->click();
        EXPECT_EQ(MsgBox::shown().size(), 2);
        EXPECT_TRUE(window.isVisible());
    });
    // Only the phone list ran.
    EXPECT_EQ(namesIn(reports.pdfText()).size(), 4);
}

// The text a run wrote: a packed file's content (spreadsheet, word processor)
// as its reader unpacks it, else the file.
QString writtenText(const ReportOutput &reports, int run, const char *entry)
{
    if (!entry)
        return reports.fileText(run);
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), reports.path(run), QLatin1String(entry)});
    return unzip.waitForFinished(30000) ? QString::fromUtf8(unzip.readAllStandardOutput()) : QString();
}

// A book of 25,000 groups prints and exports all of them, each run in one
// pass over its rows: past some 21,000 groups the selection was refused with a box that
// filled the screen and froze the program. Another user's private group
// still stays out.
TEST_F(PrintWindows, AllGroupsOfTensOfThousandsPrintAndExportEveryContactOfThem)
{
    QStringList expected{"Beatriz Sá", "Carlos Tavares", "Diana Lobo", "Zé Amaral"};
    {
        Transaction transaction(DE::instance().cn);
        for (int i = 0; i < 25000; ++i) {
            const qint64 group = addGroup(QStringLiteral("Grupo %1").arg(i));
            if (i % 10 == 0) {
                expected << QStringLiteral("Pessoa %1").arg(i, 5, 10, QLatin1Char('0'));
                addContact(expected.last(), group);
            }
        }
        transaction.commit();
    }
    expected.sort();
    fillFilter();
    const QRegularExpression person(
        QStringLiteral("Beatriz Sá|Carlos Tavares|Diana Lobo|Eva Secreta|Zé Amaral|Pessoa \\d{5}"));
    const auto peopleIn = [&](const QString &text) {
        QStringList found;
        for (auto it = person.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        return found;
    };

    QList<qint64> steps; // of the engine, in each run's statements
    throughCommand<frmImprimir>([&](frmImprimir &window) {
        window.OptionLista->click();
        window.CheckBoxPrevisualizar->setChecked(true);
        const qint64 before = RowCursor::engineSteps();
        window.cmdImprimir->click();
        steps << RowCursor::engineSteps() - before;
    });
    throughCommand<frmExportar>([&](frmExportar &window) {
        window.OptionLista->click();
        for (int format = 0; format < 3; ++format) {
            window.ComboExportar->setListIndex(format);
            const qint64 before = RowCursor::engineSteps();
            window.cmdExportar->click();
            steps << RowCursor::engineSteps() - before;
        }
    });
    EXPECT_TRUE(MsgBox::shown().isEmpty()) << MsgBox::shown().value(0).text.left(300).toStdString();
    ASSERT_EQ(reports.runs(), 4);
    const char *entries[] = {nullptr, "xl/worksheets/sheet1.xml", nullptr, "content.xml"};
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        // One pass, a few steps of the engine for each group and contact.
        EXPECT_GT(steps.value(run), 2504);
        EXPECT_LT(steps.value(run), 20 * (25000 + 2504));
        EXPECT_EQ(peopleIn(run == 0 ? reports.pdfText(0) : writtenText(reports, run, entries[run])),
                  expected);
    }
}

TEST_F(PrintWindows, KeysPickFromTheGroupListButTypingIsIgnored)
{
    throughCommand<frmImprimir>([&](frmImprimir &window) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.ComboGrupos->setFocus();
        QTest::keyClicks(window.ComboGrupos, "Trab");
        EXPECT_EQ(window.ComboGrupos->ListIndex(), 0);
        EXPECT_EQ(window.txtGrupoID->text(), "%");
        QTest::keyClick(window.ComboGrupos, Qt::Key_Down);
        EXPECT_EQ(window.ComboGrupos->ListIndex(), 1);
        EXPECT_EQ(window.txtGrupoID->text(), QString::number(amigosDela));

        // Enter prints (here: previews, so the window stays); Esc closes it.
        window.CheckBoxPrevisualizar->setChecked(true);
        QTest::keyClick(window.ComboGrupos, Qt::Key_Return);
        EXPECT_EQ(reports.runs(), 1);
        EXPECT_TRUE(window.isVisible());
        QTest::keyClick(window.ComboGrupos, Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(main->isEnabled());
    });
}

} // namespace
