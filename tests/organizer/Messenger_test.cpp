/*
 * Tests how the shown contact's messenger presence is displayed, stored and used to send a
 * message, driven through the main window against a fake presence client. MessengerTest::SetUp
 * installs that client, turns the messenger on in the ini file and registers the organizer. Each
 * test then adds contacts, reloads the table and selects one. After that it calls
 * Mostrar_Estado_Messenger or Sincronizar_Messenger and checks the pictures, the toolbar button,
 * the menu entries, the MSNMessenger column and the client's conversations. Tests that clear the
 * factory run against the real layer with no client at all.
 */
#include "organizer/Messenger.h"
#include "organizer/Organizer.h"
#include "organizer/frmLoading.h"
#include "shell/MainFixture.h"
#include "shell/core/Texts.h"
#include "support/FakePresence.h"

#include <QApplication>

namespace {

// Renders the named resource icon at the given size, so it can be compared pixel for pixel with
// what a label or action draws at that size.
QImage picture(const char *name, const QSize &size)
{
    return QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))).pixmap(size).toImage();
}

// True only when the label's pixmap equals the icon rendered at the label's own size.
bool shows(const QLabel *label, const char *name)
{
    return label->pixmap().toImage() == picture(name, label->size());
}

class MessengerTest : public MainWindowTest
{
  protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        client = FakePresence::install();
        setIni("messenger", "activo", QStringLiteral("1"));
        registerOrganizer();
    }

    // Loading windows are deleted at once because their own timer would otherwise close them
    // later, possibly during the next test. The factory is then cleared, so a test gets the fake
    // client only through SetUp.
    void TearDown() override
    {
        // Progress windows of the start-up go by their own timer; not between tests.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmLoading"))
                delete w;
        }
        Presence::setFactory({});
        MainWindowTest::TearDown();
    }

    // The two addresses go in the eleventh and twelfth parameters and the group id in the last
    // one. openWithGroup must run first, or the contact is added with group 0.
    qint64 addContact(const QString &name, const QString &email1, const QString &email2)
    {
        DE::instance().run("cmdAdicionarNome", {name, {}, {}, {}, {}, {}, {}, {}, {}, {}, email1, email2, {}, {},
                                                {}, {}, QString::number(group)});
        return DE::instance().cn.lastInsertId();
    }

    // Reads the contact's MSNMessenger column; the test with empty addresses expects an empty
    // string from it.
    QString stored(qint64 id)
    {
        const Recordset rs = DE::instance().run("cmdEditarNome", {QString::number(id)});
        return rs.textOrEmpty(QStringLiteral("MSNMessenger"));
    }

    // Selects list index 0 first, then the contact. The assertion ends only this helper, so a
    // caller keeps running after a failed selection.
    void showContact(qint64 id)
    {
        main->ComboGrupos->setListIndex(0);
        main->selectContactById(id);
        ASSERT_EQ(state().IDContactoActual, id);
    }

    // Adds one group for user 0 and keeps its id, which addContact passes along.
    void openWithGroup()
    {
        sql("INSERT INTO TblGrupos (NomeGrupo, IdUtilizador) VALUES ('Amigos', 0)");
        group = DE::instance().cn.lastInsertId();
    }

    std::shared_ptr<FakePresenceClient> client;
    qint64 group = 0;
};

// One row of the table below: the addresses and the statuses the client reports, what the window
// must draw, what contacts sharing an address must get stored, and where a message goes.
struct ShownStatus
{
    const char *name;
    QString email1, email2;
    std::optional<int> status1, status2; // nothing: the client does not know the address
    const char *picture1;                // beside txtEmail1
    const char *picture2;                // beside txtEmail2
    const char *button;                  // toolbar button "messenger"
    bool buttonEnabled;
    bool commandsEnabled;
    QString stored1, stored2; // MSNMessenger of contacts holding only address 1 / only address 2
    QString messageTo;        // the instant message's address; empty: none sent
};

class MessengerStatusTest : public MessengerTest, public ::testing::WithParamInterface<ShownStatus>
{
};

TEST_P(MessengerStatusTest, ShowsStoresAndMessagesTheSettledAddress)
{
    const ShownStatus &c = GetParam();
    openWithGroup();
    start();
    if (c.status1)
        client->set(c.email1, *c.status1);
    if (c.status2)
        client->set(c.email2, *c.status2);
    const qint64 shown = addContact(QStringLiteral("Ana"), c.email1, c.email2);
    // Others sharing one of the addresses take its status too.
    const qint64 sharing1 = addContact(QStringLiteral("Bruno"), QStringLiteral("other@x"), c.email1);
    // A second sharing contact exists only when there is a second address; 0 marks none and skips
    // its check.
    const qint64 sharing2 =
        c.email2.isEmpty() ? 0 : addContact(QStringLiteral("Carla"), c.email2, QStringLiteral("more@x"));
    // Every row starts at 'old', so a row the check never wrote can be told apart from one written
    // with 0 or a status.
    sql("UPDATE TblLista SET MSNMessenger = 'old'");
    main->Carregar_Tabela();
    showContact(shown);

    neighbours().Mostrar_Estado_Messenger();

    EXPECT_TRUE(shows(main->imgEmail1, c.picture1));
    EXPECT_TRUE(shows(main->imgEmail2, c.picture2));
    QAction *button = main->Toolbar1Button(QStringLiteral("messenger"));
    EXPECT_EQ(button->icon().pixmap(16).toImage(), picture(c.button, QSize(16, 16)));
    EXPECT_EQ(button->isEnabled(), c.buttonEnabled);
    EXPECT_EQ(main->mnuMessenger->isEnabled(), c.commandsEnabled);
    EXPECT_EQ(main->RightClickMessenger->isEnabled(), c.commandsEnabled);
    EXPECT_EQ(stored(sharing1), c.stored1);
    if (sharing2) {
        EXPECT_EQ(stored(sharing2), c.stored2);
    }

    neighbours().enviarMensagem();
    // An empty messageTo means no conversation may have been opened at all.
    EXPECT_EQ(client->conversations, c.messageTo.isEmpty() ? QStringList() : QStringList{c.messageTo});
}

const QString a = QStringLiteral("ana@example.org");
const QString b = QStringLiteral("ana@work.example");
// Far longer than the address boxes draw: the client is asked about, and
// messages, the stored address.
const QString longA = QString(588, u'a') + QStringLiteral("@example.org");
// Each long address is 588 letters plus the 12 characters of the domain, 600 in all.
const QString longB = QString(588, u'b') + QStringLiteral("@example.org");

// Trace of FirstUnknownSecondOnline: the client knows only b, at 2. The first picture stays plain
// and the second shows online. Bruno, holding a, keeps 'old', Carla, holding b first, gets "2",
// and the message goes to b. In FirstZeroSecondBusy a reported 0 draws like an unknown address but
// is still stored for Bruno.
INSTANTIATE_TEST_SUITE_P(
    Statuses, MessengerStatusTest,
    ::testing::Values(
        ShownStatus{"Online", a, {}, 2, {}, "presence_online", "panel_email", "presence_online", true, true, "2", {}, a},
        ShownStatus{"Offline", a, {}, 1, {}, "presence_offline", "panel_email", "presence_offline", true, false, "1", {}, a},
        ShownStatus{"Busy", a, {}, 10, {}, "presence_busy", "panel_email", "presence_busy", true, true, "10", {}, a},
        ShownStatus{"Idle", a, {}, 18, {}, "presence_away", "panel_email", "presence_away", true, true, "18", {}, a},
        ShownStatus{"Away", a, {}, 34, {}, "presence_away", "panel_email", "presence_away", true, true, "34", {}, a},
        ShownStatus{"OtherCode", a, {}, 14, {}, "presence_online", "panel_email", "presence_online", true, true, "14", {}, a},
        ShownStatus{"OnlyAddressUnknown", a, {}, {}, {}, "panel_email", "panel_email", "presence_none", false, false, "0", {}, a},
        ShownStatus{"FirstUnknownSecondOnline", a, b, {}, 2, "panel_email", "presence_online", "presence_online", true, true, "old", "2", b},
        ShownStatus{"FirstZeroSecondBusy", a, b, 0, 10, "panel_email", "presence_busy", "presence_busy", true, true, "0", "10", b},
        // The second address is not asked and keeps its own status.
        ShownStatus{"FirstOnlineSecondNotAsked", a, b, 2, 1, "presence_online", "panel_email", "presence_online", true, true, "2", "old", a},
        ShownStatus{"LongAddress", longA, {}, 2, {}, "presence_online", "panel_email", "presence_online", true, true, "2", {}, longA},
        ShownStatus{"LongSecondAddress", a, longB, {}, 10, "panel_email", "presence_busy", "presence_busy", true, true, "old", "10", longB}),
    [](const auto &info) { return std::string(info.param.name); });

// The stored '2' enables the button before the check. With no client, the check turns everything
// plain and overwrites the stored status with "0".
TEST_F(MessengerTest, WithoutAClientEverythingIsPlainAndZeroIsStored)
{
    Presence::setFactory({}); // the real layer: no client on this system
    openWithGroup();
    start();
    const qint64 id = addContact(QStringLiteral("Ana"), a, b);
    sql("UPDATE TblLista SET MSNMessenger = '2'");
    main->Carregar_Tabela();
    showContact(id);
    EXPECT_TRUE(main->Toolbar1Button(QStringLiteral("messenger"))->isEnabled()); // the stored status

    neighbours().Mostrar_Estado_Messenger();
    EXPECT_TRUE(shows(main->imgEmail2, "panel_email"));
    EXPECT_FALSE(main->Toolbar1Button(QStringLiteral("messenger"))->isEnabled());
    EXPECT_FALSE(main->mnuMessenger->isEnabled());
    EXPECT_EQ(stored(id), QStringLiteral("0"));
    neighbours().enviarMensagem(); // nothing to send through: no failure either
}

TEST_F(MessengerTest, ClientGoingAwayTurnsThePresenceOff)
{
    openWithGroup();
    start();
    client->set(a, 2);
    const qint64 id = addContact(QStringLiteral("Ana"), a, {});
    main->Carregar_Tabela();
    showContact(id);
    neighbours().Mostrar_Estado_Messenger();
    EXPECT_EQ(stored(id), QStringLiteral("2"));

    // The client vanishing after a successful check must undo it: plain picture, menu off, "0"
    // stored.
    client->gone = true;
    neighbours().Mostrar_Estado_Messenger();
    EXPECT_TRUE(shows(main->imgEmail1, "panel_email"));
    EXPECT_FALSE(main->mnuMessenger->isEnabled());
    EXPECT_EQ(stored(id), QStringLiteral("0"));
}

TEST_F(MessengerTest, MessageGoesToTheContactShownNow)
{
    openWithGroup();
    start();
    client->set(b, 2);
    const qint64 first = addContact(QStringLiteral("Ana"), a, b);
    const qint64 second = addContact(QStringLiteral("Bruno"), QStringLiteral("bruno@x"), {});
    main->Carregar_Tabela();
    showContact(first);
    neighbours().Mostrar_Estado_Messenger(); // settles on the second address
    showContact(second);                      // before the next check
    neighbours().enviarMensagem();
    EXPECT_EQ(client->conversations, QStringList{QStringLiteral("bruno@x")});
}

TEST_F(MessengerTest, EmptyAddressBoxesAskNothing)
{
    openWithGroup();
    start();
    const qint64 id = addContact(QStringLiteral("Ana"), {}, {});
    main->Carregar_Tabela();
    showContact(id);
    neighbours().Mostrar_Estado_Messenger();
    EXPECT_EQ(stored(id), QString());
    // With both address boxes empty nothing is stored and no address is chosen for messages.
    EXPECT_TRUE(Messenger::of(*main).EmailMessenger.isEmpty());
}

// The progress bar after each contact of the walk, then the window's own ticks.
TEST_F(MessengerTest, SynchronisationStoresEveryStatusAndMovesTheBar)
{
    openWithGroup();
    start();
    const QStringList addresses{QStringLiteral("a@x"), QStringLiteral("b@x"), QStringLiteral("c@x"),
                                QStringLiteral("d@x")};
    const QList<int> statuses{2, 1, 10, 34};
    QList<qint64> ids;
    for (int i = 0; i < addresses.size(); ++i) {
        client->set(addresses[i], statuses[i]);
        ids.append(addContact(addresses[i], addresses[i], {}));
    }
    // Two contacts share one sign-in name.
    const qint64 twin = addContact(QStringLiteral("Twin"), {}, addresses[0]);
    const qint64 untouched = addContact(QStringLiteral("Other"), QStringLiteral("z@x"), {});
    sql("UPDATE TblLista SET MSNMessenger = 'old'");

    // The synchronisation uses main->objMessenger, so it is set from the installed factory here.
    main->objMessenger = Presence::create();
    QPointer<frmLoading> loading = new frmLoading;
    loading->ProgressBar1->setValue(1);
    QList<int> bar;
    // Connected after setValue(1), so only the values the walk sets are recorded.
    QObject::connect(loading->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { bar.append(v); });
    Messenger::of(*main).Sincronizar_Messenger(*loading);

    EXPECT_EQ(bar, (QList<int>{50, 75, 100}));
    for (int i = 0; i < ids.size(); ++i)
        EXPECT_EQ(stored(ids[i]), QString::number(statuses[i]));
    EXPECT_EQ(stored(twin), QStringLiteral("2"));
    // z@x is unknown to the client and keeps 'old'. Here the walk differs from the status check,
    // which stores 0 for an unknown address.
    EXPECT_EQ(stored(untouched), QStringLiteral("old"));

    // At 100 the next tick closes the window.
    loading->Timer1->fire();
    // The closing window is deleted later; posting the deferred deletes lets the QPointer become
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(loading.isNull());
}

TEST_F(MessengerTest, ProgressWindowCompletesItselfWhenTheWalkLeavesItLow)
{
    openWithGroup();
    start();
    client->set(QStringLiteral("a@x"), 2); // one contact: the bar stays at 1
    const qint64 id = addContact(QStringLiteral("A"), QStringLiteral("a@x"), {});
    main->objMessenger = Presence::create();
    QPointer<frmLoading> loading = new frmLoading;
    loading->ProgressBar1->setValue(1);
    Messenger::of(*main).Sincronizar_Messenger(*loading);
    // A single contact leaves the bar where it started, and the label shows text 242.
    EXPECT_EQ(loading->ProgressBar1->value(), 1);
    EXPECT_EQ(stored(id), QStringLiteral("2"));
    EXPECT_EQ(loading->Label1->text(), textOrEmpty(242));

    // From 1, 99 ticks reach 100, one per tick. The window is still alive at 100 and only the
    // following tick closes it.
    for (int tick = 0; tick < 99; ++tick)
        loading->Timer1->fire();
    EXPECT_EQ(loading->ProgressBar1->value(), 100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(loading.isNull());
    loading->Timer1->fire();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(loading.isNull());
}

TEST_F(MessengerTest, StartUpSynchronisesWithTheWindowOnlyWhenShown)
{
    openWithGroup();
    client->set(QStringLiteral("a@x"), 10);
    const qint64 id = addContact(QStringLiteral("A"), QStringLiteral("a@x"), {});
    // A minimised start keeps the loading window hidden, yet the status is still synchronised and
    // stored.
    setIni("arranque", "minimizar", QStringLiteral("sim"));
    start();
    EXPECT_EQ(stored(id), QStringLiteral("10"));
    EXPECT_NE(main->objMessenger, nullptr);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmLoading")) {
            EXPECT_FALSE(w->isVisible());
        }
    }
}

TEST_F(MessengerTest, StartUpWithoutAClientStoresNothing)
{
    // Without a client the start-up leaves the stored '2' in place and no messenger object is
    // made.
    Presence::setFactory({});
    openWithGroup();
    const qint64 id = addContact(QStringLiteral("A"), QStringLiteral("a@x"), {});
    sql("UPDATE TblLista SET MSNMessenger = '2'");
    start();
    EXPECT_EQ(stored(id), QStringLiteral("2"));
    EXPECT_EQ(main->objMessenger, nullptr);
}

} // namespace
