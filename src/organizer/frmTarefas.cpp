/*
 * Builds the dialog's controls at fixed twip positions, fills their captions from the text table
 * in Form_Load and their values from setTarefa. setTarefa keeps the row in m_task, and every
 * button acts on that copy, not on the labels, so it has to come before any button is used. OK and
 * Delete both go through writeAndClose, which writes one occurrence, tells open task lists and
 * closes. Edit hands the same row to the task editor, and Print fills the report control and opens
 * its preview.
 */
#include "organizer/frmTarefas.h"

#include "data/DE.h"
#include "organizer/TaskDates.h"
#include "organizer/frmAddEditTarefa.h"
#include "platform/Clock.h"
#include "platform/gui/report/ReportControl.h"
#include "shell/FormServices.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/Forms.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

frmTarefas::frmTarefas(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmTarefas"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    // Parents each control to the dialog, which then owns and deletes it, names it, and returns it
    // with its own type, so each member keeps its exact class.
    const auto make = [this](auto *control, const char *name) {
        control->setParent(this);
        control->setObjectName(QString::fromLatin1(name));
        return control;
    };
    Label1 = make(new QLabel, "Label1");
    Label2 = make(new QLabel, "Label2");
    Label3 = make(new QLabel, "Label3");
    Label4 = make(new QLabel, "Label4");
    txtTarefa = make(new QPlainTextEdit, "txtTarefa");
    txtTarefa->setReadOnly(true);
    txtTarefa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lblData = make(new QLabel, "lblData");
    lblHora = make(new QLabel, "lblHora");
    lblRepeticao = make(new QLabel, "lblRepeticao");
    lblRepeticao->setTextFormat(Qt::PlainText);
    txtIDTarefa = make(new QLineEdit, "txtIDTarefa");
    txtIDTarefa->hide();
    txtIDRepeticao = make(new QLineEdit, "txtIDRepeticao");
    txtIDRepeticao->hide();
    cmdImprimir = make(new QPushButton(QStringLiteral("&Ok")), "cmdImprimir");
    cmdEditar = make(new QPushButton, "cmdEditar");
    cmdEliminar = make(new QPushButton, "cmdEliminar");
    cmdImprimirTarefa = make(new QPushButton, "cmdImprimirTarefa");
    // Enter acknowledges the task.
    cmdImprimir->setDefault(true);
    CrystalReport1 = new ReportControl(this);

    // Wider than designed: the buttons and the captions of the date and the
    // repetition need it in French and German.
    Label1->setGeometry(Twips::rect(120, 120, 5220, 255));
    txtTarefa->setGeometry(Twips::rect(120, 390, 5220, 1335));
    Label2->setGeometry(Twips::rect(120, 1845, 1200, 255));
    lblData->setGeometry(Twips::rect(1380, 1845, 1260, 255));
    Label3->setGeometry(Twips::rect(2760, 1845, 1000, 255));
    lblHora->setGeometry(Twips::rect(3780, 1845, 1560, 255));
    Label4->setGeometry(Twips::rect(120, 2175, 1200, 255));
    lblRepeticao->setGeometry(Twips::rect(1380, 2175, 3960, 255));
    cmdImprimir->setGeometry(Twips::rect(120, 2640, 1260, 375));
    cmdEditar->setGeometry(Twips::rect(1440, 2640, 1260, 375));
    cmdEliminar->setGeometry(Twips::rect(2760, 2640, 1260, 375));
    cmdImprimirTarefa->setGeometry(Twips::rect(4080, 2640, 1260, 375));
    // Margins of 120 twips on each side: width 120 + 5220 + 120 = 5460, height is the buttons'
    // bottom at 2640 + 375 = 3015, plus 120 = 3135.
    setFixedSize(Twips::size(5460, 3135));
    // Tab goes through the buttons from left to right and reaches the read-only text last.
    setTabOrder(cmdImprimir, cmdEditar);
    setTabOrder(cmdEditar, cmdEliminar);
    setTabOrder(cmdEliminar, cmdImprimirTarefa);
    setTabOrder(cmdImprimirTarefa, txtTarefa);

    connect(cmdImprimir, &QPushButton::clicked, this, &frmTarefas::cmdImprimir_Click);
    connect(cmdEditar, &QPushButton::clicked, this, &frmTarefas::cmdEditar_Click);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmTarefas::cmdEliminar_Click);
    connect(cmdImprimirTarefa, &QPushButton::clicked, this, &frmTarefas::cmdImprimirTarefa_Click);
}

void frmTarefas::Form_Load()
{
    setWindowTitle(textOrEmpty(178));
    Label1->setText(textOrEmpty(167));
    Label2->setText(textOrEmpty(168));
    Label3->setText(textOrEmpty(169));
    Label4->setText(textOrEmpty(174));
    cmdEditar->setText(textOrEmpty(179));
    cmdEliminar->setText(textOrEmpty(183));
    cmdImprimirTarefa->setText(textOrEmpty(80));
    // Centres the dialog on the primary screen's usable area; with no screen it stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmTarefas::setTarefa(const TaskRow &task)
{
    // The buttons read this copy, so whatever the labels show, the written and edited task is the
    // one given here.
    m_task = task;
    txtIDTarefa->setText(QString::number(task.ID));
    txtTarefa->setPlainText(task.Tarefa);
    lblData->setText(shortDate(task.Data));
    lblHora->setText(hourMinute(task.Hora));
    lblRepeticao->setText(task.NomeRepeticao);
    txtIDRepeticao->setText(QString::number(task.IDRepeticao));
}

void frmTarefas::writeAndClose(const char *command, const QStringList &values)
{
    bool written = false;
    try {
        // False means the occurrence was no longer there as read, so nothing was written.
        written = m_task.writeOccurrence(command, values, state().IDUtilizador);
    } catch (const std::exception &error) {
        // The window stays open and no task list is told, since nothing changed.
        reportFailure(error);
        return;
    }
    // Written here or elsewhere, an open task list shows the book as it is now.
    TaskWrites::instance().announce();
    if (!written)
        sayTaskHandledElsewhere();
    close();
}

void frmTarefas::cmdImprimir_Click()
{
    // A kind of repetition the program does not know counts as none, so the
    // task can always be acknowledged.
    if (!TaskDates::repeats(m_task.IDRepeticao)) {
        writeAndClose("cmdEliminarOcorrenciaTarefa", {});
        return;
    }
    // Clock::now rather than the system time, so a test can set the moment the next date is
    // counted from.
    const QDateTime now = Clock::now();
    // A value that could not be read repeats from today, at midnight.
    const QDate data = m_task.Data.isValid() ? m_task.Data : now.date();
    const QTime hora = m_task.Hora.isValid() ? m_task.Hora : QTime(0, 0);
    // The first repetition after now: a task overdue by several periods skips them all, not just
    // one.
    const QDate next = TaskDates::nextDateAfter(data, hora, m_task.IDRepeticao, now);
    // The date goes in TaskDates' stored form and the time as hour and minute, the same time the
    // task had.
    writeAndClose("cmdAvancarTarefa", {TaskDates::writeDate(next), hourMinute(hora)});
}

void frmTarefas::cmdEditar_Click()
{
    state().ModoTarefa = QStringLiteral("Edit");
    // On the stack and parented to this dialog; it goes when this method returns.
    frmAddEditTarefa editor(this);
    editor.Load();
    // A task that is gone, or one a save has written, leaves nothing to acknowledge.
    if (!editor.setTarefa(m_task)) {
        close();
        return;
    }
    Forms::showModal(&editor);
    // A cancelled editor leaves this window open, so the task can still be acknowledged or
    // deleted.
    if (editor.saved())
        close();
}

void frmTarefas::cmdEliminar_Click()
{
    // The same write OK makes for a task without repetition.
    writeAndClose("cmdEliminarOcorrenciaTarefa", {});
}

void frmTarefas::cmdImprimirTarefa_Click()
{
    ReportControl &report = *CrystalReport1;
    report.ReportFileName = QDir(state().AppPath).filePath(QStringLiteral("tarefa.rpt"));
    // The sheet's captions in the interface language.
    report.clearParameterFields();
    // Each parameter is "name;caption;TRUE", the captions in the interface language.
    report.setParameterField(0, QStringLiteral("repeticao;") + textOrEmpty(181) + QStringLiteral(";TRUE"));
    report.setParameterField(1, QStringLiteral("utilizador;") + textOrEmpty(94) + QStringLiteral(";TRUE"));
    report.setParameterField(2, QStringLiteral("tarefa;") + textOrEmpty(182) + QStringLiteral(";TRUE"));
    // Only this task's row, by the ID kept in the hidden field.
    report.SelectionFormula = QStringLiteral("{TblTarefas.ID}=") + txtIDTarefa->text();
    report.DataSource = DE::bookFile();
    // The report reads the same book file the program has open.
    report.DataFiles0 = report.DataSource;
    // Caption plus the task text's first line: for "Call\nbring notes" the title ends in " –
    // Call".
    report.ReportTitle = textOrEmpty(182) + QStringLiteral(" – ") + txtTarefa->toPlainText().section(u'\n', 0, 0);
    report.Destination = ReportControl::ToWindow;
    report.WindowTitle = textOrEmpty(77);
    report.WindowState = 2;
    report.WindowSwitch1 = true;
    report.WindowSwitch2 = true;
    report.WindowSwitch3 = false;
    report.setAction(1);
}
