/*
 * Adds a task or edits one, in a fixed dialog laid out in twips. Form_Load stops the background
 * timers, fills the repetition kinds and, when adding, presets the current date and minute. In
 * Edit mode the opener calls setTarefa, which reads the stored row through LoadedRow and shows it.
 * cmdOk_Click refuses a date and time that are already due, then inserts the task or stores the
 * edit through storeEdited. After a write it announces the change and re-enables the main timers.
 * Form_Unload restarts the timers in Add mode and re-enables the main window.
 */
#include "organizer/frmAddEditTarefa.h"

#include "data/DE.h"
#include "organizer/TaskDates.h"
#include "platform/Clock.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QCalendarWidget>

namespace {

constexpr int textTaskGone = 2047; // "The task no longer exists in the database."

} // namespace

frmAddEditTarefa::frmAddEditTarefa(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmAddEditTarefa"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    // A generic lambda that parents and names any widget type and returns it with its own type, so
    // each member keeps its exact class.
    const auto make = [this](auto *control, const char *name) {
        control->setParent(this);
        control->setObjectName(QString::fromLatin1(name));
        return control;
    };
    lblTarefa = make(new QLabel, "lblTarefa");
    txtTarefa = make(new QPlainTextEdit, "txtTarefa");
    txtTarefa->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves focus to the next control instead of typing a tab into the task text.
    txtTarefa->setTabChangesFocus(true);
    lblData = make(new QLabel, "lblData");
    DataTarefa = make(new QDateEdit, "DataTarefa");
    DataTarefa->setDisplayFormat(QStringLiteral("dd-MM-yyyy"));
    DataTarefa->setCalendarPopup(true);
    lblHora = make(new QLabel, "lblHora");
    HoraTarefa = make(new QTimeEdit, "HoraTarefa");
    HoraTarefa->setDisplayFormat(QStringLiteral("HH:mm"));
    lblRepeticao = make(new QLabel, "lblRepeticao");
    ComboRepeticao = make(new ComboBox, "ComboRepeticao");
    ComboRepeticao->setTypingIgnored(true);
    // A hidden box that holds the task ID as text.
    txtIDTarefa = make(new QLineEdit, "txtIDTarefa");
    txtIDTarefa->hide();
    cmdOk = make(new QPushButton(QStringLiteral("&Ok")), "cmdOk");
    // Enabled only by txtTarefa_Change once the task text is non-empty.
    cmdOk->setEnabled(false);
    // Being the default button, Enter reaches cmdOk_Click even while OK is disabled, which is why
    // that method checks isEnabled first.
    cmdOk->setDefault(true);
    cmdCancelar = make(new QPushButton, "cmdCancelar");

    lblTarefa->setGeometry(Twips::rect(120, 120, 4800, 255));
    txtTarefa->setGeometry(Twips::rect(120, 390, 4800, 1335));
    lblData->setGeometry(Twips::rect(120, 1845, 1560, 255));
    DataTarefa->setGeometry(Twips::rect(120, 2100, 1560, 315));
    lblHora->setGeometry(Twips::rect(1800, 1845, 1000, 255));
    HoraTarefa->setGeometry(Twips::rect(1800, 2100, 1000, 315));
    lblRepeticao->setGeometry(Twips::rect(2920, 1845, 2000, 255));
    ComboRepeticao->setGeometry(Twips::rect(2920, 2100, 2000, 315));
    // Wider than designed, ending where the design's do, for "Cancel" in German.
    cmdOk->setGeometry(Twips::rect(2280, 2640, 1260, 375));
    cmdCancelar->setGeometry(Twips::rect(3660, 2640, 1260, 375));
    setFixedSize(Twips::size(5040, 3135));
    setTabOrder(txtTarefa, DataTarefa);
    setTabOrder(DataTarefa, HoraTarefa);
    setTabOrder(HoraTarefa, ComboRepeticao);
    setTabOrder(ComboRepeticao, cmdOk);
    setTabOrder(cmdOk, cmdCancelar);

    connect(cmdOk, &QPushButton::clicked, this, &frmAddEditTarefa::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmAddEditTarefa::cmdCancelar_Click);
    connect(txtTarefa, &QPlainTextEdit::textChanged, this, &frmAddEditTarefa::txtTarefa_Change);
}

void frmAddEditTarefa::Form_Load()
{
    // Stops the timers in both modes; Form_Unload restarts them only in Add mode.
    Temporizadores(QStringLiteral("stop"));
    cmdCancelar->setText(textOrEmpty(43));
    lblTarefa->setText(textOrEmpty(167));
    lblData->setText(textOrEmpty(168));
    lblHora->setText(textOrEmpty(169));
    lblRepeticao->setText(textOrEmpty(174));
    DataTarefa->calendarWidget()->setLocale(interfaceLocale());

    try {
        // Each kind's ID becomes its item data, which the write passes as IDRepeticao.
        const Recordset kinds = DE::instance().run("cmdListarRepeticao");
        const int id = kinds.column(QStringLiteral("ID"));
        const int nome = kinds.column(QStringLiteral("Nome"));
        // Items follow the order of the command's rows.
        for (int row = 0; row < kinds.RecordCount(); ++row)
            ComboRepeticao->AddItem(kinds.textOrEmpty(row, nome), kinds.id(row, id));
    } catch (const std::exception &) {
        // Without the list the task is saved without repetition choice.
    }

    // Any ModoTarefa other than "Edit" is handled as adding.
    m_edit = state().ModoTarefa == QLatin1String("Edit");
    if (m_edit) {
        setWindowTitle(textOrEmpty(171));
    } else {
        setWindowTitle(textOrEmpty(149));
        const QDateTime now = Clock::now();
        DataTarefa->setDate(now.date());
        // Seconds are dropped, so the preset time is the current minute.
        HoraTarefa->setTime(QTime(now.time().hour(), now.time().minute()));
        // Adding starts with the first kind selected.
        ComboRepeticao->setListIndex(0);
    }
    // Centres the dialog on the window that opened it.
    if (QWidget *opener = parentWidget())
        move(opener->geometry().center() - rect().center());
}

bool frmAddEditTarefa::setTarefa(const TaskRow &task)
{
    // The ID is set before the read, because readStored uses it.
    m_id = task.ID;
    txtIDTarefa->setText(QString::number(task.ID));
    // The opener's row may be gone: the reminder or another copy of the
    // program deleted the task.
    if (!loadStored()) {
        taskGone();
        return false;
    }
    TaskRow shown = task;
    // When the row was read, its stored values replace the opener's. When the read failed, the
    // opener's row is shown as it came.
    if (m_loaded.isLoaded()) {
        const Recordset &stored = m_loaded.row();
        shown.Tarefa = stored.textOrEmpty(QStringLiteral("Tarefa"));
        shown.Data = TaskDates::readDate(stored.textOrEmpty(QStringLiteral("Data")));
        shown.Hora = TaskDates::readTime(stored.textOrEmpty(QStringLiteral("Hora")));
        const QVariant repeticao = stored.value(QStringLiteral("IDRepeticao"));
        // An invalid value gives 0, which matches no kind, so the combo keeps its current
        // selection.
        shown.IDRepeticao = repeticao.isValid() ? repeticao.toInt() : 0;
    }
    txtTarefa->setPlainText(shown.Tarefa);
    // An invalid date or time leaves the editor's current value in place.
    if (shown.Data.isValid())
        DataTarefa->setDate(shown.Data);
    if (shown.Hora.isValid())
        HoraTarefa->setTime(shown.Hora);
    // Selects the entry whose ID matches; no match keeps the current selection.
    for (int i = 0; i < ComboRepeticao->ListCount(); ++i) {
        if (ComboRepeticao->ItemData(i) == shown.IDRepeticao)
            ComboRepeticao->setListIndex(i);
    }
    // The cursor goes to the end of the text, ready to continue typing.
    txtTarefa->moveCursor(QTextCursor::End);
    return true;
}

LoadedRow frmAddEditTarefa::readStored() const
{
    // The row is looked up by task ID and current user.
    return LoadedRow("cmdVerTarefa", {QString::number(m_id), state().IDUtilizador},
                     {QStringLiteral("Tarefa"), QStringLiteral("Data"), QStringLiteral("Hora"),
                      QStringLiteral("Utilizador"), QStringLiteral("IDRepeticao")});
}

bool frmAddEditTarefa::loadStored()
{
    try {
        m_loaded = readStored();
        return m_loaded.isLoaded();
    } catch (const std::exception &) {
        // On failure m_loaded is left empty. cmdOk_Click then reads the row again before storing
        // the edit.
        m_loaded = LoadedRow();
        return true;
    }
}

void frmAddEditTarefa::taskGone()
{
    MsgBox::show(textOrEmpty(textTaskGone), MsgBox::OK, MsgBox::Critical);
    // Closed also when never shown, so that its unload gives back what its load took.
    close();
}

void frmAddEditTarefa::txtTarefa_Change()
{
    // Only emptiness is checked, so a text of spaces enables OK.
    cmdOk->setEnabled(!txtTarefa->toPlainText().isEmpty());
}

void frmAddEditTarefa::cmdOk_Click()
{
    // Nothing is written unless OK can be pressed (Enter on the default button).
    if (!cmdOk->isEnabled())
        return;
    const QDate data = DataTarefa->date();
    // Seconds are dropped so that the time written and the time checked are the same minute.
    const QTime hora(HoraTarefa->time().hour(), HoraTarefa->time().minute());
    // A date and time that are already due are refused, including the current minute itself, so
    // the date gets focus to be changed.
    if (TaskDates::isDue(data, hora, Clock::now())) {
        MsgBox::show(textOrEmpty(170), MsgBox::OK, MsgBox::Critical);
        DataTarefa->setFocus();
        return;
    }
    const int entry = ComboRepeticao->ListIndex();
    // No selection, as when the kinds could not be read, stores no repetition.
    const QString repeticao =
        QString::number(entry >= 0 ? ComboRepeticao->ItemData(entry) : qint64(TaskDates::Nenhuma));
    // The parameters are in the commands' order: text, ISO date, HH:mm time, user, repetition ID.
    const QStringList values{txtTarefa->toPlainText(), data.toString(Qt::ISODate), hourMinute(hora),
                             state().IDUtilizador, repeticao};
    LoadedRow::Outcome outcome = LoadedRow::Outcome::Written;
    try {
        if (!m_edit) {
            DE::instance().run("cmdAdicionarTarefa", values);
        } else {
            // Unread at load (the book failed then): read now, with nothing older to compare.
            if (!m_loaded.isLoaded())
                m_loaded = readStored();
            // The task ID follows the columns as the update's last parameter.
            outcome = storeEdited(m_loaded, values, [&](const QStringList &columns) {
                DE::instance().run("cmdUpdateTarefa", columns + QStringList{QString::number(m_id)});
            });
        }
    } catch (const std::exception &error) {
        // Any failure is reported and the dialog stays open with the typed values.
        reportFailure(error);
        return;
    }
    if (outcome == LoadedRow::Outcome::WentBack)
        return;
    if (outcome == LoadedRow::Outcome::KeptStored) {
        // Nothing written: the opener shows the task as stored.
        close();
        return;
    }
    if (outcome == LoadedRow::Outcome::Gone) {
        taskGone();
        return;
    }
    // Reached only after a write, whether adding or editing.
    m_saved = true;
    // Lets any open task list reread the book.
    TaskWrites::instance().announce();
    // Both task timers on the main window are switched on after a write in either mode.
    if (Main *main = Main::instance()) {
        main->timerTarefas->setEnabled(true);
        main->timerPonto->setEnabled(true);
    }
    close();
}

void frmAddEditTarefa::cmdCancelar_Click()
{
    close();
}

void frmAddEditTarefa::Form_Unload(bool &cancel)
{
    // Closing is never refused.
    Q_UNUSED(cancel);
    if (!m_edit)
        Temporizadores(QStringLiteral("start"));
    // The main window is enabled again however the dialog ends.
    if (Main *main = Main::instance())
        main->setEnabled(true);
}
