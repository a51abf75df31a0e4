#pragma once

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <vector>

// One task as the windows carry it: values, never texts to parse back.
struct TaskRow
{
    qint64 ID = 0;
    QString Tarefa;
    QDate Data;          // invalid when the column is empty or not a date
    QTime Hora;          // invalid when the column is empty or not a time
    int IDRepeticao = 0; // 0 when the column is empty
    QString NomeRepeticao;
    // The stored text of Data and Hora when it is not in the book's stored
    // form (yyyy-MM-dd, HH:mm; NULL read as ""), so that the occurrence read
    // can still be named; kept only then, a list reads thousands of rows.
    std::optional<QString> DataOutOfForm, HoraOutOfForm;

    // Every row of a task command run with those parameters, read in place;
    // NomeRepeticao only from a command that has it (cmdListarTarefas, not
    // cmdVerTarefa).
    // Failures throw as DE::run's.
    static std::vector<TaskRow> all(const char *command, const QStringList &params);

    // The occurrence read, as the commands that name it take it: ID, owner,
    // and the date and time as stored.
    QStringList occurrence(const QString &owner) const;
    // Runs a write whose last parameters are that occurrence
    // (cmdAvancarTarefa, cmdEliminarOcorrenciaTarefa). False when it changed
    // no row: another copy of the program on the book acknowledged, changed or
    // deleted the task since it was read, and nothing was written. Failures
    // throw as DE::run's.
    bool writeOccurrence(const char *command, const QStringList &values, const QString &owner) const;
};

// Says, in the interface language, that the occurrence of a task a window
// showed was acknowledged, changed or deleted elsewhere meanwhile.
void sayTaskHandledElsewhere();

// Announces that a window wrote or deleted tasks, so that an open task list
// shows the book as it is (the reminder can change a task the list shows).
class TaskWrites : public QObject
{
    Q_OBJECT

  public:
    static TaskWrites &instance();
    void announce() { emit written(); }

  signals:
    void written();
};

// How a task's date and time are shown: the date in the user's short form,
// the time as hh:mm; "" for an empty value.
QString shortDate(const QDate &date);
QString hourMinute(const QTime &time);

// The same for many tasks: each distinct date is formatted once.
class ShortDates
{
  public:
    const QString &operator()(const QDate &date);

  private:
    QHash<qint64, QString> m_texts; // by Julian day
};
