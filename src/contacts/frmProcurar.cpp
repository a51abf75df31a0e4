/*
 * Runs a find window beside the main window that steps through contacts matching the typed text in
 * one chosen field. The first press of Procurar reloads the main list with all groups and starts a
 * search. Text fields give a list of contact IDs (m_hits) walked by m_hitIndex; number fields give
 * a phone table (m_phones) scanned from m_posicaoPesquisa. Later presses step to the next hit, and
 * when none remain a message is shown and Reset_Pesquisa clears the state so the next press starts
 * over. Typing, picking an option or a database error also resets the search.
 */
#include "contacts/frmProcurar.h"

#include "data/DbError.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/KeyPreview.h"
#include "ui/MsgBox.h"
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>

frmProcurar::frmProcurar(QWidget *parent) : FormBase<QWidget>(parent)
{
    setObjectName(QStringLiteral("frmProcurar"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    Twips::useDesignFont(this);

    txtProcurar = new QLineEdit(this);
    txtProcurar->setObjectName(QStringLiteral("txtProcurar"));
    Frame1 = new QGroupBox(QStringLiteral("Procurar por:"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Each option resets the search when clicked, so a run of hits never goes on under a different
    // field.
    auto option = [this](const char *name, const char *caption) {
        auto *button = new QRadioButton(QString::fromUtf8(caption), Frame1);
        button->setObjectName(QLatin1String(name));
        connect(button, &QRadioButton::clicked, this, &frmProcurar::Reset_Pesquisa);
        return button;
    };
    opcaoNome = option("opcaoNome", "Nome");
    opcaoTelefone = option("opcaoTelefone", "Telefone");
    opcaoFax = option("opcaoFax", "Fax");
    opcaoTelemovel = option("opcaoTelemovel", "Telemóvel");
    opcaoEmail = option("opcaoEmail", "E-mail");
    opcaoWebsite = option("opcaoWebsite", "Website");
    opcaoMorada = option("opcaoMorada", "Morada");
    opcaoObs = option("opcaoObs", "Observações");
    opcaoNome->setChecked(true);
    cmdProcurar = new QPushButton(QStringLiteral("&Procurar"), this);
    cmdProcurar->setObjectName(QStringLiteral("cmdProcurar"));

    // Wider than designed, its controls with it, so the frame has room for
    // the title in every language.
    constexpr int kWidth = 4230;
    // The margin is 120 twips on each side: 4230 - 240 = 3990 twips for the box, the frame and the
    // button.
    constexpr int kInside = kWidth - 240;
    txtProcurar->setGeometry(Twips::rect(120, 120, kInside, 285));
    Frame1->setGeometry(Twips::rect(120, 480, kInside, 3255));
    const QList<QRadioButton *> options = {opcaoNome,  opcaoTelefone, opcaoFax,    opcaoTelemovel,
                                           opcaoEmail, opcaoWebsite,  opcaoMorada, opcaoObs};
    for (int i = 0; i < options.size(); ++i)
        options[i]->setGeometry(Twips::rect(120, 360 + 360 * i, kInside - 240, 255));
    cmdProcurar->setGeometry(Twips::rect(120, 3840, kInside, 315));
    setFixedSize(Twips::size(kWidth, 4275));
    setTabOrder(txtProcurar, opcaoNome);
    for (int i = 0; i + 1 < options.size(); ++i)
        setTabOrder(options[i], options[i + 1]);
    setTabOrder(opcaoObs, cmdProcurar);

    connect(txtProcurar, &QLineEdit::textChanged, this, &frmProcurar::Reset_Pesquisa);
    connect(cmdProcurar, &QPushButton::clicked, this, &frmProcurar::cmdProcurar_Click);

    // Esc closes the window whichever control has the focus.
    m_keyPreview = new KeyPreview(this, [this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Escape)
            return false;
        close();
        return true;
    });
    m_keyPreview->setKeyPreview(true);
}

frmProcurar::~frmProcurar() = default;

void frmProcurar::Form_Load()
{
    // The position is 1-based: numberScan subtracts one, so 1 starts at row 0 of the phone table.
    m_posicaoPesquisa = 1;
    Main *main = Main::instance();
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (main && screen)
        move(placeBeside(main->frameGeometry(), screen->size()));
}

// Only those four exact sizes match, e.g. 1920x1080 takes the right-hand offset; both offsets
// count from the frame's left edge, and the top always matches the frame's top.
QPoint frmProcurar::placeBeside(const QRect &mainFrame, const QSize &screenPixels)
{
    const QString resolution = QStringLiteral("%1x%2").arg(screenPixels.width()).arg(screenPixels.height());
    // On these screens there is room left of the main window; on the others
    // the window stands over the main window's right edge.
    const bool roomOnTheLeft =
        resolution == QLatin1String("1024x768") || resolution == QLatin1String("1152x864") ||
        resolution == QLatin1String("1280x960") || resolution == QLatin1String("1280x1024");
    const int offset = roomOnTheLeft ? -Twips::toPixels(2120) : Twips::toPixels(7450);
    return QPoint(mainFrame.left() + offset, mainFrame.top());
}

// Only buttons and group boxes take the text; any other control is left as it is.
void frmProcurar::setCaption(QWidget *control, int textId)
{
    const QString caption = textOrEmpty(textId);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->setText(caption);
    else if (auto *frame = qobject_cast<QGroupBox *>(control))
        frame->setTitle(caption);
}

// Captions are set again on each activation; opcaoEmail keeps the caption given in the
// constructor.
void frmProcurar::Form_Activate()
{
    setWindowTitle(textOrEmpty(59));
    setCaption(Frame1, 61);
    setCaption(opcaoNome, 62);
    setCaption(opcaoTelefone, 63);
    setCaption(opcaoFax, 64);
    setCaption(opcaoTelemovel, 65);
    setCaption(opcaoWebsite, 66);
    setCaption(opcaoMorada, 67);
    setCaption(opcaoObs, 68);
    setCaption(cmdProcurar, 69);
}

void frmProcurar::Reset_Pesquisa()
{
    // Puts back the caption set at activation, which 71 replaces while further hits remain.
    setCaption(cmdProcurar, 69);
    m_hits.clear();
    // -1 means no text search is running; cmdProcurar_Click checks this first, then an empty
    // m_phones, to tell a fresh press from a continuing one.
    m_hitIndex = -1;
    m_phones.clear();
    m_posicaoPesquisa = 1;
    m_numberHits = 0;
}

void frmProcurar::cmdProcurar_Click()
{
    try {
        // E.g. with three hits and m_hitIndex at 2, the press shows message 70 and resets, so the
        // next press searches again.
        if (m_hitIndex >= 0) {
            if (m_hitIndex + 1 < m_hits.size()) {
                ++m_hitIndex;
                selectHit();
            } else {
                noFurtherHit(70);
            }
        } else if (!m_phones.isEmpty()) {
            numberScan();
        } else {
            newSearch();
        }
    } catch (const DbError &error) {
        // The partial state is dropped before the error is reported, so the next press starts
        // fresh instead of going on from stale hits.
        Reset_Pesquisa();
        reportFailure(error);
    }
}

void frmProcurar::noFurtherHit(int textId)
{
    MsgBox::show(textOrEmpty(textId), MsgBox::OK, MsgBox::Information);
    // The next press starts the same search again.
    Reset_Pesquisa();
}

void frmProcurar::newSearch()
{
    using ContactSearch::Mode;
    Main *main = Main::instance();
    if (!main)
        return;
    // The main list must show every group the user may see, as the book holds
    // them now (another copy of the program may have changed it): it decides
    // which contacts are visible and what a hit selects. Switching the filter
    // to all groups reloads it; a filter already there is reloaded here.
    ComboBox *filter = main->ComboGrupos;
    // When setListIndex(0) returns false, the list is reloaded here as well.
    if (filter->ListIndex() == 0 || !filter->setListIndex(0))
        main->Carregar_Tabela();

    const std::pair<QRadioButton *, Mode> modes[] = {
        {opcaoNome, Mode::Nome},           {opcaoTelefone, Mode::Telefone}, {opcaoFax, Mode::Fax},
        {opcaoTelemovel, Mode::Telemovel}, {opcaoEmail, Mode::Email},       {opcaoWebsite, Mode::Website},
        {opcaoMorada, Mode::Morada},       {opcaoObs, Mode::Obs},
    };
    // Only the checked option is used; with none checked, message 72 is shown.
    for (const auto &[option, mode] : modes) {
        if (!option->isChecked())
            continue;
        if (ContactSearch::isNumberMode(mode)) {
            // Number modes compare digits only; the table is scanned from row 0, as
            // m_posicaoPesquisa is still 1.
            m_phones = ContactSearch::phoneTable(mode, ContactSearch::digitsOf(txtProcurar->text()),
                                                 [main](qint64 id) { return main->rowOfContact(id); });
            numberScan();
        } else {
            textSearch(mode);
        }
        return;
    }
    MsgBox::show(textOrEmpty(72), MsgBox::OK, MsgBox::Information);
}

void frmProcurar::textSearch(ContactSearch::Mode mode)
{
    Main *main = Main::instance();
    m_hits = ContactSearch::findText(mode, txtProcurar->text(),
                                     [main](qint64 id) { return main->rowOfContact(id); });
    if (m_hits.isEmpty()) {
        MsgBox::show(textOrEmpty(72), MsgBox::OK, MsgBox::Information);
        return;
    }
    m_hitIndex = 0;
    selectHit();
    // With a single hit the caption stays, and the next press reports message 70 and resets.
    if (m_hits.size() > 1)
        setCaption(cmdProcurar, 71);
    bringMainForward();
}

void frmProcurar::selectHit()
{
    // By ID: the hit is the contact itself, whatever row it has now.
    if (Main *main = Main::instance())
        main->selectContactById(m_hits[m_hitIndex]);
}

void frmProcurar::numberScan()
{
    if (m_phones.isEmpty()) {
        noFurtherHit(72);
        return;
    }
    // scan takes a 0-based start row: after a hit on row 4, m_posicaoPesquisa is 6 and the next
    // scan starts at row 5.
    const int row = m_phones.scan(m_posicaoPesquisa - 1, ContactSearch::digitsOf(txtProcurar->text()));
    if (row < 0) {
        // Message 72 when this run has found nothing at all, 70 when earlier presses found hits
        // and the table is used up.
        noFurtherHit(m_numberHits == 0 ? 72 : 70);
        return;
    }
    ++m_numberHits;
    m_posicaoPesquisa = row + 2; // the next press goes on after this row
    if (Main *main = Main::instance())
        main->selectContactById(m_phones.id(row));
    bringMainForward();
    setCaption(cmdProcurar, 71);
}

void frmProcurar::bringMainForward()
{
    Main *main = Main::instance();
    if (!main)
        return;
    // With TrayBloqueado set, the window is restored through Restaurar_Janela_Principal instead of
    // being shown directly here.
    if (state().TrayBloqueado) {
        Restaurar_Janela_Principal();
        return;
    }
    // A minimized main window is restored first, then a hidden one is shown, so the selected
    // contact can be seen.
    if (main->isMinimized())
        main->showNormal();
    if (main->isHidden())
        main->show();
}

void frmProcurar::Restaurar_Janela_Principal()
{
    // The same as the tray's restore: through the login when the user's right asks for it.
    if (Main *main = Main::instance())
        main->Restaurar_Janela();
}
