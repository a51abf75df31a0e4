#include "organizer/TaskDates.h"

namespace TaskDates {

bool repeats(int idRepeticao)
{
    return idRepeticao >= Diaria && idRepeticao <= Anual;
}

bool isDue(const QDate &data, const QTime &hora, const QDateTime &now)
{
    const QDate today = now.date();
    if (data != today)
        return data < today;
    const QTime minute(now.time().hour(), now.time().minute());
    return QTime(hora.hour(), hora.minute()) <= minute;
}

QDate nextDate(const QDate &data, int idRepeticao)
{
    switch (idRepeticao) {
    case Diaria:
        return data.addDays(1);
    case Semanal:
        return data.addDays(7);
    case Mensal:
        return data.addMonths(1); // clamps to the month's last day
    case Anual:
        return data.addYears(1); // 29 February becomes 28 February
    default:
        return data;
    }
}

QDate nextDateAfter(const QDate &data, const QTime &hora, int idRepeticao, const QDateTime &now)
{
    if (!repeats(idRepeticao) || !data.isValid())
        return data;
    QDate next = nextDate(data, idRepeticao);
    while (next.isValid() && isDue(next, hora, now))
        next = nextDate(next, idRepeticao);
    return next;
}

} // namespace TaskDates
