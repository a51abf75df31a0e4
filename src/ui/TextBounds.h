#pragma once

#include <QByteArrayView>
#include <QString>

// A value drawn on one line (a list row, a caption) is drawn from a bounded
// prefix: laying out a line costs in proportion to its length, and a stored
// value may be megabytes long, of which a line shows a few dozen characters.

constexpr qsizetype kBoundedLineUnits = 400;     // UTF-16 units of boundedLine()
constexpr qsizetype kBoundedLineBytes = 3 * 400; // bytes of boundedUtf8Line()

// The first kBoundedLineUnits units of 'text', never cutting a surrogate pair.
inline QString boundedLine(const QString &text)
{
    if (text.size() <= kBoundedLineUnits)
        return text;
    qsizetype end = kBoundedLineUnits;
    if (text[end - 1].isHighSurrogate())
        --end;
    return text.left(end);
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

// boundedLine() for UTF-8, bounded before it is decoded.
inline QByteArrayView boundedUtf8Line(QByteArrayView utf8)
{
    return utf8Prefix(utf8, kBoundedLineBytes);
}
