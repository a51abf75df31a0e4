#pragma once

#include "platform/gui/report/ReportRun.h"

#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;

// The preview window of a report: Qt's print preview of one section of the
// report at a time (sectionPages pages), with buttons to go to the previous
// and next section, so a long list never holds the pictures of all its pages.
// It prints the whole report and saves it as a PDF. Not modal; it deletes
// itself when closed.
class ReportPreview : public QWidget
{
    Q_OBJECT

  public:
    static constexpr int sectionPages = 20;

    // A run that has been checked (ReportRun::check).
    ReportPreview(ReportRun run, const QString &title);
    ~ReportPreview() override;

    // The section shown: 0 for the first.
    int section() const { return m_section; }
    bool hasNextSection() const;
    void showSection(int section);
    int pageCount() const; // pages of the section shown

    void printReport();
    void saveReportAsPdf();

  private:
    void paintSection(QPrinter *printer);
    void updateActions();

    ReportRun m_run;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QLabel *m_pages = nullptr;
    QAction *m_previousSection = nullptr;
    QAction *m_nextSection = nullptr;
    // Where each section found so far begins; the last entry may be the end.
    std::vector<ReportRun::Section> m_sections;
    bool m_lastSectionKnown = false;
    int m_section = 0;
};
