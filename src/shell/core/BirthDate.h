#pragma once

#include <QString>

// Whether the day, month and year boxes of a contact hold a birth date the
// book can keep: all three empty; a day and month that exist in some year (so
// 29 February without a year is accepted); or a day, month and four-digit
// year that form a real date. Anything else (a year alone, a month alone, day
// and year without month, a two-digit year, text that is not a number) is
// rejected. Only digits count as numbers: the panel reads the same texts back.
bool birthDateAccepted(const QString &day, const QString &month, const QString &year);
