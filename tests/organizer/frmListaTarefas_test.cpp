/*
 * Exercises the task list window against a real task book. Each test stores tasks with addTask and
 * opens the list with openList. It then drives the list's buttons, mouse and keys, and checks the
 * rows, the stored tasks, the message boxes and the main window's state. Modal windows that get
 * opened (the task editor, or the list itself from the tray command) are answered by a handler set
 * with Forms::setModalHandler, so the code under test runs to the end without a user. Several
 * tests change the book from outside the window, through a second Connection or a direct command,
 * and check that the list shows the book as it now stands.
 */
#include "data/Connection.h"
#include "organizer/TaskFixture.h"
#include "organizer/frmAddEditTarefa.h"
#include "organizer/frmListaTarefas.h"
#include "support/TestPictures.h"
#include "organizer/frmTarefas.h"
#include "shell/core/RepetitionKinds.h"
#include "shell/core/Texts.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Adds helpers that open the list and read its rows back as single strings, so each assertion
// compares whole rows at once.
class frmListaTarefasTest : public TasksTest
{
  protected:
    std::unique_ptr<frmListaTarefas> openList()
    {
        // The main window is disabled before the list opens over it; the close tests then check
        // that it is enabled again.
        main->setEnabled(false);
        auto list = std::make_unique<frmListaTarefas>(main.get());
        // Load fills the rows before show, so a test sees rows, or an error box, as soon as
        // openList returns.
        list->Load();
        list->show();
        return list;
    }

    // "text | date | time | repetition | today-icon" of every item.
    static QStringList items(const frmListaTarefas &list)
    {
        QStringList rows;
        // Rows are read in view order, so every expected list also checks the sort.
        for (int i = 0; i < list.ListViewTarefas->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = list.ListViewTarefas->topLevelItem(i);
            // A task due today at 06:00 with no repetition gives "Today early | short date | 06:00
            // | None | today"; the last field depends only on whether column 0 shows an icon.
            rows << QStringList{item->text(0), item->text(1), item->text(2), item->text(3),
                                iconShows(item->icon(0)) ? "today" : "-"}
                        .join(" | ");
        }
        return rows;
    }

    // Dates appear in the system locale's short format, so expectations build them the same way
    // instead of fixing one form.
    static QString date(const QDate &d) { return QLocale::system().toString(d, QLocale::ShortFormat); }

    static void select(frmListaTarefas &list, int row)
    {
        // Only sets the current item, with no click, so the buttons act on whichever row this
        // names.
        list.ListViewTarefas->setCurrentItem(list.ListViewTarefas->topLevelItem(row));
    }
};

TEST_F(frmListaTarefasTest, ListsTheUsersTasksByDateAndTimeWithTodaysMarked)
{
    // Tasks are added out of order, so the listed order must come from date and then time, not
    // from insertion.
    addTask("Tomorrow", today.addDays(1), QTime(7, 0), Diaria);
    addTask("Today late", today, QTime(22, 0), Mensal);
    addTask("Today early", today, QTime(6, 0));
    // Stored under another owner, so it must not appear among the listed rows.
    addTask("Someone else's", today, QTime(12, 0), Nenhuma, "5");
    // Kind 9 has no repetition name, so its Repeat column is empty, as the third expected row
    // shows.
    addTask("Unknown kind", today, QTime(12, 0), 9);
    addTask("Last week", today.addDays(-7), QTime(23, 0), Semanal);

    auto list = openList();
    EXPECT_EQ(list->windowTitle(), "Task List");
    EXPECT_EQ(list->cmdFechar->text(), "&Close");
    const QHeaderView *header = list->ListViewTarefas->header();
    const QTreeWidgetItem *labels = list->ListViewTarefas->headerItem();
    EXPECT_EQ(header->count(), 4);
    EXPECT_EQ(QStringList({labels->text(0), labels->text(1), labels->text(2), labels->text(3)}),
              QStringList({"Task", "Date", "Time", "Repeat"}));
    // Expected order: last week at 23:00, then today at 06:00, 12:00 and 22:00, then tomorrow;
    // only the three tasks due today carry the icon.
    EXPECT_EQ(items(*list), QStringList({
                                "Last week | " + date(today.addDays(-7)) + " | 23:00 | Weekly | -",
                                "Today early | " + date(today) + " | 06:00 | None | today",
                                "Unknown kind | " + date(today) + " | 12:00 |  | today",
                                "Today late | " + date(today) + " | 22:00 | Monthly | today",
                                "Tomorrow | " + date(today.addDays(1)) + " | 07:00 | Daily | -",
                            }));
    EXPECT_EQ(list->ListViewTarefas->currentItem(), nullptr);
    // The main window's task timer is stopped while the list is open; clicking Close turns it back
    // on.
    EXPECT_FALSE(main->timerTarefas->Enabled());

    list->cmdFechar->click();
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->timerTarefas->Enabled());
}

TEST_F(frmListaTarefasTest, NoTasksShowsTheHeadersOnly)
{
    // Switching the interface language before opening makes the headers come from the Portuguese
    // texts.
    state().IdiomaActual = "PortuguesPT";
    auto list = openList();
    EXPECT_EQ(list->ListViewTarefas->topLevelItemCount(), 0);
    EXPECT_EQ(list->ListViewTarefas->headerItem()->text(0), "Tarefa");
    EXPECT_EQ(list->ListViewTarefas->headerItem()->text(3), "Repetição");
}

TEST_F(frmListaTarefasTest, DeleteAndEditActOnTheSelectedTaskAndRefillTheList)
{
    const qint64 first = addTask("First", today.addDays(1), QTime(8, 0), Anual);
    addTask("Second", today.addDays(2), QTime(8, 0));
    auto list = openList();

    // Nothing selected: nothing happens.
    list->cmdEliminar->click();
    list->cmdEditar->click();
    EXPECT_TRUE(Forms::modalWindows().isEmpty());
    EXPECT_EQ(storedTasks().size(), 2);

    // Edit moves the first task after the second.
    Forms::setModalHandler([&](QWidget *w) {
        auto *editor = qobject_cast<frmAddEditTarefa *>(w);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->txtIDTarefa->text(), QString::number(first));
        EXPECT_EQ(editor->DataTarefa->date(), today.addDays(1));
        EXPECT_EQ(editor->ComboRepeticao->currentText(), "Yearly");
        editor->DataTarefa->setDate(today.addDays(4));
        editor->cmdOk->click();
    });
    select(*list, 0);
    list->cmdEditar->click();
    // The list is refilled after the edit: First, now at today+4, sorts after Second at today+2,
    // and no row stays selected.
    EXPECT_EQ(list->ListViewTarefas->topLevelItem(1)->text(0), "First");
    EXPECT_EQ(list->ListViewTarefas->currentItem(), nullptr);
    EXPECT_TRUE(list->ListViewTarefas->selectedItems().isEmpty());

    select(*list, 0);
    list->cmdEliminar->click();
    EXPECT_EQ(items(*list).size(), 1);
    select(*list, 0);
    list->cmdEliminar->click();
    EXPECT_EQ(list->ListViewTarefas->topLevelItemCount(), 0);
    EXPECT_TRUE(storedTasks().isEmpty());
    // Delete asks for no confirmation here: two deletes empty the book and show no message.
    EXPECT_TRUE(MsgBox::shown().isEmpty());
}

// A book never taken through the first run (its settings file named it
// before the first start) has no repetition kinds: its tasks are listed all
// the same, a kind it lacks named in the interface language from the
// program's own texts, and the next start gives the book the kinds in its
// language, keeping any it has.
struct KindsCase
{
    const char *language; // the book's
    const char *names;    // the kinds 1 to 5 after the start, by ID
};

// Runs the same check once for each book language given below.
class BookWithoutRepetitionKinds : public frmListaTarefasTest, public ::testing::WithParamInterface<KindsCase>
{
};

TEST_P(BookWithoutRepetitionKinds, ListsItsTasksAndGetsTheKindsAtTheNextStart)
{
    // Keeps kind 3 only; after the restart it still reads 3:Weekly in every language, which shows
    // that existing kinds are kept while the missing ones are added.
    DE::instance().cn.execute("DELETE FROM TblRepeticao WHERE ID <> 3");
    // Sets the book's language to the case's language and leaves the other two settings empty.
    DE::instance().run("cmdUPDATETblConfig", {GetParam().language, QString(), QString()});
    addTask("Milk", today, QTime(8, 0), Diaria);
    addTask("Bins", today.addDays(1), QTime(7, 0), Semanal);
    {
        auto list = openList();
        // Daily is missing from the table and is still named; Weekly comes from the stored kind 3.
        EXPECT_EQ(items(*list), QStringList({"Milk | " + date(today) + " | 08:00 | Daily | today",
                                             "Bins | " + date(today.addDays(1)) + " | 07:00 | Weekly | -"}));
    }

    // Destroying and rebuilding Main stands for the next start, and its Load is the step expected
    // to add the missing kinds.
    main.reset();
    main = std::make_unique<Main>();
    main->Load();
    QStringList kinds;
    const Recordset rs = DE::instance().run("cmdListarRepeticao");
    // Builds ID:Nome pairs in recordset order, giving "1:No 2:Daily ..." for the case with no
    // language.
    for (int row = 0; row < rs.RecordCount(); ++row)
        kinds << QString::number(rs.id(row, rs.column(QStringLiteral("ID")))) + u':' +
                     rs.textOrEmpty(row, rs.column(QStringLiteral("Nome")));
    EXPECT_EQ(kinds.join(u' '), QString::fromUtf8(GetParam().names));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, BookWithoutRepetitionKinds,
    ::testing::Values(KindsCase{"PortuguesPT", "1:Não 2:Diariamente 3:Weekly 4:Mensalmente 5:Anualmente"},
                      KindsCase{"AlemaoDE", "1:Nein 2:Täglich 3:Weekly 4:Monatlich 5:Jährlich"},
                      KindsCase{"", "1:No 2:Daily 3:Weekly 4:Monthly 5:Annually"}),
    [](const auto &info) { return std::string(*info.param.language ? info.param.language : "NoLanguage"); });

// A book that cannot be written is left without them, and read all the same.
TEST_F(frmListaTarefasTest, ABookThatCannotBeWrittenIsNotGivenTheKinds)
{
    DE::instance().cn.execute("DELETE FROM TblRepeticao");
    addTask("Milk", today, QTime(8, 0), Diaria);
    // Reopening the same file read-only makes any insert of the kinds fail.
    DE::instance().cn.open(databasePath(), Connection::Mode::ReadOnly);
    // The failure must not escape: the table stays empty, yet the list still names the kind.
    EXPECT_NO_THROW(addMissingRepetitionKinds(QStringLiteral("InglesUK")));
    EXPECT_TRUE(DE::instance().run("cmdListarRepeticao").eof());
    auto list = openList();
    EXPECT_EQ(items(*list), QStringList{"Milk | " + date(today) + " | 08:00 | Daily | today"});
}

// Another copy of the program on the book acknowledged a listed task (it moved
// on) or deleted one: Delete takes neither, says so and shows the list as the
// book holds it now; the task that moved on is deleted by a second Delete.
TEST_F(frmListaTarefasTest, DeleteOfATaskDealtWithElsewhereDeletesNothingAndRefillsTheList)
{
    const qint64 daily = addTask("Daily", today, QTime(8, 0), Diaria);
    const qint64 once = addTask("Once", today, QTime(8, 30));
    auto list = openList();
    // A second connection to the same file acts as the other copy of the program.
    Connection other(databasePath());
    // Moves Daily to a fixed date, as an acknowledgement would, and deletes Once.
    other.execute("UPDATE TblTarefas SET Data = '2026-03-11' WHERE ID = " + QByteArray::number(daily) +
                  "; DELETE FROM TblTarefas WHERE ID = " + QByteArray::number(once));

    // Row 0 is still Daily in the stale list, so the first Delete targets the task that moved.
    select(*list, 0);
    list->cmdEliminar->click();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2585));
    // The box shows text 2585, and the book still holds Daily at its new date, so nothing was
    // deleted.
    EXPECT_EQ(storedTasks(), QStringList{"Daily 2026-03-11 08:00 2 0"});
    EXPECT_EQ(items(*list), QStringList{"Daily | " + date(today.addDays(1)) + " | 08:00 | Daily | -"});

    MsgBox::setTestDouble(true); // a fresh record
    select(*list, 0);
    // The refilled row now matches the book, so this Delete goes through without a box.
    list->cmdEliminar->click();
    EXPECT_TRUE(MsgBox::shown().isEmpty());
    EXPECT_TRUE(storedTasks().isEmpty());
    EXPECT_EQ(list->ListViewTarefas->topLevelItemCount(), 0);
}

// The list stays what the book holds while the reminder acts on its tasks,
// and an edit of a task that is gone says so and stores nothing.
TEST_F(frmListaTarefasTest, FollowsTheReminderAndSaysWhenATaskIsGone)
{
    const qint64 milk = addTask("Milk", today.addDays(1), QTime(8, 0));
    const qint64 bread = addTask("Bread", today.addDays(2), QTime(8, 0), Semanal);
    const qint64 eggs = addTask("Eggs", today.addDays(3), QTime(8, 0));
    auto list = openList();
    // Reads only the first column, the task names, in view order.
    const auto names = [&] {
        QStringList shown;
        for (int i = 0; i < list->ListViewTarefas->topLevelItemCount(); ++i)
            shown << list->ListViewTarefas->topLevelItem(i)->text(0);
        return shown;
    };
    // Opens the reminder window for one task, reading that task fresh from the book by its ID.
    const auto remind = [](qint64 id) {
        auto window = std::make_unique<frmTarefas>();
        window->Load();
        window->setTarefa(TaskRow::all("cmdVerTarefa", {QString::number(id), QStringLiteral("0")}).at(0));
        return window;
    };

    // Deleting from the reminder also removes Milk from the open list, with nothing done on the
    // list itself.
    remind(milk)->cmdEliminar_Click();
    EXPECT_EQ(names(), (QStringList{"Bread", "Eggs"}));
    remind(bread)->cmdImprimir_Click(); // acknowledged: next week
    // Bread moves a week on, so it now sorts after Eggs at today+3.
    EXPECT_EQ(names(), (QStringList{"Eggs", "Bread"}));

    // Another copy of the program deletes a listed task; then its Edit says
    // so, opens nothing, and the row leaves the list.
    DE::instance().run("cmdEliminarTarefa", {QString::number(eggs), QStringLiteral("0")});
    // Row 0 is now Eggs, which the book no longer holds.
    select(*list, 0);
    list->cmdEditar->click();
    ASSERT_EQ(MsgBox::shown().size(), 1);
    EXPECT_EQ(MsgBox::shown()[0].text, Ler_Texto(2047));
    EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
    EXPECT_TRUE(Forms::modalWindows().isEmpty());
    // The missing row leaves the list, and the window stays enabled because no editor was opened.
    EXPECT_EQ(names(), QStringList{"Bread"});
    EXPECT_TRUE(list->isEnabled());

    // Deleted while its editor is open: OK says so, stores nothing and closes.
    Forms::setModalHandler([bread](QWidget *w) {
        auto *editor = qobject_cast<frmAddEditTarefa *>(w);
        ASSERT_NE(editor, nullptr);
        // Deletes Bread while its editor is still open, so OK finds no stored row to update.
        DE::instance().run("cmdEliminarTarefa", {QString::number(bread), QStringLiteral("0")});
        editor->txtTarefa->setPlainText(QStringLiteral("Rye bread"));
        editor->cmdOk_Click();
        EXPECT_FALSE(editor->saved());
        EXPECT_FALSE(editor->isVisible());
    });
    select(*list, 0);
    list->cmdEditar->click();
    // The second box, again text 2047, comes from the editor's OK, and the list is refilled empty.
    ASSERT_EQ(MsgBox::shown().size(), 2);
    EXPECT_EQ(MsgBox::shown()[1].text, Ler_Texto(2047));
    EXPECT_TRUE(storedTasks().isEmpty());
    EXPECT_TRUE(names().isEmpty());
}

TEST_F(frmListaTarefasTest, CreateAddsATaskAndTheListShowsIt)
{
    auto list = openList();
    Forms::setModalHandler([](QWidget *w) {
        auto *editor = qobject_cast<frmAddEditTarefa *>(w);
        ASSERT_NE(editor, nullptr);
        // Create opens the editor in add mode, titled New Task.
        EXPECT_EQ(editor->windowTitle(), "New Task");
        editor->txtTarefa->setPlainText("Created");
        editor->HoraTarefa->setTime(QTime(18, 0));
        editor->cmdOk->click();
    });
    list->cmdCriar->click();
    // Only the text and time were set, so the new task falls on today with repetition None and is
    // marked as due today.
    EXPECT_EQ(items(*list), QStringList{"Created | " + date(today) + " | 18:00 | None | today"});
    // The editor's close in Add mode has started the timers again, with the list still open.
    EXPECT_TRUE(main->timerTarefas->Enabled());
}

TEST_F(frmListaTarefasTest, AListThatCannotBeReadIsSaidAndNotShownAsEmpty)
{
    addTask("Stored", today.addDays(1), QTime(8, 0));
    // Each failed read adds one critical box whose text starts with the fixed heading and carries
    // the error after a blank line.
    const auto expectSaid = [](int boxes) {
        ASSERT_EQ(MsgBox::shown().size(), boxes);
        EXPECT_TRUE(MsgBox::shown().last().text.startsWith("The task list cannot be read:\n\n"))
            << MsgBox::shown().last().text.toStdString();
        EXPECT_EQ(MsgBox::shown().last().icon, MsgBox::Critical);
    };

    // The refill after the editor, and the load.
    auto list = openList();
    ASSERT_EQ(list->ListViewTarefas->topLevelItemCount(), 1);
    // Dropping the table makes every later read of the list fail.
    DE::instance().cn.execute("DROP TABLE TblTarefas");
    Forms::setModalHandler([](QWidget *editor) { editor->close(); });
    // The editor is closed without saving; the refill after it is what fails, and it must show the
    // box rather than an empty list with no word.
    list->cmdCriar->click();
    expectSaid(1);
    EXPECT_EQ(list->ListViewTarefas->topLevelItemCount(), 0);
    list->close();

    // The load on opening fails as well: a second box appears while the headers are still set.
    list = openList();
    expectSaid(2);
    EXPECT_EQ(list->ListViewTarefas->headerItem()->text(0), "Task");
}

TEST_F(frmListaTarefasTest, DoubleClickEditsAndEscClosesFromAnyControl)
{
    addTask("Double", today.addDays(1), QTime(8, 0));
    auto list = openList();
    QApplication::setActiveWindow(list.get());

    int editors = 0;
    Forms::setModalHandler([&](QWidget *w) {
        ++editors;
        w->close();
    });
    QTreeWidget *view = list->ListViewTarefas;
    // Clicks use the row's centre, so the double-click lands on the item and not on empty
    // viewport.
    const QRect row = view->visualItemRect(view->topLevelItem(0));
    // The first click selects the row; the double-click must then open exactly one editor.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(editors, 1);

    list->cmdCriar->setFocus();
    // Escape sent to a button rather than to the tree must still close the list and enable the
    // main window.
    QTest::keyClick(list->cmdCriar, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_TRUE(main->isEnabled());
}

// Each item acts on its own task, wherever it stands in the list.
TEST_F(frmListaTarefasTest, EachItemEditsAndDeletesItsOwnTask)
{
    // Inserted out of order so that each item's position differs from its insert order; an item
    // tied to the wrong task would then show up.
    addTask("Third", today.addDays(3), QTime(7, 45), Mensal);
    const qint64 first = addTask("First", today.addDays(1), QTime(8, 0), Anual);
    const qint64 second = addTask("Second", today.addDays(2), QTime(18, 30), Semanal);
    auto list = openList();
    QApplication::setActiveWindow(list.get());
    QTreeWidget *view = list->ListViewTarefas;
    const auto rowCentre = [view](int row) { return view->visualItemRect(view->topLevelItem(row)).center(); };

    QStringList edited;
    Forms::setModalHandler([&](QWidget *w) {
        auto *editor = qobject_cast<frmAddEditTarefa *>(w);
        ASSERT_NE(editor, nullptr);
        edited << QStringList{editor->txtIDTarefa->text(), editor->txtTarefa->toPlainText(),
                              editor->DataTarefa->date().toString(Qt::ISODate),
                              editor->HoraTarefa->time().toString(QStringLiteral("HH:mm")),
                              editor->ComboRepeticao->currentText()}
                      .join(' ');
        w->close();
    });
    // A double-click on row 1 edits Second, then a click on row 0 and on Edit edits First; the
    // handler records what each editor was loaded with.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(1));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowCentre(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(0));
    QTest::mouseClick(list->cmdEditar, Qt::LeftButton);
    EXPECT_EQ(edited, QStringList({QStringList{QString::number(second), "Second",
                                               today.addDays(2).toString(Qt::ISODate), "18:30", "Weekly"}
                                       .join(' '),
                                   QStringList{QString::number(first), "First",
                                               today.addDays(1).toString(Qt::ISODate), "08:00", "Yearly"}
                                       .join(' ')}));

    // Deletes row 1, Second, leaving First and Third in the book.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowCentre(1));
    QTest::mouseClick(list->cmdEliminar, Qt::LeftButton);
    EXPECT_EQ(items(*list), QStringList({"First | " + date(today.addDays(1)) + " | 08:00 | Yearly | -",
                                         "Third | " + date(today.addDays(3)) + " | 07:45 | Monthly | -"}));
    EXPECT_EQ(storedTasks().size(), 2);
}

TEST_F(frmListaTarefasTest, TheTaskListCommandOpensItOverTheDisabledMainWindow)
{
    bool wasDisabled = false;
    Forms::setModalHandler([&](QWidget *w) {
        wasDisabled = !main->isEnabled();
        EXPECT_NE(qobject_cast<frmListaTarefas *>(w), nullptr);
        w->close();
    });
    main->SystemTrayListaTarefas->trigger();
    EXPECT_TRUE(wasDisabled);
    EXPECT_TRUE(main->isEnabled());
}

} // namespace
