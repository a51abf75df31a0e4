#include "ui/ComboBox.h"

#include "ui/TextBounds.h"

#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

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

QRect ComboBox::textRect(const QStyleOptionComboBox &option) const
{
    // The style draws the label one pixel in from each side of the edit field.
    return style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
        .adjusted(1, 0, -1, 0);
}

QString ComboBox::shownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return fontMetrics().elidedText(boundedLine(option.currentText), Qt::ElideRight,
                                    textRect(option).width());
}

void ComboBox::paintEvent(QPaintEvent *event)
{
    // The style draws the entry cut off at the field's edge, with nothing to
    // show that it goes on; an editable box's line edit draws its own text.
    if (isEditable()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
