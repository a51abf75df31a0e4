#pragma once

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTime>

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

    // Every row of a task command run with those parameters, read in place;
    // NomeRepeticao only from a command that has it (cmdListarTarefas, not
    // cmdVerTarefa).
    // Failures throw as DE::run's.
    static std::vector<TaskRow> all(const char *command, const QStringList &params);
};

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
