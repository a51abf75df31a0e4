#include "support/WindowLayout.h"

#include "support/Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

void expectTabOrder(QWidget *window, const QStringList &order)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget *first = window->findChild<QWidget *>(order.first());
    ASSERT_NE(first, nullptr);
    first->setFocus();
    for (int i = 1; i <= order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), order[i % order.size()]) << "Tab number " << i;
    }
}

namespace {

QString captionOf(const QWidget *control)
{
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text().remove(u'&');
    if (auto *frame = qobject_cast<const QGroupBox *>(control))
        return frame->title().remove(u'&');
    return {};
}

void expectChildrenFit(QWidget *parent, QWidget *window)
{
    const QRect inside = parent->rect();
    QList<QWidget *> controls;
    for (QWidget *control : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->objectName().isEmpty() || !control->isVisibleTo(window))
            continue;
        SCOPED_TRACE(control->objectName().toStdString());
        EXPECT_TRUE(inside.contains(control->geometry()));
        const QString caption = captionOf(control);
        // Room beside a check mark, a radio circle or a button's frame.
        const int room = control->width() - (qobject_cast<QAbstractButton *>(control) ? 24 : 0) -
                         (qobject_cast<QGroupBox *>(control) ? 16 : 0);
        if (auto *label = qobject_cast<QLabel *>(control); label && label->wordWrap()) {
            // A wrapping label fits when its lines do, each word on one line.
            const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room, QWIDGETSIZE_MAX),
                                                                   Qt::TextWordWrap, caption);
            EXPECT_LE(needed.width(), room) << caption.toStdString();
            EXPECT_LE(needed.height(), control->height()) << caption.toStdString();
        } else {
            EXPECT_LE(control->fontMetrics().horizontalAdvance(caption), room) << caption.toStdString();
        }
        controls << control;
        if (qobject_cast<QGroupBox *>(control))
            expectChildrenFit(control, window);
    }
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " / "
                << controls[j]->objectName().toStdString();
    }
}

} // namespace

void expectControlsFit(QWidget *window)
{
    expectChildrenFit(window, window);
}

void shoot(QWidget *window, const QString &name)
{
    window->show();
    QApplication::processEvents();
    expectPaintedAndKeep(window->grab(), name);
}
