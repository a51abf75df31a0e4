/*
 * Builds the About box from fixed twip positions, fills in its texts in the current language on
 * load, then widens and stretches controls so that settings of any length and longer translations
 * still fit. The link targets and the author's name come from section "sobre" of the settings, and
 * each falls back to a built-in default while empty. A single event filter, installed on the
 * window, the three links and the author label, sends mouse moves to the hover handlers and button
 * releases on a link to the click handlers, which open the address. Loading pauses the background
 * timers and unloading calls Fechar_Dialogo.
 */
#include "admin/frmSobre.h"

#include "contacts/LinkAddress.h"
#include "shell/FormServices.h"
#include "shell/Program.h"
#include "shell/core/Settings.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/MsgBox.h"
#include "ui/Controls.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QMouseEvent>
#include <QScreen>
#include <QTextDocument>
#include <QtMath>

namespace {

// A setting of section "sobre", or the default while it is empty.
QString setting(const char *key, const QString &fallback)
{
    // The setting is read on every call, so a changed value shows at the next look-up; any empty
    // value takes the fallback.
    const QString value = Ler_INI(QStringLiteral("sobre"), QLatin1String(key));
    return value.isEmpty() ? fallback : value;
}

// An address as a link shows it: without its scheme and closing slash.
QString shownAddress(QString address)
{
    for (const char *scheme : {"https://", "http://"}) {
        if (address.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            address.remove(0, int(qstrlen(scheme)));
    }
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

} // namespace

frmSobre::frmSobre(QWidget *parent) : FormBase<QDialog>(parent)
{
    setObjectName(QStringLiteral("frmSobre"));
    // This comes before the pixmaps below, which are read from ":/icons/" resource paths.
    Program::loadResources();
    Twips::useDesignFont(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // This is the design size; fitNotice may later make the window taller while keeping this
    // width.
    setFixedSize(Twips::size(6015, 4380));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Tracking lets moves without a pressed button reach the filter, so hovering the bare
    // background can put the links back to rest.
    setMouseTracking(true);

    picIcon = makeControl<QLabel>(this, "picIcon", 240, 240, 720, 720);
    picIcon->setPixmap(QIcon(QStringLiteral(":/icons/zembra.png")).pixmap(Twips::size(720, 720)));
    lblPrograma = makeControl<QLabel>(this, "lblPrograma", 1140, 240, 4635, 285);
    QFont bold = lblPrograma->font();
    bold.setBold(true);
    lblPrograma->setFont(bold);
    lblIdioma = makeControl<QLabel>(this, "lblIdioma", 1140, 570, 4635, 255);
    lblCompativel = makeControl<QLabel>(this, "lblCompativel", 1140, 840, 4635, 255);
    lblDesenvolvido = makeControl<QLabel>(this, "lblDesenvolvido", 1140, 1260, 4635, 255);
    picVarnodesia = makeControl<QLabel>(this, "picVarnodesia", 1140, 1560, 1830, 570);
    picVarnodesia->setPixmap(QIcon(QStringLiteral(":/icons/fabricante.svg")).pixmap(Twips::size(1800, 540)));
    lblAutor = makeControl<QLabel>(this, "lblAutor", 1140, 2220, 4635, 255);
    lblEmail = makeControl<QLabel>(this, "lblEmail", 1140, 2520, 2100, 255);
    // The separator's place is only a start; placeLinks moves it after the mail address.
    Label3 = makeControl<QLabel>(this, "Label3", 3270, 2520, 120, 255);
    Label3->setText(QStringLiteral("|"));
    lblWebsite = makeControl<QLabel>(this, "lblWebsite", 3420, 2520, 2355, 255);
    txtAtencao = makeControl<QPlainTextEdit>(this, "txtAtencao", 240, 2940, 5535, 780);
    txtAtencao->setReadOnly(true);
    txtAtencao->setTabChangesFocus(true);
    cmdOk = makeControl<QPushButton>(this, "cmdOk", 4665, 3885, 1110, 345);
    cmdOk->setText(QStringLiteral("&Ok"));
    cmdOk->setDefault(true);
    connect(cmdOk, &QPushButton::clicked, this, &frmSobre::cmdOk_Click);

    // Plain text means an address taken from the settings is never read as rich-text markup.
    for (QLabel *link : {lblEmail, lblWebsite, picVarnodesia}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setTextFormat(Qt::PlainText);
    }
    // Mouse moves and clicks of the links, the author label and the background.
    for (QWidget *watched : {static_cast<QWidget *>(lblEmail), static_cast<QWidget *>(lblWebsite),
                             static_cast<QWidget *>(picVarnodesia), static_cast<QWidget *>(lblAutor)}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
    // The window's own filter catches moves over its background, which reset the hover look.
    installEventFilter(this);
}

void frmSobre::Form_Load()
{
    // The timers stay paused for as long as the box is open.
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(textOrEmpty(156));
    lblPrograma->setText(MsgBox::programTitle() + QStringLiteral(" - ") + textOrEmpty(205));
    lblIdioma->setText(textOrEmpty(206));
    // The language's name is added only when nomeIdioma gives one; otherwise the label keeps just
    // its text.
    const QString language = nomeIdioma(state().IdiomaActual);
    if (!language.isEmpty())
        lblIdioma->setText(lblIdioma->text() + u' ' + language);
    lblCompativel->setText(textOrEmpty(207) + u' ' + sistemas());
    lblDesenvolvido->setText(textOrEmpty(208));
    lblAutor->setText(textOrEmpty(209) + u' ' + autor());
    lblEmail->setText(email());
    // The site is shown without its scheme, but a click opens the full address from website().
    lblWebsite->setText(shownAddress(website()));
    txtAtencao->setPlainText(textOrEmpty(214));
    for (QLabel *link : {lblEmail, lblWebsite})
        setLinkLook(link, false);
    // This must come after the texts are set, because both placeLinks and fitNotice measure them.
    placeLinks();
    fitNotice();
    picVarnodesia->setFrameShape(QFrame::NoFrame);
    // The window is centred only after fitNotice has settled its final size; without a primary
    // screen it stays where it is.
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmSobre::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    Fechar_Dialogo();
}

QString frmSobre::website()
{
    return setting("website", LinkAddress::productPage(QStringLiteral("/")).toString());
}

QString frmSobre::fabricante()
{
    return setting("fabricante", QStringLiteral("http://varnodesia.example.org/"));
}

QString frmSobre::email()
{
    return setting("email", QStringLiteral("zembra@varnodesia.example.org"));
}

QString frmSobre::autor()
{
    return setting("autor", QStringLiteral("Varnodesia"));
}

QString frmSobre::sistemas()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows 10/11");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS");
#else
    return QStringLiteral("Linux");
#endif
}

void frmSobre::lblEmail_Click()
{
    Abrir_Endereco(QStringLiteral("mailto:") + email());
}

void frmSobre::lblWebsite_Click()
{
    Abrir_Endereco(website());
}

void frmSobre::picVarnodesia_Click()
{
    Abrir_Endereco(fabricante());
}

void frmSobre::cmdOk_Click()
{
    close();
}

void frmSobre::placeLinks()
{
    // The addresses are settings of any length: the separator and the site
    // follow the mail address's own width rather than fixed places.
    const int gap = Twips::toPixels(45);
    // Each label is its text's width plus 2 pixels. For example, with a 150 px address and a 3 px
    // gap, the mail label spans x to x+151, so the separator starts at x+155.
    lblEmail->resize(lblEmail->fontMetrics().horizontalAdvance(lblEmail->text()) + 2, lblEmail->height());
    Label3->move(lblEmail->geometry().right() + 1 + gap, Label3->y());
    Label3->resize(Label3->fontMetrics().horizontalAdvance(Label3->text()) + 2, Label3->height());
    lblWebsite->move(Label3->geometry().right() + 1 + gap, lblWebsite->y());
    // The row may reach the window's edge less the margin of the OK button's frame.
    lblWebsite->resize(qMax(0, width() - Twips::toPixels(120) - lblWebsite->x()), lblWebsite->height());
}

void frmSobre::fitNotice()
{
    // The notice is read whole, without scrolling: a language whose text
    // takes more lines than the design's box holds makes the box taller.
    QTextDocument probe;
    // The probe copies the editor's font, margin, text and inner width, so its height follows the
    // same line breaks the editor will make.
    probe.setDefaultFont(txtAtencao->font());
    probe.setDocumentMargin(txtAtencao->document()->documentMargin());
    probe.setPlainText(txtAtencao->toPlainText());
    probe.setTextWidth(txtAtencao->width() - 2 * txtAtencao->frameWidth());
    // The editor's lines come out a little taller than the document's: half
    // a line to spare keeps the last one whole.
    const int needed = qCeil(probe.size().height()) + 2 * txtAtencao->frameWidth() +
                       txtAtencao->fontMetrics().lineSpacing() / 2;
    // The box is never shorter than the design's 780 twips; it only grows.
    txtAtencao->resize(txtAtencao->width(), qMax(Twips::toPixels(780), needed));
    // The OK button stays 165 twips under the notice, and the window ends 150 twips under the
    // button, so both move down with a taller notice.
    cmdOk->move(cmdOk->x(), txtAtencao->geometry().bottom() + 1 + Twips::toPixels(165));
    setFixedSize(width(), cmdOk->geometry().bottom() + 1 + Twips::toPixels(150));
}

void frmSobre::setLinkLook(QLabel *link, bool hover)
{
    QFont look = link->font();
    look.setUnderline(hover);
    link->setFont(look);
    QPalette colours = link->palette();
    // Both colours come from the dialog's palette, not the link's, so a hover colour set earlier
    // never becomes the rest colour.
    colours.setColor(QPalette::WindowText,
                     hover ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText));
    link->setPalette(colours);
}

void frmSobre::lblEmail_MouseMove()
{
    setLinkLook(lblEmail, true);
}

void frmSobre::lblWebsite_MouseMove()
{
    setLinkLook(lblWebsite, true);
}

void frmSobre::picVarnodesia_MouseMove()
{
    // The logo is an image, so hovering it draws a box frame instead of an underline.
    picVarnodesia->setFrameShape(QFrame::Box);
}

void frmSobre::Form_MouseMove()
{
    setLinkLook(lblEmail, false);
    setLinkLook(lblWebsite, false);
    picVarnodesia->setFrameShape(QFrame::NoFrame);
}

bool frmSobre::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        if (watched == lblEmail)
            lblEmail_MouseMove();
        else if (watched == lblWebsite)
            lblWebsite_MouseMove();
        else if (watched == picVarnodesia)
            picVarnodesia_MouseMove();
        else if (watched == lblAutor)
            Form_MouseMove();
        // Moves over other controls reach the window too; only its bare background counts.
        else if (watched == this && !childAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
            Form_MouseMove();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        // A click acts on release; presses pass through untouched.
        if (watched == lblEmail)
            lblEmail_Click();
        else if (watched == lblWebsite)
            lblWebsite_Click();
        else if (watched == picVarnodesia)
            picVarnodesia_Click();
    }
    // No event is consumed here: every event goes on to the base class's filter, whose answer is
    // returned.
    return FormBase<QDialog>::eventFilter(watched, event);
}
