#include "data/Collation.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <random>
#include <vector>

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

// The former comparison as a collation: SQLite converts the stored UTF-8
// with its own decoder and hands the collator UTF-16.
int formerOrder(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    return indexCollator().compare(QStringView(static_cast<const char16_t *>(a), lengthA / 2),
                                   QStringView(static_cast<const char16_t *>(b), lengthB / 2));
}

// Short byte strings that are often not UTF-8: stray continuation bytes, lead
// bytes with too few or too many continuations, overlong forms, surrogates,
// values past U+10FFFF, U+FFFE and U+FFFF, a NUL, among plain letters and
// well-formed characters.
std::vector<QByteArray> randomByteStrings(int count, unsigned seed)
{
    const std::vector<QByteArray> pieces = {"a",
                                            "A",
                                            "b",
                                            "z",
                                            " ",
                                            "-",
                                            "5",
                                            QByteArray("\0", 1),
                                            "\x01",
                                            "\xC3\xA9",
                                            "\xC3\x89",
                                            "e\xCC\x81",
                                            "\xC3\x9F",
                                            "\xE2\x82\xAC",
                                            "\xF0\x9F\x98\x80",
                                            "\xEF\xBF\xBD",
                                            "\xEF\xBF\xBE",
                                            "\xEF\xBF\xBF",
                                            "\xEF\xB7\x90",
                                            "\xED\xA0\x80",
                                            "\xED\xBF\xBF",
                                            "\xC0\x80",
                                            "\xC1\xBF",
                                            "\xE0\x80\xAF",
                                            "\xF4\x90\x80\x80",
                                            "\xF7\xBF\xBF\xBF",
                                            "\xF8\x88\x80\x80\x80",
                                            "\xFE",
                                            "\xFF",
                                            "\x80",
                                            "\xBA",
                                            "\xBF",
                                            "\xC3",
                                            "\xE2\x82",
                                            "\xF0\x9F\x98",
                                            "\xDF",
                                            "\xEF"};
    std::mt19937 random(seed);
    std::vector<QByteArray> strings;
    for (int i = 0; i < count; ++i) {
        const int length = std::uniform_int_distribution<int>(0, 5)(random);
        QByteArray bytes;
        for (int piece = 0; piece < length; ++piece)
            bytes += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        strings.push_back(bytes);
    }
    return strings;
}

// A database in memory with the program's functions and the former order as FORMER_ORDER.
std::unique_ptr<sqlite3, int (*)(sqlite3 *)> databaseWithFormerOrder()
{
    sqlite3 *raw = nullptr;
    sqlite3_open(":memory:", &raw);
    std::unique_ptr<sqlite3, int (*)(sqlite3 *)> db(raw, sqlite3_close);
    EXPECT_EQ(registerTextFunctions(raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_create_collation_v2(raw, "FORMER_ORDER", SQLITE_UTF16, nullptr, formerOrder, nullptr),
              SQLITE_OK);
    return db;
}

} // namespace

// Stored values that are not well-formed UTF-8 (from old data files, merges,
// other programs) and the noncharacters U+FFFE and U+FFFF keep the place the
// former comparison gave them: every pair compares with the same sign.
TEST(Collation, EveryByteStringComparesAsTheFormerOrderDid)
{
    const auto db = databaseWithFormerOrder();
    sqlite3_stmt *query = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(db.get(),
                           "SELECT (?1 > ?2 COLLATE NOCASE_UNICODE) - (?1 < ?2 COLLATE NOCASE_UNICODE), "
                           "(?1 > ?2 COLLATE FORMER_ORDER) - (?1 < ?2 COLLATE FORMER_ORDER)",
                           -1, &query, nullptr),
        SQLITE_OK);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> guard(query, sqlite3_finalize);
    std::vector<QByteArray> strings = randomByteStrings(600, 5);
    // The pairs first found out of order, and a well-formed name beside them.
    for (const char *fixed : {"N\xBA 5", "Nz", "x\xEF\xBF\xBF", "x\xEF\xBF\xBD", "x\xEF\xBF\xBE", "Ana"})
        strings.push_back(fixed);

    int failures = 0;
    for (const QByteArray &a : strings) {
        for (const QByteArray &b : strings) {
            sqlite3_bind_text(query, 1, a.constData(), int(a.size()), SQLITE_STATIC);
            sqlite3_bind_text(query, 2, b.constData(), int(b.size()), SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(query), SQLITE_ROW);
            const int now = sqlite3_column_int(query, 0);
            const int former = sqlite3_column_int(query, 1);
            sqlite3_reset(query);
            if (now != former) {
                ADD_FAILURE() << a.toHex(' ').toStdString() << " against " << b.toHex(' ').toStdString()
                              << ": " << now << ", formerly " << former;
                if (++failures > 20)
                    return;
            }
        }
    }
}

// A book whose name index was built under the former comparison (by an
// earlier version, or the sqlite3 shell with the extension) stays sound.
TEST(Collation, AnIndexBuiltUnderTheFormerOrderStaysValid)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("book.db"));
    const std::vector<QByteArray> strings = randomByteStrings(400, 9);
    {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
        const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> earlier(raw, sqlite3_close);
        ASSERT_EQ(
            sqlite3_create_collation_v2(raw, "NOCASE_UNICODE", SQLITE_UTF16, nullptr, formerOrder, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw,
                               "CREATE TABLE T (ID INTEGER PRIMARY KEY, Nome TEXT); "
                               "CREATE INDEX ByName ON T (Nome COLLATE NOCASE_UNICODE)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_stmt *insert = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(raw, "INSERT INTO T (Nome) VALUES (?)", -1, &insert, nullptr),
                  SQLITE_OK);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        for (const QByteArray &name : strings) {
            sqlite3_bind_text(insert, 1, name.constData(), int(name.size()), SQLITE_STATIC);
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        ASSERT_EQ(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }

    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> now(raw, sqlite3_close);
    ASSERT_EQ(registerTextFunctions(raw), SQLITE_OK);
    QStringList problems;
    sqlite3_stmt *check = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(raw, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
    while (sqlite3_step(check) == SQLITE_ROW)
        problems << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(check, 0)));
    sqlite3_finalize(check);
    EXPECT_EQ(problems.join(u'\n').toStdString(), "ok");
}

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
