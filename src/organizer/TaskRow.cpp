/*
 * Turns the rows of a task command into TaskRow values and writes an occurrence back under the
 * same identity it was read with. Dates and times not in the stored form keep their raw text, so
 * occurrence() can hand the command the text exactly as stored. writeOccurrence runs a write and
 * judges from the connection's change count whether another copy had already taken the row. The
 * rest formats dates and times for display, and ShortDates caches one text per distinct day.
 */
#include "organizer/TaskRow.h"

#include "data/DE.h"
#include "data/StoredForm.h"
#include "organizer/TaskDates.h"
#include "shell/core/RepetitionKinds.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"

#include <QLocale>

namespace {

// "This task was already acknowledged, changed or deleted elsewhere ..."
constexpr int textTaskHandledElsewhere = 2585;

} // namespace

TaskWrites &TaskWrites::instance()
{
    // A function-local static: one instance, created on first use and shared by every caller.
    static TaskWrites writes;
    return writes;
}

std::vector<TaskRow> TaskRow::all(const char *command, const QStringList &params)
{
    std::vector<TaskRow> tasks;
    // A value of -1 stands for a column the command does not return; text() gives an empty string
    // for it.
    int id = -1, tarefa = -1, data = -1, hora = -1, repeticao = -1, nome = -1;
    const auto text = [](const RowReader &row, int column) {
        return column < 0 ? QString() : QString::fromUtf8(row.utf8(column));
    };
    DE::instance().forEachRow(command, params, [&](const RowReader &row) {
        // Column positions are looked up on the first row only and reused for every later row of
        // the same result.
        if (tasks.empty()) {
            id = row.column("ID");
            tarefa = row.column("Tarefa");
            data = row.column("Data");
            hora = row.column("Hora");
            repeticao = row.column("IDRepeticao");
            nome = row.column("NomeRepeticao");
        }
        TaskRow &task = tasks.emplace_back();
        task.ID = row.integer(id);
        task.Tarefa = text(row, tarefa);
        const QByteArrayView dataText = row.utf8(data), horaText = row.utf8(hora);
        // The fast parse covers the usual case. Only when it fails is the general parser tried and
        // the raw text kept, so rows in the stored form carry no extra strings.
        task.Data = StoredForm::date(dataText);
        if (!task.Data.isValid()) {
            task.Data = TaskDates::readDate(dataText);
            task.DataOutOfForm = QString::fromUtf8(dataText);
        }
        task.Hora = StoredForm::time(horaText);
        if (!task.Hora.isValid()) {
            task.Hora = TaskDates::readTime(horaText);
            task.HoraOutOfForm = QString::fromUtf8(horaText);
        }
        // A NULL repetition reads as 0, which repeats() treats as no repetition.
        task.IDRepeticao = row.isNull(repeticao) ? 0 : int(row.integer(repeticao));
        // No row of its kind: the book could not take the kinds at the start.
        task.NomeRepeticao =
            nome >= 0 && row.isNull(nome) ? repetitionKindName(task.IDRepeticao) : text(row, nome);
    });
    return tasks;
}

QStringList TaskRow::occurrence(const QString &owner) const
{
    // Out-of-form text goes back verbatim, so the command matches the stored row even when the
    // written form would differ.
    return {QString::number(ID), owner, DataOutOfForm.value_or(TaskDates::writeDate(Data)),
            HoraOutOfForm.value_or(hourMinute(Hora))};
}

bool TaskRow::writeOccurrence(const char *command, const QStringList &values, const QString &owner) const
{
    DE &de = DE::instance();
    de.run(command, values + occurrence(owner));
    // The change count after the run is the only success signal: zero changed rows means the
    // occurrence no longer matched any stored row.
    return de.cn.changes() > 0;
}

void sayTaskHandledElsewhere()
{
    MsgBox::show(textOrEmpty(textTaskHandledElsewhere), MsgBox::OK, MsgBox::Exclamation);
}

QString shortDate(const QDate &date)
{
    return date.isValid() ? QLocale::system().toString(date, QLocale::ShortFormat) : QString();
}

QString hourMinute(const QTime &time)
{
    if (!time.isValid())
        return {};
    // By hand: a list formats one for every task.
    const auto digit = [](int value) { return QChar(u'0' + value); };
    // Each field is split into tens and units, so 9:05 becomes "09:05".
    const QChar text[] = {digit(time.hour() / 10), digit(time.hour() % 10), u':', digit(time.minute() / 10),
                          digit(time.minute() % 10)};
    return QString(text, 5);
}

const QString &ShortDates::operator()(const QDate &date)
{
    // All invalid dates share key 0, so they share one cached empty text.
    const qint64 day = date.isValid() ? date.toJulianDay() : 0;
    auto found = m_texts.find(day);
    if (found == m_texts.end())
        found = m_texts.insert(day, shortDate(date));
    return *found;
}
