#include "organizer/TaskDates.h"

namespace {

// The number written by count ASCII digits from first on; -1 when one is not a digit.
int number(const QString &text, int first, int count)
{
    int value = 0;
    for (int i = first; i < first + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

namespace TaskDates {

QDate readDate(const QString &text)
{
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-') {
        const int year = number(text, 0, 4), month = number(text, 5, 2), day = number(text, 8, 2);
        // -1 would be a valid year, before the year 1.
        if (year >= 0 && month >= 0 && day >= 0 && QDate::isValid(year, month, day))
            return QDate(year, month, day);
    }
    return QDate::fromString(text, Qt::ISODate);
}

QTime readTime(const QString &text)
{
    if (text.size() == 5 && text[2] == u':') {
        const QTime time(number(text, 0, 2), number(text, 3, 2));
        if (time.isValid())
            return time;
    }
    return QTime::fromString(text, QStringLiteral("HH:mm"));
}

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
