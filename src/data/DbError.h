#pragma once

#include <QString>

#include <stdexcept>

// Every failure of the data layer: opening the file, preparing or running a
// command, converting a parameter, reading a field that is not there.
class DbError : public std::runtime_error
{
  public:
    // engineCode: the database engine's result code, 0 when the failure is our own.
    explicit DbError(const QString &message, int engineCode = 0)
        : std::runtime_error(message.toStdString()), m_engineCode(engineCode)
    {
    }

    QString message() const { return QString::fromUtf8(what()); }
    // The file is damaged or not a database at all (the engine's CORRUPT and
    // NOTADB results), as opposed to a command that failed on sound data.
    bool corrupt() const
    {
        const int primary = m_engineCode & 0xff;
        return primary == 11 || primary == 26;
    }

  private:
    int m_engineCode = 0;
};
