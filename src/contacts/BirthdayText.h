#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

// The birthday and age lines of the detail panel, from the day, month and year
// boxes as stored (text, possibly imported from older files).
namespace BirthdayText {

// A whole number written with digits only (blanks around it allowed); nothing otherwise.
std::optional<int> number(const QString &text);
// The same for text as stored (UTF-8), read without making a QString.
std::optional<int> number(QByteArrayView utf8);

// The month 1 to 12 that the stored text reads as ("3" and "03" are March);
// 0 for anything else.
int monthNumber(const QString &mes);

// Whole years from birth to 'today': one less before the birthday of the
// current year (compared as numbers, so 29 February counts from 1 March in
// other years). Nothing for a birth after 'today', so an age is never negative.
std::optional<int> age(const QDate &birth, const QDate &today);

struct Shown
{
    QString aniversario;      // "" when there is no day
    std::optional<int> idade; // no age without a year, or for a future birth
    bool dateValid = true;    // false: a year is given but day, month and year form no date
};

// The day, a blank, the month's name and, when a year is given, a blank and
// the year, day and year as stored. A month that is not 1 to 12 is shown as
// stored, since it has no name. With a year, the three must form a real date
// for an age; otherwise dateValid is false and there is no age.
Shown describe(const QString &dia, const QString &mes, const QString &ano, const QDate &today,
               const std::function<QString(int month)> &monthName);

} // namespace BirthdayText
