#include "ui/TabStrip.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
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
    layoutTabs(); // the selected tab's row moves next to the pages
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
    m_rows = int(rows.size());
    // The row holding the selected tab sits next to the pages, the rows after
    // it above it in turn, so the raised selected tab covers no other tab.
    int selectedRow = 0;
    for (int r = 0; r < m_rows; ++r) {
        if (rows[r].contains(m_current))
            selectedRow = r;
    }
    const int height = rowHeight();
    for (int r = 0; r < m_rows; ++r) {
        const int shown = m_rows - 1 - (r - selectedRow + m_rows) % m_rows;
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
            const int w = m_rows > 1 || extra == 0 ? widths[i] + qMax(0, share) : widths[i];
            m_rects[i] = QRect(x, shown * height, w, height);
            x += w;
        }
    }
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

    // The selected tab last, as it reaches over its neighbours' edges.
    QList<int> order;
    for (int i = 0; i < count(); ++i) {
        if (i != m_current)
            order << i;
    }
    if (m_current >= 0)
        order << m_current;
    for (int i : order) {
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.rect = m_rects[i];
        tab.shape = QTabBar::RoundedNorth;
        tab.position = QStyleOptionTab::Middle;
        tab.state &= ~QStyle::State_HasFocus;
        if (i == m_current)
            tab.state |= QStyle::State_Selected;
        // A style joins the selected tab to the frame by painting below it;
        // in a strip of several rows that paint would run on into the pages.
        // It is kept to the tab and the frame's top line.
        painter.save();
        painter.setClipRect(m_rects[i].adjusted(0, 0, 0, 1));
        style()->drawControl(QStyle::CE_TabBarTabShape, &tab, &painter, this);
        painter.restore();
        // The text is drawn here rather than by the style, whose margins are
        // wider than the rows of a strip this size leave.
        QRect textRect = m_rects[i];
        if (i != m_current)
            textRect.translate(0, 1);
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, m_texts[i]);
        if (i == m_current && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = textRect.adjusted(3, 3, -3, -2);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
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
