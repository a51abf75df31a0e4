#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QListView>
#include <QString>
#include <QVector>

#include <vector>

// Texts kept as UTF-8 in one block, each ending at its offset: a list of a
// million names costs two allocations instead of a million strings, and a
// QString is made only when a row is read.
class ListTexts
{
  public:
    void clear(); // keeps the memory, for the next fill
    void append(QByteArrayView utf8);
    void remove(qsizetype index);
    qsizetype size() const { return qsizetype(m_ends.size()); }
    QByteArrayView at(qsizetype index) const
    {
        const qsizetype begin = index == 0 ? 0 : m_ends[std::size_t(index - 1)];
        return QByteArrayView(m_bytes).sliced(begin, m_ends[std::size_t(index)] - begin);
    }

  private:
    QByteArray m_bytes;
    std::vector<qsizetype> m_ends;
};

// The rows of a ListBox: a text and a 64-bit item data each. A row is drawn
// from a bounded prefix of its text (boundedUtf8Line), so a long text costs
// no more to paint than a short one; the copy key copies the whole text.
class ListBoxModel : public QAbstractListModel
{
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void append(const QString &text, qint64 itemData);
    void remove(int row);
    void replaceAll(ListTexts texts, QVector<qint64> itemData);
    // Empties the model and hands over its rows' memory, emptied.
    void takeAll(ListTexts &texts, QVector<qint64> &itemData);

    QByteArrayView utf8(int row) const { return m_texts.at(row); }
    qint64 itemData(int row) const { return m_data[row]; }

  private:
    ListTexts m_texts;
    QVector<qint64> m_data;
};

// A single-selection list of texts with item data. Click runs when the
// selected row changes to a row, whether the user or the code selects it,
// exactly once; setting the row that is already selected, deselecting, and
// filling or clearing the list run nothing. Built for large lists: uniform row
// heights, and setItems() fills it with one model reset.
class ListBox : public QListView
{
    Q_OBJECT

  public:
    explicit ListBox(QWidget *parent = nullptr);

    void AddItem(const QString &text, qint64 itemData = 0);
    void setItems(ListTexts texts, QVector<qint64> itemData); // same lengths
    // Empties the list like Clear() and hands over the memory its rows took,
    // emptied, for the next setItems(): a list refilled with as many rows
    // then writes into memory it has used before instead of new pages, which
    // cost the system a fault each the first time they are written.
    void takeItems(ListTexts &texts, QVector<qint64> &itemData);
    void RemoveItem(int index);
    void Clear();

    int ListCount() const;
    QString List(int index) const; // empty outside the list
    // The text of a row inside the list as UTF-8, without a copy: for reading many rows.
    QByteArrayView utf8(int index) const { return m_model->utf8(index); }
    qint64 ItemData(int index) const; // 0 outside the list

    int ListIndex() const; // -1 when nothing is selected
    // Selects the row and shows it (-1 deselects); false, changing nothing,
    // for a row outside the list.
    bool setListIndex(int index);

  signals:
    void Click();

  private:
    void selectSilently(int index);
    void onSelectionChanged();

    ListBoxModel *m_model; // a child, so it outlives the view's own teardown
    int m_silent = 0;      // > 0 while the code changes rows or selection
};
