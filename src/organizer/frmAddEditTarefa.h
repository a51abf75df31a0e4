#pragma once

#include "data/LoadedRow.h"
#include "organizer/TaskRow.h"
#include "ui/ComboBox.h"
#include "ui/FormBase.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>

// Creates a task ("Add") or rewrites one ("Edit"), as state().ModoTarefa says
// when the window loads. The date and time must lie at least one minute
// after the current minute. Modal; the opener disables what it must.
class frmAddEditTarefa : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmAddEditTarefa(QWidget *parent = nullptr);

    // Edit mode: the task to rewrite, after Load() and before the window shows;
    // the editor shows it as it is stored now (the opener's row may be older).
    // False when the task is no longer in the book: that has been said, the
    // window has closed, and the opener shows nothing.
    [[nodiscard]] bool setTarefa(const TaskRow &task);
    // Whether OK wrote the task.
    bool saved() const { return m_saved; }

    void cmdOk_Click();
    void cmdCancelar_Click();
    void txtTarefa_Change();

    QLabel *lblTarefa;
    QLabel *lblData;
    QLabel *lblHora;
    QLabel *lblRepeticao;
    QPlainTextEdit *txtTarefa;
    QDateEdit *DataTarefa;
    QTimeEdit *HoraTarefa;
    ComboBox *ComboRepeticao;
    QLineEdit *txtIDTarefa; // hidden
    QPushButton *cmdOk;
    QPushButton *cmdCancelar;

  protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

  private:
    // Reads the task as stored now into m_loaded; false when it is gone. A
    // book that cannot be read leaves it unloaded and counts as stored: OK
    // says what fails.
    bool loadStored();
    LoadedRow readStored() const; // failures throw
    // Says the task is no longer in the book and closes: there is nothing to edit.
    void taskGone();

    bool m_edit = false; // the mode the window loaded in
    bool m_saved = false;
    qint64 m_id = 0;
    LoadedRow m_loaded; // Edit mode: the task as stored when the editor loaded it
};
