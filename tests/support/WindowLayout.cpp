#include "support/WindowLayout.h"

#include "shell/core/SharedState.h"
#include "support/Screenshot.h"
#include "ui/ComboBox.h"
#include "ui/ElidingLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QComboBox>
#include <QFontInfo>
#include <QStyleOptionComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QScreen>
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
        // No control is made to fit by smaller type than its window's.
        EXPECT_GE(QFontInfo(control->font()).pointSizeF() + 0.01, QFontInfo(window->font()).pointSizeF())
            << "type of " << control->font().pointSizeF() << " points in a window of "
            << window->font().pointSizeF();
        const QString caption = captionOf(control);
        // A text drawn cut shows that it is: it ends in an ellipsis.
        if (const QString whole = wholeTextOf(control); caption != whole) {
            EXPECT_TRUE(caption.endsWith(u'\u2026')) << "cut without an ellipsis: " << caption.toStdString();
        }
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

int widthForTitle(const QString &title)
{
    // Measured under openbox's own theme: its frame border, the icon, the
    // three buttons and the label's margins take 108 to 111 pixels of the
    // window's width, and it draws the title in 8-point bold type, narrower
    // than the toolkit's bold type measured here.
    constexpr int kIconAndButtons = 114;
    QFont titleType = QApplication::font();
    titleType.setBold(true);
    return QFontMetrics(titleType).horizontalAdvance(title) + kIconAndButtons;
}

void expectTitleFits(QWidget *window)
{
    EXPECT_LE(widthForTitle(window->windowTitle()), window->width())
        << "the title " << window->windowTitle().toStdString() << " is cut";
}

namespace {

// The title bar the window manager draws above the window, once the manager
// has drawn the change that was just made: the bar no longer looks as it did
// before, and two grabs in a row agree. A busy machine may take a while to
// draw it, so the wait only gives up after seconds (then the last bar seen).
QImage titleBar(QWidget *window, const QImage &before)
{
    const auto grab = [window] {
        QApplication::processEvents();
        const QRect frame = window->frameGeometry();
        return window->screen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), window->geometry().y() - frame.y())
            .toImage();
    };
    QImage last = grab();
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QTest::qWait(60);
        const QImage now = grab();
        if (now == last && now != before)
            return now;
        last = now;
    }
    return last;
}

// How wide the title's text is drawn: the columns where the bar differs from
// the same bar with a blank title.
int drawnTitleWidth(QWidget *window, const QString &title)
{
    const QImage before = titleBar(window, {});
    window->setWindowTitle(QStringLiteral(" "));
    const QImage blank = titleBar(window, before);
    window->setWindowTitle(title);
    const QImage shown = titleBar(window, blank);
    int first = -1, last = -1;
    for (int x = 0; x < qMin(blank.width(), shown.width()); ++x) {
        for (int y = 0; y < qMin(blank.height(), shown.height()); ++y) {
            if (blank.pixel(x, y) != shown.pixel(x, y)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

} // namespace

bool titleDrawnWhole(QWidget *window)
{
    const QString title = window->windowTitle();
    // A window wide enough for any title shows the whole text; a title cut
    // to fit (with an ellipsis) is drawn narrower. Neither window has the
    // focus, so both draw in the same colours.
    QWidget wide;
    wide.setWindowIcon(window->windowIcon());
    wide.resize(window->screen()->availableGeometry().width() - 40, 40);
    wide.move(0, window->screen()->availableGeometry().bottom() - 120);
    QWidget focus;
    focus.resize(40, 40);
    wide.show();
    focus.show();
    focus.activateWindow();
    if (!QTest::qWaitForWindowExposed(&wide) || !QTest::qWaitForWindowActive(&focus))
        return false;
    const int whole = drawnTitleWidth(&wide, title);
    const int drawn = drawnTitleWidth(window, title);
    return whole > 0 && drawn == whole;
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
