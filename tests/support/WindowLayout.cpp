#include "support/WindowLayout.h"

#include "shell/core/SharedState.h"
#include "support/Screenshot.h"
#include "ui/ComboBox.h"
#include "ui/ElidingLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QStyleOptionComboBox>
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

// A caption as the control draws it: a control that cuts what it lacks room
// for draws less than its whole text.
QString captionOf(const QWidget *control)
{
    if (auto *label = dynamic_cast<const ElidingLabel *>(control))
        return label->shownText();
    if (auto *combo = qobject_cast<const ComboBox *>(control))
        return combo->isEditable() ? QString() : combo->shownText();
    if (auto *combo = qobject_cast<const QComboBox *>(control))
        return combo->isEditable() ? QString() : combo->currentText();
    if (auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text().remove(u'&');
    if (auto *frame = qobject_cast<const QGroupBox *>(control))
        return frame->title().remove(u'&');
    return {};
}

// The whole text a control holds, of which captionOf() gives what it draws.
QString wholeTextOf(const QWidget *control)
{
    if (auto *label = dynamic_cast<const ElidingLabel *>(control))
        return label->text();
    if (auto *combo = qobject_cast<const ComboBox *>(control))
        return combo->isEditable() ? QString() : combo->currentText();
    return captionOf(control);
}

// The room a drop-down has for its entry, beside its arrow.
int comboTextWidth(QComboBox *combo)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    return combo->style()
               ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
               .width() -
           2;
}

// The width of a caption's longest line.
int captionWidth(const QWidget *control, const QString &caption)
{
    int widest = 0;
    for (const QString &line : caption.split(u'\n'))
        widest = qMax(widest, control->fontMetrics().horizontalAdvance(line));
    return widest;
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
        // A text drawn cut shows that it is: it ends in an ellipsis.
        if (const QString whole = wholeTextOf(control); caption != whole)
            EXPECT_TRUE(caption.endsWith(u'\u2026')) << "cut without an ellipsis: " << caption.toStdString();
        // Room beside a check mark, a radio circle or a button's frame, or
        // that a drop-down's arrow leaves.
        int room = control->width() - (qobject_cast<QAbstractButton *>(control) ? 24 : 0) -
                   (qobject_cast<QGroupBox *>(control) ? 16 : 0);
        if (auto *combo = qobject_cast<QComboBox *>(control))
            room = comboTextWidth(combo);
        if (auto *label = qobject_cast<QLabel *>(control); label && label->wordWrap()) {
            // A wrapping label fits when its lines do, each word on one line.
            const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room, QWIDGETSIZE_MAX),
                                                                   Qt::TextWordWrap, caption);
            EXPECT_LE(needed.width(), room) << caption.toStdString();
            EXPECT_LE(needed.height(), control->height()) << caption.toStdString();
        } else {
            EXPECT_LE(captionWidth(control, caption), room) << caption.toStdString();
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

void expectTitleFits(QWidget *window)
{
    // The frame draws the title in bold type between the window's icon and
    // its buttons, which take about this much of its width.
    constexpr int kIconAndButtons = 72;
    QFont titleType = QApplication::font();
    titleType.setBold(true);
    EXPECT_LE(QFontMetrics(titleType).horizontalAdvance(window->windowTitle()) + kIconAndButtons,
              window->width())
        << "the title " << window->windowTitle().toStdString() << " is cut";
}

void expectControlsFit(QWidget *window)
{
    expectChildrenFit(window, window);
    if (window->isWindow() && !(window->windowFlags() & Qt::FramelessWindowHint))
        expectTitleFits(window);
}

void clickThroughWindow(QWidget *control, QPoint at)
{
    QWidget *window = control->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QPoint local = at.isNull() ? control->rect().center() : at;
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, local));
}

void shoot(QWidget *window, const QString &name)
{
    window->show();
    QApplication::processEvents();
    expectPaintedAndKeep(window->grab(), name);
}

const std::vector<const char *> &everyLanguage()
{
    static const std::vector<const char *> columns{"PortuguesPT", "PortuguesBR", "InglesUK", "EspanholES",
                                                   "ItalianoIT",  "FrancesFR",   "AlemaoDE"};
    return columns;
}

void inEveryLanguage(const std::function<void(const QString &suffix)> &checks)
{
    for (const char *language : everyLanguage()) {
        SCOPED_TRACE(language);
        state().IdiomaActual = QLatin1String(language);
        checks(u'-' + QLatin1String(language));
    }
}
