/*
 * Hands allowed addresses to the desktop and programs to a detached process, unless the test
 * double is installed, in which case each accepted call is recorded and reported as done.
 * isAllowed gates open() before the double is checked, and one function-local static holds the
 * double's flag and records for open, start and the two readers.
 */
#include "platform/gui/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace Shell {

namespace {

struct Double
{
    bool installed = false;
    QList<QUrl> opened;
    QList<Started> started;
};

Double &testDouble()
{
    static Double d;
    return d;
}

} // namespace

bool isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme(); // QUrl keeps schemes in lower case
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() && QFileInfo(url.toLocalFile()).isAbsolute();
    return scheme == QLatin1String("mailto") || scheme == QLatin1String("http") ||
           scheme == QLatin1String("https");
}

bool open(const QUrl &url)
{
    if (!isAllowed(url))
        return false;
    Double &d = testDouble();
    if (d.installed) {
        d.opened.append(url);
        return true;
    }
    return QDesktopServices::openUrl(url);
}

bool start(const QString &program, const QStringList &arguments)
{
    // An empty program is refused before the double is checked, so it is never recorded.
    if (program.isEmpty())
        return false;
    Double &d = testDouble();
    if (d.installed) {
        d.started.append({program, arguments});
        return true;
    }
    return QProcess::startDetached(program, arguments);
}

void setTestDouble(bool installed)
{
    Double &d = testDouble();
    // Assigning a fresh struct clears both records before the flag is set.
    d = Double{};
    d.installed = installed;
}

const QList<QUrl> &opened()
{
    return testDouble().opened;
}

const QList<Started> &started()
{
    return testDouble().started;
}

} // namespace Shell
