#include "transfer/frmImportarMDB.h"

#include "data/DbError.h"
#include "platform/TerminationSignals.h"
#include "shell/FormServices.h"
#include "shell/core/FailureText.h"
#include "shell/Program.h"
#include "shell/core/Texts.h"
#include "ui/Controls.h"
#include "ui/MsgBox.h"
#include "ui/ProgressWindow.h"
#include "ui/Twips.h"

#include <QFileInfo>
#include <QFrame>
#include <QPainter>
#include <QTimer>

#include <optional>

namespace {

// The mark shown beside a phase once it is done.
QPixmap mark()
{
    QPixmap picture(8, 8);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 128, 0), 1.6));
    painter.drawPolyline(QPolygonF({QPointF(1, 4), QPointF(3, 6.5), QPointF(7, 1.5)}));
    return picture;
}

} // namespace

frmImportarMDB::frmImportarMDB(const QString &path, QWidget *parent)
    : FormBase<QDialog>(parent), m_merge(std::make_unique<DatabaseMerge>(path)), m_path(path)
{
    setObjectName(QStringLiteral("frmImportarMDB"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Twips::useDesignFont(this);

    Label1 = makeControl<QLabel>(this, "Label1", 0, 120, 4455, 255);
    // The source's one line ends above the rule, and the count rows follow
    // one another without covering each other.
    Label2 = makeControl<QLabel>(this, "Label2", 120, 600, 4455, 345);
    Label3 = makeControl<QLabel>(this, "Label3", 240, 1080, 4335, 240);
    Label5 = makeControl<QLabel>(this, "Label5", 240, 1320, 4335, 240);
    Label4 = makeControl<QLabel>(this, "Label4", 240, 1560, 4335, 240);
    imgRegistos = makeControl<QLabel>(this, "imgRegistos", 80, 1120, 120, 120);
    imgTarefas = makeControl<QLabel>(this, "imgTarefas", 80, 1360, 120, 120);
    imgMemos = makeControl<QLabel>(this, "imgMemos", 80, 1600, 120, 120);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignHCenter);
    Label2->setTextFormat(Qt::PlainText);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (QLabel *picture : {imgRegistos, imgTarefas, imgMemos}) {
        picture->setPixmap(mark());
        picture->hide();
    }
    auto *Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setGeometry(Twips::rect(120, 960, 4455, 30));

    cmdSeguinte = new QPushButton(this);
    cmdSeguinte->setObjectName(QStringLiteral("cmdSeguinte"));
    // Wider than designed, ending where the design's do, for "Cancel" in German.
    cmdSeguinte->setGeometry(Twips::rect(1875, 2040, 1260, 315));
    cmdCancelar = new QPushButton(this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setGeometry(Twips::rect(3255, 2040, 1260, 315));
    setFixedSize(Twips::size(4650, 2445));

    connect(cmdSeguinte, &QPushButton::clicked, this, &frmImportarMDB::cmdSeguinte_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmImportarMDB::cmdCancelar_Click);
}

frmImportarMDB::~frmImportarMDB() = default;

void frmImportarMDB::Form_Load()
{
    Temporizadores(QStringLiteral("stop"));
    setWindowTitle(textOrEmpty(82));
    Label1->setText(textOrEmpty(83));
    cmdSeguinte->setText(textOrEmpty(229));
    cmdCancelar->setText(textOrEmpty(43));
    // A long path is shortened in its middle, the caption before it kept
    // whole, so the line stays clear of the separator under it; the whole
    // path is the label's tip.
    const QString caption = textOrEmpty(230) + u' ';
    const int room = Label2->width() - Label2->fontMetrics().horizontalAdvance(caption);
    // Elided in the middle, so the file's name shows; a path is short enough to
    // measure whole, and a prefix of it would lose that name.
    Label2->setText(caption + Label2->fontMetrics().elidedText(m_path, Qt::ElideMiddle, room));
    Label2->setToolTip(m_path);
    Label3->setText(textOrEmpty(86));
    Label4->setText(withColon(textOrEmpty(233)));
    Label5->setText(withColon(textOrEmpty(234)));
    cmdSeguinte->setEnabled(false);
    // Read once the window shows, so it paints and Cancel works meanwhile.
    QTimer::singleShot(0, this, &frmImportarMDB::lerOrigem);
}

void frmImportarMDB::naoImportado(const QString &why)
{
    MsgBox::show(textOrEmpty(87) + QStringLiteral("\r\n") + m_path + QStringLiteral("\r\n") + why, MsgBox::OK,
                 MsgBox::Critical);
}

void frmImportarMDB::lerOrigem()
{
    if (!isVisible() || m_read)
        return;
    m_busy = Busy::Reading;
    m_cancelled = false;
    bool complete = false;
    QString failure;
    {
        // The file's size says nothing of its rows: the rows read so far are counted.
        ProgressWindow progress(textOrEmpty(230) + u' ' + QFileInfo(m_path).fileName(),
                                ProgressWindow::Count::RowsRead);
        try {
            complete = m_merge->read([&](qint64 rowsRead) {
                return progress.step(rowsRead, 0) && !m_cancelled && !Program::ending();
            });
        } catch (const DbError &error) {
            // A termination signal stops the statements too: what it stopped did not fail.
            if (!progress.cancelled())
                failure = FailureText::of(error);
        }
    }
    m_busy = Busy::No;
    if (!failure.isEmpty()) {
        naoImportado(failure);
        close();
        return;
    }
    if (!complete) {
        if (isVisible()) // not when the close box stopped the read
            close();
        return;
    }
    m_read = true;
    Label3->setText(textOrEmpty(86) + u' ' + QString::number(NumeroContactos()));
    Label4->setText(textOrEmpty(233) + QStringLiteral(": ") + QString::number(NumeroMemosImportar()));
    Label5->setText(textOrEmpty(234) + QStringLiteral(": ") + QString::number(NumeroTarefasImportar()));
    cmdSeguinte->setEnabled(true);
}

void frmImportarMDB::cmdSeguinte_Click()
{
    if (!m_read || m_busy != Busy::No)
        return;
    cmdSeguinte->setEnabled(false);
    cmdCancelar->setEnabled(false);
    QLabel *const marks[] = {imgRegistos, imgTarefas, imgMemos};

    std::optional<DatabaseMerge::Outcome> outcome;
    std::optional<QString> failure;
    m_busy = Busy::Writing;
    {
        // The rows of the three phases are counted together. No timer or
        // network reply runs: nothing else may write into the book meanwhile.
        // Cancel undoes everything until the change is stored for good.
        ProgressWindow progress(textOrEmpty(82), ProgressWindow::Count::Rows, ProgressWindow::Timers::Wait);
        const qint64 before[] = {0, NumeroContactos(), qint64(NumeroContactos()) + NumeroTarefasImportar()};
        const qint64 total = before[DatabaseMerge::Memos] + NumeroMemosImportar();
        const auto keepGoing = [&](DatabaseMerge::Phase phase, int done, int phaseTotal) {
            if (done == phaseTotal) {
                marks[phase]->show();
                marks[phase]->repaint(); // a phase's mark shows as it ends
            }
            return progress.step(before[phase] + done, total);
        };
        try {
            outcome = m_merge->run(keepGoing, [&progress] { return progress.beyondUndo(); });
        } catch (const DbError &error) {
            // A termination signal stops the statements too: what it stopped did not fail.
            if (!progress.cancelled())
                failure = FailureText::of(error);
        }
    }
    m_busy = Busy::No;
    if (!outcome) {
        // Nothing was written: Start may be tried again.
        for (QLabel *picture : marks)
            picture->hide();
        if (failure)
            naoImportado(*failure);
        cmdSeguinte->setEnabled(true);
        cmdCancelar->setEnabled(true);
        return;
    }
    for (QLabel *picture : marks)
        picture->show();
    // A signal that came once the merge could no longer be undone ends the
    // program with the merge stored: nothing more is said.
    if (TerminationSignals::requested())
        return;

    // Names from the other book: a few of each list, each cut short, and how many more.
    QString report = MsgBox::boundedList(outcome->groupsCreated, textOrEmpty(236) + QStringLiteral(": ")) +
                     MsgBox::boundedList(outcome->usersCreated, textOrEmpty(237) + QStringLiteral(": "));
    const auto count = [&report](int id, int number) {
        if (number > 0)
            report +=
                textOrEmpty(id) + QStringLiteral(": ") + QString::number(number) + QStringLiteral("\r\n");
    };
    count(1803, outcome->contactsWithoutGroup);
    count(1804, outcome->recordsToCurrentUser);
    count(2062, outcome->usersRefused);
    count(1805, outcome->rowsRefused);
    MsgBox::show(report + textOrEmpty(231) + QStringLiteral("\r\n") + textOrEmpty(235), MsgBox::OK,
                 MsgBox::Exclamation);
    Program::end();
}

void frmImportarMDB::cmdCancelar_Click()
{
    close();
}

void frmImportarMDB::Form_QueryUnload(bool &cancel)
{
    // Half a merge is never left: the window stays until the writing ends.
    if (m_busy == Busy::Writing) {
        cancel = true;
        return;
    }
    // Closing while the source is read stops the read.
    m_cancelled = true;
    Temporizadores(QStringLiteral("start"));
}
