#include "platform/Profile.h"
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>
#include <vector>

namespace {

// One line of the file as it stands on disk: its text and its line ending
// ("\n", "\r\n" or nothing for a last line without one).
struct Line
{
    QByteArray text;
    QByteArray ending;
};

std::vector<Line> splitLines(const QByteArray &data)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < data.size()) {
        const qsizetype newline = data.indexOf('\n', start);
        if (newline < 0) {
            lines.push_back({data.mid(start), {}});
            break;
        }
        qsizetype textEnd = newline;
        if (textEnd > start && data.at(textEnd - 1) == '\r')
            --textEnd;
        lines.push_back({data.mid(start, textEnd - start), data.mid(textEnd, newline + 1 - textEnd)});
        start = newline + 1;
    }
    return lines;
}

QString decodeLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// "[name]" -> name; nothing when the line does not open a section.
std::optional<QString> sectionName(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

struct KeyLine
{
    QString key;
    QString value;
};

// "key=value" -> both parts trimmed; nothing for blank, comment or other lines.
std::optional<KeyLine> keyLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals <= 0)
        return std::nullopt;
    return KeyLine{trimmed.left(equals).trimmed(), trimmed.mid(equals + 1).trimmed()};
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where a section and one of its keys stand in the file.
struct Location
{
    std::optional<size_t> section; // line of "[section]"
    std::optional<size_t> key;     // line of the key inside that section
    size_t lastOfSection = 0;      // last non-blank line of the section
};

Location locate(const std::vector<Line> &lines, const QString &section, const QString &key)
{
    Location where;
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString text = decodeLine(lines[i].text);
        const std::optional<QString> name = sectionName(text);
        if (!where.section) {
            if (name && sameName(*name, section)) {
                where.section = i;
                where.lastOfSection = i;
            }
            continue;
        }
        if (name)
            break; // the next section starts
        if (!text.trimmed().isEmpty())
            where.lastOfSection = i;
        if (!where.key) {
            const std::optional<KeyLine> entry = keyLine(text);
            if (entry && sameName(entry->key, key))
                where.key = i;
        }
    }
    return where;
}

// Reads the whole file; nothing when the path is not a readable regular file
// (a directory, a device or a pipe would never give a profile).
std::optional<QByteArray> readFile(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool storable(const QString &section, const QString &key, const QString &value)
{
    const auto hasLineBreak = [](const QString &text) {
        return text.contains(u'\n') || text.contains(u'\r');
    };
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    return !section.contains(u']') && !key.trimmed().isEmpty() && !key.contains(u'=');
}

} // namespace

namespace Profile {

QString read(const QString &path, const QString &section, const QString &key)
{
    const std::optional<QByteArray> data = readFile(path);
    if (!data)
        return {};
    const std::vector<Line> lines = splitLines(*data);
    const Location where = locate(lines, section, key);
    if (!where.key)
        return {};
    QString value = keyLine(decodeLine(lines[*where.key].text))->value;
    // One pair of quotes around a value (as a hand-edited file may have) is not part of it.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    if (value.size() > MaxValueLength) {
        qsizetype length = MaxValueLength;
        if (value.at(length - 1).isHighSurrogate())
            --length; // never leave half of a character behind
        value.truncate(length);
    }
    return value;
}

bool contains(const QString &path, const QString &section, const QString &key)
{
    const std::optional<QByteArray> data = readFile(path);
    return data && locate(splitLines(*data), section, key).key.has_value();
}

bool write(const QString &path, const QString &section, const QString &key, const QString &value)
{
    if (!storable(section, key, value))
        return false;

    std::vector<Line> lines;
    if (QFileInfo::exists(path)) {
        // Whatever is there must be read in full, or rewriting it would lose it.
        const std::optional<QByteArray> data = readFile(path);
        if (!data)
            return false;
        lines = splitLines(*data);
    }

    // New lines follow the file's own line endings.
    QByteArray eol = "\n";
    for (const Line &line : lines) {
        if (!line.ending.isEmpty()) {
            eol = line.ending;
            break;
        }
    }

    const Location where = locate(lines, section, key);
    if (where.key) {
        Line &line = lines[*where.key];
        const QString existingKey = keyLine(decodeLine(line.text))->key;
        line.text = (existingKey + u'=' + value).toUtf8();
    } else {
        std::vector<Line> added;
        if (!where.section)
            added.push_back({(u'[' + section + u']').toUtf8(), eol});
        added.push_back({(key + u'=' + value).toUtf8(), eol});
        const size_t insertAt = where.section ? where.lastOfSection + 1 : lines.size();
        if (insertAt > 0 && lines[insertAt - 1].ending.isEmpty())
            lines[insertAt - 1].ending = eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), added.begin(), added.end());
    }

    QByteArray data;
    for (const Line &line : lines)
        data += line.text + line.ending;

    // A settings file goes only into a folder that exists; none is made for it.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return false;
    return writeFileAtomically(path, data);
}

} // namespace Profile
