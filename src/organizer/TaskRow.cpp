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
    if (rs.fieldNames().contains(QStringLiteral("NomeRepeticao"), Qt::CaseInsensitive))
        task.NomeRepeticao = rs.textOrEmpty(QStringLiteral("NomeRepeticao"));
    return task;
}

QString shortDate(const QDate &date)
{
    return date.isValid() ? QLocale::system().toString(date, QLocale::ShortFormat) : QString();
}

QString hourMinute(const QTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString();
}
