#pragma once

#include "organizer/frmPopup.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

class Main;

// The due-task check of the main window, run by its timerTarefas every
// second, and the blink of its task marker, run by timerPonto. A task of an
// earlier day is due whatever its time; a task of today from its minute on.
// The reminder shows the last task found, a task of an earlier day before any
// of today's; the others follow one by one after each acknowledgement.
class TaskCheck : public QObject
{
    Q_OBJECT

  public:
    // The check of that window, created with it on first use (a child of it).
    static TaskCheck &of(Main &main);
    ~TaskCheck() override;

    void timerTarefas_Timer();
    // The task a check at that moment shows for that owner; false when none is due.
    static bool findDue(const QDateTime &now, const QString &owner, TaskRow &task);
    void timerPonto_Timer();

    // The reminder while it is loaded; nullptr otherwise.
    frmPopup *popup() const { return m_popup && m_popup->isLoaded() ? m_popup.data() : nullptr; }

    // Blink phase of the marker: "" before the first blink, then "1" or "2".
    QString FasePonto;

  private:
    explicit TaskCheck(Main &main);

    Main *m_main;
    QPointer<frmPopup> m_popup;
};
