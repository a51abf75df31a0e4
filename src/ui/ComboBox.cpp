#include "ui/ComboBox.h"

#include <QKeyEvent>

ComboBox::ComboBox(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_silent == 0 && index >= 0)
            emit Click();
    });
}

void ComboBox::AddItem(const QString &text, qint64 itemData)
{
    const int selected = currentIndex();
    ++m_silent;
    addItem(text, itemData);
    // QComboBox selects the first entry added to an empty box; we keep "none".
    if (currentIndex() != selected)
        setCurrentIndex(selected);
    --m_silent;
}

void ComboBox::RemoveItem(int index)
{
    if (index < 0 || index >= count())
        return;
    const bool wasSelected = index == currentIndex();
    ++m_silent;
    removeItem(index);
    // The removed entry's selection does not pass to a neighbour.
    if (wasSelected)
        setCurrentIndex(-1);
    --m_silent;
}

void ComboBox::Clear()
{
    ++m_silent;
    clear();
    --m_silent;
}

qint64 ComboBox::ItemData(int index) const
{
    return index >= 0 && index < count() ? itemData(index).toLongLong() : 0;
}

bool ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        return false;
    if (index == currentIndex())
        return true;
    selectSilently(index);
    if (index >= 0)
        emit Click();
    return true;
}

void ComboBox::selectSilently(int index)
{
    ++m_silent;
    setCurrentIndex(index);
    --m_silent;
}

void ComboBox::keyPressEvent(QKeyEvent *event)
{
    if (m_typingIgnored && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
