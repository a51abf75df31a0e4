/*
 * Picks the desktop's date-and-time settings program from a fixed table for this platform and
 * looks it up on the search paths. find() makes two passes over the table. The first pass only
 * tries entries whose desktop is among the colon-separated names of currentDesktop, the second
 * tries every entry in table order. The first program found wins, started with that entry's
 * arguments.
 */
#include "contacts/DateTimeSettings.h"

#include <QStandardPaths>

namespace DateTimeSettings {

namespace {

struct Known
{
    const char *desktop; // as XDG_CURRENT_DESKTOP names it
    const char *program;
    QStringList arguments;
};

const QList<Known> &knownPrograms()
{
    // Order matters: within a pass, earlier entries win, so a desktop with several candidates
    // tries them top to bottom.
    static const QList<Known> known = {
#ifdef Q_OS_WIN
        {"", "control", {QStringLiteral("timedate.cpl")}},
#else
        {"GNOME", "gnome-control-center", {QStringLiteral("datetime")}},
        {"KDE", "systemsettings", {QStringLiteral("kcm_clock")}},
        {"KDE", "kcmshell6", {QStringLiteral("kcm_clock")}},
        {"KDE", "kcmshell5", {QStringLiteral("clock")}},
        {"X-Cinnamon", "cinnamon-settings", {QStringLiteral("calendar")}},
        {"XFCE", "time-admin", {}},
        {"MATE", "time-admin", {}},
#endif
    };
    return known;
}

} // namespace

std::optional<Command> find(const QString &currentDesktop, const QStringList &searchPaths)
{
    // Empty parts are skipped, so an empty desktop name in the table never matches in the first
    // pass and can only be found in the second.
    const QStringList desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
    auto located = [&](const Known &known) {
        return QStandardPaths::findExecutable(QString::fromLatin1(known.program), searchPaths);
    };
    // The current desktop's own program first, then any known one.
    for (const bool ownDesktopOnly : {true, false}) {
        for (const Known &known : knownPrograms()) {
            // Names are compared without case, so "gnome" in the variable matches the table's
            // "GNOME".
            if (ownDesktopOnly && !desktops.contains(QLatin1String(known.desktop), Qt::CaseInsensitive))
                continue;
            const QString path = located(known);
            if (!path.isEmpty())
                return Command{path, known.arguments};
        }
    }
    return std::nullopt;
}

} // namespace DateTimeSettings
