// Every window that closes hands the keyboard back to the window that had it
// before, whichever way it closes, also where no window manager hands the
// keyboard round: a person types on without a click.

#include "data/DE.h"
#include "organizer/Organizer.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/SharedState.h"
#include "support/ProgramFolderFixture.h"
#include "support/UiDoubles.h"
#include "support/WindowManagerRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// A window by its class's name (a message box has none of its own).
QString nameOf(const QWidget *window)
{
    if (qobject_cast<const QMessageBox *>(window))
        return QStringLiteral("QMessageBox");
    return window->objectName();
}

// The keys typed where the program's keyboard focus is, as a person types them.
void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no control has the keyboard";
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

// A person at the keyboard while the program waits in its modal windows: each
// step waits until its window has the keyboard (it is the active window and
// one of its controls has the focus), then acts in it. A step still waiting
// after tens of seconds is recorded, and the modal windows are closed so that
// the test can end.
class Person : public QObject
{
  public:
    using Act = std::function<void(QWidget *window)>;

    Person()
    {
        connect(&m_poll, &QTimer::timeout, this, &Person::poll);
        m_poll.start(10);
    }

    void then(const char *window, Act act) { m_steps.append({QString::fromLatin1(window), std::move(act)}); }
    bool done() const { return m_steps.isEmpty() && !m_acting; }
    // The window of the step that never got the keyboard, if any.
    const QString &stuckAt() const { return m_stuckAt; }

  private:
    struct Step
    {
        QString window;
        Act act;
    };

    void poll()
    {
        if (m_acting || m_steps.isEmpty())
            return;
        if (m_deadline.hasExpired()) {
            m_stuckAt = m_steps.first().window;
            m_steps.clear();
            for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i)
                QApplication::activeModalWidget()->hide();
            return;
        }
        QWidget *active = QApplication::activeWindow();
        const QWidget *focus = QApplication::focusWidget();
        if (!active || !focus || focus->window() != active || nameOf(active) != m_steps.first().window)
            return;
        // Acted on outside this tick, as the act may wait in a modal window of
        // its own, where the next steps go on.
        m_acting = true;
        QTimer::singleShot(0, this, [this, step = m_steps.takeFirst(), window = QPointer<QWidget>(active)] {
            m_acting = false;
            if (window)
                step.act(window);
        });
    }

    QList<Step> m_steps;
    bool m_acting = false;
    QString m_stuckAt;
    QTimer m_poll;
    QDeadlineTimer m_deadline{30000};
};

// --- what a person does in a window ---

void esc(QWidget *)
{
    type(Qt::Key_Escape);
}

void enter(QWidget *)
{
    type(Qt::Key_Return);
}

// The close box of the title bar: the close that a window system asks for.
void closeBox(QWidget *window)
{
    QCloseEvent close;
    QApplication::sendEvent(window->windowHandle(), &close);
}

void click(QWidget *window, const char *button)
{
    auto *control = window->findChild<QAbstractButton *>(QLatin1String(button));
    ASSERT_NE(control, nullptr) << button;
    QTest::mouseClick(control, Qt::LeftButton);
}

Person::Act clicks(const char *button)
{
    return [button](QWidget *window) { click(window, button); };
}

// The row the window shows is deleted by another copy of the program.
void deleteTasks()
{
    DE::instance().cn.execute("DELETE FROM TblTarefas");
}

// Ana, whom the contact editor shows; Bia stays, so the quick search has a list.
void deleteAna()
{
    DE::instance().cn.execute("DELETE FROM TblLista WHERE Nome = 'Ana'");
}

class KeysAfterClose;

struct CloseCase
{
    const char *name;
    const char *language;
    // Opens the window from the main window, as a person does; returns once
    // the program waits for the keyboard in the main window again.
    std::function<void(KeysAfterClose &)> open;
    std::function<void(Person &)> steps;
};

void PrintTo(const CloseCase &c, std::ostream *os)
{
    *os << c.name << " (" << c.language << ")";
}

class KeysAfterClose : public ProgramFolderTest, public ::testing::WithParamInterface<CloseCase>
{
  protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        resetNeighbours();
        registerOrganizer();
        state().IDUtilizador = QStringLiteral("0");
        state().PermAdicionar = state().PermEditar = true;
        DE::instance().run("cmdInserirGrupo", {QStringLiteral("Amigos"), QStringLiteral("0")});
        QStringList ana(17);
        ana[0] = QStringLiteral("Ana");
        ana[16] = QString::number(DE::instance().cn.lastInsertId());
        DE::instance().run("cmdAdicionarNome", ana);
        ana[0] = QStringLiteral("Bia");
        DE::instance().run("cmdAdicionarNome", ana);
        DE::instance().run("cmdINSERTRepeticao", {QStringLiteral("None")});
        DE::instance().run("cmdAdicionarTarefa",
                           {QStringLiteral("Dentist"), QStringLiteral("2099-01-01"), QStringLiteral("09:00"),
                            QStringLiteral("0"), QStringLiteral("1")});
        main = std::make_unique<Main>();
        main->Load();
        state().IdiomaActual = QLatin1String(GetParam().language);
        main->show();
    }

    void TearDown() override
    {
        main.reset();
        resetNeighbours();
        ProgramFolderTest::TearDown();
    }

    // The windows wait for a person, as in the program; no message box is answered for him.
    void installDoubles() override
    {
        ProgramFolderTest::installDoubles();
        Forms::setTestDouble(false);
        MsgBox::setTestDouble(false);
    }

  public:
    std::unique_ptr<Main> main;
};

// The main window has the keyboard in its quick-search box, where it had it
// before the window opened: the letters typed next are searched, and a
// command key of the window runs its command.
void checkTheKeyboardIsBack(KeysAfterClose &t)
{
    Main &main = *t.main;
    const auto hasTheKeys = [&main] {
        const QWidget *focus = QApplication::focusWidget();
        return QApplication::activeWindow() == &main && focus && focus->window() == &main;
    };
    ASSERT_TRUE(QTest::qWaitFor(hasTheKeys, 20000))
        << "active: "
        << (QApplication::activeWindow() ? nameOf(QApplication::activeWindow()).toStdString() : "none")
        << ", focus: "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    EXPECT_EQ(QApplication::focusWidget(), main.txtProcura);
    main.txtProcura->clear();
    type(Qt::Key_A);
    type(Qt::Key_N);
    EXPECT_EQ(main.txtProcura->text(), "an");
}

void runCase(KeysAfterClose &t)
{
    Main &main = *t.main;
    ASSERT_TRUE(QTest::qWaitFor([&main] { return QApplication::activeWindow() == &main; }, 20000));
    main.txtProcura->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&main] { return QApplication::focusWidget() == main.txtProcura; }, 20000));
    main.ListaNomes->setListIndex(0); // Ana, for the contact editor

    Person person;
    t.GetParam().steps(person);
    t.GetParam().open(t);
    ASSERT_TRUE(QTest::qWaitFor([&person] { return person.done(); }, 40000));
    ASSERT_TRUE(person.stuckAt().isEmpty())
        << "the keyboard never came to " << person.stuckAt().toStdString();
    checkTheKeyboardIsBack(t);
}

TEST_P(KeysAfterClose, WithoutAWindowManager)
{
    if (!onXWithoutWindowManager())
        return runWithoutWindowManager();
    runCase(*this);
}

TEST_P(KeysAfterClose, OnTheOffscreenPlatform)
{
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "on " << QGuiApplication::platformName().toStdString();
    runCase(*this);
}

// The main window's command keys.
std::function<void(KeysAfterClose &)> key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return [key, modifiers](KeysAfterClose &) { type(key, modifiers); };
}
const auto taskList = key(Qt::Key_R, Qt::ControlModifier);
const auto newTask = key(Qt::Key_T, Qt::ControlModifier);
const auto editContact = key(Qt::Key_F2);

// The task list with its one task chosen and Edit pressed.
void editFromTheList(QWidget *list)
{
    auto *tasks = list->findChild<QTreeWidget *>(QStringLiteral("ListViewTarefas"));
    ASSERT_NE(tasks, nullptr);
    tasks->setCurrentItem(tasks->topLevelItem(0));
    click(list, "cmdEditar");
}

const CloseCase kCases[] = {
    {"TaskListByEsc", "ItalianoIT", taskList, [](Person &p) { p.then("frmListaTarefas", esc); }},
    {"TaskListByItsButton", "InglesUK", taskList,
     [](Person &p) { p.then("frmListaTarefas", clicks("cmdFechar")); }},
    {"TaskListByTheCloseBox", "InglesUK", taskList, [](Person &p) { p.then("frmListaTarefas", closeBox); }},
    {"NewTaskByEsc", "ItalianoIT", newTask, [](Person &p) { p.then("frmAddEditTarefa", esc); }},
    {"NewTaskByCancel", "InglesUK", newTask,
     [](Person &p) { p.then("frmAddEditTarefa", clicks("cmdCancelar")); }},
    {"NewTaskByOk", "InglesUK", newTask,
     [](Person &p) {
         p.then("frmAddEditTarefa", [](QWidget *editor) {
             QTest::keyClicks(editor->findChild<QPlainTextEdit *>(QStringLiteral("txtTarefa")), "Call Rui");
             editor->findChild<QDateEdit *>(QStringLiteral("DataTarefa"))->setDate(QDate(2099, 1, 1));
             click(editor, "cmdOk");
         });
     }},
    // The task list's editor finds its task gone when OK stores it: the list has the keys again.
    {"TaskEditorWhoseTaskIsGone", "ItalianoIT", taskList,
     [](Person &p) {
         p.then("frmListaTarefas", editFromTheList);
         p.then("frmAddEditTarefa", [](QWidget *editor) {
             deleteTasks();
             click(editor, "cmdOk");
         });
         p.then("QMessageBox", enter);
         p.then("frmListaTarefas", esc);
     }},
    // ... or already when it opens, and closes unshown.
    {"TaskEditorOpenedOnATaskThatIsGone", "InglesUK", taskList,
     [](Person &p) {
         p.then("frmListaTarefas", [](QWidget *list) {
             deleteTasks();
             editFromTheList(list);
         });
         p.then("QMessageBox", enter);
         p.then("frmListaTarefas", esc);
     }},
    {"ContactEditorByCancel", "InglesUK", editContact,
     [](Person &p) { p.then("frmAddEdit", clicks("cmdCancelar")); }},
    {"ContactEditorByTheCloseBox", "InglesUK", editContact,
     [](Person &p) { p.then("frmAddEdit", closeBox); }},
    // The contact editor finds its contact gone when OK stores it, or already when it opens.
    {"ContactEditorWhoseContactIsGone", "ItalianoIT", editContact,
     [](Person &p) {
         p.then("frmAddEdit", [](QWidget *editor) {
             deleteAna();
             click(editor, "cmdOk");
         });
         p.then("QMessageBox", enter);
     }},
    {"ContactEditorOpenedOnAContactThatIsGone", "InglesUK",
     [](KeysAfterClose &) {
         deleteAna();
         type(Qt::Key_F2);
     },
     [](Person &p) { p.then("QMessageBox", enter); }},
    {"FindByEsc", "ItalianoIT", [](KeysAfterClose &t) { t.main->procurar_Click(); },
     [](Person &p) { p.then("frmProcurar", esc); }},
};

INSTANTIATE_TEST_SUITE_P(Windows, KeysAfterClose, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CloseCase> &info) { return info.param.name; });

} // namespace
