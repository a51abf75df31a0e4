#pragma once

#include <QDate>
#include <QDateTime>

// The program's one source of the current date and time, so that every
// time-dependent rule (reminders, birthdays at midnight, mail countdown, the
// daily update check) can be driven by a test.
namespace Clock {

QDateTime now(); // local time
QDate today();

// Test double: from setNow() on, now() returns the set time, which moves only
// through the advance helpers, until reset() goes back to the system clock.
void setNow(const QDateTime &time);
void reset();
void advanceMinutes(int minutes); // starts from the system time when no time is set
void advanceDays(int days);

} // namespace Clock
