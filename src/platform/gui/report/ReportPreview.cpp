#include "platform/gui/report/ReportPreview.h"

#include "ui/CommonDialog.h"
#include "ui/MsgBox.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

enum Text {
    PrintCaption = 80,
    CloseCaption = 135,
    NoPrinter = 1955,
    SaveAsPdf = 1958,
    PreviousPages = 1959,
    NextPages = 1960,
    PagesRange = 1961,
    FirstPage = 1962,
    PreviousPage = 1963,
    NextPage = 1964,
    LastPage = 1965,
    ZoomIn = 1966,
    ZoomOut = 1967,
    FitWidth = 1968,
};

QString caption(int id)
{
    return reportText(id).remove(QLatin1Char('&'));
}

} // namespace

ReportPreview::ReportPreview(ReportRun run, const QString &title)
    : QWidget(nullptr, Qt::Window), m_run(std::move(run)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(title);
    m_printer->setPageLayout(m_run.report.pageLayout());
    m_sections.push_back(ReportRun::Section{});

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("preview"));
    m_pages = new QLabel(this);
    m_pages->setObjectName(QStringLiteral("lblPaginas"));

    QStyle *s = style();
    const auto add = [&](QStyle::StandardPixmap icon, int text, auto handler) {
        QAction *action = bar->addAction(s->standardIcon(icon), caption(text));
        action->setToolTip(caption(text));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QAction *print = add(QStyle::SP_FileIcon, PrintCaption, &ReportPreview::printReport);
    print->setObjectName(QStringLiteral("cmdImprimir"));
    add(QStyle::SP_DialogSaveButton, SaveAsPdf, &ReportPreview::saveReportAsPdf)
        ->setObjectName(QStringLiteral("cmdPdf"));
    bar->addSeparator();
    const auto page = [&](QStyle::StandardPixmap icon, int text, auto move) {
        QAction *action = bar->addAction(s->standardIcon(icon), QString());
        action->setToolTip(caption(text));
        connect(action, &QAction::triggered, this, move);
    };
    page(QStyle::SP_MediaSkipBackward, FirstPage, [this] { m_view->setCurrentPage(1); });
    page(QStyle::SP_MediaSeekBackward, PreviousPage,
         [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    page(QStyle::SP_MediaSeekForward, NextPage,
         [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    page(QStyle::SP_MediaSkipForward, LastPage, [this] { m_view->setCurrentPage(m_view->pageCount()); });
    bar->addSeparator();
    m_previousSection = add(QStyle::SP_ArrowBack, PreviousPages, [this] { showSection(m_section - 1); });
    m_previousSection->setObjectName(QStringLiteral("cmdAnteriores"));
    bar->addWidget(m_pages);
    m_nextSection = add(QStyle::SP_ArrowForward, NextPages, [this] { showSection(m_section + 1); });
    m_nextSection->setObjectName(QStringLiteral("cmdSeguintes"));
    bar->addSeparator();
    bar->addAction(caption(ZoomOut), this, [this] { m_view->zoomOut(); })->setToolTip(caption(ZoomOut));
    bar->addAction(caption(ZoomIn), this, [this] { m_view->zoomIn(); })->setToolTip(caption(ZoomIn));
    bar->addAction(caption(FitWidth), this, [this] { m_view->fitToWidth(); })->setToolTip(caption(FitWidth));
    bar->addSeparator();
    add(QStyle::SP_DialogCloseButton, CloseCaption, &QWidget::close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);

    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintSection);
    m_view->fitToWidth();
    m_view->updatePreview();
    updateActions();
    resize(900, 700);
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::paintSection(QPrinter *printer)
{
    const auto next = m_run.printSection(*printer, m_sections[size_t(m_section)], sectionPages);
    if (!m_run.error.isEmpty()) {
        MsgBox::show(m_run.error, MsgBox::OK, MsgBox::Critical);
        return;
    }
    if (next) {
        if (size_t(m_section) + 1 == m_sections.size())
            m_sections.push_back(*next);
    } else {
        m_lastSectionKnown = true;
        m_sections.resize(size_t(m_section) + 1);
    }
}

bool ReportPreview::hasNextSection() const
{
    return size_t(m_section) + 1 < m_sections.size();
}

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

void ReportPreview::showSection(int section)
{
    if (section < 0 || size_t(section) >= m_sections.size() || section == m_section)
        return;
    m_section = section;
    m_view->updatePreview();
    m_view->setCurrentPage(1);
    updateActions();
}

void ReportPreview::updateActions()
{
    const int first = m_sections[size_t(m_section)].firstPage;
    QString range = caption(PagesRange);
    if (!range.contains(QLatin1String("%2")))
        range = QStringLiteral("%1 - %2"); // no texts to read
    m_pages->setText(QLatin1Char(' ') + range.arg(first).arg(first + std::max(1, m_view->pageCount()) - 1) +
                     QLatin1Char(' '));
    m_previousSection->setEnabled(m_section > 0);
    m_nextSection->setEnabled(hasNextSection());
}

void ReportPreview::printReport()
{
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        MsgBox::show(reportText(NoPrinter), MsgBox::OK, MsgBox::Critical);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_run.report.pageLayout());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!m_run.print(printer))
        MsgBox::show(m_run.error, MsgBox::OK, MsgBox::Critical);
}

void ReportPreview::saveReportAsPdf()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString name = windowTitle().isEmpty() ? QStringLiteral("report") : windowTitle();
    QString path =
        CommonDialog::saveFile(caption(SaveAsPdf), QDir(documents).filePath(name + QStringLiteral(".pdf")),
                               QStringLiteral("PDF|*.pdf"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    if (!m_run.savePdf(path))
        MsgBox::show(m_run.error, MsgBox::OK, MsgBox::Critical);
}
