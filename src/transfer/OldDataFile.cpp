#include "transfer/OldDataFile.h"

#include "data/DE.h"
#include "data/DbError.h"
#include "platform/Files.h"
#include "shell/core/Texts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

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

Lines::Lines(const QString &path) : m_file(path)
{
    // Unbuffered: the chunks are the only copy held.
    m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void Lines::readChunk()
{
    m_chunk.remove(0, m_at);
    m_at = 0;
    const qsizetype held = m_chunk.size();
    m_chunk.resize(held + ChunkBytes);
    const qint64 got = m_file.read(m_chunk.data() + held, ChunkBytes);
    m_chunk.resize(held + std::max<qint64>(got, 0));
    if (got < 0)
        m_failed = true;
    else if (got == 0)
        m_end = true;
    // The older version wrote plain text: a NUL byte means a binary or UTF-16 file.
    else if (QByteArrayView(m_chunk).sliced(held).contains('\0'))
        m_nul = true;
}

bool Lines::next(QByteArray *line)
{
    const auto lineEnd = [](char c) { return c == '\n' || c == '\r'; };
    for (qsizetype from = m_at;;) {
        const qsizetype end =
            std::find_if(m_chunk.cbegin() + from, m_chunk.cend(), lineEnd) - m_chunk.cbegin();
        // A CR that ends what is held may be the first half of CR LF: read on first.
        const bool halfEnd = end + 1 == m_chunk.size() && m_chunk[end] == '\r' && !m_end;
        if (end < m_chunk.size() && !halfEnd) {
            *line = m_chunk.sliced(m_at, end - m_at);
            const bool crlf = m_chunk[end] == '\r' && end + 1 < m_chunk.size() && m_chunk[end + 1] == '\n';
            m_at = end + (crlf ? 2 : 1);
            return true;
        }
        if (m_end) {
            if (m_at == m_chunk.size())
                return false;
            *line = m_chunk.sliced(m_at); // the last line, without an end
            m_at = m_chunk.size();
            return true;
        }
        if (!isOpen() || m_failed || m_nul)
            return false;
        // Looked at again only from where the search stopped.
        from = end - m_at;
        readChunk();
    }
}

std::optional<Contents> read(const QString &path, QString *why, const KeepGoing &keepGoing)
{
    if (Files::isBookFile(path)) {
        *why = textOrEmpty(2010); // the open book or a file of it
        return std::nullopt;
    }
    const QFileInfo info(path);
    Lines lines(path);
    if (!info.isFile() || !lines.isOpen()) {
        *why = textOrEmpty(2042);
        return std::nullopt;
    }
    if (info.size() > MaxBytes) {
        *why = textOrEmpty(2043).arg(MaxBytes / (1024 * 1024));
        return std::nullopt;
    }
    if (info.size() == 0) {
        *why = textOrEmpty(2044);
        return std::nullopt;
    }
    Contents contents;
    QByteArray line;
    // The first line is the header; the others are counted.
    for (qint64 read = 0; lines.next(&line); ++read) {
        if (keepGoing && !keepGoing(read, 0)) {
            why->clear();
            return std::nullopt;
        }
        if (read > 0 && !line.isEmpty())
            ++contents.records;
    }
    if (lines.nulFound() || lines.failed()) {
        *why = textOrEmpty(lines.nulFound() ? 2045 : 2042);
        return std::nullopt;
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

std::optional<Imported> importInto(const QString &path, const QString &groupId, qint64 records,
                                   const KeepGoing &keepGoing, const BeyondUndo &beyondUndo)
{
    Imported result;
    DE &de = DE::instance();
    Lines lines(path);
    if (!lines.isOpen())
        throw WordedError(textOrEmpty(2042));
    QByteArray line;
    lines.next(&line); // the header is no record
    const LargeCache cache(de.cn, 256);
    Transaction transaction(de.cn);
    qint64 done = 0;
    while (lines.next(&line)) {
        if (line.isEmpty())
            continue;
        if (keepGoing && !keepGoing(done++, records))
            return std::nullopt; // the transaction is undone as this leaves
        Rest rest;
        const auto f = fields(decodeWindows1252(line), &rest);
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
    // The file changed since it was checked: nothing of it is kept.
    if (lines.failed() || lines.nulFound())
        throw WordedError(textOrEmpty(lines.nulFound() ? 2045 : 2042));
    if (beyondUndo && !beyondUndo())
        return std::nullopt;
    transaction.commit();
    return result;
}

} // namespace OldDataFile
