#include "platform/Profile.h"
#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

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

QString decodeLine(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// decodeLine() into 'buffer', which an ASCII line (most are) reuses as it is.
QStringView decodeLine(QByteArrayView bytes, QString &buffer)
{
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            buffer = decodeLine(bytes);
            return buffer;
        }
    }
    buffer.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return buffer;
}

// "[name]" -> name; nothing when the line does not open a section.
std::optional<QString> sectionName(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(u']');
    if (close < 0)
        return std::nullopt;
    return trimmed.sliced(1, close - 1).trimmed().toString();
}

// The two parts of a key line, views into the line.
struct KeyLine
{
    QStringView key;
    QStringView value;
};

// "key=value" -> both parts trimmed; nothing for blank, comment or other lines.
std::optional<KeyLine> keyLine(QStringView line)
{
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return std::nullopt;
    const qsizetype equals = trimmed.indexOf(u'=');
    if (equals <= 0)
        return std::nullopt;
    return KeyLine{trimmed.first(equals).trimmed(), trimmed.sliced(equals + 1).trimmed()};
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

// The value of a key line as read() gives it.
QString valueAsRead(QStringView value)
{
    // One pair of quotes around a value (as a hand-edited file may have) is not part of it.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    if (value.size() > Profile::MaxValueLength) {
        qsizetype length = Profile::MaxValueLength;
        if (value.at(length - 1).isHighSurrogate())
            --length; // never leave half of a character behind
        value.truncate(length);
    }
    return value.toString();
}

// Calls 'line' with the text of each line of the data (without its line
// ending) and where the line starts.
template <typename Line> void forEachLine(QByteArrayView data, Line &&line)
{
    qsizetype start = 0;
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        const qsizetype next = end < 0 ? data.size() : end + 1;
        if (end < 0)
            end = data.size();
        else if (end > start && data.at(end - 1) == '\r')
            --end;
        line(data.sliced(start, end - start), start);
        start = next;
    }
}

// Whether the line may open a section, read without decoding it: after ASCII
// blanks comes a "[" or a byte of a character beyond ASCII (a blank of its own
// or not).
bool maybeSection(QByteArrayView line)
{
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ' || (byte >= '\t' && byte <= '\r'))
            continue;
        return byte == '[' || byte >= 0x80;
    }
    return false;
}

// A file as a read finds it: its bytes, where the first section of each name
// lies in them, and the keys of each section asked for. At first only the
// lines that open sections are read, so a file of megabytes costs one pass
// over its bytes; a section's keys are read once, when one of them is asked
// for. Lines before the first section and repeated sections are never read.
class ParsedFile
{
  public:
    explicit ParsedFile(QByteArray data) : m_data(std::move(data))
    {
        std::optional<QString> open; // the section whose lines follow, when it is the first of its name
        qsizetype begin = 0;
        QString buffer;
        forEachLine(m_data, [&](QByteArrayView line, qsizetype start) {
            if (!maybeSection(line))
                return;
            std::optional<QString> name = sectionName(decodeLine(line, buffer));
            if (!name)
                return;
            if (open)
                m_sections.insert(*open, {begin, start});
            const QString folded = std::move(*name).toCaseFolded();
            open.reset();
            if (!m_sections.contains(folded))
                open = folded;
            begin = start + line.size();
        });
        if (open)
            m_sections.insert(*open, {begin, m_data.size()});
    }

    // The key's value as read() gives it; nothing when the section lacks it.
    std::optional<QString> value(const QString &section, const QString &key)
    {
        const QString folded = section.toCaseFolded();
        auto keys = m_keys.find(folded);
        if (keys == m_keys.end()) {
            const auto range = m_sections.constFind(folded);
            if (range == m_sections.constEnd())
                return std::nullopt;
            keys = m_keys.insert(folded, keysIn(range->first, range->second));
        }
        const auto found = keys->constFind(key.toCaseFolded());
        return found == keys->constEnd() ? std::nullopt : std::optional<QString>(*found);
    }

  private:
    // The first line of each key between those bytes, by its case-folded name.
    QHash<QString, QString> keysIn(qsizetype begin, qsizetype end) const
    {
        QHash<QString, QString> keys;
        QString buffer;
        forEachLine(QByteArrayView(m_data).sliced(begin, end - begin), [&](QByteArrayView line, qsizetype) {
            if (const std::optional<KeyLine> entry = keyLine(decodeLine(line, buffer))) {
                const QString name = entry->key.toString().toCaseFolded();
                if (!keys.contains(name))
                    keys.insert(name, valueAsRead(entry->value));
            }
        });
        return keys;
    }

    QByteArray m_data;
    QHash<QString, std::pair<qsizetype, qsizetype>> m_sections; // case folded -> its lines' bytes
    QHash<QString, QHash<QString, QString>> m_keys;             // case folded -> keysIn() its lines
};

// What tells one state of a file from another without reading it.
struct Stamp
{
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // of the file's entry (never set back by any program), nanoseconds
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const Stamp &) const = default;
};

// The stamp of a regular file; nothing for anything else.
std::optional<Stamp> stampOf(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const auto ns = [](const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return Stamp{info.st_size, ns(info.st_mtim), ns(info.st_ctim), quint64(info.st_dev),
                 quint64(info.st_ino)};
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    return Stamp{info.size(), info.lastModified().toMSecsSinceEpoch() * 1000000,
                 info.fileTime(QFileDevice::FileMetadataChangeTime).toMSecsSinceEpoch() * 1000000, 0, 0};
#endif
}

// Files are read once and kept while their stamp stays the same, so reading
// every setting costs one read of the file, not one per key.
// A file changed within the last seconds is not kept: a change made in the
// same tick of the file system's clock could leave its stamp as it was.
// No test can make that happen on Linux 6.13 and later: once a file's times
// have been read (and a stamp is always read), its next change gets a
// fine-grained time, so the stamp always moves. Older kernels and other
// systems keep the coarse tick, where the rule matters.
struct Cached
{
    Stamp stamp;
    std::shared_ptr<ParsedFile> file;
};
constexpr qint64 kSettledNs = 2'000'000'000;
constexpr qsizetype kCachedFiles = 4;
std::atomic<int> g_fileReads{0};

QMutex &cacheLock()
{
    static QMutex lock;
    return lock;
}

QHash<QString, Cached> &cache()
{
    static QHash<QString, Cached> files;
    return files;
}

void keep(const QString &path, const Stamp &stamp, std::shared_ptr<ParsedFile> file)
{
    const QMutexLocker locker(&cacheLock());
    if (cache().size() >= kCachedFiles && !cache().contains(path))
        cache().clear();
    cache().insert(path, {stamp, std::move(file)});
}

// The file as it is now; nothing when it is not a readable regular file.
std::shared_ptr<ParsedFile> currentFile(const QString &path)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    const std::optional<Stamp> before = stampOf(key);
    if (!before)
        return nullptr;
    {
        const QMutexLocker locker(&cacheLock());
        if (const auto found = cache().constFind(key); found != cache().constEnd() && found->stamp == *before)
            return found->file;
    }
    QFile file(key);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    ++g_fileReads;
    auto parsed = std::make_shared<ParsedFile>(file.readAll());
    const qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000000;
    if (stampOf(key) == before && before->modified < now - kSettledNs)
        keep(key, *before, parsed);
    return parsed;
}

std::optional<QString> valueOf(const QString &path, const QString &section, const QString &key)
{
    const std::shared_ptr<ParsedFile> file = currentFile(path);
    if (!file)
        return std::nullopt;
    const QMutexLocker locker(&cacheLock()); // a kept file learns its sections' keys as they are asked for
    return file->value(section, key);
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

int fileReads()
{
    return g_fileReads;
}

QString read(const QString &path, const QString &section, const QString &key)
{
    return valueOf(path, section, key).value_or(QString());
}

bool contains(const QString &path, const QString &section, const QString &key)
{
    return valueOf(path, section, key).has_value();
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
        if (const std::optional<KeyLine> entry = keyLine(text)) {
            const QString key = entry->key.toString().toCaseFolded();
            if (!section.keys.contains(key))
                section.keys.insert(key, i); // the first line of a key is the key
        }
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
            const QString text = decodeLine(existing.text);
            existing.text = (keyLine(text)->key.toString() + u'=' + entry.value).toUtf8();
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
    if (!writeFileAtomically(path, data))
        return false;
    // What was written is known: the reads that follow need not wait for the
    // file to settle, nor read it again.
    const QString written = QFileInfo(path).absoluteFilePath();
    if (const std::optional<Stamp> stamp = stampOf(written))
        keep(written, *stamp, std::make_shared<ParsedFile>(data));
    return true;
}

} // namespace Profile
