/*
 * Reads the stored date and time-of-day texts of tasks, writes dates back in their stored form,
 * and applies the calendar rules of due tasks and repetitions. Each reader tries the fast
 * StoredForm parser first and falls back to Qt's general parser only when that gives an invalid
 * value. nextDateAfter drives nextDate and isDue together: it steps the date one period at a time
 * until the task is no longer due at the given moment.
 */
#include "organizer/TaskDates.h"

#include "data/StoredForm.h"

namespace {

const QString kHourMinute = QStringLiteral("HH:mm");

} // namespace

namespace TaskDates {

QDate readDate(QStringView text)
{
    const QDate date = StoredForm::date(text);
    // An invalid value from StoredForm means the text is not in the stored form, so Qt's ISO
    // parser gets a second try at it.
    return date.isValid() ? date : QDate::fromString(text.toString(), Qt::ISODate);
}

QDate readDate(QByteArrayView utf8)
{
    const QDate date = StoredForm::date(utf8);
    return date.isValid() ? date : QDate::fromString(QString::fromUtf8(utf8), Qt::ISODate);
}

QTime readTime(QStringView text)
{
    const QTime time = StoredForm::time(text);
    return time.isValid() ? time : QTime::fromString(text.toString(), kHourMinute);
}

QTime readTime(QByteArrayView utf8)
{
    const QTime time = StoredForm::time(utf8);
    return time.isValid() ? time : QTime::fromString(QString::fromUtf8(utf8), kHourMinute);
}

QString writeDate(const QDate &date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // Four digits cannot hold a year outside 1 to 9999, so those years are left to Qt's own ISO
    // formatting.
    if (year < 1 || year > 9999)
        return date.toString(Qt::ISODate);
    // Fixed layout "yyyy-MM-dd": the year goes in slots 0 to 3, the month in 5 and 6, and the day
    // in 8 and 9, with the dashes already in place.
    char16_t text[10] = {0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0};
    const auto put = [&text](int value, int last, int count) {
        // Digits are written from slot last leftwards, count of them, so short values get leading
        // zeros: put(42, 3, 4) writes '2', '4', '0', '0' into slots 3, 2, 1, 0, giving "0042".
        for (int i = last; i > last - count; --i, value /= 10)
            text[i] = char16_t(u'0' + value % 10);
    };
    put(year, 3, 4);
    put(month, 6, 2);
    put(day, 9, 2);
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

bool repeats(int idRepeticao)
{
    return idRepeticao >= Diaria && idRepeticao <= Anual;
}

bool isDue(const QDate &data, const QTime &hora, const QDateTime &now)
{
    const QDate today = now.date();
    // On any other day only the date decides: an earlier day is due whatever its time, and a later
    // day is not due.
    if (data != today)
        return data < today;
    // Seconds and milliseconds are dropped on both sides, so a task set for 10:30:59 is due at
    // 10:30:00.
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
    // Example: a daily task of 1 March at 09:00, checked on 3 March at 10:00, steps through 2
    // March (due) and 3 March (due, 09:00 is before 10:00) and stops at 4 March. The loop also
    // stops on an invalid date past the calendar's range.
    while (next.isValid() && isDue(next, hora, now))
        next = nextDate(next, idRepeticao);
    return next;
}

} // namespace TaskDates
