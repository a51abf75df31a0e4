#pragma once

#include <QString>

#include <stdexcept>

// Every failure of the data layer: opening the file, preparing or running a
// command, converting a parameter, reading a field that is not there.
class DbError : public std::runtime_error
{
  public:
    explicit DbError(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};
