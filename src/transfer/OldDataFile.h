#pragma once

#include <QByteArray>
#include <QFile>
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

// Told how many of how many lines (or records) are done; false stops the work.
using KeepGoing = std::function<bool(qint64 done, qint64 total)>;
// Asked once every record is written, before the change is stored for good:
// false undoes it as a stop does; after true it is stored whatever follows.
using BeyondUndo = std::function<bool()>;

// A file's lines one after another, without their ends (CR LF, LF, or CR
// alone, as some systems of the time wrote text), read a chunk at a time:
// what is held never grows with the file, only with its longest line.
class Lines
{
  public:
    static constexpr qint64 ChunkBytes = 256 * 1024;

    // Nothing can be read when the file cannot be opened (isOpen()).
    explicit Lines(const QString &path);
    bool isOpen() const { return m_file.isOpen(); }
    // The next line; false at the end of the file, or where it could not be
    // read or holds a NUL byte (no text file of the older version).
    bool next(QByteArray *line);
    // Whether next() stopped on a NUL byte, or on a failed read.
    bool nulFound() const { return m_nul; }
    bool failed() const { return m_failed; }

  private:
    void readChunk();

    QFile m_file;
    QByteArray m_chunk;
    qsizetype m_at = 0; // where the next line starts in m_chunk
    bool m_end = false; // the whole file is in m_chunk
    bool m_nul = false;
    bool m_failed = false;
};

struct Contents
{
    qint64 records = 0; // the non-empty lines after the header
};

// Checks the file and counts its records; nothing, with the reason in *why
// (in the interface language), when it cannot be read or is not a text file
// of the older version (empty, too large, binary or UTF-16), and with *why
// empty when keepGoing, told the lines read so far (of a total not known:
// 0), said stop. Nothing of the file is kept.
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

// Adds the file's records to the group, in one transaction: all or nothing.
// The file is read again as they are written, a chunk at a time. Nothing,
// with the book as it was, when keepGoing or beyondUndo said stop. Throws
// DbError when the book refuses one, or WordedError (in the interface
// language) when the file can no longer be read, leaving the book as it was.
// keepGoing is told the records done before each, of 'records' (as read()
// counted them).
std::optional<Imported> importInto(const QString &path, const QString &groupId, qint64 records,
                                   const KeepGoing &keepGoing = {}, const BeyondUndo &beyondUndo = {});

} // namespace OldDataFile
