#pragma once

#include <QByteArrayView>
#include <QString>

// What a one-line control draws of a stored text of any length: no more than
// its first few hundred characters, far more than any such control has room
// for, with its line breaks drawn as blanks. Measuring or eliding a text costs
// time in its whole length, so a name of megabytes drawn whole would freeze
// the window; the stored value is never changed.
constexpr qsizetype kBoundedLineLength = 400;

inline QString boundedLine(const QString &text)
{
    qsizetype end = qMin(text.size(), kBoundedLineLength);
    // Never half of a character written as two UTF-16 units.
    if (end > 0 && end < text.size() && text[end - 1].isHighSurrogate())
        --end;
    QString line = text.left(end);
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return line;
}

// The same of a text stored as UTF-8, reading no more of it than it needs.
inline QString boundedLine(QByteArrayView utf8)
{
    // Enough bytes for the characters kept, cut where a character begins.
    qsizetype end = qMin(utf8.size(), 4 * kBoundedLineLength);
    while (end < utf8.size() && end > 0 && (uchar(utf8[end]) & 0xC0) == 0x80)
        --end;
    return boundedLine(QString::fromUtf8(utf8.first(end)));
}
