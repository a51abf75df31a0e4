#include "contacts/BirthdayText.h"

namespace BirthdayText {

std::optional<int> number(const QString &text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    return digits.toInt();
}

int monthNumber(const QString &mes)
{
    const std::optional<int> month = number(mes);
    return month && *month >= 1 && *month <= 12 ? *month : 0;
}

std::optional<int> age(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || !today.isValid())
        return std::nullopt;
    int years = today.year() - birth.year() - 1;
    if (today.month() > birth.month() || (today.month() == birth.month() && today.day() >= birth.day()))
        ++years;
    if (years < 0)
        return std::nullopt;
    return years;
}

Shown describe(const QString &dia, const QString &mes, const QString &ano, const QDate &today,
               const std::function<QString(int month)> &monthName)
{
    Shown shown;
    const int month = monthNumber(mes);
    const QString nomeMes = month ? monthName(month) : mes.trimmed();
    if (!dia.isEmpty()) {
        shown.aniversario = nomeMes.isEmpty() ? dia : dia + u' ' + nomeMes;
        if (!ano.isEmpty())
            shown.aniversario += u' ' + ano;
    }
    if (ano.isEmpty())
        return shown;

    const std::optional<int> day = number(dia);
    const std::optional<int> year = number(ano);
    const QDate birth = day && year && month ? QDate(*year, month, *day) : QDate();
    if (!birth.isValid() || *year < 1) {
        shown.dateValid = false;
        return shown;
    }
    shown.idade = age(birth, today);
    return shown;
}

} // namespace BirthdayText
