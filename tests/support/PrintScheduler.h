#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A print scheduler of the test's own: cupsd in a temporary folder, listening
// on a socket there, with one printer that writes each job's document to a
// file. Every program that links this file has its print clients (and the
// processes it starts) pointed at that socket from its start, before anything
// asks the print system: libcups keeps the first server it is told of.
class PrintScheduler
{
  public:
    // Starts the scheduler and adds the printer; see running().
    PrintScheduler();
    ~PrintScheduler();
    PrintScheduler(const PrintScheduler &) = delete;
    PrintScheduler &operator=(const PrintScheduler &) = delete;

    // Whether it runs with its printer; else why not (cupsd not installed, ...).
    bool running() const { return m_why.isEmpty(); }
    QString whyNot() const { return m_why; }

    static QString printer() { return QStringLiteral("Zembra_Test"); }
    // The file the printer writes each job's document to (the last job's).
    QString output() const;

    // The scheduler ends, as when the print service is stopped.
    void stop();
    // The scheduler stops answering, as a hung one (SIGSTOP), or answers again.
    void freeze(bool frozen);
    // The printer is paused (it queues jobs and prints none) or resumed;
    // false when the scheduler did not do it.
    bool pause(bool paused);
    // The printer refuses new jobs, or takes them again; false when the
    // scheduler did not do it.
    bool rejectJobs(bool reject);

    struct Job
    {
        int id = 0;
        QString title;
        int copies = 0;
        QString sides;
        QString media; // the paper asked for
        bool completed = false;
        bool held = false; // waiting in the queue, not printed
    };
    // Every job the scheduler has, done or not, oldest first. Waits until
    // none is still being processed.
    QList<Job> jobs() const;

  private:
    QString run(const QString &program, const QStringList &arguments);

    QTemporaryDir m_folder;
    QProcess m_cupsd;
    QString m_why;
    bool m_paused = false;
};
