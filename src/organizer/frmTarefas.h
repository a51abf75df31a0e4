#pragma once

#include "organizer/TaskRow.h"
#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class ReportControl;

// The acknowledgement of a task that has come due, opened modally by a click
// on the reminder. OK deletes a task without repetition and moves a repeating
// one to its next date; Edit opens the task editor (a save closes this window
// too); Delete deletes the task; Print previews its task sheet. OK and Delete
// write only the occurrence shown: one acknowledged, changed or deleted
// elsewhere meanwhile is said so, and the window closes having written
// nothing. The opener has stopped the timers and disabled the main window;
// this window touches neither.
class frmTarefas : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmTarefas(QWidget *parent = nullptr);

    // The task to deal with, as the opener read it.
    void setTarefa(const TaskRow &task);

    void cmdImprimir_Click(); // OK: acknowledge
    void cmdEditar_Click();
    void cmdEliminar_Click();
    void cmdImprimirTarefa_Click();

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QPlainTextEdit *txtTarefa;
    QLabel *lblData;
    QLabel *lblHora;
    QLabel *lblRepeticao;
    QLineEdit *txtIDTarefa;    // hidden
    QLineEdit *txtIDRepeticao; // hidden
    QPushButton *cmdImprimir;
    QPushButton *cmdEditar;
    QPushButton *cmdEliminar;
    QPushButton *cmdImprimirTarefa;
    ReportControl *CrystalReport1; // the task sheet's own report control

  protected:
    void Form_Load() override;

  private:
    // Runs a write of the occurrence shown (TaskRow::writeOccurrence) and
    // closes; a failure is shown and leaves the window open.
    void writeAndClose(const char *command, const QStringList &values);

    TaskRow m_task;
};
