#include "organizer/TaskRow.h"

#include "organizer/TaskDates.h"

#include <QLocale>

TaskRow TaskRow::current(const Recordset &rs)
{
    TaskRow task;
    task.ID = rs.id(QStringLiteral("ID"));
    task.Tarefa = rs.textOrEmpty(QStringLiteral("Tarefa"));
    // A value stored in another form (an old import) reads as empty.
    task.Data = TaskDates::readDate(rs.textOrEmpty(QStringLiteral("Data")));
    task.Hora = TaskDates::readTime(rs.textOrEmpty(QStringLiteral("Hora")));
    if (!rs.isNull(QStringLiteral("IDRepeticao")))
        task.IDRepeticao = int(rs.id(QStringLiteral("IDRepeticao")));
    return task;
}

std::vector<TaskRow> TaskRow::all(const Recordset &rs)
{
    const int id = rs.column(QStringLiteral("ID"));
    const int tarefa = rs.column(QStringLiteral("Tarefa"));
    const int data = rs.column(QStringLiteral("Data"));
    const int hora = rs.column(QStringLiteral("Hora"));
    const int repeticao = rs.column(QStringLiteral("IDRepeticao"));
    const int nome = rs.column(QStringLiteral("NomeRepeticao"));
    std::vector<TaskRow> tasks(std::size_t(rs.RecordCount()));
    for (int row = 0; row < rs.RecordCount(); ++row) {
        TaskRow &task = tasks[std::size_t(row)];
        task.ID = rs.id(row, id);
        task.Tarefa = rs.textOrEmpty(row, tarefa);
        task.Data = TaskDates::readDate(rs.textOrEmpty(row, data));
        task.Hora = TaskDates::readTime(rs.textOrEmpty(row, hora));
        task.IDRepeticao = rs.isNull(row, repeticao) ? 0 : int(rs.id(row, repeticao));
        task.NomeRepeticao = rs.textOrEmpty(row, nome);
    }
    return tasks;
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
    const QChar text[] = {digit(time.hour() / 10), digit(time.hour() % 10), u':', digit(time.minute() / 10),
                          digit(time.minute() % 10)};
    return QString(text, 5);
}

const QString &ShortDates::operator()(const QDate &date)
{
    const qint64 day = date.isValid() ? date.toJulianDay() : 0;
    auto found = m_texts.find(day);
    if (found == m_texts.end())
        found = m_texts.insert(day, shortDate(date));
    return *found;
}
