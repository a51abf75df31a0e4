#pragma once

#include "organizer/TaskRow.h"
#include "ui/FormBase.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

class SlidingPopup;

// The task reminder: a small tool window that rises from the bottom right
// corner of the screen with the task sound and waits for a click. The click
// opens the acknowledgement window for the occurrence of its task it shows;
// when that closes, the reminder sinks away and unloads. The due-task check (TaskCheck) fills and
// shows it; it deletes itself when it unloads.
class frmPopup : public FormBase<QWidget>
{
    Q_OBJECT

  public:
    explicit frmPopup(QWidget *parent = nullptr);

    // The task shown: its ID in txtIDTarefa, its text, date and time. The
    // click acknowledges that occurrence of it, and no other.
    void setTarefa(const TaskRow &task);
    qint64 idTarefa() const { return m_task.ID; }

    // Shows the reminder without waiting, over the window given (nullptr:
    // none), which then does not block it while it is modal.
    void showOver(QWidget *window);

    // A click on the window, Image1, lblMensagem or lblTarefa.
    void Form_Click();

    QLabel *Image1;
    QLabel *lblMensagem;
    QLabel *lblTarefa;
    QLabel *lblData;
    QLabel *lblHora;
    QLineEdit *txtIDTarefa; // hidden
    SlidingPopup *slide;    // TimerUp and TimerDown

  protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void slideGone();

    TaskRow m_task;
    bool m_acknowledging = false;
};
