/*
 * Builds the program's main window and handles its keys, its close box and the Exit command. The
 * constructor registers the window as the single instance and installs the failure handler. It
 * then creates the controls, menus, toolbar and timers before placing them, connecting handlers,
 * disabling commands whose window is absent, and connecting the contact handlers. The destructor
 * deletes the panel and key preview before Qt destroys the controls, and clears the process-wide
 * handlers only when this window is the registered instance. Exit and the desktop session's end
 * both pass through memosGuardados, so memo text is handled the same way for every end.
 */
#include "shell/Main.h"

#include "contacts/MainPainel.h" // the panel goes first when the window goes

#include "data/DE.h"
#include "platform/Presence.h"
#include "platform/gui/report/ReportControl.h"
#include "shell/FormServices.h"
#include "shell/Neighbours.h"
#include "shell/Program.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/Application.h"
#include "ui/Colour.h"
#include "ui/FocusColours.h"
#include "ui/KeyPreview.h"
#include "ui/WindowShortcuts.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMenuBar>
#include <QSessionManager>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// The one main window: set first in the constructor, returned by Main::instance(), and reset to
// nullptr only by the destructor of the same window.
Main *g_instance = nullptr;

// The window's command buttons: the caption wraps onto a second line where
// the design width is too narrow for it in this font, instead of being cut.
class WrappingButton : public QPushButton
{
  public:
    using QPushButton::QPushButton;

  protected:
    // Draws the button in two passes: first the frame with no caption, then the caption
    // word-wrapped and centred inside the button inset by 3 pixels left and right and 2 pixels top
    // and bottom.
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        // Without clearing, the style would also draw the caption on one line under the wrapped
        // one.
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        // The pen comes from the Disabled colour group for a disabled button, so its wrapped
        // caption greys out as a normal caption would.
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(rect().adjusted(3, 2, -3, -2), Qt::AlignCenter | Qt::TextWordWrap, caption);
    }
};

// Design geometry of a control, in twips.
void place(QWidget *control, int left, int top, int width, int height)
{
    control->setGeometry(Twips::rect(left, top, width, height));
}

} // namespace

Main::Main(QWidget *parent) : FormBase<QMainWindow>(parent)
{
    // Set before anything else, so calls made during construction already find this window through
    // Main::instance().
    g_instance = this;
    Program::loadResources();
    // A handler that fails tells the user and the program goes on.
    Application::setFailureHandler(&reportFailure);
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Zembra"));
    // Every window of the program shows its icon, those without a parent too.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zembra.png")));
    Picture1 = QIcon(QStringLiteral(":/icons/tray.png"));
    Picture2 = QIcon(QStringLiteral(":/icons/tray_locked.png"));

    // The order matters. Controls exist before placeControls sizes them, and menus before
    // connectShellHandlers wires their actions. applyNeighbours walks the finished menus and
    // toolbar, and connectContactHandlers runs last.
    createControls();
    createMenus();
    createToolbar();
    createTimers();
    placeControls();
    connectShellHandlers();
    applyNeighbours();
    connectContactHandlers();
    // Fixed single border: the design width; the toolbar folds what does not fit.
    setFixedSize(centralWidget()->width(), sizeHint().height());
}

Main::~Main()
{
    // The filters call into this window: they go before its controls do, as
    // those are destroyed only after this destructor has ended.
    delete m_painel;
    // Nulled so that nothing reached while the base classes are torn down can use the deleted
    // panel or key preview.
    m_painel = nullptr;
    delete m_keyPreview;
    m_keyPreview = nullptr;
    // Only the registered window clears the tray handlers and the failure handler; a second Main
    // being destroyed leaves those of the live one in place.
    if (g_instance == this) {
        g_instance = nullptr;
        Tray::setEventHandler(nullptr);
        Tray::setAreaHandler(nullptr);
        Application::setFailureHandler(nullptr);
    }
}

Main *Main::instance()
{
    return g_instance;
}

void Main::createControls()
{
    // A white, self-filled surface is the central widget; every control of the design is its
    // child, and its fixed size gives the window its width.
    auto *surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("surface"));
    surface->setAutoFillBackground(true);
    QPalette white = surface->palette();
    white.setColor(QPalette::Window, Qt::white);
    surface->setPalette(white);
    // The design's type size; menus and toolbar keep the desktop's.
    QFont design = surface->font();
    // 8.25 points is set on the surface only, so only its children inherit it.
    design.setPointSizeF(8.25);
    surface->setFont(design);
    setCentralWidget(surface);

    // Parents the control to the surface and sets its object name. It returns the same typed
    // pointer, so each member keeps its concrete type (ComboBox, ListBox, BoundedLineEdit).
    const auto make = [surface](auto *control, const char *name) {
        control->setParent(surface);
        control->setObjectName(QString::fromLatin1(name));
        return control;
    };

    lblPesquisa = make(new QLabel(QStringLiteral("Pesquisa rápida:")), "lblPesquisa");
    txtProcura = make(new QLineEdit, "txtProcura");
    lblGrupo = make(new QLabel(QStringLiteral("Grupo:")), "lblGrupo");
    ComboGrupos = make(new ComboBox, "ComboGrupos");
    lblContador = make(new QLabel, "lblContador");
    lblContador->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ListaNomes = make(new ListBox, "ListaNomes");

    cmdNovo = make(new WrappingButton(QStringLiteral("NOVO CONTACTO")), "cmdNovo");
    cmdEditar = make(new WrappingButton(QStringLiteral("EDITAR CONTACTO")), "cmdEditar");
    cmdEliminar = make(new WrappingButton(QStringLiteral("ELIMINAR CONTACTO")), "cmdEliminar");
    cmdData = make(new WrappingButton, "cmdData");
    // Edit and delete start disabled, as no contact is shown yet; Form_KeyDown checks these same
    // flags before acting on F2 and Delete.
    cmdEditar->setEnabled(false);
    cmdEliminar->setEnabled(false);

    Thumb = make(new QLabel, "Thumb");
    Thumb->setScaledContents(true);
    Thumb->setCursor(Qt::PointingHandCursor);
    Image1 = make(new QLabel, "Image1");
    Image1->hide();

    // The bold Tahoma font is shared by every detail box through the box lambda below.
    QFont boxFont(QStringLiteral("Tahoma"));
    boxFont.setPointSizeF(8.25);
    boxFont.setBold(true);
    // A detail box: a read-only child of the surface in the bold font, hidden until something
    // shows it.
    const auto box = [&](auto *edit, const char *name) {
        make(edit, name);
        edit->setReadOnly(true);
        edit->setFont(boxFont);
        edit->hide();
        return edit;
    };
    // An icon beside a detail box: the picture is scaled to the label's size and starts hidden.
    const auto icon = [&](const char *name) {
        auto *label = make(new QLabel, name);
        label->setScaledContents(true);
        label->hide();
        return label;
    };
    txtTelefone1 = box(new BoundedLineEdit, "txtTelefone1");
    txtTelefone2 = box(new BoundedLineEdit, "txtTelefone2");
    txtFax = box(new BoundedLineEdit, "txtFax");
    txtTelemovel1 = box(new BoundedLineEdit, "txtTelemovel1");
    txtTelemovel2 = box(new BoundedLineEdit, "txtTelemovel2");
    txtTelemovel3 = box(new BoundedLineEdit, "txtTelemovel3");
    txtEmail1 = box(new BoundedLineEdit, "txtEmail1");
    txtEmail2 = box(new BoundedLineEdit, "txtEmail2");
    txtWebsite = box(new BoundedLineEdit, "txtWebsite");
    txtGrupo = box(new BoundedLineEdit, "txtGrupo");
    txtAniversario = box(new BoundedLineEdit, "txtAniversario");
    txtIdade = box(new BoundedLineEdit, "txtIdade");
    txtMorada = box(new ReadingBox, "txtMorada");
    txtObs = box(new ReadingBox, "txtObs");
    imgTelefone1 = icon("imgTelefone1");
    imgTelefone2 = icon("imgTelefone2");
    imgFax = icon("imgFax");
    imgTelemovel1 = icon("imgTelemovel1");
    imgTelemovel2 = icon("imgTelemovel2");
    imgTelemovel3 = icon("imgTelemovel3");
    imgEmail1 = icon("imgEmail1");
    imgEmail2 = icon("imgEmail2");
    imgWebsite = icon("imgWebsite");
    imgGrupo = icon("imgGrupo");
    imgAniversario = icon("imgAniversario");
    imgMorada = icon("imgMorada");
    imgObservacoes = icon("imgObservacoes");

    lstEmails = make(new ListBox, "lstEmails");
    lstEmails->hide();
    lblTemporizador = make(new QLabel, "lblTemporizador");
    lblTemporizador->hide(); // holds the mail countdown; never shown
    txtMessages = make(new QPlainTextEdit, "txtMessages");
    txtMessages->hide();
    PontoTarefas = make(new QLabel, "PontoTarefas");
    // A child of the window itself, not of the surface, as it is no part of the design layout.
    CrystalReport1 = new ReportControl(this);
    CrystalReport1->setObjectName(QStringLiteral("CrystalReport1"));
    // Near white at rest; the task check's blink turns it black and back.
    // It is kept as the check's state but not drawn: beside the contact
    // count, a black stroke coming and going reads as a fault of the count.
    Colour::fill(PontoTarefas, 0xF8F8F8);
    PontoTarefas->hide();

    FocusColours::apply(ComboGrupos);
    // Typing in the group filter is ignored, so a key press does not change the chosen group.
    ComboGrupos->setTypingIgnored(true);
}

// The window's design geometry, in twips; the panel rows are those of a
// contact with every field filled.
void Main::showContactCount(qsizetype count)
{
    // The counter reads text 49, a space and the count; with text 49 as "Contactos:" and 12 rows
    // listed it shows "Contactos: 12".
    lblContador->setText(Ler_Texto(49) + u' ' + QString::number(count));
}

void Main::placeControls()
{
    // The surface is fixed to 9420 × 6285 twips; the constructor takes its width as the window's
    // fixed width.
    centralWidget()->setFixedSize(Twips::size(9420, 6285));

    // The group filter is wider than designed and the search box narrower,
    // so the all-groups entry shows whole in every language; the counter
    // stands in the top row, ending above the buttons, with room for eight
    // digits.
    place(lblPesquisa, 120, 130, 2700, 255);
    place(txtProcura, 120, 400, 2100, 315);
    place(lblGrupo, 2310, 430, 780, 255);
    place(ComboGrupos, 3135, 400, 1800, 315);
    place(lblContador, 5280, 130, 3900, 255);
    place(ListaNomes, 120, 750, 4815, 1980);
    place(Thumb, 5280, 405, 2415, 2325);
    place(Image1, 0, 4350, 2415, 2325);

    place(lblTemporizador, 7800, 120, 1300, 255);
    place(PontoTarefas, 9240, 135, 45, 180); // a short thick stroke
    place(cmdNovo, 7800, 750, 1530, 450);
    place(cmdEditar, 7800, 1250, 1530, 450);
    place(cmdEliminar, 7800, 1750, 1530, 450);
    place(cmdData, 7800, 2250, 1530, 480);

    // One row per detail box: the box with its icon, its left and top in twips, and the icon's
    // width. The icon always stands 300 twips left of its box.
    const struct
    {
        QWidget *box;
        QLabel *icon;
        int left, top;
        int iconWidth;
    } panel[] = {
        {txtTelefone1, imgTelefone1, 420, 2820, 240},
        {txtTelefone2, imgTelefone2, 420, 3160, 240},
        {txtFax, imgFax, 420, 3500, 240},
        {txtTelemovel1, imgTelemovel1, 420, 3840, 135},
        {txtTelemovel2, imgTelemovel2, 420, 4180, 135},
        {txtTelemovel3, imgTelemovel3, 420, 4520, 135},
        {txtEmail1, imgEmail1, 420, 4860, 240},
        {txtEmail2, imgEmail2, 420, 5200, 240},
        {txtWebsite, imgWebsite, 420, 5540, 240},
        {txtGrupo, imgGrupo, 420, 5880, 240},
        {txtAniversario, imgAniversario, 5160, 2820, 240},
        {txtIdade, nullptr, 5160, 3160, 0},
        {txtMorada, imgMorada, 5160, 3500, 240},
        {txtObs, imgObservacoes, 5160, 4860, 240},
    };
    for (const auto &entry : panel) {
        // The address and notes boxes are 1300 twips high, every other box 285. For example,
        // txtTelefone1 becomes a box at (420, 2820) of 4155 × 285 and its icon one at (120, 2820)
        // of 240 × 240.
        const int height = entry.box == txtMorada || entry.box == txtObs ? 1300 : 285;
        place(entry.box, entry.left, entry.top, 4155, height);
        // txtIdade has no icon (nullptr), so only its box is placed.
        if (entry.icon)
            place(entry.icon, entry.left - 300, entry.top, entry.iconWidth, 240);
    }
}

void Main::createMenus()
{
    // Adds an action to the menu and stores it in the member passed by reference, with its object
    // name, shortcut (none by default) and initial enabled state (true by default).
    const auto action = [this](QMenu *menu, QAction *&member, const char *name, const QString &caption,
                               const QKeySequence &shortcut = QKeySequence(), bool enabled = true) {
        member = menu->addAction(caption);
        member->setObjectName(QString::fromLatin1(name));
        member->setShortcut(shortcut);
        member->setEnabled(enabled);
        return member;
    };
    // Separators are stored in members too, so they can be found by object name like any other
    // command.
    const auto separator = [](QMenu *menu, QAction *&member, const char *name) {
        member = menu->addSeparator();
        member->setObjectName(QString::fromLatin1(name));
    };
    const auto submenu = [](QMenu *parent, QMenu *&member, const char *name, const QString &caption) {
        member = parent->addMenu(caption);
        member->setObjectName(QString::fromLatin1(name));
    };
    // Top-level menus go on the window's menu bar, unlike RightClick and MenuSystemTray, which are
    // free-standing pop-ups.
    const auto topMenu = [this](QMenu *&member, const char *name, const QString &caption) {
        member = menuBar()->addMenu(caption);
        member->setObjectName(QString::fromLatin1(name));
    };

    topMenu(Ficheiro, "Ficheiro", QStringLiteral("&Ficheiro"));
    submenu(Ficheiro, Imprimir, "Imprimir", QStringLiteral("Imprimir"));
    action(Imprimir, ImprimirLista, "ImprimirLista", QStringLiteral("Lista"),
           QKeySequence(Qt::CTRL | Qt::Key_I));
    action(Imprimir, ImprimirEnvelope, "ImprimirEnvelope", QStringLiteral("Envelope"));
    separator(Ficheiro, divisao1, "divisao1");
    submenu(Ficheiro, Utilizadores, "Utilizadores", QStringLiteral("Utilizadores"));
    action(Utilizadores, CriarUtilizadores, "CriarUtilizadores", QStringLiteral("Criar"));
    action(Utilizadores, EditarUtilizadores, "EditarUtilizadores", QStringLiteral("Editar"));
    action(Utilizadores, EliminarUtilizadores, "EliminarUtilizadores", QStringLiteral("Eliminar"));
    separator(Ficheiro, divisao2, "divisao2");
    action(Ficheiro, Importar, "Importar", QStringLiteral("IMPORTAR"));
    action(Ficheiro, Exportar, "Exportar", QStringLiteral("EXPORTAR"));
    separator(Ficheiro, traco99, "traco99");
    submenu(Ficheiro, Grupos, "Grupos", QStringLiteral("Grupos"));
    action(Grupos, CriarGrupos, "CriarGrupos", QStringLiteral("Criar"), QKeySequence(Qt::CTRL | Qt::Key_G));
    action(Grupos, EditarGrupos, "EditarGrupos", QStringLiteral("Editar"));
    action(Grupos, EliminarGrupos, "EliminarGrupos", QStringLiteral("Eliminar"));
    separator(Ficheiro, divisao3, "divisao3");
    action(Ficheiro, Fechar, "Fechar", QStringLiteral("Fechar"));
    action(Ficheiro, Sair, "Sair", QStringLiteral("Sair"));

    topMenu(Contactos, "Contactos", QStringLiteral("&Contactos"));
    action(Contactos, NovoContacto, "NovoContacto", QStringLiteral("Novo Contacto"),
           QKeySequence(Qt::CTRL | Qt::Key_N));
    action(Contactos, EditarContacto, "EditarContacto", QStringLiteral("Editar Contacto"),
           QKeySequence(Qt::CTRL | Qt::Key_E), false);
    action(Contactos, EliminarContacto, "EliminarContacto", QStringLiteral("Eliminar Contacto"),
           QKeySequence(Qt::Key_Delete), false);
    // Delete is the window's key (key preview): as a menu shortcut it would act
    // a second time on the same key press, and inside the quick-search box it
    // must delete a character, not the contact. The menu only shows it.
    EliminarContacto->setShortcutContext(Qt::WidgetShortcut);
    separator(Contactos, divisao4, "divisao4");
    action(Contactos, procurar, "procurar", QStringLiteral("Procurar Contacto"));
    separator(Contactos, divisao5, "divisao5");
    // The e-mail, Messenger, website and previous/next commands also start disabled.
    action(Contactos, Email, "Email", QStringLiteral("Enviar E-mail"), {}, false);
    action(Contactos, mnuMessenger, "mnuMessenger", QStringLiteral("Enviar Mensagem Instantânea"), {}, false);
    action(Contactos, Website, "Website", QStringLiteral("Visitar Website"), {}, false);
    separator(Contactos, divisao6, "divisao6");
    action(Contactos, Anterior, "Anterior", QStringLiteral("Contacto Anterior"), {}, false);
    action(Contactos, Seguinte, "Seguinte", QStringLiteral("Contacto Seguinte"), {}, false);

    topMenu(Ferramentas, "Ferramentas", QStringLiteral("F&erramentas"));
    action(Ferramentas, mnuMailNotification, "mnuMailNotification",
           QStringLiteral("VERIFICAR NOVAS MENSAGENS"), QKeySequence(Qt::Key_F5));
    action(Ferramentas, Aniversarios, "Aniversarios", QStringLiteral("Verificar Próximos Aniversários"),
           QKeySequence(Qt::CTRL | Qt::Key_Z));
    separator(Ferramentas, divisao7, "divisao7");
    action(Ferramentas, Memo, "Memo", QStringLiteral("Novo Memo"), QKeySequence(Qt::CTRL | Qt::Key_M));
    separator(Ferramentas, divisao8, "divisao8");
    action(Ferramentas, NovaTarefa, "NovaTarefa", QStringLiteral("Nova Tarefa"),
           QKeySequence(Qt::CTRL | Qt::Key_T));
    action(Ferramentas, ListaTarefas, "ListaTarefas", QStringLiteral("Lista de Tarefas"),
           QKeySequence(Qt::CTRL | Qt::Key_R));
    separator(Ferramentas, divisao9, "divisao9");
    action(Ferramentas, mnuBackup, "mnuBackup", QStringLiteral("CÓPIA DE SEGURANÇA"));
    action(Ferramentas, Opcoes, "Opcoes", QStringLiteral("Opções"), QKeySequence(Qt::CTRL | Qt::Key_O));

    topMenu(Ajuda, "Ajuda", QStringLiteral("&Ajuda"));
    action(Ajuda, TopicosAjuda, "TopicosAjuda", QStringLiteral("Tópicos de Ajuda"));
    action(Ajuda, Sugerir, "Sugerir", QStringLiteral("Sugerir a um Amigo"));
    action(Ajuda, Leiame, "Leiame", QStringLiteral("Leia-me"));
    action(Ajuda, Sobre, "Sobre", QStringLiteral("Sobre o Zembra"));

    // The two pop-up menus belong to the window but not to its menu bar.
    RightClick = new QMenu(this);
    RightClick->setObjectName(QStringLiteral("RightClick"));
    action(RightClick, RightClickEditar, "RightClickEditar", QStringLiteral("Editar"));
    action(RightClick, RightClickEliminar, "RightClickEliminar", QStringLiteral("Eliminar"));
    action(RightClick, RightClickEmail, "RightClickEmail", QStringLiteral("Enviar E-mail"), {}, false);
    action(RightClick, RightClickMessenger, "RightClickMessenger",
           QStringLiteral("Enviar Mensagem Instantânea"));
    action(RightClick, RightClickWebsite, "RightClickWebsite", QStringLiteral("Visitar Website"), {}, false);
    action(RightClick, RightClickPrintContacto, "RightClickPrintContacto",
           QStringLiteral("Imprimir Contacto"));
    action(RightClick, RightClickEnvelope, "RightClickEnvelope", QStringLiteral("Imprimir Envelope"));

    MenuSystemTray = new QMenu(this);
    MenuSystemTray->setObjectName(QStringLiteral("MenuSystemTray"));
    // A scratch target for the tray menu's separators, which need no member; each separator call
    // overwrites it.
    QAction *unnamed = nullptr;
    action(MenuSystemTray, SystemTrayAbrirZembra, "SystemTrayAbrirZembra", QStringLiteral("Abrir o Zembra"));
    separator(MenuSystemTray, unnamed, "");
    action(MenuSystemTray, SystemTrayProcurar, "SystemTrayProcurar", QStringLiteral("Procurar Contacto"));
    separator(MenuSystemTray, unnamed, "");
    action(MenuSystemTray, SystemTrayMemo, "SystemTrayMemo", QStringLiteral("Novo Memo"));
    action(MenuSystemTray, SystemTrayNovaTarefa, "SystemTrayNovaTarefa", QStringLiteral("Nova Tarefa"));
    action(MenuSystemTray, SystemTrayListaTarefas, "SystemTrayListaTarefas",
           QStringLiteral("Lista de Tarefas"));
    separator(MenuSystemTray, unnamed, "");
    action(MenuSystemTray, SystemTraySobre, "SystemTraySobre", QStringLiteral("Sobre o Zembra"));
    separator(MenuSystemTray, unnamed, "");
    action(MenuSystemTray, SystemTraySair, "SystemTraySair", QStringLiteral("Sair"));
}

void Main::createToolbar()
{
    // The toolbar can be neither moved nor floated, and it shows no context menu, which would
    // offer to hide it. Its buttons are icon-only at 24 × 24.
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setContextMenuPolicy(Qt::PreventContextMenu);
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar1->setIconSize(QSize(24, 24));

    // Key and design text (shown until the button has its picture); the
    // tooltips come from the texts at start-up.
    const struct
    {
        const char *key;
        const char *text;
    } buttons[] = {
        {"novo_contacto", "Novo"},
        {"editar_contacto", "Editar"},
        {"eliminar_contacto", "Eliminar"},
        {"procurar", "Procurar"},
        {"imprimir", "Imprimir"},
        {"imprimir_envelope", "Envelope"},
        {"enviar_email", "E-mail"},
        {"messenger", "Messenger"},
        {"visitar_website", "Website"},
        {"keyCheckMail", "Correio"},
        {"aniversarios", "Aniversários"},
        {"memo", "Memo"},
        {"nova_tarefa", "Tarefa"},
        {"cima", "Anterior"},
        {"baixo", "Seguinte"},
        {"opcoes", "Opções"},
        {"ajuda", "Ajuda"},
    };
    // Each button's key becomes its object name and its hash key. The key is captured by value, so
    // Toolbar1_ButtonClick receives the key of the button that was clicked.
    for (const auto &entry : buttons) {
        const QString key = QString::fromLatin1(entry.key);
        QAction *button = Toolbar1->addAction(QString::fromUtf8(entry.text));
        button->setObjectName(key);
        m_toolbarButtons.insert(key, button);
        connect(button, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    // m_toolbarButtons.value() returns nullptr for an unknown key, so every key in this list must
    // also appear in the buttons table above.
    for (const char *key : {"editar_contacto", "eliminar_contacto", "enviar_email", "messenger",
                            "visitar_website", "cima", "baixo"})
        m_toolbarButtons.value(QString::fromLatin1(key))->setEnabled(false);
}

void Main::createTimers()
{
    // Each timer is created with this window as parent, with the design interval and start state
    // listed below.
    const auto timer = [this](Timer *&member, const char *name, int interval, bool on) {
        member = new Timer(this, interval, on);
        member->setObjectName(QString::fromLatin1(name));
    };
    timer(timerTarefas, "timerTarefas", 1000, true);
    timer(timerPonto, "timerPonto", 1000, true);
    timer(timerAniversarios, "timerAniversarios", 59000, true);
    timer(TimerDownload, "TimerDownload", 60000, true);
    timer(TimerMailNotification, "TimerMailNotification", 60000, false);
    timer(TimerMailNotification3, "TimerMailNotification3", 5000, false);
    timer(TimerStatusOfContact, "TimerStatusOfContact", 5000, false);
    timer(TimerVerificacaoEmail, "TimerVerificacaoEmail", 11000, false);

    // The organiser's tick handlers, looked up at each tick. A tick never
    // opens the book: a book that is not open (refused at the start, the
    // refusal perhaps showing now) would make every tick wait on it again.
    const auto tick = [this](Timer *timer, std::function<void()> Neighbours::*handler) {
        connect(timer, &Timer::tick, this, [handler] {
            if (!DE::isOpen())
                return;
            // Taken by reference, so the std::function stored in neighbours() is called without
            // being copied.
            if (const auto &run = neighbours().*handler)
                run();
        });
    };
    tick(timerTarefas, &Neighbours::timerTarefas_Timer);
    tick(timerPonto, &Neighbours::timerPonto_Timer);
    tick(timerAniversarios, &Neighbours::timerAniversarios_Timer);
    tick(TimerDownload, &Neighbours::TimerDownload_Timer);
    tick(TimerMailNotification, &Neighbours::TimerMailNotification_Timer);
    tick(TimerMailNotification3, &Neighbours::TimerMailNotification3_Timer);
    tick(TimerStatusOfContact, &Neighbours::Mostrar_Estado_Messenger);
}

void Main::connectShellHandlers()
{
    connect(ComboGrupos, &ComboBox::Click, this, &Main::ComboGrupos_Click);
    connect(ListaNomes, &ListBox::Click, this, &Main::ListaNomes_Click);
    // Closing from the File menu hides the window to the notification area; only Sair ends the
    // program.
    connect(Fechar, &QAction::triggered, this, &Main::Minimizar_Tray);
    connect(Sair, &QAction::triggered, this, &Main::Sair_Click);
    connect(SystemTrayAbrirZembra, &QAction::triggered, this, &Main::SystemTrayAbrirZembra_Click);
    // The tray menu's commands reuse the handlers of the matching window commands.
    connect(SystemTrayProcurar, &QAction::triggered, this, &Main::procurar_Click);
    connect(SystemTrayMemo, &QAction::triggered, this, &Main::Memo_Click);
    connect(SystemTrayNovaTarefa, &QAction::triggered, this, &Main::NovaTarefa_Click);
    connect(SystemTrayListaTarefas, &QAction::triggered, this, &Main::ListaTarefas_Click);
    connect(SystemTraySobre, &QAction::triggered, this, &Main::Sobre_Click);
    connect(SystemTraySair, &QAction::triggered, this, &Main::Sair_Click);

    // Process-wide tray callbacks bound to this window; the destructor clears them.
    Tray::setEventHandler([this](int owner, Tray::Event event) { Picture_MouseMove(owner, event); });
    Tray::setAreaHandler([this](bool available) { Tray_AreaChanged(available); });
    // The desktop session ends: memo text typed since its last store is kept,
    // and asked about as at Exit when the session lets the program ask.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager &session) {
        // When the session forbids interaction, memosGuardados runs without asking. When
        // interaction was allowed, it is released after the memo step so the session can go on.
        const bool mayAsk = session.allowsInteraction();
        const bool leave = memosGuardados(mayAsk);
        if (mayAsk)
            session.release();
        // The session's end is cancelled only when the memo step says the user stays.
        if (!leave)
            session.cancel();
    });

    // Every key reaches Form_KeyDown first; setKeyPreview and keyPreview forward to this object.
    m_keyPreview = new KeyPreview(
        this, [this](int key, Qt::KeyboardModifiers modifiers) { return Form_KeyDown(key, modifiers); });
    m_keyPreview->setKeyPreview(true);
    new WindowShortcutsFirst(this);
}

// Commands whose window belongs to a part of the program that this build
// lacks stay disabled, so no command is ever dead (commandAvailable() holds
// the one table of which command needs which window).
void Main::applyNeighbours()
{
    // findChildren searches recursively by default, so actions of submenus such as Imprimir and
    // Grupos are collected through their parent menu, separators included.
    QList<QAction *> commands;
    for (QMenu *menu : {Ficheiro, Contactos, Ferramentas, Ajuda, RightClick, MenuSystemTray}) {
        for (QAction *action : menu->findChildren<QAction *>())
            commands << action;
    }
    commands += Toolbar1->actions();
    // Commands are only ever disabled here, never enabled, so designed start states such as
    // EditarContacto's stay as set.
    for (QAction *command : std::as_const(commands)) {
        if (!commandAvailable(command))
            command->setEnabled(false);
    }
}

// F2 edits and Delete removes the shown contact, each only while its button is enabled, so the key
// follows the button's state. Esc hides the window to the tray.
bool Main::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers); // the shift state does not change what these keys do
    switch (key) {
    case Qt::Key_F2:
        if (cmdEditar->isEnabled())
            cmdEditar_Click();
        break;
    case Qt::Key_Delete:
        if (cmdEliminar->isEnabled())
            cmdEliminar_Click();
        break;
    case Qt::Key_Escape:
        Minimizar_Tray();
        break;
    default:
        break;
    }
    // The focused control still receives the key.
    return false;
}

void Main::setKeyPreview(bool on)
{
    m_keyPreview->setKeyPreview(on);
}

bool Main::keyPreview() const
{
    return m_keyPreview->keyPreview();
}

void Main::Form_Unload(bool &cancel)
{
    // The close box hides the shown window; only a hidden window unloads.
    if (isVisible()) {
        Minimizar_Tray();
        cancel = true;
    }
}

bool Main::memosGuardados(bool perguntar)
{
    // With no memo handler in this build there is nothing to store, so leaving is allowed.
    const auto &guardarMemos = neighbours().guardarMemos;
    return !guardarMemos || guardarMemos(perguntar);
}

void Main::Sair_Click()
{
    // Leaving while tasks are scheduled means their reminders will not come:
    // ask first. A task query that fails counts as no tasks.
    int tasks = 0;
    try {
        // Lists the current user's scheduled tasks (cmdListarTarefas with IDUtilizador) and counts
        // their records.
        tasks = DE::instance().run("cmdListarTarefas", {state().IDUtilizador}).RecordCount();
    } catch (const std::exception &) {
        tasks = 0;
    }
    if (tasks >= 1) {
        // The question is texts 225, 226 and 227 joined by CR-LF line breaks; textOrEmpty is used
        // for each text.
        const QString question = textOrEmpty(225) + QStringLiteral("\r\n") + textOrEmpty(226) +
                                 QStringLiteral("\r\n") + textOrEmpty(227);
        // Any answer other than Yes keeps the program running.
        if (MsgBox::show(question, MsgBox::YesNo, MsgBox::Exclamation) != MsgBox::Yes)
            return;
    }
    // The memo step comes after the task question, so a user who declined to leave is never asked
    // about memos.
    if (!memosGuardados(true))
        return;
    // Removes both tray icon owners (1 and 2), resets the stored tray icon state, then ends the
    // program with exit code 0.
    Tray::remove(1);
    Tray::remove(2);
    state().IconeTray = IconeTrayRecord();
    Program::end(0);
}
