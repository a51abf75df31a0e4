/*
 * Turns the stored day, month and year boxes into the panel's birthday line and age. number()
 * reads text made only of digits, with blanks trimmed. monthNumber() narrows that to 1 to 12.
 * age() counts whole years between two dates. describe() joins them into a Shown, naming a valid
 * month through the caller's monthName.
 */
#include "contacts/BirthdayText.h"

namespace BirthdayText {

namespace {

// Both overloads of code() give an integer character code, so one digitsOnly template reads a
// QString and a UTF-8 byte view alike.
int code(QChar c)
{
    return c.unicode();
}

int code(char c)
{
    // Casting through unsigned char keeps bytes 0x80 and above positive, so the non-ASCII check in
    // number() can see them.
    return static_cast<unsigned char>(c);
}

template <typename Text> std::optional<int> digitsOnly(const Text &digits)
{
    // At most nine digits: 999999999 stays below the int maximum, so value * 10 + digit never
    // overflows; an empty string gives nothing rather than 0.
    if (digits.isEmpty() || digits.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const auto c : digits) {
        if (code(c) < '0' || code(c) > '9')
            return std::nullopt;
        value = value * 10 + (code(c) - '0');
    }
    return value;
}

} // namespace

std::optional<int> number(const QString &text)
{
    return digitsOnly(text.trimmed());
}

std::optional<int> number(QByteArrayView utf8)
{
    // Beyond ASCII the blanks are Unicode's: read it as text.
    for (const char c : utf8) {
        // A single byte of 0x80 or more sends the whole view through QString::fromUtf8, so its
        // trimming follows Unicode; pure ASCII is trimmed and read in place.
        if (code(c) >= 0x80)
            return number(QString::fromUtf8(utf8));
    }
    return digitsOnly(utf8.trimmed());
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
    // Years start one short and gain one once the birthday of this year is reached: birth
    // 2000-05-10 gives 23 on 2024-05-09 and 24 on 2024-05-10.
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
    // A month outside 1 to 12 keeps its stored text, trimmed, in place of a name, and monthName is
    // not called for it.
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
    // QDate refuses impossible combinations such as day 31 in month 2, so only a real calendar
    // date survives into age(); a month of 0 also gives an invalid date.
    const QDate birth = day && year && month ? QDate(*year, month, *day) : QDate();
    if (!birth.isValid() || *year < 1) {
        shown.dateValid = false;
        return shown;
    }
    shown.idade = age(birth, today);
    return shown;
}

} // namespace BirthdayText
