#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

// Gives a test's program folder the supplied report templates, as an
// installed program folder has them.
void copyReportTemplates(const QString &programDir);

// While alive, every report run of the program goes to a file of its own in
// a temporary folder: a PDF for printing and previews, the export file for
// exports. Tests read back what a run wrote.
class ReportOutput
{
  public:
    ReportOutput();
    ~ReportOutput();
    ReportOutput(const ReportOutput &) = delete;
    ReportOutput &operator=(const ReportOutput &) = delete;

    int runs() const { return int(m_paths.size()); }
    QString path(int run) const { return m_paths.value(run); }
    // The text of a run's PDF (pdftotext, layout kept); the last run by default.
    QString pdfText(int run = -1) const;
    // The bytes a run wrote, as UTF-8 text.
    QString fileText(int run = -1) const;

    // Called as each run starts writing.
    std::function<void()> onRun;

  private:
    QTemporaryDir m_folder;
    QStringList m_paths;
};
