#pragma once

#include <QString>

#include <stdexcept>

// Every failure of the data layer: opening the file, preparing or running a
// command, converting a parameter, reading a field that is not there. Its
// message is for the log (it names the command and quotes the engine); what
// a person reads is made from the codes (FailureText::of).
class DbError : public std::runtime_error
{
  public:
    // engineCode: the database engine's result code, 0 when the failure is our own.
    // systemError: the system's error number behind an engine failure, 0 when none.
    explicit DbError(const QString &message, int engineCode = 0, int systemError = 0)
        : std::runtime_error(message.toStdString()), m_engineCode(engineCode), m_systemError(systemError)
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
    int engineCode() const { return m_engineCode; }
    int systemError() const { return m_systemError; }
    // The file is damaged or not a database at all (the engine's CORRUPT and
    // NOTADB results), as opposed to a command that failed on sound data.
    bool corrupt() const
    {
        const int primary = m_engineCode & 0xff;
        return primary == 11 || primary == 26;
    }

  private:
    int m_engineCode = 0;
    int m_systemError = 0;
};

// A failure whose message is already said in the user's words, in the
// interface language (a backup's, a merge's, an editor's own reason): shown
// as it is, whatever engine code it carries.
class WordedError : public DbError
{
  public:
    using DbError::DbError;
};
