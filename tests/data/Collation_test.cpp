#include "data/Collation.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <random>

namespace {

// The comparison the indexes of existing books were built with: the collator
// on UTF-16, as SQLite handed it over.
const QCollator &indexCollator()
{
    static const QCollator collator = [] {
        QCollator made(QLocale(QLocale::Portuguese, QLocale::Portugal));
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator;
}

int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Short strings over an alphabet that mixes every printable ASCII character
// with what ICU treats differently: accented letters precomposed and with a
// combining accent, letters that expand (ß, æ, the ﬁ ligature), ignorable
// control characters, a tab, Greek and a character outside the BMP. Short,
// so that equal prefixes, ties of case and one string beginning the other
// come up often. Only printable ASCII when 'asciiOnly'.
QStringList randomStrings(int count, unsigned seed, bool asciiOnly)
{
    QString alphabet;
    for (char16_t c = 0x20; c < 0x7F; ++c)
        alphabet += QChar(c);
    // The letters and blanks of names more often than the rest.
    alphabet += QStringLiteral("aAeEsSoOnN  --''..");
    if (!asciiOnly)
        alphabet += QStringLiteral("éÉçÇãÃöÖñÑåÅøØłŁ");
    if (!asciiOnly)
        alphabet += QStringView(u"\u0301\u0327\u00DF\u00E6\uFB01\u0001\u001F\u007F\t\u00A0\u03A3\u03C3");
    std::mt19937 random(seed);
    QStringList strings;
    for (int i = 0; i < count; ++i) {
        const int length = std::uniform_int_distribution<int>(0, 6)(random);
        QString text;
        for (int c = 0; c < length; ++c) {
            if (!asciiOnly && std::uniform_int_distribution<int>(0, 40)(random) == 0)
                text += QString::fromUcs4(U"\U0001F600"); // outside the BMP
            else
                text += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(random)];
        }
        strings << text;
    }
    return strings;
}

} // namespace

// The collation the database calls (on the stored UTF-8, with its fast path
// for plain ASCII) and compareNames must order every pair of strings as the
// collator did on UTF-16, which is how the indexes of existing books were
// built: a single differing sign would make such an index wrong.
TEST(Collation, TheDatabaseOrdersEveryPairAsTheCollatorDoes)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    ASSERT_EQ(registerTextFunctions(raw), SQLITE_OK);
    sqlite3_stmt *query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw,
                                 "SELECT (?1 > ?2 COLLATE NOCASE_UNICODE) - (?1 < ?2 COLLATE NOCASE_UNICODE)",
                                 -1, &query, nullptr),
              SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guard(query, sqlite3_finalize);

    QStringList strings = randomStrings(700, 7, false) + randomStrings(500, 11, true);
    // Pairs a plain ASCII comparison would get wrong: case ties, punctuation
    // against letters and digits, a prefix against an ignorable or accented tail.
    strings << ""
            << "a"
            << "A"
            << "ab"
            << "aB"
            << "a b"
            << "a-b"
            << "ab-"
            << "a'b"
            << "O'Neill"
            << "oneill"
            << "O Neill"
            << "van der Berg"
            << "Van Der Berg"
            << "vanderberg"
            << "a1"
            << "a10"
            << "a2"
            << "_a"
            << "~a"
            << "a~"
            << "Z"
            << "z"
            << "zz"
            << "Zé"
            << "ze"
            << "zé"
            << "ab\u0001"
            << "ab\t"
            << "abc\u0301"
            << "abc"
            << "abç"
            << "ss"
            << "ß"
            << "ae"
            << "æ"
            << "fi"
            << "\uFB01"
            << "#1"
            << "@"
            << "("
            << ")"
            << "["
            << "{"
            << "0"
            << "9"
            << " "
            << "  ";

    int failures = 0;
    for (const QString &a : std::as_const(strings)) {
        const QByteArray utf8A = a.toUtf8();
        for (const QString &b : std::as_const(strings)) {
            const QByteArray utf8B = b.toUtf8();
            sqlite3_bind_text(query, 1, utf8A.constData(), int(utf8A.size()), SQLITE_STATIC);
            sqlite3_bind_text(query, 2, utf8B.constData(), int(utf8B.size()), SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
            const int database = sqlite3_column_int(query, 0);
            sqlite3_reset(query);
            const int collator = sign(indexCollator().compare(a, b));
            if (database != collator || sign(compareNames(a, b)) != collator) {
                ADD_FAILURE() << "\"" << a.toStdString() << "\" against \"" << b.toStdString()
                              << "\": database " << database << ", compareNames " << compareNames(a, b)
                              << ", collator " << collator;
                if (++failures > 20)
                    return;
            }
        }
    }
}

// Rows sorted in memory by nameOrder come as SQLite orders them by the
// collation and then the ID: nulls first, then empty names, ties by ID.
TEST(Collation, NameOrderIsTheDatabasesOrderByNameThenId)
{
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    ASSERT_EQ(registerTextFunctions(raw), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(raw, "CREATE TABLE T (ID INTEGER PRIMARY KEY, Nome TEXT)", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_stmt *insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "INSERT INTO T (ID, Nome) VALUES (?, ?)", -1, &insert, nullptr),
              SQLITE_OK);

    // Each string twice, under IDs far apart, so that ties must go by ID;
    // nulls, empty names and an ignorable one among them.
    QStringList strings = randomStrings(400, 3, false) << "" << QString(QChar(0x0001)) << "Ana"
                                                       << "ana";
    std::vector<NamedRow> rows;
    std::vector<QString> kept; // the rows' names point into these
    kept.reserve(std::size_t(strings.size()) * 2 + 2);
    qint64 id = 0;
    for (int copy = 0; copy < 2; ++copy) {
        for (const QString &name : std::as_const(strings)) {
            id += copy ? 7 : 3;
            kept.push_back(name);
            rows.push_back({kept.back(), false, id});
        }
        id += 5;
        rows.push_back({QStringView(), true, id});
    }
    for (const NamedRow &row : rows) {
        const QByteArray utf8 = row.name.toUtf8();
        sqlite3_bind_int64(insert, 1, row.id);
        if (row.nameIsNull)
            sqlite3_bind_null(insert, 2);
        else
            sqlite3_bind_text(insert, 2, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);

    std::vector<qint64> database;
    sqlite3_stmt *query = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT ID FROM T ORDER BY Nome COLLATE NOCASE_UNICODE, ID", -1, &query,
                                 nullptr),
              SQLITE_OK);
    while (sqlite3_step(query) == SQLITE_ROW)
        database.push_back(sqlite3_column_int64(query, 0));
    sqlite3_finalize(query);

    std::vector<qint64> inMemory;
    for (const std::size_t position : nameOrder(rows))
        inMemory.push_back(rows[position].id);
    EXPECT_EQ(inMemory, database);
}
