// Each task window holds its captions and paints, in each language: a
// picture of it is taken and checked. With ZEMBRA_SHOTS set, the pictures
// are also kept to be looked at.

#include "organizer/TaskFixture.h"
#include "organizer/frmAddEditTarefa.h"
#include "organizer/frmListaTarefas.h"
#include "organizer/frmTarefas.h"
#include "support/Screenshot.h"
#include "support/WindowLayout.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Adds a shoot helper that the shots below use with a picture name per window and language.
class TaskShots : public TasksTest
{
  protected:
    // Shown, the window holds its captions and its picture paints.
    static void shoot(QWidget *window, const QString &name)
    {
        // Showing the window and processing events first lets layout and painting settle before
        // the fit check and the grab.
        window->show();
        QApplication::processEvents();
        // Puts the picture's name on any failure reported inside this call.
        SCOPED_TRACE(name.toStdString());
        expectControlsFit(window);
        expectPaintedAndKeep(window->grab(), name);
    }
};

TEST_F(TaskShots, EditorListReminderAndAcknowledgement)
{
    for (const char *language : everyLanguage()) {
        SCOPED_TRACE(language);
        state().IdiomaActual = QLatin1String(language);
        const QString suffix = QLatin1String(language);
        // Of the three tasks, only this weekly one at 08:30 is already due at the fixture's 09:00
        // clock. The other two fill the list.
        const qint64 id =
            addTask(QString::fromUtf8("Ligar à Inês por causa da reunião de quinta-feira às 15h"), today,
                    QTime(8, 30), Semanal);
        addTask("Pay the electricity bill", today.addDays(1), QTime(9, 0), Mensal);
        addTask("Renew the car insurance", today.addDays(40), QTime(18, 45), Anual);

        state().ModoTarefa = "Add";
        {
            // Each block destroys its window before the reminder is raised.
            frmAddEditTarefa editor(main.get());
            editor.Load();
            editor.txtTarefa->setPlainText("Dentist");
            shoot(&editor, "frmAddEditTarefa_" + suffix);
        }
        {
            frmListaTarefas list(main.get());
            list.Load();
            shoot(&list, "frmListaTarefas_" + suffix);
            list.close();
        }

        check()->timerTarefas_Timer();
        ASSERT_NE(popup(), nullptr);
        riseToRest();
        shoot(popup(), "frmPopup_" + suffix);

        // Reads the task back by ID for owner "0". Its repetition name is replaced with the word
        // for the current language, since the book holds only the English names.
        TaskRow task = TaskRow::all("cmdVerTarefa", {QString::number(id), "0"}).at(0);
        task.NomeRepeticao = suffix == "InglesUK" ? "Weekly" : "Semanal";
        frmTarefas acknowledgement;
        acknowledgement.Load();
        acknowledgement.setTarefa(task);
        shoot(&acknowledgement, "frmTarefas_" + suffix);

        // Closing the reminder, flushing deferred deletes and emptying the table lets each
        // language start from no reminder and no tasks.
        popup()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DE::instance().cn.execute("DELETE FROM TblTarefas");
    }
}

} // namespace
