/*
 * Paints the label itself, drawing only the elided line shownText() gives.
 */
#include "ui/ElidingLabel.h"

#include "ui/TextBounds.h"

#include <QPainter>
#include <QStyle>

QString ElidingLabel::shownText() const
{
    // The width is the contents rectangle less a margin on each side, the same room paintEvent
    // draws in.
    return fontMetrics().elidedText(boundedLine(text()), Qt::ElideRight,
                                    contentsRect().width() - 2 * margin());
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}
