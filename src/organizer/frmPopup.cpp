#include "organizer/frmPopup.h"

#include "data/DE.h"
#include "organizer/SlidingPopup.h"
#include "organizer/frmTarefas.h"
#include "shell/FormServices.h"
#include "shell/Main.h"
#include "shell/Neighbours.h"
#include "shell/core/RepetitionKinds.h"
#include "shell/core/SharedState.h"
#include "shell/core/Texts.h"
#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/Twips.h"

#include <QDir>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>

frmPopup::frmPopup(QWidget *parent) : FormBase<QWidget>(parent)
{
    setObjectName(QStringLiteral("frmPopup"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Zembra"));
    // A reminder must not take the keyboard from what the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    Twips::useDesignFont(this);
    setCursor(Qt::PointingHandCursor);

    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextFormat(Qt::PlainText); // task texts are data, never markup
        l->installEventFilter(this);
        return l;
    };
    Image1 = label("Image1");
    Image1->setPixmap(QIcon(QStringLiteral(":/icons/tb_nova_tarefa.svg")).pixmap(Twips::size(240, 240)));
    lblMensagem = label("lblMensagem");
    QFont bold = lblMensagem->font();
    bold.setBold(true);
    lblMensagem->setFont(bold);
    lblTarefa = label("lblTarefa");
    lblTarefa->setWordWrap(true);
    lblTarefa->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblData = label("lblData");
    lblHora = label("lblHora");
    for (QLabel *line : {lblData, lblHora}) {
        line->setCursor(Qt::ArrowCursor);
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop); // kept off the window's bottom edge
    }
    txtIDTarefa = new QLineEdit(this);
    txtIDTarefa->setObjectName(QStringLiteral("txtIDTarefa"));
    txtIDTarefa->hide();

    Image1->setGeometry(Twips::rect(60, 60, 240, 240));
    lblMensagem->setGeometry(Twips::rect(300, 60, 2295, 255));
    // The design's places; the task text ends where the date line starts, and
    // the date ends where the time starts and the window ends.
    lblTarefa->setGeometry(Twips::rect(120, 360, 2475, 1080));
    lblData->setGeometry(Twips::rect(120, 1440, 1200, 225));
    lblHora->setGeometry(Twips::rect(1320, 1440, 1215, 225));
    setFixedSize(Twips::size(2640, 1665));

    slide = new SlidingPopup(this);
    connect(slide, &SlidingPopup::gone, this, &frmPopup::slideGone);
}

void frmPopup::setTarefa(const TaskRow &task)
{
    m_task = task;
    txtIDTarefa->setText(QString::number(task.ID));
    lblTarefa->setText(task.Tarefa);
    lblData->setText(shortDate(task.Data));
    lblHora->setText(hourMinute(task.Hora));
}

void frmPopup::showOver(QWidget *window)
{
    // Before it shows: a window is blocked, or not, as it becomes visible.
    if (!windowHandle())
        create();
    windowHandle()->setTransientParent(window ? window->window()->windowHandle() : nullptr);
    Forms::showModeless(this);
}

void frmPopup::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    const QString sound = state().SomTarefa;
    Tocar_Som(!sound.isEmpty()
                  ? sound
                  : QDir(QDir::fromNativeSeparators(state().AppPath)).filePath(QStringLiteral("tarefa.wav")));
    lblMensagem->setText(textOrEmpty(172));
    fitCaption(lblMensagem); // beside the icon, on the reminder's one heading line
    slide->rise();
}

void frmPopup::Form_Click()
{
    // While it sinks, the click it answered has been dealt with already.
    if (!slide->takesClicks() || m_acknowledging)
        return;
    Main *main = Main::instance();
    if (main)
        main->timerTarefas->setEnabled(false);

    // The occurrence shown, as it is stored now. Acknowledged, changed or
    // deleted elsewhere meanwhile (another copy of the program on the book),
    // or handed to another user, there is nothing to acknowledge: that is
    // said and the reminder goes. A book that cannot be read lets it go too.
    QPointer<frmPopup> alive(this);
    m_acknowledging = true;
    std::vector<TaskRow> found;
    try {
        found = TaskRow::all("cmdVerOcorrenciaTarefa", m_task.occurrence(state().IDUtilizador));
        if (found.empty())
            sayTaskHandledElsewhere();
    } catch (const std::exception &) {
        found.clear();
    }
    if (!alive)
        return;
    if (found.empty()) {
        m_acknowledging = false;
        slide->fall();
        return;
    }
    TaskRow task = found.front();
    try {
        const Recordset repetition =
            DE::instance().run("cmdVerRepeticao", {QString::number(task.IDRepeticao)});
        task.NomeRepeticao = repetition.eof() ? repetitionKindName(task.IDRepeticao)
                                              : repetition.textOrEmpty(QStringLiteral("Nome"));
    } catch (const std::exception &) {
        task.NomeRepeticao.clear();
    }

    {
        frmTarefas acknowledgement;
        acknowledgement.Load();
        acknowledgement.setTarefa(task);
        Forms::showModal(&acknowledgement);
    }
    if (!alive)
        return;
    m_acknowledging = false;
    slide->fall();
}

void frmPopup::slideGone()
{
    close(); // the unload enables the main window
}

void frmPopup::Form_Unload(bool &cancel)
{
    Q_UNUSED(cancel);
    slide->stop();
    Main *main = Main::instance();
    if (main) {
        // Also after the close box: the main window never stays disabled
        // behind a reminder that is gone (a task still due brings a new one).
        main->setEnabled(true);
        main->timerTarefas->setEnabled(true);
        main->timerPonto->setEnabled(true);
    }
    if (neighbours().Retomar_Notificacao_Email)
        neighbours().Retomar_Notificacao_Email();
}

void frmPopup::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(0xfd, 0xf6, 0xd8));
    background.setColorAt(1, QColor(0xf6, 0xe3, 0x9c));
    painter.fillRect(rect(), background);
    painter.setPen(QColor(0xc8, 0xa8, 0x48));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmPopup::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Form_Click();
}

bool frmPopup::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick)
        return false;
    // The date and the time take no clicks; the other pictures and texts
    // answer as the window does.
    if (watched == lblData || watched == lblHora)
        return true;
    auto *control = static_cast<QWidget *>(watched);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton &&
        control->rect().contains(mouse->position().toPoint()))
        Form_Click();
    return true;
}
