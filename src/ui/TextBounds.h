#pragma once

#include <QByteArrayView>
#include <QString>

// What a one-line view (a list row, a box, a caption) draws of a stored text of
// any length: no more than its first few hundred characters, far more than any
// such view has room for, with its line breaks drawn as blanks. A line is laid
// out whole before any of it shows, so a value of megabytes drawn whole would
// freeze every repaint. The stored value is never changed.
constexpr qsizetype kBoundedLineLength = 400; // UTF-16 units

// The first 'length' UTF-16 units of the text at most, never half of a
// character written as two of them. The one cut of a text at a length.
inline QString textPrefix(const QString &text, qsizetype length)
{
    qsizetype end = qMin(text.size(), length);
    if (end > 0 && end < text.size() && text[end - 1].isHighSurrogate())
        --end;
    return text.left(end);
}

inline QString boundedLine(const QString &text, qsizetype length = kBoundedLineLength)
{
    QString line = textPrefix(text, length);
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    return line;
}

// The first 'maxBytes' bytes of UTF-8 text at most, cut at a character
// boundary (never inside a multi-byte sequence): a prefix that can be decoded
// without reading, or decoding, the rest.
inline QByteArrayView utf8Prefix(QByteArrayView utf8, qsizetype maxBytes)
{
    if (utf8.size() <= maxBytes)
        return utf8;
    qsizetype end = maxBytes;
    // Back over the continuation bytes (10xxxxxx) of the cut character: three
    // at most, so that broken text never loses more than a character.
    for (int i = 0; i < 3 && end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80; ++i)
        --end;
    return utf8.first(end);
}

// textPrefix() of a text stored as UTF-8, decoding no more of it than it
// needs: a UTF-16 unit takes at most three bytes.
inline QString textPrefix(QByteArrayView utf8, qsizetype length)
{
    return textPrefix(QString::fromUtf8(utf8Prefix(utf8, 3 * length)), length);
}

// Enough bytes of UTF-8 for the characters boundedLine() keeps, undecoded.
inline QByteArrayView boundedUtf8Line(QByteArrayView utf8)
{
    return utf8Prefix(utf8, 3 * kBoundedLineLength);
}

// boundedLine() of a text stored as UTF-8, decoding no more of it than it needs.
inline QString boundedLine(QByteArrayView utf8)
{
    return boundedLine(QString::fromUtf8(boundedUtf8Line(utf8)));
}
