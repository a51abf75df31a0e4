#include "organizer/TaskRow.h"

#include <QLocale>

TaskRow TaskRow::current(const Recordset &rs)
{
    TaskRow task;
    task.ID = rs.id(QStringLiteral("ID"));
    task.Tarefa = rs.textOrEmpty(QStringLiteral("Tarefa"));
    // A value stored in another form (an old import) reads as empty.
    task.Data = QDate::fromString(rs.textOrEmpty(QStringLiteral("Data")), Qt::ISODate);
    task.Hora = QTime::fromString(rs.textOrEmpty(QStringLiteral("Hora")), QStringLiteral("HH:mm"));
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
        task.Data = QDate::fromString(rs.textOrEmpty(row, data), Qt::ISODate);
        task.Hora = QTime::fromString(rs.textOrEmpty(row, hora), QStringLiteral("HH:mm"));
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
    return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
}

const QString &ShortDates::operator()(const QDate &date)
{
    const qint64 day = date.isValid() ? date.toJulianDay() : 0;
    auto found = m_texts.find(day);
    if (found == m_texts.end())
        found = m_texts.insert(day, shortDate(date));
    return *found;
}
