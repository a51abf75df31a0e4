#include "data/StoredForm.h"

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

} // namespace

namespace StoredForm {

QDate date(QStringView text)
{
    return storedDate(text);
}

QDate date(QByteArrayView utf8)
{
    return storedDate(utf8);
}

QTime time(QStringView text)
{
    return storedTime(text);
}

QTime time(QByteArrayView utf8)
{
    return storedTime(utf8);
}

} // namespace StoredForm
