#pragma once

#include <QComboBox>

class QStyleOptionComboBox;

// A drop-down list of texts with item data. Like ListBox: Click runs once when
// the selected entry changes to an entry, by the user or by the code; setting
// the entry already selected, deselecting, adding, removing and clearing run
// nothing. Adding to an empty box selects nothing.
class ComboBox : public QComboBox
{
    Q_OBJECT

  public:
    explicit ComboBox(QWidget *parent = nullptr);

    void AddItem(const QString &text, qint64 itemData = 0);
    void RemoveItem(int index);
    void Clear();

    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); } // empty outside the list
    qint64 ItemData(int index) const;                         // 0 outside the list

    int ListIndex() const { return currentIndex(); } // -1 when nothing is selected
    // Selects the entry (-1 deselects); false, changing nothing, for an
    // entry outside the list.
    bool setListIndex(int index);

    // An entry is only picked from the list: typed characters are discarded
    // (a plain drop-down would jump to the entry they begin).
    void setTypingIgnored(bool ignored) { m_typingIgnored = ignored; }

    // The selected entry as the closed box draws it: whole when it fits, else
    // cut with an ellipsis at the end.
    QString shownText() const;

  signals:
    void Click();

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

  private:
    QRect textRect(const QStyleOptionComboBox &option) const;
    void selectSilently(int index);

    int m_silent = 0; // > 0 while the code changes entries or selection
    bool m_typingIgnored = false;
};
