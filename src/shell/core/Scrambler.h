#pragma once

#include <QString>

// The program's own fixed character substitution for stored texts: each of the
// 62 characters a-z, A-Z, 0-9 has one partner in that set; every other
// character passes unchanged, and output character i depends only on input
// character i. It hides a text from a casual look and nothing more.

// Longest text the two procedures accept.
inline constexpr qsizetype MaxScrambledLength = 32767;

// The stored form of a text. Throws std::overflow_error for a text longer
// than MaxScrambledLength.
QString Codificar(const QString &text);

// The clear form of a stored text; the inverse of Codificar. Throws
// std::overflow_error for a text longer than MaxScrambledLength.
QString Descodificar(const QString &text);
