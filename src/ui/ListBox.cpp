/*
 * Keeps list rows as packed UTF-8 texts with parallel item data in a model, shown by a
 * single-selection list view. ListBox changes rows only through ListBoxModel, which wraps each
 * change in the model's insert, remove or reset notifications. Every change the code makes runs
 * with m_silent raised, so onSelectionChanged emits Click only for other selections, and
 * setListIndex emits it itself.
 */
#include "ui/ListBox.h"

#include "ui/StoredText.h"
#include "ui/TextBounds.h"

#include <QItemSelectionModel>

void ListTexts::clear()
{
    m_bytes.resize(0);
    m_ends.clear();
}

void ListTexts::append(QByteArrayView utf8)
{
    m_bytes.append(utf8);
    // Each stored end is one past its text, so text i runs from end i-1 (0 for the first) to end
    // i.
    m_ends.push_back(m_bytes.size());
}

void ListTexts::remove(qsizetype index)
{
    // Example: ends {3, 7, 12}, removing index 1 cuts bytes 3 to 6 (length 4) and leaves ends {3,
    // 8}.
    const qsizetype begin = index == 0 ? 0 : m_ends[std::size_t(index - 1)];
    const qsizetype length = m_ends[std::size_t(index)] - begin;
    m_bytes.remove(begin, length);
    m_ends.erase(m_ends.begin() + index);
    for (auto end = m_ends.begin() + index; end != m_ends.end(); ++end)
        *end -= length;
}

int ListBoxModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_texts.size());
}

QVariant ListBoxModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_texts.size())
        return QVariant();
    // Display draws the bounded line, StoredTextRole gives the whole text and UserRole the item
    // data.
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(boundedUtf8Line(m_texts.at(index.row())));
    if (role == StoredTextRole)
        return QString::fromUtf8(m_texts.at(index.row()));
    if (role == Qt::UserRole)
        return m_data[index.row()];
    return QVariant();
}

void ListBoxModel::append(const QString &text, qint64 itemData)
{
    const int row = static_cast<int>(m_texts.size());
    beginInsertRows(QModelIndex(), row, row);
    m_texts.append(text.toUtf8());
    m_data.append(itemData);
    endInsertRows();
}

void ListBoxModel::remove(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_texts.remove(row);
    m_data.remove(row);
    endRemoveRows();
}

void ListBoxModel::replaceAll(ListTexts texts, QVector<qint64> itemData)
{
    // The assert checks only in debug builds; the resize then keeps item data as long as the
    // texts, padding with zeros or cutting.
    Q_ASSERT(texts.size() == itemData.size());
    itemData.resize(texts.size());
    beginResetModel();
    m_texts = std::move(texts);
    m_data = std::move(itemData);
    endResetModel();
}

void ListBoxModel::takeAll(ListTexts &texts, QVector<qint64> &itemData)
{
    beginResetModel();
    texts = std::move(m_texts);
    itemData = std::move(m_data);
    // The moved-from members are set to new empty objects, so the model is left in a defined empty
    // state.
    m_texts = ListTexts();
    m_data = QVector<qint64>();
    endResetModel();
    texts.clear();
    itemData.clear();
}

ListBox::ListBox(QWidget *parent) : QListView(parent), m_model(new ListBoxModel(this))
{
    setModel(m_model);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &ListBox::onSelectionChanged);
    copyStoredText(this);
}

void ListBox::AddItem(const QString &text, qint64 itemData)
{
    // Raised so that selection changes caused by the insertion emit no Click.
    ++m_silent;
    m_model->append(text, itemData);
    --m_silent;
}

void ListBox::setItems(ListTexts texts, QVector<qint64> itemData)
{
    ++m_silent;
    m_model->replaceAll(std::move(texts), std::move(itemData));
    --m_silent;
}

void ListBox::takeItems(ListTexts &texts, QVector<qint64> &itemData)
{
    ++m_silent;
    m_model->takeAll(texts, itemData);
    --m_silent;
}

void ListBox::RemoveItem(int index)
{
    if (index < 0 || index >= ListCount())
        return;
    ++m_silent;
    // Read before the removal, after which the rows below shift up by one.
    const bool wasSelected = index == ListIndex();
    m_model->remove(index);
    // The removed row's selection does not pass to a neighbour.
    if (wasSelected)
        selectSilently(-1);
    --m_silent;
}

void ListBox::Clear()
{
    setItems({}, {});
}

int ListBox::ListCount() const
{
    return m_model->rowCount();
}

QString ListBox::List(int index) const
{
    return index >= 0 && index < ListCount() ? QString::fromUtf8(m_model->utf8(index)) : QString();
}

qint64 ListBox::ItemData(int index) const
{
    return index >= 0 && index < ListCount() ? m_model->itemData(index) : 0;
}

int ListBox::ListIndex() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

bool ListBox::setListIndex(int index)
{
    if (index < -1 || index >= ListCount())
        return false;
    if (index == ListIndex())
        return true;
    // Selected silently with Click emitted here, so a code selection gives exactly one Click and
    // deselecting none.
    selectSilently(index);
    if (index >= 0) {
        scrollTo(m_model->index(index));
        emit Click();
    }
    return true;
}

void ListBox::selectSilently(int index)
{
    ++m_silent;
    if (index < 0) {
        selectionModel()->clear();
    } else {
        selectionModel()->setCurrentIndex(m_model->index(index), QItemSelectionModel::ClearAndSelect);
    }
    --m_silent;
}

void ListBox::onSelectionChanged()
{
    // A cleared selection, or any change made while m_silent is above zero, emits nothing.
    if (m_silent == 0 && ListIndex() >= 0)
        emit Click();
}
