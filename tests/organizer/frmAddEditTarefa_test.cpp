/*
 * Tests the task editor. openAdd puts "Add" into the shared ModoTarefa, then loads and shows the
 * editor without waiting for it. Tasks are read back through storedTasks() as "text date time
 * repetition 0" strings. The tests check the English labels, the picker formats and the repetition
 * list, and that the task timers pause while the editor is open and restart when it closes. OK is
 * refused unless the chosen moment is after the current minute. Edit keeps the repetition, Return
 * behaves differently in the text and in the other fields, Tab follows the field order, and the
 * New Task command opens the editor over a disabled main window.
 */
#include "organizer/TaskFixture.h"
#include "organizer/frmAddEditTarefa.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class frmAddEditTarefaTest : public TasksTest
{
  protected:
    // The editor as the New task command opens it, loaded and shown (not waited for).
    std::unique_ptr<frmAddEditTarefa> openAdd()
    {
        state().ModoTarefa = "Add";
        auto editor = std::make_unique<frmAddEditTarefa>(main.get());
        editor->Load();
        editor->show();
        return editor;
    }
};

TEST_F(frmAddEditTarefaTest, AddStartsAtTheCurrentMinuteAndSavesWhatIsChosen)
{
    // At 9:00:42 the time picker starts at 9:00, so the seconds are dropped.
    setNow(9, 0, 42);
    // The main window is disabled first, so the check after the close shows that Add mode enables
    // it again.
    main->setEnabled(false);
    auto editor = openAdd();
    EXPECT_EQ(editor->windowTitle(), "New Task");
    EXPECT_EQ(editor->lblTarefa->text(), "Task description:");
    EXPECT_EQ(editor->cmdCancelar->text(), "&Cancel");
    EXPECT_EQ(editor->DataTarefa->date(), today);
    EXPECT_EQ(editor->HoraTarefa->time(), QTime(9, 0));
    EXPECT_EQ(editor->DataTarefa->displayFormat(), "dd-MM-yyyy");
    EXPECT_EQ(editor->HoraTarefa->displayFormat(), "HH:mm");
    // The repetition list has five entries, and the last, at index 4, carries Anual.
    ASSERT_EQ(editor->ComboRepeticao->ListCount(), 5);
    EXPECT_EQ(editor->ComboRepeticao->currentText(), "None");
    EXPECT_EQ(editor->ComboRepeticao->ItemData(4), Anual);
    EXPECT_FALSE(main->timerTarefas->Enabled()); // paused while the editor is open

    // OK waits for a text; the untouched defaults are not ahead of now.
    EXPECT_FALSE(editor->cmdOk->isEnabled());
    // Text made only of spaces is enough to enable OK. An empty text disables it again.
    editor->txtTarefa->setPlainText("   ");
    EXPECT_TRUE(editor->cmdOk->isEnabled());
    editor->txtTarefa->setPlainText("");
    EXPECT_FALSE(editor->cmdOk->isEnabled());
    editor->txtTarefa->setPlainText("Dentist");
    // 9:00 today is the current minute, not a later one, so the save is refused: the editor stays
    // open and nothing is stored.
    editor->cmdOk->click();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(storedTasks().isEmpty());

    editor->DataTarefa->setDate(QDate(2026, 12, 31));
    editor->HoraTarefa->setTime(QTime(23, 59));
    // List index 3 is stored as repetition 4, just as None at index 0 is stored as 1 in the Return
    // test below.
    editor->ComboRepeticao->setListIndex(3);
    editor->cmdOk->click();
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(editor->saved());
    EXPECT_EQ(storedTasks(), QStringList{"Dentist 2026-12-31 23:59 4 0"});
    // Closing in Add mode starts the timers again and gives the main window back.
    EXPECT_TRUE(main->timerTarefas->Enabled());
    EXPECT_TRUE(main->timerPonto->Enabled());
    EXPECT_TRUE(main->isEnabled());
}

// One moment case: the clock's time today, how many days from today the chosen date lies, the
// chosen time, and whether the save is accepted.
struct MomentCase
{
    QTime now;
    int dayOffset; // of the chosen date from today
    QTime chosen;
    bool accepted;
};

class EditorMoment : public frmAddEditTarefaTest, public ::testing::WithParamInterface<MomentCase>
{
};

TEST_P(EditorMoment, ThePickedMomentMustLieAMinuteAfterTheCurrentMinute)
{
    const MomentCase &c = GetParam();
    Clock::setNow(QDateTime(today, c.now));
    auto editor = openAdd();
    editor->txtTarefa->setPlainText("Call");
    editor->DataTarefa->setDate(today.addDays(c.dayOffset));
    editor->HoraTarefa->setTime(c.chosen);
    editor->cmdOk->click();
    EXPECT_EQ(storedTasks().size(), c.accepted ? 1 : 0);
    EXPECT_EQ(editor->isVisible(), !c.accepted);
    if (!c.accepted) {
        ASSERT_EQ(MsgBox::shown().size(), 1);
        EXPECT_EQ(MsgBox::shown()[0].icon, MsgBox::Critical);
        // What was typed stays, and the date is there to be corrected.
        EXPECT_EQ(editor->txtTarefa->toPlainText(), "Call");
        EXPECT_EQ(editor->DataTarefa->date(), today.addDays(c.dayOffset));
        // Focus goes back to the date picker so the user can correct the rejected moment.
        EXPECT_EQ(editor->focusWidget(), editor->DataTarefa);
    }
}

// Worked cases. At 10:05:59, 10:06 is accepted but 10:05 is refused. At 10:05:00, 10:06 is
// accepted. 23:00 yesterday is refused. At 23:59:30, midnight tomorrow is accepted across the date
// change.
INSTANTIATE_TEST_SUITE_P(Cases, EditorMoment,
                         ::testing::Values(MomentCase{{10, 5, 59}, 0, {10, 6}, true},
                                           MomentCase{{10, 5, 59}, 0, {10, 5}, false},
                                           MomentCase{{10, 5, 0}, 0, {10, 6}, true},
                                           MomentCase{{10, 5, 0}, -1, {23, 0}, false},
                                           MomentCase{{23, 59, 30}, 1, {0, 0}, true}));

TEST_F(frmAddEditTarefaTest, EditRewritesTheTaskAndKeepsItsRepetition)
{
    // The edited task repeats weekly, and the second task, with no repetition given, is stored
    // with repetition 1.
    const qint64 id = addTask("Old text", today.addDays(2), QTime(14, 0), Semanal);
    addTask("Untouched", today.addDays(3), QTime(8, 0));
    // The timer is switched off so the check after the save shows that saving switched it back on.
    main->timerTarefas->setEnabled(false);
    state().ModoTarefa = "Edit";
    auto editor = std::make_unique<frmAddEditTarefa>(main.get());
    editor->Load();
    // setTarefa loads the row into the editor and must return true. The combo then shows Weekly.
    TaskRow task;
    task.ID = id;
    task.Tarefa = "Old text";
    task.Data = today.addDays(2);
    task.Hora = QTime(14, 0);
    task.IDRepeticao = Semanal;
    ASSERT_TRUE(editor->setTarefa(task));
    editor->show();
    EXPECT_EQ(editor->windowTitle(), "Edit Task");
    EXPECT_TRUE(editor->cmdOk->isEnabled());
    EXPECT_EQ(editor->ComboRepeticao->currentText(), "Weekly");

    editor->txtTarefa->setPlainText("New text");
    editor->DataTarefa->setDate(today.addDays(5));
    editor->cmdOk->click();
    // today is 10 March 2026, so today + 5 gives 15 March and today + 3 gives 13 March. Semanal is
    // stored as 3, and the time of 14:00 is kept.
    EXPECT_EQ(storedTasks(),
              QStringList({"New text 2026-03-15 14:00 3 0", "Untouched 2026-03-13 08:00 1 0"}));
    // The save switches the task timers on; the close in Edit mode starts nothing else.
    EXPECT_TRUE(main->timerTarefas->Enabled());
}

TEST_F(frmAddEditTarefaTest, EnterBreaksTheLineInTheTextAndPressesOkElsewhere)
{
    auto editor = openAdd();
    QApplication::setActiveWindow(editor.get());
    editor->txtTarefa->setFocus();
    QTest::keyClicks(editor->txtTarefa, "Line one");
    // Return inside the multi-line text adds a line break and does not save.
    QTest::keyClick(editor->txtTarefa, Qt::Key_Return);
    QTest::keyClicks(editor->txtTarefa, "two");
    EXPECT_EQ(editor->txtTarefa->toPlainText(), "Line one\ntwo");
    EXPECT_TRUE(editor->isVisible());

    editor->HoraTarefa->setTime(QTime(9, 30));
    editor->ComboRepeticao->setFocus();
    // Typing in the repetition list picks nothing.
    QTest::keyClicks(editor->ComboRepeticao, "W");
    EXPECT_EQ(editor->ComboRepeticao->currentText(), "None");
    // Return in the time picker saves, and the line break stays in the stored text.
    QTest::keyClick(editor->HoraTarefa, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(storedTasks(), QStringList{"Line one\ntwo 2026-03-10 09:30 1 0"});
}

TEST_F(frmAddEditTarefaTest, TabGoesThroughTheFieldsInOrder)
{
    auto editor = openAdd();
    QApplication::setActiveWindow(editor.get());
    editor->txtTarefa->setFocus();
    const QList<QWidget *> order{editor->DataTarefa, editor->HoraTarefa, editor->ComboRepeticao,
                                 editor->cmdCancelar, editor->txtTarefa};
    // cmdOk is skipped while it is disabled (no text yet). In the pickers
    // Tab first walks their day, month and year or hour and minute.
    for (QWidget *next : order) {
        QWidget *from = editor->focusWidget();
        // Presses Tab up to three times, stopping as soon as focus leaves the widget. Inside a
        // picker, focus stays on the same widget while Tab moves through its sections.
        for (int key = 0; key < 3 && editor->focusWidget() == from; ++key)
            QTest::keyClick(from, Qt::Key_Tab);
        EXPECT_EQ(editor->focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(frmAddEditTarefaTest, TheNewTaskCommandOpensTheEditorOverTheDisabledMainWindow)
{
    bool wasDisabled = false;
    // The editor opens modally, so this runs during the trigger. It records whether the main
    // window was disabled at that moment and closes the editor.
    Forms::setModalHandler([&](QWidget *w) {
        wasDisabled = !main->isEnabled();
        auto *editor = qobject_cast<frmAddEditTarefa *>(w);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "New Task");
        editor->close();
    });
    main->NovaTarefa->trigger();
    EXPECT_TRUE(wasDisabled);
    EXPECT_EQ(state().ModoTarefa, "Add");
    // After the close, the main window and all three New Task entry points (menu, tray and
    // toolbar) are enabled again.
    EXPECT_TRUE(main->isEnabled());
    EXPECT_TRUE(main->NovaTarefa->isEnabled());
    EXPECT_TRUE(main->SystemTrayNovaTarefa->isEnabled());
    EXPECT_TRUE(main->Toolbar1Button("nova_tarefa")->isEnabled());
}

} // namespace
