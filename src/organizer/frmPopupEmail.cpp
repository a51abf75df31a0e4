#include "organizer/frmPopupEmail.h"

#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/Forms.h"
#include "ui/Twips.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>

namespace {

QPointer<frmPopupEmail> g_popup;

constexpr int clientWidth = 2610;
constexpr int clientHeight = 1665;
constexpr int labelHeight = 1095;
constexpr int designTimeout = 12000;
constexpr int resultTimeout = 5000;

// A word wider than a line (a long address) may break anywhere: a zero-width
// space after each of its characters lets the word wrap take it apart.
QString breakableWords(const QString &text, const QFontMetrics &metrics, int width)
{
    QString shown;
    shown.reserve(text.size());
    qsizetype start = 0;
    for (qsizetype end = 0; end <= text.size(); ++end) {
        if (end < text.size() && !text[end].isSpace())
            continue;
        const QString word = text.sliced(start, end - start);
        if (metrics.horizontalAdvance(word) <= width) {
            shown += word;
        } else {
            for (const QChar c : word) {
                shown += c;
                if (!c.isHighSurrogate())
                    shown += QChar(0x200B);
            }
        }
        if (end < text.size())
            shown += text[end];
        start = end + 1;
    }
    return shown;
}

} // namespace

frmPopupEmail::frmPopupEmail() : FormBase<QWidget>(nullptr)
{
    setObjectName(QStringLiteral("frmPopupEmail"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A notice: it stays on top and never takes the focus from what the user types.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setWindowTitle(QStringLiteral("Zembra"));
    Twips::useDesignFont(this);
    setFixedSize(Twips::size(clientWidth, clientHeight));
    QPalette background = palette();
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0xfd, 0xfd, 0xff));
    gradient.setColorAt(1, QColor(0xd8, 0xe4, 0xf4));
    background.setBrush(QPalette::Window, gradient);
    background.setColor(QPalette::WindowText, QColor(0x1a, 0x2a, 0x44));
    setPalette(background);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(Twips::rect(120, 120, 240, 240));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(Twips::size(240, 240)));
    Image1->setScaledContents(true);

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setGeometry(Twips::rect(100, 360, 2475, labelHeight));
    // Server texts and addresses are data: never markup.
    StatusLabel->setTextFormat(Qt::PlainText);
    StatusLabel->setWordWrap(true);
    StatusLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    StatusLabel->setCursor(Qt::PointingHandCursor);
    StatusLabel->installEventFilter(this);

    slide = new SlidingPopup(this);
    TimerUp = slide->TimerUp;
    TimerDown = slide->TimerDown;
    connect(slide, &SlidingPopup::gone, this, &QWidget::close);
    TimerTimeout = new Timer(this, designTimeout, true);
    TimerTimeout->setObjectName(QStringLiteral("TimerTimeout"));
    connect(TimerTimeout, &Timer::tick, this, &frmPopupEmail::TimerTimeout_Timer);
}

frmPopupEmail *frmPopupEmail::mostrar()
{
    if (!g_popup) {
        g_popup = new frmPopupEmail();
        // A window without an owner: it goes with the main window at the latest.
        if (Main *main = Main::instance())
            connect(main, &QObject::destroyed, g_popup, [popup = g_popup.data()] { delete popup; });
    }
    Forms::showModeless(g_popup);
    return g_popup;
}

frmPopupEmail *frmPopupEmail::current()
{
    return g_popup;
}

void frmPopupEmail::Form_Load()
{
    if (Main *main = Main::instance())
        main->TimerMailNotification->setEnabled(false);
    SharedState &s = state();
    if (!s.EmailActual.isEmpty()) {
        showText(textOrEmpty(261) + QStringLiteral(" (") + s.EmailActual + QLatin1Char(')'));
    } else {
        showText(textOrEmpty(260));
        s.ErroEmail = 1;
    }
    slide->rise();
}

void frmPopupEmail::TimerTimeout_Timer()
{
    slide->fall();
}

void frmPopupEmail::showText(const QString &text)
{
    // Every word of a notice is read whole: long words wrap too, and the
    // window grows for lines the design has no room for.
    const QString shown = breakableWords(text, StatusLabel->fontMetrics(), StatusLabel->width());
    StatusLabel->setText(shown);
    const QRect lines = StatusLabel->fontMetrics().boundingRect(QRect(0, 0, StatusLabel->width(), QWIDGETSIZE_MAX),
                                                                Qt::TextWordWrap, shown);
    const int extra = qMax(0, lines.height() - Twips::toPixels(labelHeight));
    StatusLabel->resize(StatusLabel->width(), Twips::toPixels(labelHeight) + extra);
    const int before = height();
    setFixedSize(Twips::size(clientWidth, clientHeight) + QSize(0, extra));
    // A window at rest keeps its bottom edge where the slide put it.
    move(pos() + QPoint(0, before - height()));
}

void frmPopupEmail::mostrarResultado(const QString &text)
{
    showText(text);
    TimerTimeout->setEnabled(false);
    TimerTimeout->setInterval(resultTimeout);
    TimerTimeout->setEnabled(true);
    if (slide->falling()) {
        // A new result is read, not slid away with the last one: back up
        // from where the window stands.
        TimerDown->setEnabled(false);
        TimerUp->setEnabled(true);
    }
}

void frmPopupEmail::StatusLabel_Click()
{
    if (state().ErroEmail != 0) {
        // Behind a locked window the options are reached through the unlock only.
        const Neighbours &n = neighbours();
        if (state().TrayBloqueado) {
            if (n.loginDesbloquear)
                n.loginDesbloquear();
        } else if (n.opcoesNaoModal) {
            n.opcoesNaoModal();
        }
        close();
        return;
    }
    // The desktop's mail program, through its handler of mailto: addresses.
    Abrir_Endereco(QStringLiteral("mailto:"));
}

bool frmPopupEmail::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == StatusLabel && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        StatusLabel->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        StatusLabel_Click();
        return true;
    }
    return FormBase<QWidget>::eventFilter(watched, event);
}
