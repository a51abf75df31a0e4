#include "ui/FocusColours.h"

#include "ui/Colour.h"

#include <QEvent>

namespace FocusColours {

namespace {

// Lives as a child of the box it watches, so it goes when the box goes.
class FocusWatcher : public QObject
{
  public:
    explicit FocusWatcher(QWidget *box) : QObject(box)
    {
        setObjectName(name());
        box->installEventFilter(this);
    }

    static QString name() { return QStringLiteral("FocusColours"); }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            setBackColour(static_cast<QWidget *>(watched), Focused);
        else if (event->type() == QEvent::FocusOut)
            setBackColour(static_cast<QWidget *>(watched), Unfocused);
        return false;
    }
};

} // namespace

void apply(QWidget *box)
{
    if (box->findChild<QObject *>(FocusWatcher::name(), Qt::FindDirectChildrenOnly))
        return;            // already watched
    new FocusWatcher(box); // owned by the box
}

void apply(const QList<QWidget *> &boxes)
{
    for (QWidget *box : boxes)
        apply(box);
}

void setBackColour(QWidget *box, qint32 colourRef)
{
    const QColor colour = Colour::toQColor(colourRef);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    // A combo box without an edit part paints its face with the button colour.
    palette.setColor(QPalette::Button, colour);
    box->setPalette(palette);
}

} // namespace FocusColours
