// How the three group dialogs look and move: captions that fit, controls
// that do not overlap, the Tab order, and a picture of each in each language
// (kept with ZEMBRA_SHOTS set).

#include "admin/GroupsFixture.h"
#include "admin/frmDeleteGroup.h"
#include "admin/frmEditGroup.h"
#include "admin/frmNovoGrupo.h"
#include "support/Screenshot.h"
#include "support/WindowLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One dialog under test: label names the test instance and the picture, make builds the dialog as
// a child of the widget it is given, and tabOrder lists the object names Tab must visit, ending on
// the control before it wraps back to the first.
struct WindowCase
{
    const char *label;
    std::function<QWidget *(QWidget *)> make;
    QStringList tabOrder; // from the control that has the focus first
};

// Lets gtest print a case by its label, where it would otherwise dump the bytes of the struct with
// its std::function.
void PrintTo(const WindowCase &c, std::ostream *os)
{
    *os << c.label;
}

// Each test runs once per WindowCase, on the main window and book that GroupsTest sets up.
class GroupWindows : public GroupsTest, public ::testing::WithParamInterface<WindowCase>
{
  protected:
    // Two users, a shared group (added with no owner) and one of Ana's, then Ana logged in, so the
    // main filter holds her groups before any dialog opens.
    void SetUp() override
    {
        GroupsTest::SetUp();
        const qint64 ana = addUser(QStringLiteral("Ana"));
        addUser(QStringLiteral("Rui"));
        addGroup(QStringLiteral("Amigos de infância"));
        addGroup(QStringLiteral("Trabalho"), ana);
        logIn(ana);
    }

    // Unlike GroupsTest::open, it never calls Form_Activate and it makes the window active, so the
    // Tab test starts in a window that holds the keyboard focus.
    std::unique_ptr<QWidget> open()
    {
        // The dialog is a child of the main window, but the unique_ptr owns it and deletes it when
        // each caller's scope ends.
        std::unique_ptr<QWidget> window(GetParam().make(main.get()));
        window->show();
        window->activateWindow();
        // Lets the show and activation events run, so visibility, sizes and the focus widget have
        // settled before the checks.
        QApplication::processEvents();
        return window;
    }
};

TEST_P(GroupWindows, CaptionsFitAndControlsDoNotOverlap)
{
    // The callback runs once per language, and a fresh dialog is opened each time so its captions
    // are in that language.
    inEveryLanguage([&](const QString &suffix) {
        const auto window = open();
        const QString name = window->objectName() + suffix;
        EXPECT_FALSE(window->windowTitle().isEmpty()) << name.toStdString();
        // Only direct children are checked, so controls inside a frame are measured only as the
        // frame.
        const QList<QWidget *> controls = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *control : controls) {
            // A hidden control takes no room, so it is neither measured nor compared.
            if (!control->isVisibleTo(window.get()))
                continue;
            const std::string what = name.toStdString() + " " + control->objectName().toStdString();
            EXPECT_TRUE(window->rect().contains(control->geometry())) << what;
            if (qobject_cast<QLabel *>(control) || qobject_cast<QAbstractButton *>(control)) {
                // A label or button narrower than its size hint would cut its caption short.
                EXPECT_LE(control->sizeHint().width(), control->width()) << what << " clips its caption";
            }
            for (QWidget *other : controls) {
                // The name comparison checks each pair of visible controls only once, from the
                // control whose name sorts first.
                if (other != control && other->isVisibleTo(window.get()) &&
                    control->objectName() < other->objectName()) {
                    EXPECT_FALSE(control->geometry().intersects(other->geometry()))
                        << what << " overlaps " << other->objectName().toStdString();
                }
            }
        }
        // The picture must be painted; it is kept under the dialog's name plus the language
        // suffix.
        expectPaintedAndKeep(window->grab(), name);
    });
}

TEST_P(GroupWindows, TabGoesThroughTheControlsInOrder)
{
    const auto window = open();
    const QStringList &expected = GetParam().tabOrder;
    // Focus starts on the first name in the list, for NewGroup the name box.
    QWidget *first = window->findChild<QWidget *>(expected.first());
    // With a name typed, so that OK takes the focus too.
    if (auto *box = qobject_cast<QLineEdit *>(first))
        QTest::keyClicks(box, QStringLiteral("Vizinhos"));
    first->setFocus();
    QStringList visited;
    // One Tab per expected control: with five names, the fifth press leaves cmdCancelar and should
    // land back on the first control.
    for (int i = 0; i < expected.size(); ++i) {
        QWidget *focused = QApplication::focusWidget();
        // Stops the test here rather than dereference a null pointer when nothing holds the focus.
        ASSERT_NE(focused, nullptr);
        visited << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), expected.first()) << "the order wraps round";
}

// Each instance is named by its label, for example
// Dialogs/GroupWindows.TabGoesThroughTheControlsInOrder/NewGroup.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, GroupWindows,
    ::testing::Values(WindowCase{"NewGroup",
                                 [](QWidget *p) -> QWidget * { return new frmNovoGrupo(p); },
                                 {"txtGrupo", "ComboUsers", "cmdCriarUtilizador", "cmdOk", "cmdCancelar"}},
                      WindowCase{"DeleteGroup",
                                 [](QWidget *p) -> QWidget * { return new frmDeleteGroup(p); },
                                 {"ComboGrupos", "OptionMover", "ComboGrupos2", "cmdOk", "cmdCancelar"}},
                      WindowCase{"EditGroup",
                                 [](QWidget *p) -> QWidget * { return new frmEditGroup(p); },
                                 {"ComboGrupos", "OptionRenomear", "txtRenomearGrupo", "cmdCriarUtilizador",
                                  "cmdCancelar"}}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
