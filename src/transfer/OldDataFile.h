#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The data file of the program's older version: Windows-1252 text, a header
// line, then one contact per line whose sixteen fields are each closed by a
// terminator character of their own (the sixteenth may be missing).
namespace OldDataFile {

// Larger files are refused before anything is read.
inline constexpr qint64 MaxBytes = 128 * 1024 * 1024;

struct Contents
{
    QStringList records; // the non-empty lines after the header, decoded
};

// Told how many of how many lines (or records) are done; false stops the work.
using KeepGoing = std::function<bool(qint64 done, qint64 total)>;

// Reads the file; nothing, with the reason in *why (in the interface language),
// when it cannot be read or is not a text file of the older version (empty,
// too large, binary or UTF-16), and with *why empty when keepGoing, told the
// lines done before each, said stop.
std::optional<Contents> read(const QString &path, QString *why, const KeepGoing &keepGoing = {});

// Windows-1252 bytes to text, the bytes 0x80-0x9F included.
QString decodeWindows1252(const QByteArray &bytes);

// What a line holds after its first record's sixteenth terminator, which no
// field takes: further records run on without a line end (each cut as the
// first is), then, past the last of them, text that is no record. Blanks are
// nothing.
struct Rest
{
    int records = 0;
    bool text = false;
};

// The sixteen fields of a record line; nothing when one of terminators 1 to
// 15 is missing. Field 16 is empty without its terminator. *rest, when given,
// tells what the line holds after them.
std::optional<std::array<QString, 16>> fields(const QString &line, Rest *rest = nullptr);

// "janeiro" .. "dezembro" -> "1" .. "12"; any other text unchanged.
QString month(const QString &field);

// The 16 contact values of cmdAdicionarNome (without the group) for a record.
QStringList contactValues(const std::array<QString, 16> &f);

struct Imported
{
    int imported = 0;
    int skipped = 0; // lines that could not be cut into their fields or name no one
    int unread = 0;  // records after the first of a line (run on without a line end), not read
    int cut = 0;     // lines whose text after their last record is no record, not read
};

// Adds the records to the group, in one transaction: all or nothing. Nothing,
// with the book as it was, when keepGoing said stop. Throws DbError when the
// book refuses one, leaving it as it was. keepGoing is told the records done
// before each.
std::optional<Imported> importInto(const QStringList &records, const QString &groupId,
                                   const KeepGoing &keepGoing = {});

} // namespace OldDataFile
