#include "organizer/frmMemo.h"

#include "data/DE.h"
#include "organizer/MainOwned.h"
#include "shell/FormServices.h"
#include "shell/Program.h"
#include "shell/core/FailureText.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/Colour.h"
#include "ui/CommonDialog.h"
#include "ui/MsgBox.h"
#include "ui/ElidingLabel.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <cstdlib>
#include <optional>

namespace {

enum Text {
    NotStored = 2500,     // "The memo could not be stored. Its text stays in this window..."
    LeaveUnstored = 2501, // "The text of these memos could not be stored and is lost if you leave now:"
    LeaveAnyway = 2502,   // "Leave the program anyway?"
    Gone = 2503,          // "This memo no longer exists: another copy of the program deleted it."
    KeepAsNew = 2504,     // "Keep its text as a new memo?"
    Changed = 2505,       // "Another copy of the program changed the text of this memo since..."
    NotDeleted = 2509,    // "The memo could not be deleted."
    Named = 2870,         // "Memo: %1", naming the memo a question is about
};

const QString kCaption = QStringLiteral("Zembra - Memo");

QList<QPointer<frmMemo>> &memos()
{
    static QList<QPointer<frmMemo>> open;
    return open;
}

// The process ends from under the program: the toolkit calls exit() when the
// display server goes away. The windows still exist but the display does
// not, so typed text is stored as a signal stores it, without a question
// (nothing may be shown); the book is then closed as at any end. An end
// through the program's own exit path has stored already, and a closed book
// is not opened again.
void storeAsTheProcessEnds()
{
    if (!QCoreApplication::instance() || Program::ending() || !DE::isOpen())
        return;
    Connection &book = DE::instance().cn;
    // A change under way (an import waiting on its progress window) never
    // ends now: it is undone, as closing the book would undo it, so that the
    // memos are not stored inside it. A wait on the book only waits.
    book.abandonChangeUnderWay();
    book.setLockWait({});
    frmMemo::guardarMemos(false);
}

// Once, when text is first typed: a handler registered with atexit runs
// before the static objects made before it are destroyed, and by then the
// list of memos and all a store uses (the book's commands) exist.
void storeAtEveryEnd()
{
    static const bool registered = (memos(), std::atexit(&storeAsTheProcessEnds) == 0);
    Q_UNUSED(registered);
}

// On Wayland the compositor places every window: a window can neither take
// a place of its own nor learn where it was put.
bool placedByTheCompositor()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

// The design size of the three top buttons and of Save, in twips.
constexpr int kTopButtonWidth = 315;
constexpr int kTopButtonHeight = 255;
constexpr int kTopButtonTop = 25;
constexpr int kSaveWidth = 375;
constexpr int kSaveHeight = 315;
constexpr int kGrip = 75;
constexpr int kCornerWidth = 255;
constexpr int kCornerHeight = 195;
constexpr int kTitleTop = 30;
constexpr int kTitleHeight = 270;
constexpr int kLine1Y = 295;

std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A size the window can take: no window is narrower than a pixel.
std::optional<int> windowSize(const QString &text)
{
    const std::optional<int> twips = wholeNumber(text);
    return twips && Twips::toPixels(*twips) >= 1 ? twips : std::nullopt;
}

// A font size as stored: the user's number format ("8,25"), or the point form.
std::optional<double> fontSize(const QString &text)
{
    bool ok = false;
    double size = QLocale().toDouble(text.trimmed(), &ok);
    if (!ok)
        size = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok && size > 0 ? std::optional<double>(size) : std::nullopt;
}

QString trueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QWidget *line(QWidget *parent, const char *name)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAutoFillBackground(true);
    widget->setBackgroundRole(QPalette::WindowText);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    return widget;
}

QLabel *grip(QWidget *parent, const char *name, Qt::CursorShape cursor)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setCursor(cursor);
    return label; // draws nothing: only its mouse pointer shows
}

// The buttons' pictures, shared by every memo: each picture is read and
// drawn once, not once a window.
struct Icons
{
    QIcon guardar{QStringLiteral(":/icons/memo_guardar.svg")};
    QIcon fonte{QStringLiteral(":/icons/memo_fonte.svg")};
    QIcon cor{QStringLiteral(":/icons/memo_cor.svg")};
    QIcon fechar{QStringLiteral(":/icons/memo_fechar.svg")};
};

Icons *g_icons = nullptr;

const Icons &icons()
{
    if (!g_icons) {
        g_icons = new Icons;
        // Gone with the application, before the pictures' own caches.
        qAddPostRoutine([] {
            delete g_icons;
            g_icons = nullptr;
        });
    }
    return *g_icons;
}

QPushButton *button(QWidget *parent, const char *name, const QIcon &icon)
{
    auto *control = new QPushButton(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setFlat(true);
    control->setFocusPolicy(Qt::NoFocus);
    control->setIcon(icon);
    return control;
}

} // namespace

frmMemo::frmMemo(QWidget *parent) : FormBase<QWidget>(parent)
{
    setObjectName(QStringLiteral("frmMemo"));
    // No frame and no task bar button, like a note stuck on the desktop.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_MacAlwaysShowToolWindow);
    setAutoFillBackground(true);
    Twips::useDesignFont(this);
    Program::loadResources();

    // Created first, so the text area and the buttons lie over them where
    // they overlap.
    lblTitle = new ElidingLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setTextFormat(Qt::PlainText);
    lblTitle->setAutoFillBackground(true);
    QFont title(QStringLiteral("Tahoma"));
    title.setPointSizeF(8.25);
    title.setBold(true);
    lblTitle->setFont(title);
    LabelH = grip(this, "LabelH", Qt::SizeVerCursor);
    LabelV = grip(this, "LabelV", Qt::SizeHorCursor);
    LabelHV = grip(this, "LabelHV", Qt::SizeFDiagCursor);
    Line1 = line(this, "Line1");
    Line2 = line(this, "Line2");
    Line3 = line(this, "Line3");
    Line4 = line(this, "Line4");
    Line5 = line(this, "Line5");

    txtMemo = new QPlainTextEdit(this);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    txtMemo->setFrameStyle(QFrame::NoFrame);
    cmdGuardar = button(this, "cmdGuardar", icons().guardar);
    cmdFonte = button(this, "cmdFonte", icons().fonte);
    cmdCor = button(this, "cmdCor", icons().cor);
    cmdFechar = button(this, "cmdFechar", icons().fechar);

    lblTitle->setGeometry(Twips::rect(60, kTitleTop, m_width - 30, kTitleHeight));
    txtMemo->setGeometry(Twips::rect(60, 340, m_width - 150, m_height - 400));
    cmdGuardar->resize(Twips::size(kSaveWidth, kSaveHeight));
    for (QPushButton *top : {cmdFonte, cmdCor, cmdFechar})
        top->setGeometry(Twips::rect(0, kTopButtonTop, kTopButtonWidth, kTopButtonHeight));
    LabelHV->resize(Twips::size(kCornerWidth, kCornerHeight));
    applyGeometry();

    for (QWidget *watched : {static_cast<QWidget *>(lblTitle), static_cast<QWidget *>(LabelH),
                             static_cast<QWidget *>(LabelV), static_cast<QWidget *>(LabelHV)})
        watched->installEventFilter(this);
    connect(cmdGuardar, &QPushButton::clicked, this, &frmMemo::cmdGuardar_Click);
    connect(cmdFonte, &QPushButton::clicked, this, &frmMemo::cmdFonte_Click);
    connect(cmdCor, &QPushButton::clicked, this, &frmMemo::cmdCor_Click);
    connect(cmdFechar, &QPushButton::clicked, this, &frmMemo::cmdFechar_Click);
    connect(txtMemo, &QPlainTextEdit::textChanged, this, &frmMemo::txtMemo_Change);

    memos().append(this);
    ownedByMainWindow(this);
}

// --- openers ---

frmMemo *frmMemo::abrir(const Recordset &memo)
{
    auto *w = new frmMemo;
    const auto text = [&memo](const char *column) { return memo.textOrEmpty(QString::fromLatin1(column)); };
    w->txtId = text("ID");
    // A stored value that is not a number, or no size a window can take,
    // shows the design value; the stored one stays until the user moves or
    // sizes the memo.
    w->m_keepStoredGeometry = true;
    w->m_left = wholeNumber(text("LeftForm")).value_or(w->m_left);
    w->txtLeft = text("LeftForm");
    w->m_top = wholeNumber(text("TopForm")).value_or(w->m_top);
    w->txtTop = text("TopForm");
    w->m_width = windowSize(text("Width")).value_or(w->m_width);
    w->m_height = windowSize(text("Height")).value_or(w->m_height);
    w->applyGeometry();
    w->lblTitle->setText(text("Titulo"));
    w->m_stored = text("Descricao");
    w->txtMemo->setPlainText(w->m_stored);
    w->m_shown = w->txtMemo->toPlainText();
    w->setFonte(text("FontName"), text("FontSize"), text("FontBold"), text("FontItalic"));
    w->setCorFundo(text("CorFundo"));
    w->pinToScreen();
    // Opened with the program: the main window keeps the focus.
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->show();
    w->cmdGuardar->hide();
    return w;
}

frmMemo *frmMemo::novo(const QString &titulo)
{
    const SharedState &s = state();
    auto *w = new frmMemo;
    w->cmdGuardar->show();
    w->lblTitle->setText(titulo);
    w->setFonte(s.MemoFontName, s.MemoFontSize, trueFalse(s.MemoFontBold), trueFalse(s.MemoFontItalic));
    w->setCorFundo(QString::number(s.MemoCorFundo));
    w->show(); // lays it out and stores it
    w->txtTop = QString::number(w->Top());
    w->txtLeft = QString::number(w->Left());
    // It takes the typing. A window manager does not give a new tool window
    // the focus by itself, and hands it back to the main window as the title
    // prompt closes: the window asks to be made active (once it is mapped).
    w->raise();
    w->activateWindow();
    w->txtMemo->setFocus();
    return w;
}

bool frmMemo::guardarMemos(bool perguntar)
{
    QStringList unstored;
    QList<frmMemo *> shown;
    for (frmMemo *memo : abertos()) {
        if (memo->cmdGuardar->isHidden())
            continue;
        if (perguntar) {
            const Outcome outcome = memo->guardarPerguntando();
            if (outcome == Outcome::Stored)
                continue;
            if (outcome != Outcome::Failed)
                return false; // the user went back to the memo: the program stays
        } else if (memo->guardarNoFim()) {
            continue;
        }
        unstored << MsgBox::bounded(memo->lblTitle->text()) + QStringLiteral(": ") + memo->m_failure;
        shown << memo;
    }
    if (unstored.isEmpty() || !perguntar)
        return true;
    for (frmMemo *memo : std::as_const(shown))
        memo->raise(); // what would be lost is in sight
    const QString question = textOrEmpty(LeaveUnstored) + u'\n' + MsgBox::boundedList(unstored) +
                             QStringLiteral("\n\n") + textOrEmpty(LeaveAnyway);
    return MsgBox::show(question, MsgBox::YesNo, MsgBox::Exclamation, kCaption) == MsgBox::Yes;
}

QList<frmMemo *> frmMemo::abertos()
{
    QList<frmMemo *> open;
    for (const QPointer<frmMemo> &memo : std::as_const(memos())) {
        if (memo && !memo->m_deleting)
            open << memo;
    }
    return open;
}

// --- window events ---

void frmMemo::Form_Load()
{
    // Read once for a language and database: the start-up opens up to 100 memos.
    static QString readFor;
    static QString tips[4];
    const QString key = state().IdiomaActual + u'|' + DE::instance().cn.path();
    if (key != readFor) {
        for (int i = 0; i < 4; ++i)
            tips[i] = textOrEmpty(186 + i);
        readFor = key;
    }
    cmdGuardar->setToolTip(tips[0]);
    cmdFonte->setToolTip(tips[1]);
    cmdCor->setToolTip(tips[2]);
    cmdFechar->setToolTip(tips[3]);
}

void frmMemo::Form_QueryUnload(bool &cancel)
{
    // Closed by the window system or at the end of the program: typed text is
    // kept. What cannot be stored keeps its window, unless the program ends.
    if (!m_deleting && !cmdGuardar->isHidden()) {
        if (Program::ending()) {
            guardarNoFim();
        } else if (!guardarPedido()) {
            cancel = true;
            return;
        }
    }
    memos().removeAll(this);
}

void frmMemo::showEvent(QShowEvent *event)
{
    FormBase<QWidget>::showEvent(event);
    if (!m_laidOut) {
        m_laidOut = true;
        Form_Resize();
    }
}

void frmMemo::resizeEvent(QResizeEvent *event)
{
    FormBase<QWidget>::resizeEvent(event);
    // A size the window system gave (ours arrive already laid out).
    const QSize shown = shownSize();
    if (!m_laidOut || size() == Twips::size(shown.width(), shown.height()))
        return;
    m_keepStoredGeometry = false;
    m_width = Twips::fromPixels(width());
    m_height = Twips::fromPixels(height());
    Form_Resize();
}

bool frmMemo::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove)
        return FormBase<QWidget>::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    auto *control = static_cast<QWidget *>(watched);
    // The mouse in twips of the control, through the screen position and the
    // place this window was given: the window system may report a move later.
    const QPoint origin = m_pinned ? pos() : Twips::point(m_left, m_top);
    const QPoint pixels = mouse->globalPosition().toPoint() - origin - control->pos();
    const QPoint at(Twips::fromPixels(pixels.x()), Twips::fromPixels(pixels.y()));
    const bool down = type == QEvent::MouseButtonPress;
    if (down) {
        m_systemMove = false;
        m_systemDrag = mouse->buttons() == Qt::LeftButton && startSystemMoveOrResize(watched);
    }
    if (m_systemDrag) // the window system has the pointer until the button is up
        return true;
    // A drag the compositor did not take moves nothing, and stores no place.
    if (watched == lblTitle && placedByTheCompositor())
        return true;
    if (watched == lblTitle)
        down ? lblTitle_MouseDown(at) : lblTitle_MouseMove(mouse->buttons(), at);
    else if (watched == LabelH)
        down ? LabelH_MouseDown(at) : LabelH_MouseMove(mouse->buttons(), at);
    else if (watched == LabelV)
        down ? LabelV_MouseDown(at) : LabelV_MouseMove(mouse->buttons(), at);
    else if (watched == LabelHV)
        down ? LabelHV_MouseDown(at) : LabelHV_MouseMove(mouse->buttons(), at);
    else
        return FormBase<QWidget>::eventFilter(watched, event);
    return true;
}

bool frmMemo::startSystemMoveOrResize(const QObject *control)
{
    QWindow *window = windowHandle();
    if (!window)
        return false;
    bool started = false;
    if (control == lblTitle)
        started = window->startSystemMove();
    else if (control == LabelH)
        started = window->startSystemResize(Qt::BottomEdge);
    else if (control == LabelV)
        started = window->startSystemResize(Qt::RightEdge);
    else if (control == LabelHV)
        started = window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
    // Where the window never learns its place, the stored one stays as it was.
    m_systemMove = started && control == lblTitle && !placedByTheCompositor();
    return started;
}

void frmMemo::moveEvent(QMoveEvent *event)
{
    FormBase<QWidget>::moveEvent(event);
    if (!m_systemMove)
        return;
    // Where the window system took the memo, as the window reports it; not
    // set again, which would fight the move under way.
    m_keepStoredGeometry = false;
    m_pinned = false;
    m_left = Twips::fromPixels(x());
    m_top = Twips::fromPixels(y());
    Guardar();
}

// --- geometry ---

QRect frmMemo::placeOnScreen(const QRect &window, int titleHeight, const QList<QRect> &areas)
{
    if (areas.isEmpty())
        return window;
    // The title is what the user takes the memo by: enough of it must show.
    const QRect title(window.topLeft(), QSize(window.width(), titleHeight));
    const int wide = qMin(window.width(), 32);
    for (const QRect &area : areas) {
        const QRect seen = area.intersected(title);
        if (seen.width() >= wide && seen.height() >= titleHeight / 2 + 1)
            return window;
    }
    return moveInto(window, areas.first());
}

QRect frmMemo::moveInto(const QRect &window, const QRect &area)
{
    QRect moved = window;
    moved.moveRight(qMin(window.right(), area.right()));
    moved.moveBottom(qMin(moved.bottom(), area.bottom()));
    moved.moveLeft(qMax(moved.left(), area.left()));
    moved.moveTop(qMax(moved.top(), area.top()));
    return moved;
}

void frmMemo::pinToScreen()
{
    QList<QRect> areas;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    }
    const QSize size = shownSize();
    const QRect stored = Twips::rect(m_left, m_top, size.width(), size.height());
    // A memo shown smaller than stored is as large as a screen: all of it on the first one.
    const QRect shown = size != QSize(m_width, m_height) && !areas.isEmpty()
                            ? moveInto(stored, areas.first())
                            : placeOnScreen(stored, Twips::toPixels(kTitleTop + kTitleHeight), areas);
    m_pinned = shown != stored;
    setGeometry(shown);
}

QSize frmMemo::shownSize() const
{
    // Any stored size is kept, but a window larger than the largest screen
    // would only cost memory (a huge one, gigabytes) and hide its own buttons.
    QSize largest;
    for (const QScreen *screen : QGuiApplication::screens())
        largest = largest.expandedTo(screen->availableGeometry().size());
    if (largest.isEmpty())
        return {m_width, m_height};
    return {qMin(m_width, Twips::fromPixels(largest.width())),
            qMin(m_height, Twips::fromPixels(largest.height()))};
}

void frmMemo::moveAsideOfTheStored()
{
    // From where the memo shows: a stored place off the screens shows moved
    // onto one, and so would the copy.
    const QSize size = shownSize();
    const QRect shown = m_pinned ? geometry() : Twips::rect(m_left, m_top, size.width(), size.height());
    const int step = Twips::toPixels(kTitleTop + kTitleHeight); // the stored memo's title stays in sight
    QRect area;                                                 // the screen the memo is on, else the first
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect available = screen->availableGeometry();
        if (area.isEmpty() || (available.intersects(shown) && !area.intersects(shown)))
            area = available;
    }
    // Lower and to the right, or at the screen's edge higher and to the left.
    const int dx = area.isEmpty() || shown.right() + step <= area.right() ? step : -step;
    const int dy = area.isEmpty() || shown.bottom() + step <= area.bottom() ? step : -step;
    m_left = Twips::fromPixels(shown.x() + dx);
    m_top = Twips::fromPixels(shown.y() + dy);
    m_keepStoredGeometry = false; // stored as a new memo with that place
}

void frmMemo::applyGeometry()
{
    const QSize shown = shownSize();
    const QSize size = Twips::size(shown.width(), shown.height());
    if (m_pinned)
        resize(size);
    else
        setGeometry(QRect(Twips::point(m_left, m_top), size));
}

void frmMemo::setLeftTop(int left, int top)
{
    m_keepStoredGeometry = false;
    m_left = left;
    m_top = top;
    m_pinned = false;
    applyGeometry();
}

void frmMemo::setWidth(int width)
{
    // No window narrower than a pixel: the step fails and is skipped.
    if (Twips::toPixels(width) < 1)
        return;
    m_keepStoredGeometry = false;
    m_width = width;
    applyGeometry();
    if (m_laidOut)
        Form_Resize();
}

void frmMemo::setHeight(int height)
{
    if (Twips::toPixels(height) < 1)
        return;
    m_keepStoredGeometry = false;
    m_height = height;
    applyGeometry();
    if (m_laidOut)
        Form_Resize();
}

void frmMemo::Form_Resize()
{
    const QSize shown = shownSize();
    const int W = shown.width();
    const int H = shown.height();
    const auto place = [](QWidget *control, int left, int top) { control->move(Twips::point(left, top)); };
    // A margin the window is too small for leaves that size as it was.
    if (W - 150 >= 0)
        txtMemo->resize(Twips::toPixels(W - 150), txtMemo->height());
    if (H - 400 >= 0)
        txtMemo->resize(txtMemo->width(), Twips::toPixels(H - 400));
    place(cmdGuardar, W - 420, H - 350);
    place(cmdFechar, W - 350, kTopButtonTop);
    place(cmdCor, W - 680, kTopButtonTop);
    place(cmdFonte, W - 990, kTopButtonTop);
    LabelV->setGeometry(QRect(Twips::point(W - kGrip, 0), Twips::size(kGrip, H)));
    LabelH->setGeometry(QRect(Twips::point(0, H - kGrip), Twips::size(W, kGrip)));
    LabelHV->move(Twips::point(W - kCornerWidth, H - kCornerHeight));
    lblTitle->resize(Twips::toPixels(W - 30), lblTitle->height());
    // The whole bar moves the memo; its text ends before the font button.
    lblTitle->setContentsMargins(
        0, 0, qMax(0, lblTitle->geometry().right() + 1 - cmdFonte->x() + Twips::toPixels(60)), 0);
    // The lines are one pixel wide, whatever the twips say.
    const int w = Twips::toPixels(W);
    const int h = Twips::toPixels(H);
    Line1->setGeometry(0, Twips::toPixels(kLine1Y), w, 1);
    Line2->setGeometry(0, 0, w, 1);
    Line3->setGeometry(0, 0, 1, h);
    Line4->setGeometry(Twips::toPixels(W - 10), 0, 1, h);
    Line5->setGeometry(0, Twips::toPixels(H - 10), w, 1);
    Guardar();
}

// --- moving and sizing ---

void frmMemo::lblTitle_MouseDown(const QPoint &twips)
{
    RatoX = float(twips.x());
    RatoY = float(twips.y());
}

void frmMemo::lblTitle_MouseMove(Qt::MouseButtons buttons, const QPoint &twips)
{
    if (buttons != Qt::LeftButton)
        return;
    // A memo shown away from its stored place starts from where it is seen.
    if (m_pinned) {
        m_left = Twips::fromPixels(x());
        m_top = Twips::fromPixels(y());
    }
    setLeftTop(m_left + twips.x() - int(RatoX), m_top + twips.y() - int(RatoY));
    Guardar();
}

void frmMemo::LabelH_MouseDown(const QPoint &twips)
{
    lblTitle_MouseDown(twips);
}

void frmMemo::LabelH_MouseMove(Qt::MouseButtons buttons, const QPoint &twips)
{
    if (buttons == Qt::LeftButton)
        setHeight(shownSize().height() + twips.y() - int(RatoY));
}

void frmMemo::LabelV_MouseDown(const QPoint &twips)
{
    lblTitle_MouseDown(twips);
}

void frmMemo::LabelV_MouseMove(Qt::MouseButtons buttons, const QPoint &twips)
{
    if (buttons == Qt::LeftButton)
        setWidth(shownSize().width() + twips.x() - int(RatoX));
}

void frmMemo::LabelHV_MouseDown(const QPoint &twips)
{
    lblTitle_MouseDown(twips);
}

void frmMemo::LabelHV_MouseMove(Qt::MouseButtons buttons, const QPoint &twips)
{
    if (buttons != Qt::LeftButton)
        return;
    // A memo shown smaller than stored is sized from what is seen.
    const QSize shown = shownSize();
    const int height = shown.height() + twips.y() - int(RatoY);
    setWidth(shown.width() + twips.x() - int(RatoX));
    setHeight(height);
}

// --- font, colour, text ---

void frmMemo::setFonte(const QString &name, const QString &size, const QString &bold, const QString &italic)
{
    txtFontName = name;
    txtFontSize = size;
    txtFontBold = bold;
    txtFontItalic = italic;
    QFont font = txtMemo->font();
    if (!name.isEmpty())
        font.setFamily(name);
    if (const std::optional<double> points = fontSize(size))
        font.setPointSizeF(*points);
    font.setBold(bold.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    font.setItalic(italic.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    txtMemo->setFont(font);
}

void frmMemo::setCorFundo(const QString &corFundo)
{
    // A stored colour that is no colour keeps the memo default, so the memo
    // can still be stored.
    std::optional<qint32> colour = Colour::parse(corFundo);
    if (!colour || !Colour::toQColor(*colour).isValid())
        colour = state().MemoCorFundo;
    txtCorFundo = QString::number(*colour);
    const QColor background = Colour::toQColor(*colour);
    for (QWidget *surface : {static_cast<QWidget *>(this), static_cast<QWidget *>(lblTitle)}) {
        QPalette palette = surface->palette();
        palette.setColor(QPalette::Window, background);
        surface->setPalette(palette);
    }
    QPalette text = txtMemo->palette();
    text.setColor(QPalette::Base, background);
    txtMemo->setPalette(text);
}

void frmMemo::txtMemo_Change()
{
    storeAtEveryEnd();
    cmdGuardar->show();
}

void frmMemo::cmdCor_Click()
{
    const std::optional<qint32> chosen = CommonDialog::colour(Colour::parse(txtCorFundo).value_or(0));
    if (!chosen)
        return;
    setCorFundo(QString::number(*chosen));
    guardarPedido();
}

void frmMemo::cmdFonte_Click()
{
    QFont initial(txtFontName);
    if (const std::optional<double> points = fontSize(txtFontSize))
        initial.setPointSizeF(*points);
    initial.setBold(txtFontBold.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    initial.setItalic(txtFontItalic.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    const std::optional<QFont> chosen = CommonDialog::font(initial);
    if (!chosen)
        return;
    setFonte(chosen->family(), QLocale().toString(chosen->pointSizeF()), trueFalse(chosen->bold()),
             trueFalse(chosen->italic()));
    guardarPedido();
}

// --- storing and deleting ---

void frmMemo::Guardar()
{
    store();
}

frmMemo::Outcome frmMemo::store()
{
    const QString text = txtMemo->toPlainText();
    const QStringList look{txtFontName, txtFontSize, txtFontBold, txtFontItalic, txtCorFundo};
    const QStringList geometry{QString::number(m_left), QString::number(m_top), QString::number(m_width),
                               QString::number(m_height)};
    Outcome outcome = Outcome::Stored;
    try {
        DE &de = DE::instance();
        if (txtId.isEmpty()) {
            de.run("cmdAdicionarMemo",
                   QStringList{lblTitle->text(), text} + geometry + look + QStringList{state().IDUtilizador});
            txtId = QString::number(de.cn.lastInsertId());
            m_stored = m_shown = text;
        } else {
            // Untyped text is never written: a move cannot put back a text
            // another copy of the program stored meanwhile.
            const bool typed = text != m_shown;
            std::optional<Transaction> change;
            if (typed)
                change.emplace(de.cn);
            // The place and look first: that write takes the book, so the text
            // read after it is the latest and stays so until the commit.
            if (m_keepStoredGeometry)
                de.run("cmdUpdateMemoFonte", look + QStringList{txtId});
            else
                de.run("cmdUpdateMemo", geometry + look + QStringList{txtId});
            if (de.cn.changes() == 0) {
                outcome = Outcome::Gone;
            } else if (typed) {
                const Recordset now = de.run("cmdVerMemo", {txtId});
                const QString stored = now.eof() ? QString() : now.textOrEmpty(QStringLiteral("Descricao"));
                if (stored != m_stored) {
                    m_otherText = stored;
                    outcome = Outcome::Changed;
                } else {
                    de.run("cmdUpdateMemoTexto", {text, txtId});
                }
            }
            if (change)
                change->commit();
            if (outcome == Outcome::Stored && typed)
                m_stored = m_shown = text;
        }
    } catch (const std::exception &error) {
        m_failure = FailureText::of(error);
        outcome = Outcome::Failed;
    }
    cmdGuardar->setHidden(outcome == Outcome::Stored);
    return outcome;
}

QString frmMemo::aboutThisMemo(const QString &question) const
{
    return textOrEmpty(Named).arg(MsgBox::bounded(lblTitle->text())) + QStringLiteral("\n\n") + question;
}

void frmMemo::bringToFront()
{
    show();
    raise();
    activateWindow();
    // Active at once, not when the window system answers: a question box
    // stands over the active window, and the keys come back to it.
    QApplication::setActiveWindow(this);
    txtMemo->setFocus();
}

frmMemo::Outcome frmMemo::guardarPerguntando()
{
    for (;;) {
        const Outcome outcome = store();
        // Asked by its title with the memo in sight (with several memos the
        // questions are otherwise alike), and the user goes back to it.
        switch (outcome) {
        case Outcome::Stored:
        case Outcome::Failed:
            return outcome;
        case Outcome::Gone:
            bringToFront();
            if (MsgBox::show(
                    aboutThisMemo(textOrEmpty(Gone) + QStringLiteral("\n\n") + textOrEmpty(KeepAsNew)),
                    MsgBox::YesNo, MsgBox::Question, kCaption) != MsgBox::Yes) {
                bringToFront();
                return outcome;
            }
            txtId.clear(); // the next store inserts it, with its place, size, font and colour
            break;
        case Outcome::Changed: {
            bringToFront();
            const LoadedRow::Choice choice = askWhichVersion(aboutThisMemo(textOrEmpty(Changed)), kCaption);
            if (choice == LoadedRow::Choice::GoBack) {
                bringToFront();
                return outcome;
            }
            // Seen now: the next store writes over it, and a further change asks again.
            m_stored = m_otherText;
            if (choice == LoadedRow::Choice::KeepStored) {
                txtMemo->setPlainText(m_otherText);
                m_shown = txtMemo->toPlainText();
            }
            break;
        }
        }
    }
}

bool frmMemo::guardarPedido()
{
    const Outcome outcome = guardarPerguntando();
    if (outcome == Outcome::Failed)
        MsgBox::show(textOrEmpty(NotStored) + QStringLiteral("\n\n") + m_failure, MsgBox::OK,
                     MsgBox::Critical, kCaption);
    return outcome == Outcome::Stored;
}

bool frmMemo::guardarNoFim()
{
    const Outcome outcome = store();
    if (outcome != Outcome::Gone && outcome != Outcome::Changed)
        return outcome == Outcome::Stored;
    // Nobody to ask: the text is kept beside what the other copy left, as a
    // new memo that lies apart from the stored one where it changed.
    if (outcome == Outcome::Changed)
        moveAsideOfTheStored();
    txtId.clear();
    return store() == Outcome::Stored;
}

void frmMemo::cmdGuardar_Click()
{
    guardarPedido();
}

void frmMemo::cmdFechar_Click()
{
    if (MsgBox::show(textOrEmpty(111), MsgBox::YesNo, MsgBox::NoIcon, kCaption) != MsgBox::Yes)
        return;
    // A memo never stored has no row to delete.
    if (!txtId.isEmpty()) {
        try {
            DE::instance().run("cmdEliminarMemo", {txtId});
        } catch (const std::exception &error) {
            // Not deleted: the memo stays on the desktop, and the user knows why.
            MsgBox::show(textOrEmpty(NotDeleted) + QStringLiteral("\n\n") + FailureText::of(error),
                         MsgBox::OK, MsgBox::Critical, kCaption);
            return;
        }
    }
    m_deleting = true;
    close();
}
