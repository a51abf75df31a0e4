/*
 * Takes over a view's copy key so that it copies the current item's StoredTextRole text, or its
 * display text where the role holds none.
 */
#include "ui/StoredText.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

class StoredTextCopy : public QObject
{
  public:
    explicit StoredTextCopy(QAbstractItemView *view) : QObject(view), m_view(view) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key presses on the watched view that match the platform's Copy shortcut are
        // handled; all other events go on unchanged.
        if (watched != m_view || event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy))
            return false;
        const QModelIndex current = m_view->currentIndex();
        if (current.isValid()) {
            const QVariant stored = current.data(StoredTextRole);
            QGuiApplication::clipboard()->setText(
                stored.isValid() ? stored.toString() : current.data(Qt::DisplayRole).toString());
        }
        // The key is consumed even with no current item, so the view's own copy never runs and the
        // clipboard is left as it was.
        return true;
    }

  private:
    QAbstractItemView *m_view;
};

} // namespace

void copyStoredText(QAbstractItemView *view)
{
    // The filter is a child of the view, so it is deleted with it.
    view->installEventFilter(new StoredTextCopy(view));
}
