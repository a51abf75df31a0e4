#include "ui/TabStrip.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>

namespace {

constexpr int kPadding = 8; // pixels each side of a tab's text

QString withoutMnemonic(QString text)
{
    return text.remove(u'&');
}

} // namespace

TabStrip::TabStrip(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void TabStrip::addTab(const QString &text)
{
    m_texts << text;
    if (m_current < 0)
        m_current = 0;
    layoutTabs();
}

void TabStrip::setTabText(int index, const QString &text)
{
    if (index < 0 || index >= count())
        return;
    m_texts[index] = text;
    layoutTabs();
}

void TabStrip::setCurrentIndex(int index)
{
    if (index < 0 || index >= count())
        return;
    m_current = index;
    update();
    emit Click();
}

int TabStrip::rowHeight() const
{
    return fontMetrics().height() + 6;
}

void TabStrip::layoutTabs()
{
    m_rects.clear();
    m_rows = 0;
    const int available = qMax(1, width());
    // Greedy rows of whole tabs; each row then shares out what is left over.
    QList<QList<int>> rows;
    QList<int> widths;
    int used = 0;
    for (int i = 0; i < count(); ++i) {
        const int w = fontMetrics().horizontalAdvance(withoutMnemonic(m_texts[i])) + 2 * kPadding;
        widths << w;
        if (rows.isEmpty() || (used + w > available && !rows.last().isEmpty())) {
            rows.append(QList<int>());
            used = 0;
        }
        rows.last() << i;
        used += w;
    }
    m_rects.resize(count());
    const int height = rowHeight();
    for (int r = 0; r < rows.size(); ++r) {
        int total = 0;
        for (int i : rows[r])
            total += widths[i];
        const int extra = qMax(0, available - total);
        int x = 0;
        for (int k = 0; k < rows[r].size(); ++k) {
            const int i = rows[r][k];
            // The last tab takes the rounding, so the row ends at the edge.
            const int share =
                k + 1 == rows[r].size() ? available - x - widths[i] : extra / int(rows[r].size());
            const int w = rows.size() > 1 || extra == 0 ? widths[i] + qMax(0, share) : widths[i];
            m_rects[i] = QRect(x, r * height, w, height);
            x += w;
        }
    }
    m_rows = int(rows.size());
    update();
}

void TabStrip::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    const int top = m_rows * rowHeight();

    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, top - 1, width(), height() - top + 1);
    frame.shape = QTabBar::RoundedNorth;
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);

    for (int i = 0; i < count(); ++i) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.rect = m_rects[i];
        tab.text = m_texts[i];
        tab.shape = QTabBar::RoundedNorth;
        tab.position = QStyleOptionTab::Middle;
        tab.state &= ~QStyle::State_HasFocus;
        if (i == m_current) {
            tab.state |= QStyle::State_Selected;
            if (hasFocus())
                tab.state |= QStyle::State_HasFocus;
        }
        style()->drawControl(QStyle::CE_TabBarTab, &tab, &painter, this);
    }
}

void TabStrip::mousePressEvent(QMouseEvent *event)
{
    for (int i = 0; i < count(); ++i) {
        if (m_rects[i].contains(event->position().toPoint())) {
            setCurrentIndex(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void TabStrip::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && count() > 0) {
        if (event->key() == Qt::Key_Left && m_current > 0) {
            setCurrentIndex(m_current - 1);
            return;
        }
        if (event->key() == Qt::Key_Right && m_current + 1 < count()) {
            setCurrentIndex(m_current + 1);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TabStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutTabs();
}

void TabStrip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        layoutTabs();
}
