#include "organizer/TaskCheck.h"

#include "data/DE.h"
#include "organizer/TaskDates.h"
#include "organizer/TaskRow.h"
#include "organizer/frmPopup.h"
#include "platform/Clock.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "ui/Colour.h"

#include <QApplication>

namespace {

constexpr qint32 kMarkerAtRest = 0xF8F8F8;
constexpr qint32 kMarkerBlack = 0;

} // namespace

TaskCheck::TaskCheck(Main &main) : QObject(&main), m_main(&main)
{
    setObjectName(QStringLiteral("TaskCheck"));
}

TaskCheck::~TaskCheck()
{
    // The reminder is a window of its own (a disabled main window must not
    // disable it), so it goes with the check.
    delete m_popup.data();
}

TaskCheck &TaskCheck::of(Main &main)
{
    if (auto *check = main.findChild<TaskCheck *>(QString(), Qt::FindDirectChildrenOnly))
        return *check;
    return *new TaskCheck(main); // a child of the window
}

bool TaskCheck::findDue(const QDateTime &now, const QString &owner, TaskRow &task)
{
    const QString DataActual = TaskDates::writeDate(now.date());
    // The latest task of earlier days; when there is none, the latest of
    // today's whose minute has come. A database that cannot be read shows
    // nothing.
    const auto latest = [&task](const char *command, const QStringList &params) {
        try {
            const std::vector<TaskRow> found = TaskRow::all(command, params);
            if (found.empty())
                return false;
            task = found.front();
            return true;
        } catch (const std::exception &) {
            return false;
        }
    };
    return latest("cmdVerificarTarefas2", {DataActual, owner}) ||
           latest("cmdVerificarTarefas", {DataActual, hourMinute(now.time()), owner});
}

void TaskCheck::timerTarefas_Timer()
{
    TaskRow task;
    const bool due = findDue(Clock::now(), state().IDUtilizador, task);

    if (due) {
        // A reminder that is up shows the task found now; a new one loads
        // (and sounds) first. One that has unloaded waits only for its deletion.
        if (m_popup && !m_popup->isLoaded())
            m_popup = nullptr;
        if (!m_popup) {
            m_popup = new frmPopup;
            m_popup->Load();
        }
        m_popup->setTarefa(task);
        // A modal window open now (the task list once its editor has started
        // the timers again, any dialog that starts them as it closes) keeps
        // the main window out already, and would block the reminder: the
        // reminder goes over it instead. Disabling the main window then would
        // also grey out the windows it owns, that one among them.
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            m_main->setEnabled(false);
        m_popup->showOver(modal);
    }
    // On again whatever was found: the check goes on while a reminder waits.
    m_main->timerTarefas->setEnabled(true);
    m_main->timerPonto->setEnabled(true);
}

void TaskCheck::timerPonto_Timer()
{
    if (FasePonto == QLatin1String("1")) {
        Colour::fill(m_main->PontoTarefas, kMarkerAtRest);
        FasePonto = QStringLiteral("2");
    } else {
        Colour::fill(m_main->PontoTarefas, kMarkerBlack);
        FasePonto = QStringLiteral("1");
    }
}
