#include "shell/core/BirthDate.h"

#include <QDate>

namespace {

// The number a box holds, or 0 when it holds anything but up to maxDigits digits.
int digitsValue(const QString &text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    return text.toInt();
}

} // namespace

bool birthDateAccepted(const QString &day, const QString &month, const QString &year)
{
    if (day.isEmpty() && month.isEmpty() && year.isEmpty())
        return true;
    if (day.isEmpty() || month.isEmpty())
        return false;
    const int d = digitsValue(day, 2);
    const int m = digitsValue(month, 2);
    if (year.isEmpty()) {
        // A leap year, so that a birthday on 29 February can be kept without a year.
        return QDate::isValid(2000, m, d);
    }
    if (year.size() != 4)
        return false;
    const int y = digitsValue(year, 4);
    return y > 0 && QDate::isValid(y, m, d);
}
