/*
 * Tests the task reminder window: open reads a stored task through the same database commands the
 * reminder uses, adds the name of its repetition and shows the window. The parameterised cases set
 * the clock, acknowledge with the button labelled "&Ok" and compare the stored rows, so they cover
 * deleting a task that does not repeat and moving a repeating one to its next date after now. The
 * other tests cover delete, edit through a modal handler, editing a task deleted elsewhere, and
 * the printed sheet.
 */
#include "organizer/TaskFixture.h"
#include "organizer/frmAddEditTarefa.h"
#include "organizer/frmTarefas.h"
#include "shell/core/Texts.h"
#include "support/ReportOutput.h"

#include <gtest/gtest.h>

namespace {

class frmTarefasTest : public TasksTest
{
  protected:
    // The acknowledgement window of a stored task, as the reminder fills it.
    std::unique_ptr<frmTarefas> open(qint64 id)
    {
        // at(0) throws if the task is missing, so open needs an id that exists for the current
        // user.
        TaskRow task = TaskRow::all("cmdVerTarefa", {QString::number(id), state().IDUtilizador}).at(0);
        const Recordset kind = DE::instance().run("cmdVerRepeticao", {QString::number(task.IDRepeticao)});
        // The repetition name comes from a separate lookup. When that lookup finds no row,
        // NomeRepeticao keeps whatever value the row already had.
        if (!kind.eof())
            task.NomeRepeticao = kind.text("Nome");
        auto window = std::make_unique<frmTarefas>();
        // Load runs before setTarefa so the controls exist when the task is written into them.
        window->Load();
        window->setTarefa(task);
        window->show();
        return window;
    }
};

struct AckCase
{
    const char *name;
    QDate date;
    QTime time;
    // The stored repetition code: 1 none, 2 daily, 3 weekly, 4 monthly, 5 yearly.
    int kind;
    QDateTime now;
    // Each stored row reads as name, date, time, repetition code and one more field.
    QStringList after; // stored tasks after OK
};

// Prints the case name, so failures name the case instead of dumping its bytes.
void PrintTo(const AckCase &c, std::ostream *os)
{
    *os << c.name;
}

class AcknowledgeOk : public frmTarefasTest, public ::testing::WithParamInterface<AckCase>
{
};

TEST_P(AcknowledgeOk, DeletesOrMovesToTheNextDateAfterNow)
{
    const AckCase &c = GetParam();
    Clock::setNow(c.now);
    const qint64 id = addTask("T", c.date, c.time, c.kind);
    auto window = open(id);
    // cmdImprimir is the OK button, as the next test checks from its "&Ok" caption.
    window->cmdImprimir->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(storedTasks(), c.after);
}

const QDate kToday(2026, 3, 10);

// The weekly cases start 21 days earlier, on 2026-02-17 at 08:00. At 10:00 on the 10th that day's
// 08:00 has passed, so the task moves to the 17th; at 07:00 it stays on the 10th. Monthly dates
// past the end of a month fall back to its last day, 28 February or 29 in 2028. A yearly 29
// February becomes 2029-02-28. Every case is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AcknowledgeOk,
    ::testing::Values(
        AckCase{"None", kToday, {9, 0}, 1, {kToday, {9, 0}}, {}},
        AckCase{"Daily", kToday, {9, 0}, 2, {kToday, {9, 0}}, {"T 2026-03-11 09:00 2 0"}},
        AckCase{"WeeklyAtTen", kToday.addDays(-21), {8, 0}, 3, {kToday, {10, 0}}, {"T 2026-03-17 08:00 3 0"}},
        AckCase{
            "WeeklyAtSeven", kToday.addDays(-21), {8, 0}, 3, {kToday, {7, 0}}, {"T 2026-03-10 08:00 3 0"}},
        AckCase{"MonthlyEndOfJanuary",
                {2026, 1, 31},
                {12, 0},
                4,
                {{2026, 1, 31}, {12, 0}},
                {"T 2026-02-28 12:00 4 0"}},
        AckCase{"MonthlyLeapYear",
                {2028, 1, 31},
                {12, 0},
                4,
                {{2028, 1, 31}, {12, 0}},
                {"T 2028-02-29 12:00 4 0"}},
        AckCase{"Yearly29February",
                {2028, 2, 29},
                {7, 30},
                5,
                {{2028, 2, 29}, {8, 0}},
                {"T 2029-02-28 07:30 5 0"}},
        AckCase{"YearlyNewYearsEve",
                {2026, 12, 31},
                {23, 59},
                5,
                {{2026, 12, 31}, {23, 59}},
                {"T 2027-12-31 23:59 5 0"}},
        // A kind the program does not know is acknowledged as no repetition.
        AckCase{"UnknownKind", kToday, {9, 0}, 9, {kToday, {9, 0}}, {}}),
    [](const ::testing::TestParamInfo<AckCase> &info) { return std::string(info.param.name); });

TEST_F(frmTarefasTest, ShowsTheTaskAndDeleteRemovesItWithoutAQuestion)
{
    // The other task, due the next day, is stored as 2026-03-11, which shows the fixture's today
    // is 2026-03-10.
    addTask("Other", today.addDays(1), QTime(9, 0));
    const qint64 id = addTask("Buy milk\nand bread", today, QTime(8, 5), Semanal);
    auto window = open(id);
    EXPECT_EQ(window->windowTitle(), "Task Reminder");
    EXPECT_EQ(window->txtIDTarefa->text(), QString::number(id));
    EXPECT_EQ(window->txtTarefa->toPlainText(), "Buy milk\nand bread");
    EXPECT_TRUE(window->txtTarefa->isReadOnly());
    EXPECT_EQ(window->lblHora->text(), "08:05");
    EXPECT_EQ(window->lblRepeticao->text(), "Weekly");
    EXPECT_EQ(window->cmdImprimir->text(), "&Ok");

    window->cmdEliminar->click();
    // Delete asks nothing, so no message box is recorded.
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(storedTasks(), QStringList{"Other 2026-03-11 09:00 1 0"});
}

TEST_F(frmTarefasTest, EditSavedClosesTheWindowAndCancelledLeavesItOpen)
{
    const qint64 id = addTask("Due", today, QTime(8, 0), Diaria);
    auto window = open(id);

    // Cancelled: nothing written, the window stays.
    Forms::setModalHandler([](QWidget *w) {
        auto *editor = qobject_cast<frmAddEditTarefa *>(w);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "Edit Task");
        EXPECT_EQ(editor->txtTarefa->toPlainText(), "Due");
        EXPECT_EQ(editor->DataTarefa->date(), QDate(2026, 3, 10));
        EXPECT_EQ(editor->HoraTarefa->time(), QTime(8, 0));
        EXPECT_EQ(editor->ComboRepeticao->currentText(), "Daily");
        // The cursor sits after the 3 characters of "Due", at the end of the text.
        EXPECT_EQ(editor->txtTarefa->textCursor().position(), 3);
        editor->cmdCancelar->click();
    });
    window->cmdEditar->click();
    EXPECT_EQ(state().ModoTarefa, "Edit");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(storedTasks(), QStringList{"Due 2026-03-10 08:00 2 0"});

    // Still due: refused until moved ahead; then saved, and this window closes too.
    Forms::setModalHandler([](QWidget *w) {
        auto *editor = qobject_cast<frmAddEditTarefa *>(w);
        // The first OK is refused because 08:00 today is not in the future, so the editor stays
        // open; 09:01 is accepted.
        editor->cmdOk->click();
        EXPECT_TRUE(editor->isVisible());
        editor->HoraTarefa->setTime(QTime(9, 1));
        editor->cmdOk->click();
        EXPECT_FALSE(editor->isVisible());
    });
    window->cmdEditar->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(storedTasks(), QStringList{"Due 2026-03-10 09:01 2 0"});
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, "The task's date and time must be in the future.");
}

// Another copy of the program deleted the task: Edit says so and opens no
// editor, and the reminder of a task that is gone closes.
TEST_F(frmTarefasTest, EditOfATaskThatIsGoneOpensNothingAndCloses)
{
    const qint64 id = addTask("Due", today, QTime(8, 0), Diaria);
    auto window = open(id);
    // Deletes the row behind the window's back, as another copy of the program would.
    DE::instance().run("cmdEliminarTarefa", {QString::number(id), QStringLiteral("0")});

    window->cmdEditar->click();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2047));
    // No modal window was opened, so the editor never appeared.
    EXPECT_TRUE(Forms::modalWindows().isEmpty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(frmTarefasTest, PrintPreviewsTheSheetOfThisTaskInTheInterfaceLanguageAndStaysOpen)
{
    state().IdiomaActual = QStringLiteral("PortuguesPT");
    addTask("Pagar a renda", today, QTime(8, 0));
    const qint64 id = addTask("Ligar ao médico", today, QTime(9, 0));
    // The report templates are copied into the program folder before printing, and ReportOutput
    // records the runs.
    copyReportTemplates(programDir());
    ReportOutput reports;
    auto window = open(id);
    window->cmdImprimirTarefa->click();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(reports.runs(), 1);
    const QString sheet = reports.pdfText();
    EXPECT_TRUE(sheet.contains(QString::fromUtf8("Ligar ao médico"))) << sheet.toStdString();
    // The sheet holds only the task in this window, not the other task due the same day.
    EXPECT_FALSE(sheet.contains("Pagar a renda"));
    EXPECT_TRUE(sheet.contains(Ler_Texto(181))) << sheet.toStdString(); // "Repetição"
}

} // namespace
