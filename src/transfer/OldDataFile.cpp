#include "transfer/OldDataFile.h"

#include "data/DE.h"
#include "platform/Files.h"
#include "shell/core/Texts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>
#include <vector>

namespace OldDataFile {

namespace {

// Field k is closed by kTerminators[k - 1].
constexpr char16_t kTerminators[16] = {u'\u00A5', u'\u00A6', u'\u00B6', u'\u00E6', u'\u00DE', u'\u00A2',
                                       u'\u00A7', u'\u00C6', u'\u00BF', u'\u00A1', u'\u00FF', u'\u00B1',
                                       u'\u00DF', u'\u00F8', u'\u00B5', u'\u00A4'};

// Windows-1252 bytes 0x80-0x9F; the five the code page leaves undefined keep their C1 code.
constexpr char16_t kHigh[32] = {u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020',
                                u'\u2021', u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D',
                                u'\u017D', u'\u008F', u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D',
                                u'\u2022', u'\u2013', u'\u2014', u'\u02DC', u'\u2122', u'\u0161', u'\u203A',
                                u'\u0153', u'\u009D', u'\u017E', u'\u0178'};

} // namespace

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(kHigh[byte - 0x80]) : QChar(byte);
    }
    return text;
}

std::optional<Contents> read(const QString &path, QString *why, const KeepGoing &keepGoing)
{
    if (Files::isBookFile(path)) {
        *why = textOrEmpty(2010); // the open book or a file of it
        return std::nullopt;
    }
    const QFileInfo info(path);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        *why = textOrEmpty(2042);
        return std::nullopt;
    }
    if (info.size() > MaxBytes) {
        *why = textOrEmpty(2043).arg(MaxBytes / (1024 * 1024));
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    if (data.isEmpty()) {
        *why = textOrEmpty(2044);
        return std::nullopt;
    }
    // The older version wrote plain text: a NUL byte means a binary or UTF-16 file.
    if (data.contains('\0')) {
        *why = textOrEmpty(2045);
        return std::nullopt;
    }

    // A line ends in CR LF, LF, or CR alone (as some systems of the time wrote text).
    const auto lineEnd = [](char c) { return c == '\n' || c == '\r'; };
    std::vector<std::pair<qsizetype, qsizetype>> lines; // where each starts and ends
    for (qsizetype start = 0; start < data.size();) {
        const qsizetype end = std::find_if(data.begin() + start, data.end(), lineEnd) - data.begin();
        lines.emplace_back(start, end);
        start = data.mid(end, 2) == "\r\n" ? end + 2 : end + 1;
    }
    Contents contents;
    contents.records.reserve(qsizetype(lines.size()));
    // The first line is the header; the others are counted.
    for (std::size_t line = 1; line < lines.size(); ++line) {
        if (keepGoing && !keepGoing(qint64(line) - 1, qint64(lines.size()) - 1)) {
            why->clear();
            return std::nullopt;
        }
        const auto [start, end] = lines[line];
        if (end > start)
            contents.records.append(decodeWindows1252(data.mid(start, end - start)));
    }
    return contents;
}

namespace {

// Where each of a record's terminators stands, from 'from' on: terminators 1
// to 15 in turn, then the 16th, which may be missing (-1). Nothing when one
// of the first fifteen is.
std::optional<std::array<qsizetype, 16>> terminatorsFrom(QStringView line, qsizetype from)
{
    std::array<qsizetype, 16> at{};
    for (int k = 0; k < 16; ++k) {
        at[std::size_t(k)] = line.indexOf(QChar(kTerminators[k]), from);
        if (at[std::size_t(k)] < 0) {
            if (k < 15)
                return std::nullopt;
            break;
        }
        from = at[std::size_t(k)] + 1;
    }
    return at;
}

// Counts the records that follow a line's first one, which ends before 'from'.
Rest restFrom(QStringView line, qsizetype from)
{
    Rest rest;
    while (from >= 0 && from < line.size()) {
        const auto at = terminatorsFrom(line, from);
        if (!at)
            break;
        ++rest.records;
        // Without its 16th terminator the record ends the line.
        from = at->back() < 0 ? -1 : at->back() + 1;
    }
    rest.text = from >= 0 && !line.sliced(from).trimmed().isEmpty();
    return rest;
}

} // namespace

std::optional<std::array<QString, 16>> fields(const QString &line, Rest *rest)
{
    const auto at = terminatorsFrom(line, 0);
    if (!at)
        return std::nullopt;
    std::array<QString, 16> f;
    qsizetype from = 0;
    for (int k = 0; k < 16 && (*at)[std::size_t(k)] >= 0; ++k) {
        f[std::size_t(k)] = line.mid(from, (*at)[std::size_t(k)] - from);
        from = (*at)[std::size_t(k)] + 1;
    }
    // A record without its 16th terminator ends the line; its field 16 stays empty.
    if (rest)
        *rest = at->back() < 0 ? Rest{} : restFrom(line, from);
    return f;
}

QString month(const QString &field)
{
    static const QStringList names = {
        QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
        QStringLiteral("abril"),   QStringLiteral("maio"),      QStringLiteral("junho"),
        QStringLiteral("julho"),   QStringLiteral("agosto"),    QStringLiteral("setembro"),
        QStringLiteral("outubro"), QStringLiteral("novembro"),  QStringLiteral("dezembro")};
    const qsizetype index = names.indexOf(field);
    return index < 0 ? field : QString::number(index + 1);
}

QStringList contactValues(const std::array<QString, 16> &f)
{
    // Nome, Telefone1, Telefone2, Fax, Telemovel1, Telemovel2, Telemovel3, Dia, Mes, Ano,
    // Email1, Email2, Website, Morada, Obs, Fotografia
    return {f[0],        f[1],      f[11], f[2],      f[3], f[12], QString(), f[8],
            month(f[9]), QString(), f[5],  QString(), f[6], f[7],  f[10],     f[15]};
}

std::optional<Imported> importInto(const QStringList &records, const QString &groupId,
                                   const KeepGoing &keepGoing)
{
    Imported result;
    DE &de = DE::instance();
    const LargeCache cache(de.cn, 256);
    Transaction transaction(de.cn);
    qint64 done = 0;
    for (const QString &line : records) {
        if (keepGoing && !keepGoing(done++, records.size()))
            return std::nullopt; // the transaction is undone as this leaves
        Rest rest;
        const auto f = fields(line, &rest);
        result.unread += rest.records;
        if (rest.text)
            ++result.cut;
        // A record without a name (a line of terminators alone) is no contact.
        if (!f || (*f)[0].trimmed().isEmpty()) {
            ++result.skipped;
            continue;
        }
        de.run("cmdAdicionarNome", contactValues(*f) + QStringList{groupId});
        ++result.imported;
    }
    transaction.commit();
    return result;
}

} // namespace OldDataFile
