#pragma once

// The program's own catalogue of interface texts (texts.tsv: a header, then
// one row per id with its seven language columns), as the supplied book is
// built from it and as the program falls back on for ids a book lacks.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

class CatalogueError : public std::runtime_error
{
  public:
    explicit CatalogueError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct CatalogueRow
{
    qint64 id;
    QStringList texts; // the seven languages in the order of textLanguageColumns()
};

// The seven language columns in the catalogue's (and TblIdiomas') order.
const QStringList &textLanguageColumns();

// The rows of a catalogue; `name` names it in the messages. Throws
// CatalogueError naming the line of a malformed header or row, or a repeated id.
QList<CatalogueRow> readTextCatalogue(QByteArray content, const QString &name);
