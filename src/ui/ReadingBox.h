#pragma once

#include <QPlainTextEdit>
#include <QString>

// A box of several lines for texts of any length, shown at once; read-only
// unless its owner makes it editable (text() then gives the edited lines).
// A text document takes its text at some tens of megabytes a second and lays
// out a whole paragraph before it can show any line of it, so a note of one
// line of megabytes would freeze the window. So the box holds the first
// kLongestText characters of a longer text, followed by an ellipsis, and
// holds lines longer than kLongestParagraph as several paragraphs, cut where
// a word ends when one is near. The cuts are the box's own. Until the box is
// edited, text() gives the text exactly as it was set, and so does a copy of
// all of it; a copied part gives its lines as they were set, and a part that
// reaches the ellipsis goes on to the end of the text.
class ReadingBox : public QPlainTextEdit
{
  public:
    explicit ReadingBox(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

    // Texts up to this length are held whole.
    static constexpr int kLongestText = 65536;
    // Lines up to this length are held whole, so they wrap as any box wraps them.
    static constexpr int kLongestParagraph = 4096;

  protected:
    QMimeData *createMimeDataFromSelection() const override;

  private:
    QString joined(int from, int to) const;

    bool m_cut = false;
    // Changed since setText(): by the user, or by the plain text edit's own
    // setters and clear().
    bool m_edited = false;
    bool m_setting = false;
    QString m_value;      // the text as set
    qsizetype m_held = 0; // how much of it the box holds: less than all when an ellipsis follows
};
