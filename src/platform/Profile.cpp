#include "platform/Profile.h"
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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
    return write(path, QList<Entry>{{section, key, value}});
}

bool write(const QString &path, const QList<Entry> &entries)
{
    for (const Entry &entry : entries) {
        if (!storable(entry.section, entry.key, entry.value))
            return false;
    }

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

    // The file indexed once, so that many keys cost one pass: the first
    // section of each name, where it ends, and the first line of each of its
    // keys. Sections the file lacks are added at its end.
    struct Section
    {
        QString name;
        std::optional<size_t> header; // none for a section added at the end
        size_t lastLine = 0;          // last non-blank line
        QHash<QString, size_t> keys;  // key -> line in the file
        std::vector<QByteArray> added;
        QHash<QString, size_t> addedKeys; // key -> index in added
    };
    std::vector<Section> sections;
    QHash<QString, size_t> sectionOf;
    std::optional<size_t> current; // none before the first section and in a repeated one
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString text = decodeLine(lines[i].text);
        if (const std::optional<QString> name = sectionName(text)) {
            const QString folded = name->toCaseFolded();
            current.reset();
            if (!sectionOf.contains(folded)) {
                current = sections.size();
                sectionOf.insert(folded, sections.size());
                sections.push_back({*name, i, i, {}, {}, {}});
            }
            continue;
        }
        if (!current)
            continue;
        Section &section = sections[*current];
        if (!text.trimmed().isEmpty())
            section.lastLine = i;
        if (const std::optional<KeyLine> entry = keyLine(text);
            entry && !section.keys.contains(entry->key.toCaseFolded()))
            section.keys.insert(entry->key.toCaseFolded(), i); // the first line of a key is the key
    }
    for (const Entry &entry : entries) {
        const QString sectionKey = entry.section.toCaseFolded();
        auto found = sectionOf.constFind(sectionKey);
        if (found == sectionOf.constEnd()) {
            found = sectionOf.insert(sectionKey, sections.size());
            sections.push_back({entry.section, std::nullopt, 0, {}, {}, {}});
        }
        Section &section = sections[*found];
        const QString key = entry.key.toCaseFolded();
        if (const auto line = section.keys.constFind(key); line != section.keys.constEnd()) {
            Line &existing = lines[*line];
            existing.text = (keyLine(decodeLine(existing.text))->key + u'=' + entry.value).toUtf8();
        } else if (const auto added = section.addedKeys.constFind(key);
                   added != section.addedKeys.constEnd()) {
            section.added[*added] = (entry.key + u'=' + entry.value).toUtf8();
        } else {
            section.addedKeys.insert(key, section.added.size());
            section.added.push_back((entry.key + u'=' + entry.value).toUtf8());
        }
    }

    // Lines added to a section of the file follow its last line; new sections end the file.
    QHash<size_t, const Section *> addedAfter;
    std::vector<const Section *> newSections;
    for (const Section &section : sections) {
        if (section.added.empty())
            continue;
        if (section.header)
            addedAfter.insert(section.lastLine, &section);
        else
            newSections.push_back(&section);
    }
    QByteArray data;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Section *after = addedAfter.value(i);
        const bool followed = after || i + 1 < lines.size() || !newSections.empty();
        data += lines[i].text + (lines[i].ending.isEmpty() && followed ? eol : lines[i].ending);
        if (after) {
            for (const QByteArray &line : after->added)
                data += line + eol;
        }
    }
    for (const Section *section : newSections) {
        data += (u'[' + section->name + u']').toUtf8() + eol;
        for (const QByteArray &line : section->added)
            data += line + eol;
    }

    // A settings file goes only into a folder that exists; none is made for it.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return false;
    return writeFileAtomically(path, data);
}

} // namespace Profile
