/*
 * Runs the options dialog: eight tabbed pages for envelope texts, birthday warnings, the memo font
 * and colour, the database path, start-up, language, mail-check accounts and sounds. The
 * constructor builds every control; Form_Load stops the program's timers, sets the captions, lays
 * out the controls around their text widths, lists the user's mail accounts and fills the controls
 * from the shared state. cmdOk_Click checks every entry first, then writes the settings row and
 * the settings file in one transaction, sets or removes the Run registry value and only then
 * copies the values into the shared state. One dialog exists at a time through g_instance, and
 * Form_Unload restarts the timers on closing.
 */
#include "admin/frmOpcoes.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "platform/Files.h"
#include "platform/gui/Sound.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/Program.h"
#include "shell/core/Settings.h"
#include "shell/UserSettings.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "transfer/DatabaseMerge.h"
#include "ui/Colour.h"
#include "ui/CommonDialog.h"
#include "ui/Forms.h"
#include "ui/KeyPreview.h"
#include "ui/MsgBox.h"
#include "ui/Timer.h"
#include "ui/Controls.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QLocale>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QStyleOptionButton>

#include <optional>

namespace {

// Texts of this window that the catalogue gained with it.
constexpr int kTextNumeroInteiro = 1601; // "Write a whole number from %1 to %2."
constexpr int kTextBDNaoExiste = 1602;   // the database file does not exist
constexpr int kTextBDPasta = 1603;       // a folder, not a database file
constexpr int kTextBDEstranha = 1604;    // not a database of this program
constexpr int kTextINI = 1605;           // the settings file cannot be written
constexpr int kTextSomImpossivel = 1606; // the sound file cannot be played

// Pages by tab, from 0.
enum Page { Envelopes, Birthdays, Memos, Database, StartUp, Languages, EMail, Sounds };

// Twips the window, the pages and their frames have beyond the design's
// height: room for three accounts under the mail page's two-line headers.
constexpr int kTaller = 480;

// Range accepted for the mail-check minutes; the upper bound is the largest qint16, the type the
// minutes get at cmdOk_Click.
constexpr int kMinutesMin = 1;
constexpr int kMinutesMax = 32767;
constexpr int kNewUserMinutes = 60; // what a new user starts with

// The per-user Windows Run key; each value under it names a program the session starts at logon.
const QString kRunKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

// Guarded pointer: it turns null by itself once the dialog, deleted on close, is gone, so
// instance() and abrir never see a dangling window.
QPointer<frmOpcoes> g_instance;

// Where the photo dialog first opens: the user's pictures folder, or the home
// folder where there is none.
QString pastaFotosInicial()
{
    // writableLocation may give an empty string; QFileInfo of that is no folder, so the home
    // folder is used instead.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QDir::toNativeSeparators(QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
}

// Short local name for the catalogue lookup that every caption below goes through.
QString text(int id)
{
    return textOrEmpty(id);
}

// The whole number the text holds, when it is one within the range.
std::optional<int> wholeNumber(const QString &text, int min, int max)
{
    // Example: " 15 " trims to 15 and passes for 1..32767; "15.5", "" or "abc" fail toInt; "0"
    // parses but is below min, so each gives nullopt.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < min || value > max)
        return std::nullopt;
    return value;
}

QString yesNo(bool yes)
{
    // Written to the settings file; showSettings compares against these exact lower-case words.
    return yes ? QStringLiteral("sim") : QStringLiteral("nao");
}

QString trueFalse(bool value)
{
    // The memo bold and italic keys are stored as these words.
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Font sizes are kept in the user's number format ("8,25"); either separator reads.
double fontSize(const QString &text)
{
    // Example: "8,25" becomes "8.25" and reads 8.25; an empty, unreadable, zero or negative size
    // falls back to 8.25.
    bool ok = false;
    const double size = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    return ok && size > 0 ? size : 8.25;
}

QString defaultDatabase()
{
    // The default database is the .mdb file in the program folder; used when no path is stored,
    // both to show and to compare at OK.
    return QDir::toNativeSeparators(QDir::fromNativeSeparators(state().AppPath) +
                                    QStringLiteral("/zembra.mdb"));
}

QString defaultSound(const char *file)
{
    // A sound file in the program folder, shown while no sound has been picked for the event.
    return QDir::toNativeSeparators(QDir::fromNativeSeparators(state().AppPath) + u'/' + QLatin1String(file));
}

// The pieces a text may be broken after: each word with its space or the
// part of a word up to a hyphen.
QStringList breakablePieces(const QString &text)
{
    // The list starts with one empty piece that each character joins; a space or hyphen closes it.
    // Example: "Pop-up box" gives "Pop-", "up " and "box".
    QStringList pieces{QString()};
    for (const QChar c : text.simplified()) {
        pieces.last() += c;
        if (c == u' ' || c == u'-')
            pieces << QString();
    }
    // simplified() drops a trailing space, so only a final hyphen leaves an empty piece here; an
    // empty text returns an empty list.
    if (pieces.last().isEmpty())
        pieces.removeLast();
    return pieces;
}

// The text broken after spaces and hyphens into lines no wider than the
// width (a piece wider than it stays whole).
QString brokenIntoLines(const QString &text, const QFontMetrics &metrics, int width)
{
    // A piece starts a new line only when the current line already holds something, so a piece
    // wider than the width still fills a line alone.
    QStringList lines{QString()};
    for (const QString &piece : breakablePieces(text)) {
        const QString longer = lines.last() + piece;
        // Measured trimmed so a trailing space does not count. Example with width 50: "Send "
        // fits; "Send now" measuring 60 moves "now" to a new line.
        if (!lines.last().isEmpty() && metrics.horizontalAdvance(longer.trimmed()) > width)
            lines << piece;
        else
            lines.last() = longer;
    }
    for (QString &line : lines)
        line = line.trimmed();
    return lines.join(u'\n');
}

// The width of the text's widest unbreakable piece.
int widestPiece(const QString &text, const QFontMetrics &metrics)
{
    // Used for the mail list's header widths, so no column is narrower than its longest word.
    int widest = 0;
    for (const QString &piece : breakablePieces(text))
        widest = qMax(widest, metrics.horizontalAdvance(piece.trimmed()));
    return widest;
}

// A radio button with no choice in its group: all of them cleared.
void clearOptions(std::initializer_list<QRadioButton *> options)
{
    for (QRadioButton *option : options) {
        // Qt does not uncheck the checked button of an auto-exclusive group, so exclusivity is
        // lifted for the call and then restored.
        option->setAutoExclusive(false);
        option->setChecked(false);
        option->setAutoExclusive(true);
    }
}

} // namespace

frmOpcoes::frmOpcoes(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmOpcoes"));
    // The icon resources must be loaded before createControls asks for them.
    Program::loadResources();
    Twips::useDesignFont(this);
    // No close box: the dialog closes through OK or Cancel only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Design size in twips, grown by kTaller for the mail page.
    setFixedSize(Twips::size(6150, 3765 + kTaller));
    setWindowTitle(QStringLiteral("Opções"));
    createControls();
    // Keys reach Form_KeyDown before the focused control, so Ctrl+Tab changes page from anywhere
    // in the dialog.
    m_keyPreview = new KeyPreview(
        this, [this](int key, Qt::KeyboardModifiers modifiers) { return Form_KeyDown(key, modifiers); });
    m_keyPreview->setKeyPreview(true);
}

void frmOpcoes::createControls()
{
    // The tabs get their texts in setCaptions, once the catalogue is read.
    tbsOptions = makeControl<TabStrip>(this, "tbsOptions", 105, 120, 5895, 3135 + kTaller);
    for (int i = 0; i < kPages; ++i)
        tbsOptions->addTab(QString());
    connect(tbsOptions, &TabStrip::Click, this, &frmOpcoes::tbsOptions_Click);

    const char *pictures[kPages] = {"tb_imprimir_envelope.svg", "tb_aniversarios.svg", "tb_memo.svg",
                                    "opcoes_basedados.svg",     "opcoes_arranque.svg", "opcoes_idiomas.svg",
                                    "tb_keyCheckMail.svg",      "opcoes_sons.svg"};
    for (int i = 0; i < kPages; ++i) {
        // Only page 0 sits in view; the others are parked far off to the left and disabled, which
        // keeps their controls out of the tab order until tbsOptions_Click brings one in.
        QWidget *page =
            makeControl<QWidget>(this, "picOptions", i == 0 ? 210 : -20000, 720, 5685, 2385 + kTaller);
        page->setProperty("Index", i);
        page->setEnabled(i == 0);
        auto *picture = makeControl<QLabel>(page, "imgPagina", 0, 90, 480, 480);
        picture->setPixmap(
            QIcon(QStringLiteral(":/icons/") + QLatin1String(pictures[i])).pixmap(Twips::size(480, 480)));
        picOptions[i] = page;
    }
    // Every page's frame shares this left edge and size; the envelope page splits the width into
    // two frames instead.
    constexpr int frameLeft = 600, frameWidth = 5085, frameHeight = 2385 + kTaller;
    constexpr int inner = 4725; // width of a control across a frame

    // 1: envelopes, two frames side by side.
    QWidget *page = picOptions[Envelopes];
    frameRemetente = makeControl<QGroupBox>(page, "frameRemetente", frameLeft, 0, 2475, frameHeight);
    txtRemetente = makeControl<QPlainTextEdit>(frameRemetente, "txtRemetente", 120, 270, 2235, 1995);
    frameDestinatario =
        makeControl<QGroupBox>(page, "frameDestinatario", frameLeft + 2610, 0, 2475, frameHeight);
    txtDestinatario = makeControl<QPlainTextEdit>(frameDestinatario, "txtDestinatario", 120, 270, 2235, 1995);
    for (QPlainTextEdit *box : {txtRemetente, txtDestinatario}) {
        box->setTabChangesFocus(true);
        // eventFilter sees their focus-in and calls txtEnvelope_GotFocus.
        box->installEventFilter(this); // focus arrival
    }

    // 2: birthdays.
    page = picOptions[Birthdays];
    frameAniversarios =
        makeControl<QGroupBox>(page, "frameAniversarios", frameLeft, 0, frameWidth, frameHeight);
    Opcao0 = makeControl<QRadioButton>(frameAniversarios, "Opcao0", 180, 300, inner, 285);
    Opcao1 = makeControl<QRadioButton>(frameAniversarios, "Opcao1", 180, 660, inner, 285);
    Opcao2 = makeControl<QRadioButton>(frameAniversarios, "Opcao2", 180, 1020, inner, 285);
    lblDias = makeControl<QLabel>(frameAniversarios, "lblDias", 180, 1590, 1000, 255);
    comboAniversario = makeControl<ComboBox>(frameAniversarios, "comboAniversario", 1430, 1530, 735, 315);
    comboAniversario->setEditable(true);
    comboAniversario->setInsertPolicy(QComboBox::NoInsert); // Enter presses OK, it adds no entry
    // Preset choices only; any typed number is accepted and checked at OK against kDiasAvisoMin
    // and kDiasAvisoMax.
    for (const char *days : {"1", "3", "5", "10", "20", "30"})
        comboAniversario->AddItem(QLatin1String(days));

    // 3: memos.
    page = picOptions[Memos];
    frameMemos = makeControl<QGroupBox>(page, "frameMemos", frameLeft, 0, frameWidth, frameHeight);
    txtMemo = makeControl<QPlainTextEdit>(frameMemos, "txtMemo", 180, 300, 2655, 1875);
    txtMemo->setReadOnly(true);
    txtMemo->setTabChangesFocus(true);
    cmdFonte = makeControl<QPushButton>(frameMemos, "cmdFonte", 3015, 600, 1890, 375);
    cmdCor = makeControl<QPushButton>(frameMemos, "cmdCor", 3015, 1140, 1890, 375);
    connect(cmdFonte, &QPushButton::clicked, this, &frmOpcoes::cmdFonte_Click);
    connect(cmdCor, &QPushButton::clicked, this, &frmOpcoes::cmdCor_Click);

    // 4: database.
    page = picOptions[Database];
    FrameBD = makeControl<QGroupBox>(page, "FrameBD", frameLeft, 0, frameWidth, frameHeight);
    lblBD = makeControl<QLabel>(FrameBD, "lblBD", 180, 360, inner, 255);
    txtCaminho = makeControl<QLineEdit>(FrameBD, "txtCaminho", 180, 720, inner, 315);
    cmdProcurar = makeControl<QPushButton>(FrameBD, "cmdProcurar", 3420, 1200, 1485, 375);
    connect(cmdProcurar, &QPushButton::clicked, this, &frmOpcoes::cmdProcurar_Click);

    // 5: start-up.
    page = picOptions[StartUp];
    frameArranque = makeControl<QGroupBox>(page, "frameArranque", frameLeft, 0, frameWidth, frameHeight);
    OpcaoSim = makeControl<QRadioButton>(frameArranque, "OpcaoSim", 180, 300, inner, 285);
    OpcaoNao = makeControl<QRadioButton>(frameArranque, "OpcaoNao", 180, 660, inner, 285);
    cbMinimizar = makeControl<QCheckBox>(frameArranque, "cbMinimizar", 180, 1140, inner, 285);
    cbMessenger = makeControl<QCheckBox>(frameArranque, "cbMessenger", 180, 1500, inner, 285);
    connect(OpcaoSim, &QRadioButton::clicked, this, &frmOpcoes::OpcaoSim_Click);
    connect(OpcaoNao, &QRadioButton::clicked, this, &frmOpcoes::OpcaoNao_Click);

    // 6: languages.
    page = picOptions[Languages];
    FrameIdiomas = makeControl<QGroupBox>(page, "FrameIdiomas", frameLeft, 0, frameWidth, frameHeight);
    lblIdioma = makeControl<QLabel>(FrameIdiomas, "lblIdioma", 180, 360, inner, 255);
    comboIdioma = makeControl<ComboBox>(FrameIdiomas, "comboIdioma", 180, 720, 3000, 315);
    // It shows the name of a language it does not offer, but takes no typing.
    comboIdioma->setEditable(true);
    comboIdioma->setInsertPolicy(QComboBox::NoInsert);
    comboIdioma->lineEdit()->setReadOnly(true);
    comboIdioma->setTypingIgnored(true);
    // Entries are display names; cmdOk_Click maps the chosen name back to its column with
    // colunaIdioma.
    for (const char *column : {"PortuguesPT", "PortuguesBR", "InglesUK", "FrancesFR"})
        comboIdioma->AddItem(nomeIdioma(QLatin1String(column)));
    // Every choice from the list, the same entry again included.
    connect(comboIdioma, &QComboBox::activated, this, &frmOpcoes::comboIdioma_Click);

    // 7: e-mail.
    page = picOptions[EMail];
    FrameMailNotification =
        makeControl<QGroupBox>(page, "FrameMailNotification", frameLeft, 0, frameWidth, frameHeight);
    cbActivarMailNotification =
        makeControl<QCheckBox>(FrameMailNotification, "cbActivarMailNotification", 180, 270, inner, 285);
    lblMailNotification =
        makeControl<QLabel>(FrameMailNotification, "lblMailNotification", 180, 660, 2000, 255);
    ComboMailNotification =
        makeControl<ComboBox>(FrameMailNotification, "ComboMailNotification", 2300, 600, 735, 315);
    ComboMailNotification->setEditable(true);
    ComboMailNotification->setInsertPolicy(QComboBox::NoInsert);
    for (const char *minutes : {"5", "10", "15", "30", "60", "120"})
        ComboMailNotification->AddItem(QLatin1String(minutes));
    lblMinutos = makeControl<QLabel>(FrameMailNotification, "lblMinutos", 3100, 660, 1000, 255);
    // Three columns: account ID, address and server; placeAccountList sizes them once the captions
    // are known.
    lvEmails = makeControl<QTreeWidget>(FrameMailNotification, "lvEmails", 180, 1230, 3555, 1035);
    lvEmails->setColumnCount(3);
    lvEmails->setRootIsDecorated(false);
    lvEmails->setUniformRowHeights(true);
    lvEmails->setAllColumnsShowFocus(true);
    lvEmails->header()->setStretchLastSection(false); // it would keep the default width
    // The columns share the list's width; a long address is shortened.
    lvEmails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cmdAdicionar = makeControl<QPushButton>(FrameMailNotification, "cmdAdicionar", 3840, 1230, 1065, 375);
    cmdEditar = makeControl<QPushButton>(FrameMailNotification, "cmdEditar", 3840, 1695, 495, 375);
    cmdEliminar = makeControl<QPushButton>(FrameMailNotification, "cmdEliminar", 4410, 1695, 495, 375);
    cmdEditar->setIcon(QIcon(QStringLiteral(":/icons/tb_editar_contacto.svg")));
    cmdEliminar->setIcon(QIcon(QStringLiteral(":/icons/tb_eliminar_contacto.svg")));
    connect(cbActivarMailNotification, &QCheckBox::clicked, this,
            &frmOpcoes::cbActivarMailNotification_Click);
    connect(lvEmails, &QTreeWidget::itemClicked, this, &frmOpcoes::lvEmails_ItemClick);
    connect(lvEmails, &QTreeWidget::itemDoubleClicked, this, &frmOpcoes::lvEmails_DblClick);
    connect(cmdAdicionar, &QPushButton::clicked, this, &frmOpcoes::cmdAdicionar_Click);
    connect(cmdEditar, &QPushButton::clicked, this, &frmOpcoes::cmdEditar_Click);
    connect(cmdEliminar, &QPushButton::clicked, this, &frmOpcoes::cmdEliminar_Click);

    // 8: sounds.
    page = picOptions[Sounds];
    FrameSons = makeControl<QGroupBox>(page, "FrameSons", frameLeft, 0, frameWidth, frameHeight);
    lblSons = makeControl<QLabel>(FrameSons, "lblSons", 180, 330, inner, 255);
    comboEventos = makeControl<ComboBox>(FrameSons, "comboEventos", 180, 660, 3000, 315);
    // Two events, in this order: index 0 the mail sound, index 1 the task sound.
    // comboEventos_Click and cmdProcurarSom_Click rely on it.
    comboEventos->AddItem(QString());
    comboEventos->AddItem(QString());
    txtCaminhoSom = makeControl<QLineEdit>(FrameSons, "txtCaminhoSom", 180, 1140, 4125, 315);
    cmdPlay = makeControl<QPushButton>(FrameSons, "cmdPlay", 4410, 1110, 495, 375);
    cmdPlay->setIcon(QIcon(QStringLiteral(":/icons/som_tocar.svg")));
    cmdProcurarSom = makeControl<QPushButton>(FrameSons, "cmdProcurarSom", 3420, 1620, 1485, 375);
    connect(comboEventos, &ComboBox::Click, this, &frmOpcoes::comboEventos_Click);
    connect(cmdPlay, &QPushButton::clicked, this, &frmOpcoes::cmdPlay_Click);
    connect(cmdProcurarSom, &QPushButton::clicked, this, &frmOpcoes::cmdProcurarSom_Click);

    // Buttons under the tabs.
    cmdOk = makeControl<QPushButton>(this, "cmdOk", 3690, 3345 + kTaller, 1110, 345);
    cmdOk->setText(QStringLiteral("&Ok"));
    cmdOk->setDefault(true);
    cmdCancelar = makeControl<QPushButton>(this, "cmdCancelar", 4890, 3345 + kTaller, 1110, 345);
    // Cancel must not take over Enter when it gets focus.
    cmdCancelar->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, &frmOpcoes::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmOpcoes::cmdCancelar_Click);

    // All other buttons lose auto-default too, so Enter presses only OK, unless an envelope box
    // has taken even that away.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button != cmdOk)
            button->setAutoDefault(false);
    }
}

// --- opening and closing ---

frmOpcoes *frmOpcoes::instance()
{
    // Null while no options dialog exists.
    return g_instance.data();
}

void frmOpcoes::abrir(bool modal, bool primeiraVez)
{
    // A dialog already showing is brought forward instead of opening a second one.
    if (g_instance && g_instance->isVisible()) {
        g_instance->raise();
        g_instance->activateWindow();
        return;
    }
    auto *dialog = new frmOpcoes(Main::instance());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    g_instance = dialog;
    // At a first run Cancel is disabled; Form_QueryUnload reads that state to refuse every close
    // except through OK.
    if (primeiraVez)
        dialog->cmdCancelar->setEnabled(false);
    if (modal)
        Forms::showModal(dialog);
    else
        Forms::showModeless(dialog);
}

void frmOpcoes::Form_Load()
{
    SharedState &s = state();
    // The program's timers stop while the dialog is open; Form_Unload starts them again.
    Temporizadores(QStringLiteral("stop"));
    s.NotificacaoEmailIniciada = 0;
    // A new-mail pop-up in view slides away.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QLatin1String("frmPopupEmail") && window->isVisible()) {
            if (auto *slide = window->findChild<Timer *>(QStringLiteral("TimerDown")))
                slide->setEnabled(true);
        }
    }
    if (Main *main = Main::instance()) {
        main->TimerMailNotification->setEnabled(false);
        main->TimerMailNotification3->setEnabled(false);
    }
    // Captions come before any placing, because the layout below follows the widths of the texts.
    setCaptions();
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The birthday days box goes after its label, or below it when the row lacks room.
    placeComboAfter(lblDias, comboAniversario, 70);
    // A failure to list the accounts is reported, and the dialog still opens with the other
    // settings.
    try {
        Carregar_Emails();
    } catch (const std::exception &error) {
        reportFailure(error);
    }
    // Filled last, once every control stands in place.
    showSettings();
}

void frmOpcoes::setCaptions()
{
    setWindowTitle(text(151));
    cmdCancelar->setText(text(43));
    // Caption numbers by page, in the order of the Page enum.
    const int tabs[kPages] = {128, 190, 191, 217, 192, 239, 245, 267};
    for (int i = 0; i < kPages; ++i)
        tbsOptions->setTabText(i, text(tabs[i]));
    frameRemetente->setTitle(text(193));
    frameDestinatario->setTitle(text(194));
    frameAniversarios->setTitle(text(190));
    lblDias->setText(text(195));
    Opcao0->setText(text(196));
    Opcao1->setText(text(197));
    Opcao2->setText(text(198));
    frameMemos->setTitle(text(191));
    txtMemo->setPlainText(text(199));
    cmdFonte->setText(text(200));
    cmdCor->setText(text(201));
    FrameBD->setTitle(text(220));
    lblBD->setText(text(221));
    cmdProcurar->setText(text(69));
    frameArranque->setTitle(text(192));
    OpcaoSim->setText(text(202));
    OpcaoNao->setText(text(203));
    cbMinimizar->setText(text(204));
    cbMessenger->setText(text(265));
    FrameIdiomas->setTitle(text(239));
    lblIdioma->setText(text(240));
    FrameMailNotification->setTitle(text(245));
    lblMailNotification->setText(text(246));
    cbActivarMailNotification->setText(text(247));
    cmdAdicionar->setText(text(228));
    cmdEditar->setToolTip(text(131));
    cmdEliminar->setToolTip(text(132));
    lblMinutos->setText(text(251));
    FrameSons->setTitle(text(267));
    lblSons->setText(text(268));
    comboEventos->setItemText(0, text(245));
    comboEventos->setItemText(1, text(269));
    cmdPlay->setToolTip(text(270));
    cmdProcurarSom->setText(text(69));

    // The labels before the two number boxes take the width of their text,
    // and the boxes follow them; a text too long for one line puts the box
    // on the next.
    const int belowOptions = wrapOptions({{Opcao0, 300}, {Opcao1, 660}, {Opcao2, 1020}});
    lblDias->move(lblDias->x(), qMax(Twips::toPixels(1590), belowOptions + Twips::toPixels(150)));
    wrapOptions({{OpcaoSim, 300}, {OpcaoNao, 660}, {cbMinimizar, 1140}, {cbMessenger, 1500}});
    fitMemoButtons();
    lblDias->adjustSize();
    lblMailNotification->adjustSize();
    lblMinutos->adjustSize();
    // The minutes label is the "after" widget, so the combo only stays on the label's line if the
    // minutes label still fits to its right.
    placeComboAfter(lblMailNotification, ComboMailNotification, 70, lblMinutos);
    // The minutes label stands 90 twips right of the combo, vertically centred on it.
    lblMinutos->move(ComboMailNotification->geometry().right() + Twips::toPixels(90),
                     ComboMailNotification->y() +
                         (ComboMailNotification->height() - lblMinutos->height()) / 2);
    // Placed last, since the list's top depends on where the minutes combo ended up.
    placeAccountList();
}

int frmOpcoes::wrapOptions(std::initializer_list<WrappedOption> options)
{
    // An option's text does not wrap by itself: one longer than its frame is
    // broken between words onto more lines, and the options below move down
    // as far as the extra lines need. Returns the top of the room below.
    int nextTop = 0;
    for (const WrappedOption &entry : options) {
        QAbstractButton *option = entry.option;
        const QString text = option->text().simplified();
        // What the style puts beside the text: the mark and its spacing.
        const int mark = option->sizeHint().width() - option->fontMetrics().horizontalAdvance(text) + 4;
        // The option reaches the frame's right side less a 180-twip margin.
        const int width = option->parentWidget()->width() - option->x() - Twips::toPixels(180);
        option->setText(brokenIntoLines(text, option->fontMetrics(), width - mark));
        // Never shorter than the 285-twip design height, taller when the text broke onto more
        // lines.
        option->resize(width, qMax(Twips::toPixels(285), option->sizeHint().height()));
        // Example: if Opcao0 ends at pixel 50, Opcao1 goes to the larger of its 660-twip design
        // top and 51 plus 75 twips.
        option->move(option->x(), qMax(Twips::toPixels(entry.designTop), nextTop));
        nextTop = option->geometry().bottom() + 1 + Twips::toPixels(75);
    }
    return nextTop;
}

void frmOpcoes::fitMemoButtons()
{
    // The buttons keep their right edge and widen leftward to the design width or their caption
    // plus 225 twips each side, whichever is more.
    const int right = cmdFonte->geometry().right();
    int width = Twips::toPixels(1890);
    for (QPushButton *button : {cmdFonte, cmdCor})
        width = qMax(width, button->fontMetrics().horizontalAdvance(button->text().remove(u'&')) +
                                Twips::toPixels(2 * 225));
    for (QPushButton *button : {cmdFonte, cmdCor})
        button->setGeometry(right + 1 - width, button->y(), width, button->height());
    // The memo sample shrinks so it ends 180 twips before the buttons.
    txtMemo->resize(cmdFonte->x() - Twips::toPixels(180) - txtMemo->x(), txtMemo->height());
}

void frmOpcoes::placeAccountList()
{
    // The list starts below the minutes, wherever their label put them, and
    // reaches down to the frame's margin; its buttons stand beside its top,
    // as wide as their caption needs, and the list takes the width they leave.
    const int top =
        qMax(Twips::toPixels(1230), ComboMailNotification->geometry().bottom() + 1 + Twips::toPixels(150));
    const int right = FrameMailNotification->width() - Twips::toPixels(180);
    const int buttonWidth =
        qMax(Twips::toPixels(1065),
             cmdAdicionar->fontMetrics().horizontalAdvance(cmdAdicionar->text().remove(u'&')) +
                 Twips::toPixels(2 * 225));
    cmdAdicionar->setGeometry(right - buttonWidth, top, buttonWidth, cmdAdicionar->height());
    // Delete sits under Add at the right edge, with Edit 75 twips to its left.
    cmdEliminar->move(right - cmdEliminar->width(), top + Twips::toPixels(465));
    cmdEditar->move(cmdEliminar->x() - Twips::toPixels(75) - cmdEditar->width(), cmdEliminar->y());
    // The list ends 105 twips before the Add button and 120 twips above the frame's bottom.
    lvEmails->setGeometry(lvEmails->x(), top, cmdAdicionar->x() - Twips::toPixels(105) - lvEmails->x(),
                          FrameMailNotification->height() - Twips::toPixels(120) - top);

    // Each column is at least as wide as the longest piece of its header;
    // the address and the server share what is left in proportion to their
    // headers, which break onto more lines where they are still too long.
    const QStringList headers{QStringLiteral("ID"), text(243), text(244)};
    const QFontMetrics metrics = lvEmails->header()->fontMetrics();
    // Header margins on both sides plus 2 pixels, the room a header adds beside its text.
    const int margins = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, lvEmails->header()) + 2;
    const int available = lvEmails->width() - 2 * lvEmails->frameWidth();
    int widths[3];
    // The ID column fits four digits or its header, whichever is wider.
    widths[0] =
        qMax(metrics.horizontalAdvance(QStringLiteral("9999")), metrics.horizontalAdvance(headers[0])) +
        margins;
    widths[1] = widestPiece(headers[1], metrics) + margins;
    widths[2] = widestPiece(headers[2], metrics) + margins;
    // Example: with 300 pixels available and minimums 40, 60 and 50, extra is 150; headers of 100
    // and 50 pixels give the address 100 more (160), and the server takes the 100 left.
    const int extra = qMax(0, available - widths[0] - widths[1] - widths[2]);
    const int address = metrics.horizontalAdvance(headers[1]);
    const int server = metrics.horizontalAdvance(headers[2]);
    widths[1] += extra * address / qMax(1, address + server);
    // The server gets whatever remains, which also absorbs rounding from the division.
    widths[2] = qMax(widths[2], available - widths[0] - widths[1]);
    QStringList shown;
    for (int column = 0; column < 3; ++column)
        shown << brokenIntoLines(headers[column], metrics, widths[column] - margins);
    lvEmails->setHeaderLabels(shown);
    lvEmails->setColumnWidth(0, widths[0]);
    lvEmails->setColumnWidth(1, widths[1]);
    lvEmails->setColumnWidth(2, widths[2]);
}

void frmOpcoes::placeComboAfter(QLabel *label, QWidget *combo, int gapTwips, QWidget *after)
{
    // The combo must keep a 180-twip margin from the frame's right edge.
    const int margin = Twips::toPixels(180);
    const int frameWidth = combo->parentWidget()->width();
    int left = label->geometry().right() + 1 + Twips::toPixels(gapTwips);
    // Centres the combo vertically on the label's line.
    int top = label->y() - (combo->height() - label->height()) / 2;
    const int room = after ? Twips::toPixels(90) + after->width() : 0;
    // Example: label ending at 200 with gap 5, combo 50 wide, after-widget 40 plus 6: 301 past a
    // limit of 280 moves the combo under the label, at its left edge, 60 twips lower.
    if (left + combo->width() + room > frameWidth - margin) {
        left = label->x();
        top = label->geometry().bottom() + Twips::toPixels(60);
    }
    combo->move(left, top);
}

void frmOpcoes::showSettings()
{
    const SharedState &s = state();
    cbActivarMailNotification->setChecked(s.EmailNotifyActivo == 1);
    // Minutes that no check could run on (none stored yet) show what a new user gets.
    const int minutes = s.EmailNotifyMinutos >= kMinutesMin ? s.EmailNotifyMinutos : kNewUserMinutes;
    ComboMailNotification->setEditText(QString::number(minutes));
    txtRemetente->setPlainText(s.RemetenteEnvelope);
    txtDestinatario->setPlainText(s.DestinatarioEnvelope);
    comboAniversario->setEditText(QString::number(s.DiasAvisoAniversario));

    // Cleared first so a stored value other than 0, 1 or 2 leaves no option chosen; a value that
    // is no number counts as 0.
    clearOptions({Opcao0, Opcao1, Opcao2});
    bool isNumber = false;
    const int warning = s.AvisoAniversario.trimmed().toInt(&isNumber);
    switch (isNumber ? warning : 0) {
    case 0:
        Opcao0->setChecked(true);
        break;
    case 1:
        Opcao1->setChecked(true);
        break;
    case 2:
        Opcao2->setChecked(true);
        break;
    default:
        break;
    }

    // An empty stored font name uses the dialog's own family.
    QFont memo(s.MemoFontName.isEmpty() ? font().family() : s.MemoFontName);
    memo.setPointSizeF(fontSize(s.MemoFontSize));
    memo.setBold(s.MemoFontBold);
    memo.setItalic(s.MemoFontItalic);
    txtMemo->setFont(memo);
    QPalette colours = txtMemo->palette();
    colours.setColor(QPalette::Base, Colour::toQColor(s.MemoCorFundo));
    txtMemo->setPalette(colours);

    // A value other than "sim" or "nao" leaves both start-up options unchecked.
    clearOptions({OpcaoSim, OpcaoNao});
    if (s.ArranqueAutomatico == QLatin1String("sim"))
        OpcaoSim->setChecked(true);
    else if (s.ArranqueAutomatico == QLatin1String("nao"))
        OpcaoNao->setChecked(true);
    cbMinimizar->setChecked(s.ArranqueMinimizado == QLatin1String("sim"));
    // Minimising at start-up only applies when the program starts with the session.
    cbMinimizar->setEnabled(!OpcaoNao->isChecked());
    cbMessenger->setChecked(s.MessengerActivo == 1);
    // With no stored path the default database is shown.
    txtCaminho->setText(s.CaminhoBD.isEmpty() ? defaultDatabase() : s.CaminhoBD);

    // Working copies of the sound paths; an empty one means none picked, and OK then leaves that
    // sound as it was.
    NovoSomEmail = s.SomEmail;
    NovoSomTarefa = s.SomTarefa;
    // When the list already stands at the mail event, its handler is called directly to fill the
    // path box.
    if (comboEventos->ListIndex() == 0)
        comboEventos_Click();
    else
        comboEventos->setListIndex(0);

    // An offered language is the current entry, so the arrow keys go on from
    // it; another one is only shown.
    const QString language = nomeIdioma(s.IdiomaActual);
    // findText gives -1 for a language not in the list, leaving no entry current while its name is
    // still shown.
    comboIdioma->setListIndex(comboIdioma->findText(language));
    comboIdioma->setEditText(language);

    // The minutes and the account list follow the notification check box.
    ComboMailNotification->setEnabled(cbActivarMailNotification->isChecked());
    lvEmails->setEnabled(cbActivarMailNotification->isChecked());
}

void frmOpcoes::Form_QueryUnload(bool &cancel)
{
    // At a first run only OK leaves: the database path must be stored.
    if (!m_closingByOk && !cmdCancelar->isEnabled())
        cancel = true;
}

// Restarts the task and clock timers that Form_Load's stop had halted.
void frmOpcoes::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    Main *main = Main::instance();
    if (main) {
        main->timerTarefas->setEnabled(true);
        main->timerPonto->setEnabled(true);
    }
    // Mail notification goes on where it was: queued accounts, or the countdown.
    if (neighbours().Retomar_Notificacao_Email)
        neighbours().Retomar_Notificacao_Email();
    // The main window takes input again.
    if (main)
        main->setEnabled(true);
}

// --- tabs and keys ---

void frmOpcoes::tbsOptions_Click()
{
    // The chosen page moves into view and becomes enabled; every other page is parked off-screen
    // and disabled.
    const int selected = tbsOptions->currentIndex();
    for (int i = 0; i < kPages; ++i) {
        const bool shown = i == selected;
        picOptions[i]->move(Twips::point(shown ? 210 : -20000, 720));
        picOptions[i]->setEnabled(shown);
    }
}

bool frmOpcoes::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key != Qt::Key_Tab || modifiers != Qt::ControlModifier)
        return false;
    // Example: from page 7 (Sounds) next is 8, equal to the count, so it wraps to page 0.
    const int next = tbsOptions->currentIndex() + 1;
    tbsOptions->setCurrentIndex(next < tbsOptions->count() ? next : 0);
    // True consumes Ctrl+Tab so the focused control never sees it.
    return true;
}

bool frmOpcoes::eventFilter(QObject *watched, QEvent *event)
{
    // Base class filtering still runs for every event.
    if (event->type() == QEvent::FocusIn && (watched == txtRemetente || watched == txtDestinatario))
        txtEnvelope_GotFocus();
    return FormBase<QDialog>::eventFilter(watched, event);
}

void frmOpcoes::txtEnvelope_GotFocus()
{
    // Enter starts a new line in these boxes; it no longer presses OK.
    cmdOk->setDefault(false);
    cmdOk->setAutoDefault(false);
}

// --- OK and Cancel ---

void frmOpcoes::showControl(int page, QWidget *control)
{
    // Used by the checks at OK to show the page and control holding the rejected value.
    tbsOptions->setCurrentIndex(page);
    control->setFocus();
}

bool frmOpcoes::databaseUsable(const QString &path)
{
    const QFileInfo file(path);
    // Zero means usable; otherwise the catalogue text telling why not.
    int reason = 0;
    QString why;
    if (path.isEmpty() || !file.exists()) {
        reason = kTextBDNaoExiste;
    } else if (file.isDir()) {
        reason = kTextBDPasta;
    } else if (!DE::isOpen() || !Files::sameFile(path, DE::bookFile())) {
        // Only read, as a merge reads a source: the program's tables must be
        // there. A book opened and closed here, beside the open book's files,
        // would cost the open book its locks and its log.
        try {
            DatabaseMerge::checkIsBook(path);
        } catch (const DbError &error) {
            reason = kTextBDEstranha;
            // The database error's own message goes under the path.
            why = QStringLiteral("\n") + error.message();
        }
    }
    if (reason == 0)
        return true;
    MsgBox::show(text(reason) + QStringLiteral("\n") + QDir::toNativeSeparators(path) + why, MsgBox::OK,
                 MsgBox::Critical);
    showControl(Database, txtCaminho);
    return false;
}

void frmOpcoes::cmdOk_Click()
{
    SharedState &s = state();

    // Everything is checked before anything is stored.
    const std::optional<int> minutes =
        wholeNumber(ComboMailNotification->currentText(), kMinutesMin, kMinutesMax);
    if (!minutes) {
        MsgBox::show(text(kTextNumeroInteiro).arg(kMinutesMin).arg(kMinutesMax), MsgBox::OK,
                     MsgBox::Critical);
        showControl(EMail, ComboMailNotification);
        return;
    }
    const std::optional<int> days =
        wholeNumber(comboAniversario->currentText(), kDiasAvisoMin, kDiasAvisoMax);
    if (!days) {
        MsgBox::show(text(kTextNumeroInteiro).arg(kDiasAvisoMin).arg(kDiasAvisoMax), MsgBox::OK,
                     MsgBox::Critical);
        showControl(Birthdays, comboAniversario);
        return;
    }
    // A path of its own is taken from the program folder, as the start-up would not know it.
    QString database = txtCaminho->text().trimmed();
    // Example: "dados\agenda.mdb" becomes that path under the program folder.
    if (!database.isEmpty() && QDir::isRelativePath(QDir::fromNativeSeparators(database)))
        database =
            QDir::toNativeSeparators(QDir(QDir::fromNativeSeparators(s.AppPath)).absoluteFilePath(database));
    if (!databaseUsable(database))
        return;

    const QString activo = cbActivarMailNotification->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString minutos = QString::number(*minutes);
    QString aviso;
    // No option chosen leaves aviso empty, and then neither the file nor the shared state changes.
    if (Opcao0->isChecked())
        aviso = QStringLiteral("0");
    else if (Opcao1->isChecked())
        aviso = QStringLiteral("1");
    else if (Opcao2->isChecked())
        aviso = QStringLiteral("2");
    const QFont memo = txtMemo->font();
    // Written in the user's number format (a comma in some locales), which fontSize reads back
    // either way.
    const QString memoSize = QLocale().toString(memo.pointSizeF());
    const qint32 memoColour = Colour::fromQColor(txtMemo->palette().color(QPalette::Base));
    QString autorun;
    if (OpcaoSim->isChecked())
        autorun = QStringLiteral("sim");
    else if (OpcaoNao->isChecked())
        autorun = QStringLiteral("nao");
    const QString minimizar = yesNo(cbMinimizar->isChecked());
    const QString messenger = cbMessenger->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    // The language is written to the database only when its name maps back to a column.
    const QString idioma = colunaIdioma(comboIdioma->currentText());

    // Per-user section names for keys each user keeps apart.
    const auto section = [](const char *word) { return secaoUtilizador(QLatin1String(word)); };
    QList<ChaveINI> keys;
    keys.append({section("emailnotify"), QStringLiteral("activo"), activo});
    keys.append({section("emailnotify"), QStringLiteral("minutos"), minutos});
    if (!aviso.isEmpty())
        keys.append({QStringLiteral("aniversarios"), QStringLiteral("aviso"), aviso});
    keys.append({QStringLiteral("aniversarios"), QStringLiteral("dias"), QString::number(*days)});
    keys.append({QStringLiteral("memos"), QStringLiteral("fontname"), memo.family()});
    keys.append({QStringLiteral("memos"), QStringLiteral("fontsize"), memoSize});
    keys.append({QStringLiteral("memos"), QStringLiteral("fontbold"), trueFalse(memo.bold())});
    keys.append({QStringLiteral("memos"), QStringLiteral("fontitalic"), trueFalse(memo.italic())});
    keys.append({QStringLiteral("memos"), QStringLiteral("corfundo"), QString::number(memoColour)});
    if (!autorun.isEmpty())
        keys.append({QStringLiteral("arranque"), QStringLiteral("autorun"), autorun});
    keys.append({QStringLiteral("arranque"), QStringLiteral("minimizar"), minimizar});
    keys.append({section("messenger"), QStringLiteral("activo"), messenger});
    if (!NovoSomEmail.isEmpty())
        keys.append({section("som"), QStringLiteral("email"), NovoSomEmail});
    if (!NovoSomTarefa.isEmpty())
        keys.append({section("som"), QStringLiteral("tarefa"), NovoSomTarefa});
    // The photo folder is written only when none is stored yet.
    const QString photoFolder = s.UltimaPastaFotos.isEmpty() ? pastaFotosInicial() : QString();
    if (!photoFolder.isEmpty())
        keys.append({QStringLiteral("fotografias"), QStringLiteral("lastpathpic"), photoFolder});
    keys.append({QStringLiteral("basedados"), QStringLiteral("caminhobd"), database});

    // The settings row and the settings file change together or not at all.
    try {
        DE &de = DE::instance();
        // Returning before commit below leaves the settings row uncommitted.
        Transaction transaction(de.cn);
        de.run("cmdUpdateEnvelope", {txtRemetente->toPlainText(), txtDestinatario->toPlainText()});
        if (!idioma.isEmpty())
            de.run("cmdUPDATEIdioma", {idioma});
        // All keys are written at once; a failure shows the settings file path and the dialog
        // stays open.
        if (!Escrever_INI_Juntos(keys)) {
            MsgBox::show(text(kTextINI) + QStringLiteral("\n") + QDir::toNativeSeparators(s.CaminhoINI),
                         MsgBox::OK, MsgBox::Critical);
            return;
        }
        transaction.commit();
    } catch (const DbError &error) {
        reportFailure(error);
        return;
    }

    // The registry changes only after the row and file are stored; with no start-up option chosen
    // it is left alone.
    if (autorun == QLatin1String("sim")) {
        // The program as the session starts it: the folder, then the executable.
        const QString program =
            s.AppPath + QStringLiteral("\\") + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        Escrever_Registo(RegistryRoot::HKEY_CURRENT_USER, kRunKey, nomeArranque(), program);
    } else if (autorun == QLatin1String("nao")) {
        Apagar_Valor_Registo(RegistryRoot::HKEY_CURRENT_USER, kRunKey, nomeArranque());
    }

    // The running program follows.
    s.EmailNotifyActivo = cbActivarMailNotification->isChecked() ? 1 : 0;
    // Fits, since kMinutesMax is the largest qint16.
    s.EmailNotifyMinutos = qint16(*minutes);
    if (Main *main = Main::instance())
        main->lblTemporizador->setText(minutos);
    s.RemetenteEnvelope = txtRemetente->toPlainText();
    s.DestinatarioEnvelope = txtDestinatario->toPlainText();
    if (!aviso.isEmpty())
        s.AvisoAniversario = aviso;
    s.DiasAvisoAniversario = qint16(*days);
    s.MemoFontName = memo.family();
    s.MemoFontSize = memoSize;
    s.MemoFontBold = memo.bold();
    s.MemoFontItalic = memo.italic();
    s.MemoCorFundo = memoColour;
    if (!autorun.isEmpty())
        s.ArranqueAutomatico = autorun;
    s.ArranqueMinimizado = minimizar;
    s.MessengerActivo = cbMessenger->isChecked() ? 1 : 0;
    if (!NovoSomEmail.isEmpty())
        s.SomEmail = NovoSomEmail;
    if (!NovoSomTarefa.isEmpty())
        s.SomTarefa = NovoSomTarefa;
    if (!photoFolder.isEmpty())
        s.UltimaPastaFotos = photoFolder;

    // A database other than the one in use: say when it takes over, unless
    // the file dialog already said so for this path.
    const QString inUse = s.CaminhoBD.isEmpty() ? defaultDatabase() : s.CaminhoBD;
    // QFileInfo equality compares the files, not the spelling; m_toldDatabase is the path that
    // cmdProcurar_Click already announced.
    if (QFileInfo(database) != QFileInfo(inUse) && database != m_toldDatabase)
        MsgBox::show(text(219), MsgBox::OK, MsgBox::Information);

    // Lets Form_QueryUnload allow this close even at a first run.
    m_closingByOk = true;
    close();
}

void frmOpcoes::cmdCancelar_Click()
{
    close();
}

// Name of the value under the Run key, both written and deleted under it.
QString frmOpcoes::nomeArranque()
{
    return QStringLiteral("Zembra");
}

// --- the pages ---

void frmOpcoes::Carregar_Emails()
{
    lvEmails->clear();
    // Columns are looked up by name, so their order in the result does not matter.
    const Recordset accounts = DE::instance().run("cmdListarEmails", {state().IDUtilizador});
    const int id = accounts.column(QStringLiteral("ID"));
    const int email = accounts.column(QStringLiteral("Email"));
    const int server = accounts.column(QStringLiteral("ServerName"));
    for (int row = 0; row < accounts.RecordCount(); ++row) {
        auto *item = new QTreeWidgetItem(lvEmails);
        // Column 0 holds the ID that lvEmails_ItemClick reads back.
        item->setText(0, QString::number(accounts.id(row, id)));
        item->setText(1, accounts.textOrEmpty(row, email));
        item->setText(2, accounts.textOrEmpty(row, server));
    }
    // No row stays picked after a reload, so Edit and Delete wait for a new click.
    lvEmails->clearSelection();
    lvEmails->setCurrentItem(nullptr);
    cmdEditar->setEnabled(false);
    cmdEliminar->setEnabled(false);
    // The account editor belongs to the mail notification; without it nothing is added here.
    cmdAdicionar->setEnabled(bool(neighbours().addEditEmail));
}

void frmOpcoes::lvEmails_ItemClick()
{
    const QList<QTreeWidgetItem *> selected = lvEmails->selectedItems();
    if (selected.isEmpty())
        return;
    // The ID is taken from the row's first column.
    m_idEmail = selected.first()->text(0).toLongLong();
    // Edit needs the account editor; Delete works without it.
    cmdEditar->setEnabled(bool(neighbours().addEditEmail));
    cmdEliminar->setEnabled(true);
}

void frmOpcoes::lvEmails_DblClick()
{
    // Only once an account has been picked: the editor needs one to edit.
    if (cmdEditar->isEnabledTo(picOptions[EMail]))
        cmdEditar_Click();
}

void frmOpcoes::cmdAdicionar_Click()
{
    if (!neighbours().addEditEmail)
        return;
    // The editor reads ModoEmail to tell adding from editing; 0 is passed as no account.
    state().ModoEmail = QStringLiteral("Add");
    neighbours().addEditEmail(0);
    // The list is read again after the editor call, showing any account it added.
    Carregar_Emails();
}

void frmOpcoes::cmdEditar_Click()
{
    if (!neighbours().addEditEmail)
        return;
    state().ModoEmail = QStringLiteral("Edit");
    neighbours().addEditEmail(m_idEmail);
    Carregar_Emails();
}

void frmOpcoes::cmdEliminar_Click()
{
    try {
        // m_idEmail is the account picked by the last row click; Delete is enabled only after one.
        DE::instance().run("cmdEliminarEmail", {QString::number(m_idEmail)});
        Carregar_Emails();
    } catch (const DbError &error) {
        reportFailure(error);
    }
}

void frmOpcoes::cbActivarMailNotification_Click()
{
    // The minutes box and account list follow this check box.
    const bool on = cbActivarMailNotification->isChecked();
    ComboMailNotification->setEnabled(on);
    lvEmails->setEnabled(on);
}

void frmOpcoes::cmdCor_Click()
{
    SharedState &s = state();
    // An empty result leaves everything as it was.
    const std::optional<qint32> colour = CommonDialog::colour(s.MemoCorFundo);
    if (!colour)
        return;
    // The colour goes into the shared state at once, and the sample shows it; OK reads it back
    // from the sample's palette.
    s.MemoCorFundo = *colour;
    QPalette colours = txtMemo->palette();
    colours.setColor(QPalette::Base, Colour::toQColor(*colour));
    txtMemo->setPalette(colours);
}

void frmOpcoes::cmdFonte_Click()
{
    SharedState &s = state();
    // The dialog opens on the stored font, with the same fallbacks as showSettings.
    QFont initial(s.MemoFontName.isEmpty() ? font().family() : s.MemoFontName);
    initial.setPointSizeF(fontSize(s.MemoFontSize));
    initial.setBold(s.MemoFontBold);
    initial.setItalic(s.MemoFontItalic);
    const std::optional<QFont> chosen = CommonDialog::font(initial);
    if (!chosen)
        return;
    // Stored in the shared state at once, the size in the user's number format.
    s.MemoFontName = chosen->family();
    s.MemoFontSize = QLocale().toString(chosen->pointSizeF());
    s.MemoFontBold = chosen->bold();
    s.MemoFontItalic = chosen->italic();
    // The sample keeps its other font attributes; only family, size, bold and italic change.
    QFont sample = txtMemo->font();
    sample.setFamily(chosen->family());
    sample.setPointSizeF(chosen->pointSizeF());
    sample.setBold(chosen->bold());
    sample.setItalic(chosen->italic());
    txtMemo->setFont(sample);
}

void frmOpcoes::cmdProcurar_Click()
{
    // An empty name means no file was chosen.
    const QString file = CommonDialog::openFile(QString(), QString(), text(218) + QStringLiteral("|*.mdb"));
    if (file.isEmpty())
        return;
    // Told here at the pick; m_toldDatabase keeps OK from telling it again for the same path.
    MsgBox::show(text(219), MsgBox::OK, MsgBox::Information);
    txtCaminho->setText(QDir::toNativeSeparators(file));
    m_toldDatabase = txtCaminho->text();
}

void frmOpcoes::comboEventos_Click()
{
    // Shows the picked path of the chosen event, or its default file while none is picked.
    switch (comboEventos->ListIndex()) {
    case 0:
        txtCaminhoSom->setText(NovoSomEmail.isEmpty() ? defaultSound("newemail.wav") : NovoSomEmail);
        break;
    case 1:
        txtCaminhoSom->setText(NovoSomTarefa.isEmpty() ? defaultSound("tarefa.wav") : NovoSomTarefa);
        break;
    default:
        break;
    }
}

void frmOpcoes::cmdPlay_Click()
{
    const QString file = txtCaminhoSom->text();
    // A file that is no sound is found out only while it is decoded, after
    // the playback has started: that failure is told as well, while the
    // dialog is still open.
    const auto cannotPlay = [dialog = QPointer<frmOpcoes>(this), file] {
        // The pointer turns null once the dialog is gone, so a late failure shows nothing.
        if (dialog)
            MsgBox::show(text(kTextSomImpossivel) + QStringLiteral("\n") + file, MsgBox::OK,
                         MsgBox::Critical);
    };
    // A missing or non-regular file, or play refusing it, is told at once.
    if (!QFileInfo(file).isFile() || !Sound::play(file, cannotPlay))
        cannotPlay();
}

void frmOpcoes::cmdProcurarSom_Click()
{
    const QString file =
        CommonDialog::openFile(QString(), QString(), text(267) + QStringLiteral(" (*.wav)|*.wav"));
    if (file.isEmpty())
        return;
    // Only a path picked here reaches NovoSomEmail or NovoSomTarefa, which OK writes.
    const QString path = QDir::toNativeSeparators(file);
    txtCaminhoSom->setText(path);
    if (comboEventos->ListIndex() == 0)
        NovoSomEmail = path;
    else if (comboEventos->ListIndex() == 1)
        NovoSomTarefa = path;
}

void frmOpcoes::comboIdioma_Click()
{
    // Shown on every pick; the language itself is stored only at OK.
    MsgBox::show(text(238), MsgBox::OK, MsgBox::Information);
}

void frmOpcoes::OpcaoSim_Click()
{
    // Choosing to start with the session makes minimising at start-up available again.
    cbMinimizar->setEnabled(true);
}

void frmOpcoes::OpcaoNao_Click()
{
    // Without start-up with the session, minimising at start-up has nothing to apply to.
    cbMinimizar->setEnabled(false);
}
