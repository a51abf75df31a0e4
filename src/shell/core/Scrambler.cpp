#include "shell/core/Scrambler.h"

#include <array>
#include <stdexcept>

namespace {

// Alphabet[i] is stored as Partners[i]. Texts stored with this table exist in
// every database, so it must never change.
constexpr char Alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr char Partners[] = "4CrspLkFOc5zQyeGiIEBKYN8gHnPD3Jaum7UlfV1wAdh9tRSob62WTxjZqvX0M";
static_assert(sizeof(Alphabet) == 63 && sizeof(Partners) == 63);

using Table = std::array<char16_t, 128>;

// A lookup table over the ASCII range: the partner of each alphabet character,
// the character itself everywhere else.
constexpr Table makeTable(const char *from, const char *to)
{
    Table table{};
    for (size_t c = 0; c < table.size(); ++c)
        table[c] = static_cast<char16_t>(c);
    for (size_t i = 0; from[i] != '\0'; ++i)
        table[static_cast<unsigned char>(from[i])] = static_cast<char16_t>(to[i]);
    return table;
}

constexpr Table EncodeTable = makeTable(Alphabet, Partners);
constexpr Table DecodeTable = makeTable(Partners, Alphabet);

QString substitute(const QString &text, const Table &table)
{
    if (text.size() > MaxScrambledLength)
        throw std::overflow_error("text longer than 32767 characters");
    QString result = text;
    for (QChar &c : result) {
        if (c.unicode() < table.size())
            c = QChar(table[c.unicode()]);
    }
    return result;
}

} // namespace

QString Codificar(const QString &text)
{
    return substitute(text, EncodeTable);
}

QString Descodificar(const QString &text)
{
    return substitute(text, DecodeTable);
}
