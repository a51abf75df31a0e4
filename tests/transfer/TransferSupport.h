#pragma once

#include "data/DE.h"
#include "ui/ProgressWindow.h"

#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QObject>

#include <functional>

// What the import and merge tests share.
namespace TransferSupport {

// The rows of a table of the open book.
inline int rowCount(const char *table)
{
    return int(DE::instance()
                   .cn.statement(QByteArray("SELECT count(*) AS n FROM ") + table)
                   .fetchAll()
                   .id(QStringLiteral("n")));
}

// Record lines of the older version's data file, as it wrote them.

// Terminators of the sixteen fields.
inline constexpr char kT[16] = {'\xA5', '\xA6', '\xB6', '\xE6', '\xDE', '\xA2', '\xA7', '\xC6',
                                '\xBF', '\xA1', '\xFF', '\xB1', '\xDF', '\xF8', '\xB5', '\xA4'};

// One record line from its sixteen fields; 'terminators' of them are closed.
inline QByteArray record(const QList<QByteArray> &fields, int terminators = 16)
{
    QByteArray line;
    for (int k = 0; k < 16; ++k) {
        line += fields.value(k);
        if (k < terminators)
            line += kT[k];
    }
    return line;
}

// Calls 'shown' with each progress window as it shows, while installed as
// the application's event filter.
struct OnProgressShown : QObject
{
    std::function<void(ProgressWindow *)> shown;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *progress = qobject_cast<ProgressWindow *>(watched);
            progress && event->type() == QEvent::Show)
            shown(progress);
        return false;
    }
};

} // namespace TransferSupport
