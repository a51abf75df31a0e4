#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <QByteArrayView>
#include <QStringView>

// The calendar rules of tasks. A task is due on its date at its time of day,
// both wall-clock values: a daylight-saving change never moves a task.
namespace TaskDates {

// Repetition kinds by TblRepeticao.ID; any other ID counts as none.
enum Repeticao { Nenhuma = 1, Diaria = 2, Semanal = 3, Mensal = 4, Anual = 5 };

bool repeats(int idRepeticao);

// A stored date (yyyy-MM-dd) and time of day (HH:mm) read as QDate::fromString
// with Qt::ISODate and QTime::fromString with "HH:mm" read them (invalid when
// empty or not a date or time), only without their general parser for the
// stored forms: a list reads thousands of them.
QDate readDate(QStringView text);
QTime readTime(QStringView text);
QDate readDate(QByteArrayView utf8);
QTime readTime(QByteArrayView utf8);
// A date as it is stored and passed to the task commands: QDate::toString
// with Qt::ISODate, by hand for the years 1 to 9999.
QString writeDate(const QDate &date);

// Due from its minute on: a task of an earlier day whatever its time, a task
// of today once the clock has reached its hour and minute (seconds ignored).
bool isDue(const QDate &data, const QTime &hora, const QDateTime &now);

// The date one period later, with the calendar's own months and years: a day
// the target month lacks becomes that month's last day (31 January + 1 month
// is 28 or 29 February, 29 February + 1 year is 28 February). A repetition
// that does not repeat gives the date unchanged.
QDate nextDate(const QDate &data, int idRepeticao);

// The first date, one period after another from the task's own date, at
// which the task is no longer due: an acknowledgement that comes late moves
// the task past now at once, not through the periods it missed.
QDate nextDateAfter(const QDate &data, const QTime &hora, int idRepeticao, const QDateTime &now);

} // namespace TaskDates
