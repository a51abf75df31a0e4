/*
 * Keeps an optional set time: while one is set, now() returns it and the advance helpers move it;
 * with none, the system clock answers.
 */
#include "platform/Clock.h"

#include <optional>

namespace {
std::optional<QDateTime> g_setTime;
}

namespace Clock {

QDateTime now()
{
    return g_setTime ? *g_setTime : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setNow(const QDateTime &time)
{
    g_setTime = time;
}

void reset()
{
    g_setTime.reset();
}

void advanceMinutes(int minutes)
{
    // Widened before multiplying, so a large minute count cannot overflow int.
    g_setTime = now().addSecs(qint64(minutes) * 60);
}

void advanceDays(int days)
{
    g_setTime = now().addDays(days);
}

} // namespace Clock
