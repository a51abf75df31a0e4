#include "organizer/TaskDates.h"

namespace {

int code(QChar c)
{
    return c.unicode();
}

int code(char c)
{
    return static_cast<unsigned char>(c);
}

// The number written by count ASCII digits from first on; -1 when one is not a digit.
template <typename Text> int number(Text text, int first, int count)
{
    int value = 0;
    for (int i = first; i < first + count; ++i) {
        const int c = code(text[i]);
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

template <typename Text> QDate storedDate(Text text)
{
    if (text.size() == 10 && code(text[4]) == '-' && code(text[7]) == '-') {
        const int year = number(text, 0, 4), month = number(text, 5, 2), day = number(text, 8, 2);
        // -1 would be a valid year, before the year 1.
        if (year >= 0 && month >= 0 && day >= 0 && QDate::isValid(year, month, day))
            return QDate(year, month, day);
    }
    return {};
}

template <typename Text> QTime storedTime(Text text)
{
    if (text.size() == 5 && code(text[2]) == ':')
        return QTime(number(text, 0, 2), number(text, 3, 2)); // invalid when not
    return {};
}

const QString kHourMinute = QStringLiteral("HH:mm");

} // namespace

namespace TaskDates {

QDate readDate(QStringView text)
{
    const QDate date = storedDate(text);
    return date.isValid() ? date : QDate::fromString(text.toString(), Qt::ISODate);
}

QDate readDate(QByteArrayView utf8)
{
    const QDate date = storedDate(utf8);
    return date.isValid() ? date : QDate::fromString(QString::fromUtf8(utf8), Qt::ISODate);
}

QTime readTime(QStringView text)
{
    const QTime time = storedTime(text);
    return time.isValid() ? time : QTime::fromString(text.toString(), kHourMinute);
}

QTime readTime(QByteArrayView utf8)
{
    const QTime time = storedTime(utf8);
    return time.isValid() ? time : QTime::fromString(QString::fromUtf8(utf8), kHourMinute);
}

QString writeDate(const QDate &date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return date.toString(Qt::ISODate);
    char16_t text[10] = {0, 0, 0, 0, u'-', 0, 0, u'-', 0, 0};
    const auto put = [&text](int value, int last, int count) {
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
