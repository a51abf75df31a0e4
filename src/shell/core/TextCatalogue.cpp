/*
 * Parses a tab-separated text catalogue into rows. After dropping a UTF-8 byte-order mark it
 * splits the content into lines and requires an exact header of ID plus the seven language
 * columns, in order. It then checks each row's column count, its id and that the id is not
 * repeated before unescaping the texts. Every fault throws CatalogueError naming the place as
 * name:line.
 */
#include "shell/core/TextCatalogue.h"

#include <QSet>

namespace {

// Inside a field "\n" is a line break, "\t" a tab and "\\" a backslash; any
// other backslash stands for itself.
QString unescape(const QString &field)
{
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        // The field a\nb (backslash, n) becomes a, line break, b; a backslash as the last
        // character has nothing to escape and is kept.
        if (c == u'\\' && i + 1 < field.size()) {
            const QChar next = field[i + 1];
            if (next == u'n' || next == u't' || next == u'\\') {
                text += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : QChar(u'\\');
                ++i;
                continue;
            }
        }
        text += c;
    }
    return text;
}

} // namespace

const QStringList &textLanguageColumns()
{
    static const QStringList columns = {"PortuguesPT", "PortuguesBR", "InglesUK", "EspanholES",
                                        "ItalianoIT",  "FrancesFR",   "AlemaoDE"};
    return columns;
}

QList<CatalogueRow> readTextCatalogue(QByteArray content, const QString &name)
{
    if (content.startsWith("\xEF\xBB\xBF"))
        content.remove(0, 3);
    const QStringList header = QStringList{QStringLiteral("ID")} + textLanguageColumns();
    const QStringList lines = QString::fromUtf8(content).split(u'\n');
    QList<CatalogueRow> rows;
    QSet<qint64> seen;
    bool headerRead = false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        // The carriage return is dropped from lines ending in CR LF, so files with Windows line
        // ends parse the same.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // n + 1 gives one-based line numbers, and blank lines are counted too.
        const QString where = QStringLiteral("%1:%2").arg(name).arg(n + 1);
        const QStringList fields = line.split(u'\t');
        if (!headerRead) {
            if (fields != header)
                throw CatalogueError(
                    QStringLiteral("%1: the header must be %2").arg(where, header.join(u' ')));
            headerRead = true;
            continue;
        }
        if (fields.size() != header.size())
            throw CatalogueError(QStringLiteral("%1: %2 columns, expected %3")
                                     .arg(where)
                                     .arg(fields.size())
                                     .arg(header.size()));
        bool ok = false;
        const qint64 id = fields[0].toLongLong(&ok);
        // toLongLong rejects empty or non-numeric fields, and negative ids are refused as well, so
        // "-3" fails with the same message.
        if (!ok || id < 0)
            throw CatalogueError(QStringLiteral("%1: the id \"%2\" is not a number").arg(where, fields[0]));
        if (seen.contains(id))
            throw CatalogueError(QStringLiteral("%1: the id %2 appears twice").arg(where).arg(id));
        seen.insert(id);
        CatalogueRow row{id, {}};
        for (qsizetype i = 1; i < fields.size(); ++i)
            row.texts << unescape(fields[i]);
        rows << row;
    }
    // A file with only blank lines never reaches the header check.
    if (!headerRead)
        throw CatalogueError(QStringLiteral("%1: the file is empty").arg(name));
    return rows;
}
