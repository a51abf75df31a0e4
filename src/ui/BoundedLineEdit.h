#pragma once

#include <QClipboard>
#include <QLineEdit>
#include <QString>

// A one-line box for a stored value of any length. It draws a bounded prefix
// of the value (boundedLine, then its own length limit) and keeps the value
// itself beside it: while the box still shows what setValue() put there,
// value() and every copy out of it (the copy and cut keys, the context menu,
// the mouse selection) give the stored value, never the drawn prefix. Once the
// text is edited, they give the text as edited.
class BoundedLineEdit : public QLineEdit
{
  public:
    using QLineEdit::QLineEdit;

    // Shows the value from its start.
    void setValue(const QString &stored);
    QString value() const;
    // The part of the value that the selection covers; a selection reaching
    // the end of a drawn prefix reaches the end of the value.
    QString selectedValue() const;

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

  private:
    bool showsValue() const { return text() == m_shown; }
    void copyValue(QClipboard::Mode mode = QClipboard::Clipboard) const;
    void cutValue();
    // Where the desktop keeps the selected text, it gets the stored value too.
    void offerSelection() const;

    QString m_value;
    QString m_shown; // the text setValue() left in the box
};
