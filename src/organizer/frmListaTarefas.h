#pragma once

#include "organizer/TaskRow.h"
#include "ui/FormBase.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <vector>

class KeyPreview;

// The current user's tasks in date and time order, today's marked with an
// icon; creates, edits and deletes them. Modal over the disabled main window.
class frmListaTarefas : public FormBase<QDialog>
{
    Q_OBJECT

  public:
    explicit frmListaTarefas(QWidget *parent = nullptr);

    void cmdCriar_Click();
    void cmdEditar_Click(); // also a double click on an item
    void cmdEliminar_Click();
    void cmdFechar_Click();

    // Replaces every item by one per task, in the tasks' order; no item selected.
    void Preencher_Lista(std::vector<TaskRow> tasks);
    // The task of an item.
    TaskRow tarefa(QTreeWidgetItem *item) const;

    QLabel *Label1;
    QTreeWidget *ListViewTarefas;
    QPushButton *cmdCriar;
    QPushButton *cmdEditar;
    QPushButton *cmdEliminar;
    QPushButton *cmdFechar;

  protected:
    void Form_Load() override;
    void Form_Unload(bool &cancel) override;

  private:
    // Fills the list with cmdListarTarefas of the current user; a list that
    // cannot be read is said so and shows no task.
    void listarEPreencher();
    void editar(const TaskRow &task);

    KeyPreview *m_keyPreview;
    std::vector<TaskRow> m_tasks; // the listed tasks, one for each item in the same place
    QIcon m_hoje;                 // marks a task dated today
    QIcon m_semHoje;              // keeps the other tasks' texts in line
};
