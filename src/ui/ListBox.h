#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <QVector>

// The rows of a ListBox: a text and a 64-bit item data each.
class ListBoxModel : public QAbstractListModel
{
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void append(const QString &text, qint64 itemData);
    void remove(int row);
    void replaceAll(QVector<QString> texts, QVector<qint64> itemData);

    const QString &text(int row) const { return m_texts[row]; }
    qint64 itemData(int row) const { return m_data[row]; }

  private:
    QVector<QString> m_texts;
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
    void setItems(QVector<QString> texts, QVector<qint64> itemData); // same lengths
    void RemoveItem(int index);
    void Clear();

    int ListCount() const;
    QString List(int index) const; // empty outside the list
    // The text of a row inside the list, without a copy: for reading many rows.
    QStringView text(int index) const { return m_model->text(index); }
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
