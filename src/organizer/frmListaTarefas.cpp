/*
 * Lists the current user's tasks in a fixed-size dialog with buttons to create, edit and delete.
 * Each row shows a task's text, short date, hour and minute, and repetition name, with an icon
 * marking the tasks dated today. listarEPreencher reads the tasks, and Preencher_Lista keeps them
 * in m_tasks in row order, so tarefa finds a row's task by its position. Create and edit open a
 * modal frmAddEditTarefa after setting state().ModoTarefa, then read the list again. A deletion,
 * or any write announced through TaskWrites, refills the list while the window is loaded.
 */
#include "organizer/frmListaTarefas.h"

#include "organizer/frmAddEditTarefa.h"
#include "platform/Clock.h"
#include "shell/FormServices.h"
#include "shell/core/FailureText.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/BlankIcon.h"
#include "ui/Forms.h"
#include "ui/KeyPreview.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>

namespace {

constexpr int textListUnreadable = 2082; // "The task list cannot be read:"

} // namespace

frmListaTarefas::frmListaTarefas(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmListaTarefas"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);
    m_hoje = QIcon(QStringLiteral(":/icons/tb_nova_tarefa.svg"));

    // Parents the control to the window and names it, then returns the same pointer with its own
    // type, so each field keeps its concrete control type.
    const auto make = [this](auto *control, const char *name) {
        control->setParent(this);
        control->setObjectName(QString::fromLatin1(name));
        return control;
    };
    Label1 = make(new QLabel, "Label1");
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 2);
    Label1->setFont(heading);
    ListViewTarefas = make(new QTreeWidget, "ListViewTarefas");
    ListViewTarefas->setColumnCount(4);
    ListViewTarefas->setRootIsDecorated(false);
    ListViewTarefas->setUniformRowHeights(true);
    ListViewTarefas->setAllColumnsShowFocus(true);
    ListViewTarefas->setSelectionMode(QAbstractItemView::SingleSelection);
    ListViewTarefas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListViewTarefas->setTextElideMode(Qt::ElideRight);
    ListViewTarefas->setIconSize(Twips::size(240, 240));
    // Rows not dated today get an icon of the same size, so every row's text starts at the same
    // place.
    m_semHoje = blankIcon(ListViewTarefas->iconSize());
    ListViewTarefas->header()->setSectionsMovable(false);
    cmdCriar = make(new QPushButton, "cmdCriar");
    cmdEditar = make(new QPushButton, "cmdEditar");
    cmdEliminar = make(new QPushButton, "cmdEliminar");
    cmdFechar = make(new QPushButton, "cmdFechar");

    Label1->setGeometry(Twips::rect(120, 120, 7800, 315));
    ListViewTarefas->setGeometry(Twips::rect(120, 540, 7800, 3480));
    // The buttons are wider than designed, for their French and German captions.
    cmdCriar->setGeometry(Twips::rect(120, 4200, 1260, 375));
    cmdEditar->setGeometry(Twips::rect(1500, 4200, 1260, 375));
    cmdEliminar->setGeometry(Twips::rect(2880, 4200, 1260, 375));
    cmdFechar->setGeometry(Twips::rect(6660, 4200, 1260, 375));
    setFixedSize(Twips::size(8040, 4710));
    // Twips, each converted to pixels for its column.
    const int widths[] = {3780, 1380, 900, 1440}; // task, date, time, repetition
    for (int column = 0; column < 4; ++column)
        ListViewTarefas->setColumnWidth(column, Twips::toPixels(widths[column]));
    setTabOrder(ListViewTarefas, cmdCriar);
    setTabOrder(cmdCriar, cmdEditar);
    setTabOrder(cmdEditar, cmdEliminar);
    setTabOrder(cmdEliminar, cmdFechar);

    // Esc closes the window from any control, before the control sees it.
    m_keyPreview = new KeyPreview(this, [this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Escape)
            return false;
        cmdFechar_Click();
        return true;
    });

    connect(cmdCriar, &QPushButton::clicked, this, &frmListaTarefas::cmdCriar_Click);
    connect(cmdEditar, &QPushButton::clicked, this, &frmListaTarefas::cmdEditar_Click);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmListaTarefas::cmdEliminar_Click);
    connect(cmdFechar, &QPushButton::clicked, this, &frmListaTarefas::cmdFechar_Click);
    connect(ListViewTarefas, &QTreeWidget::itemDoubleClicked, this, &frmListaTarefas::cmdEditar_Click);
    // Tasks acknowledged, edited or deleted from any window, this one included.
    connect(&TaskWrites::instance(), &TaskWrites::written, this, [this] {
        // A window that is not loaded has no rows to refresh; its next Form_Load reads the list
        // anyway.
        if (isLoaded())
            listarEPreencher();
    });
}

void frmListaTarefas::Form_Load()
{
    // The background timers stay stopped while the list is open.
    Temporizadores(QStringLiteral("stop"));
    m_keyPreview->setKeyPreview(true);
    setWindowTitle(textOrEmpty(150));
    Label1->setText(textOrEmpty(150));
    cmdCriar->setText(textOrEmpty(185));
    cmdEditar->setText(textOrEmpty(179));
    cmdEliminar->setText(textOrEmpty(183));
    // The ampersand makes the caption's first letter the button's mnemonic.
    cmdFechar->setText(QStringLiteral("&") + textOrEmpty(135));
    listarEPreencher();
    // Centres the window on the primary screen's usable area; with no screen, it stays where it
    // is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmListaTarefas::listarEPreencher()
{
    std::vector<TaskRow> tasks;
    try {
        tasks = TaskRow::all("cmdListarTarefas", {state().IDUtilizador});
    } catch (const std::exception &error) {
        // A book that cannot be read is not one without tasks: the user is told.
        MsgBox::show(textOrEmpty(textListUnreadable) + QStringLiteral("\n\n") + FailureText::of(error),
                     MsgBox::OK, MsgBox::Critical);
    }
    // When the read fails, tasks is still empty, so the list is cleared rather than left showing
    // rows that may be stale.
    Preencher_Lista(std::move(tasks));
}

void frmListaTarefas::Preencher_Lista(std::vector<TaskRow> tasks)
{
    ListViewTarefas->clear();
    ListViewTarefas->setHeaderLabels(
        {textOrEmpty(182), textOrEmpty(177), textOrEmpty(180), textOrEmpty(181)});
    // Rows are added in the order of m_tasks, and tarefa relies on that: row i is m_tasks[i].
    m_tasks = std::move(tasks);
    const QDate today = Clock::today();
    ShortDates dates;
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(m_tasks.size()));
    for (const TaskRow &task : m_tasks) {
        auto *item = new QTreeWidgetItem(
            QStringList{task.Tarefa, dates(task.Data), hourMinute(task.Hora), task.NomeRepeticao});
        item->setIcon(0, task.Data == today ? m_hoje : m_semHoje);
        items << item;
    }
    ListViewTarefas->addTopLevelItems(items);
    // After every fill no row is current or selected, so Edit and Delete do nothing until the user
    // picks a row.
    ListViewTarefas->setCurrentItem(nullptr);
    ListViewTarefas->clearSelection();
}

TaskRow frmListaTarefas::tarefa(QTreeWidgetItem *item) const
{
    // An item that is not a top-level row gives index -1, which converts to the largest size_t, so
    // at() throws instead of reading out of range.
    return m_tasks.at(std::size_t(ListViewTarefas->indexOfTopLevelItem(item)));
}

void frmListaTarefas::cmdCriar_Click()
{
    // The mode must be set before Load, because the editor reads it when it loads. The editor
    // lives in the inner scope, so it is destroyed before the list refills.
    state().ModoTarefa = QStringLiteral("Add");
    {
        frmAddEditTarefa editor(this);
        editor.Load();
        Forms::showModal(&editor);
    }
    // The list is refilled however the editor closed, including on Cancel.
    listarEPreencher();
}

void frmListaTarefas::cmdEditar_Click()
{
    const QList<QTreeWidgetItem *> selected = ListViewTarefas->selectedItems();
    if (selected.isEmpty())
        return;
    state().ModoTarefa = QStringLiteral("Edit");
    {
        frmAddEditTarefa editor(this);
        editor.Load();
        // On false, the editor has already told the user and closed, so nothing is shown. The list
        // is still read again below and drops the vanished task.
        if (editor.setTarefa(tarefa(selected.first())))
            Forms::showModal(&editor);
    }
    listarEPreencher();
}

void frmListaTarefas::cmdEliminar_Click()
{
    const QList<QTreeWidgetItem *> selected = ListViewTarefas->selectedItems();
    if (selected.isEmpty())
        return;
    // Only the task as listed: acknowledged, changed or deleted elsewhere
    // since (another copy of the program on the book), it is said so and the
    // list shows the tasks as they are now.
    try {
        if (!tarefa(selected.first())
                 .writeOccurrence("cmdEliminarOcorrenciaTarefa", {}, state().IDUtilizador))
            sayTaskHandledElsewhere();
    } catch (const std::exception &error) {
        // A failed delete returns before announce, so no window refills.
        reportFailure(error);
        return;
    }
    // The announcement also refills this window, through the TaskWrites connection made in the
    // constructor.
    TaskWrites::instance().announce();
}

void frmListaTarefas::cmdFechar_Click()
{
    close();
}

void frmListaTarefas::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    m_keyPreview->setKeyPreview(false);
    Fechar_Dialogo();
}
