#pragma once

#include <QList>
#include <QString>

// Reads and writes one key of a profile (INI) file: "[section]" lines open a
// section, "key=value" lines follow. Sections and keys match without regard to
// case; the first matching section and key win. The file is UTF-8; lines that
// are not valid UTF-8 (older files in Latin-1) are read as Latin-1.
//
// A file is parsed once for all its keys and read again only when it changed
// (its size, times or identity on the disk), so the reads of a large file cost
// one read of it, not one each; what is kept of it is its keys and their
// values as read() gives them.
namespace Profile {

// Longest value that read() returns; longer values are cut.
inline constexpr int MaxValueLength = 254;

// The key's value, trimmed of surrounding blanks and cut to MaxValueLength
// characters; "" when the file, section or key is missing or the path is not a
// readable regular file.
QString read(const QString &path, const QString &section, const QString &key);

// Whether the section holds the key at all (with any value, empty included).
bool contains(const QString &path, const QString &section, const QString &key);

// Sets the key, creating the file, the section and the key as needed. Every
// other line of the file is kept byte for byte: an existing key line is
// replaced in place, a new key goes after the last line of its section, a new
// section at the end of the file. The file is replaced atomically. Returns
// false and leaves the file as it was when the path is a directory or an
// unreadable file, when the folder cannot be written, or when the section or
// key name or the value cannot be stored on one line (a line break, a "]" in
// the section, an "=" in the key, an empty key).
bool write(const QString &path, const QString &section, const QString &key, const QString &value);

// One key to set, for the write of several.
struct Entry
{
    QString section;
    QString key;
    QString value;
};

// Sets the keys in order as write() sets one, reading and replacing the file
// once: every key is stored, or none when one of them cannot be.
bool write(const QString &path, const QList<Entry> &entries);

// How many times read() and contains() have read a file from the disk so far
// in this run (an answer from the file as kept counts none). For tests.
int fileReads();

} // namespace Profile
