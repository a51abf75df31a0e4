/*
 * Keeps named text values in one JSON file, nested as root name, then subkey, then value name,
 * then string. Each read, write or delete loads the whole store through loadStore, finds names
 * without regard to case with storedName, and replaces the whole file through writeFileAtomically.
 * A write under the current user's Run subkey also writes a freedesktop autostart file whose Exec
 * line starts the running executable, and a delete under that subkey removes the file first. The
 * store and autostart paths come from the two globals, where an empty string means the standard
 * location.
 */
#include "platform/Registry.h"
#include "platform/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

// Empty means the default location; setStorePath and setAutostartDir change these, and storePath
// and autostartDir read them on every call.
QString g_storePath;
QString g_autostartDir;

// Matched without regard to case by isRunKey, so any spelling of this path counts as the Run key.
const QString RunSubkey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Run");

QString rootName(RegistryRoot root)
{
    switch (root) {
    case RegistryRoot::HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case RegistryRoot::HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    }
    // Reached only by a value outside the two enumerators, which yields an empty root name.
    return {};
}

// The name under which a case-insensitive match is stored; null when absent.
QString storedName(const QJsonObject &object, const QString &name)
{
    // A linear scan in the object's sorted key order, so if both "Run" and "run" are stored, the
    // one that sorts first wins.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return {};
}

// The whole store; an empty one when the file does not exist yet, nothing when
// it exists but is not a store we can read (so it is never overwritten).
std::optional<QJsonObject> loadStore()
{
    const QString path = Registry::storePath();
    if (!QFileInfo::exists(path))
        return QJsonObject{};
    // An existing directory or other non-file at the path makes the store unreadable, so writes
    // fail instead of replacing it.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // A parse error, or valid JSON that is not an object such as an array, counts as unreadable
    // for the same reason.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool isRunKey(RegistryRoot root, const QString &subkey)
{
    return root == RegistryRoot::HKEY_CURRENT_USER && subkey.compare(RunSubkey, Qt::CaseInsensitive) == 0;
}

bool autostartSupported()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return true;
#else
    return false;
#endif
}

// Escapes of a desktop-entry string value.
QString escapeDesktopString(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == u'\\')
            escaped += QStringLiteral("\\\\");
        else if (c == u'\n')
            escaped += QStringLiteral("\\n");
        else if (c == u'\r')
            escaped += QStringLiteral("\\r");
        else if (c == u'\t')
            escaped += QStringLiteral("\\t");
        else
            escaped += c;
    }
    return escaped;
}

// One quoted argument of an Exec line; "%" is doubled so it is never a field code.
QString quoteExecArgument(const QString &argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        // Escapes the characters that stay special inside double quotes, for example a"b$ becomes
        // "a\"b\$".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    // Doubling happens after quoting, so the text "50%" becomes "\"50%%\"" without touching the
    // quotes.
    return quoted.replace(u'%', QStringLiteral("%%"));
}

// The stored data name the program as "folder\name.exe"; here the program is
// the running executable. A program folder other than the executable's own is
// passed on, so the session starts the same installation.
QString execLine(const QString &data)
{
    const QString executable = QCoreApplication::applicationFilePath();
    QString line = quoteExecArgument(executable);
    // For data "/opt/app\app.exe" the folder is "/opt/app"; data without a backslash gives an
    // empty folder, which is not absolute, so no --folder argument is added.
    const qsizetype separator = data.lastIndexOf(u'\\');
    const QString folder = separator < 0 ? QString() : data.left(separator);
    if (QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir() &&
        QDir(folder) != QDir(QFileInfo(executable).absolutePath()))
        line += QStringLiteral(" --folder ") + quoteExecArgument(QDir::cleanPath(folder));
    // The finished line is escaped again as a desktop string, so each backslash added by quoting
    // is doubled in the file.
    return escapeDesktopString(line);
}

bool writeAutostartEntry(const QString &valueName, const QString &data)
{
    // Returns false on builds without autostart support and when the executable path is unknown,
    // because there is then nothing to start.
    if (!autostartSupported() || QCoreApplication::applicationFilePath().isEmpty())
        return false;
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "Terminal=false\n")
                              .arg(escapeDesktopString(valueName), execLine(data));
    return writeFileAtomically(
        QDir(Registry::autostartDir()).filePath(Registry::autostartFileName(valueName)), entry.toUtf8());
}

void removeAutostartEntry(const QString &valueName)
{
    if (autostartSupported())
        QFile::remove(QDir(Registry::autostartDir()).filePath(Registry::autostartFileName(valueName)));
}

} // namespace

namespace Registry {

std::optional<QString> readValue(RegistryRoot root, const QString &subkey, const QString &valueName)
{
    const std::optional<QJsonObject> store = loadStore();
    if (!store)
        return std::nullopt;
    // A missing root becomes an empty object, so the subkey lookup then finds nothing.
    const QJsonValue rootValue = store->value(rootName(root));
    const QJsonObject keys = rootValue.toObject();
    const QString key = storedName(keys, subkey);
    if (key.isNull())
        return std::nullopt;
    const QJsonObject values = keys.value(key).toObject();
    const QString name = storedName(values, valueName);
    // Numbers, objects and other non-string values count as absent.
    if (name.isNull() || !values.value(name).isString())
        return std::nullopt;
    return values.value(name).toString();
}

bool writeValue(RegistryRoot root, const QString &subkey, const QString &valueName, const QString &text)
{
    std::optional<QJsonObject> store = loadStore();
    if (!store)
        return false;
    QJsonObject keys = store->value(rootName(root)).toObject();
    QString key = storedName(keys, subkey);
    // An existing subkey keeps its stored spelling and a new one takes the caller's, so writing in
    // a different case never makes a second entry; the value name below works the same way.
    if (key.isNull())
        key = subkey;
    QJsonObject values = keys.value(key).toObject();
    QString name = storedName(values, valueName);
    if (name.isNull())
        name = valueName;
    values.insert(name, text);
    keys.insert(key, values);
    store->insert(rootName(root), keys);
    // The store is written before the autostart file, and the autostart file's result is ignored,
    // so the return value reports only the store.
    if (!writeFileAtomically(storePath(), QJsonDocument(*store).toJson()))
        return false;
    // The entry file is named from valueName as passed, not from the name already stored.
    if (isRunKey(root, subkey))
        writeAutostartEntry(valueName, text);
    return true;
}

bool deleteValue(RegistryRoot root, const QString &subkey, const QString &valueName)
{
    // The entry goes even when the stored value is already gone, so the
    // program never keeps starting with the session against the user's choice.
    if (isRunKey(root, subkey))
        removeAutostartEntry(valueName);

    std::optional<QJsonObject> store = loadStore();
    if (!store)
        return false;
    QJsonObject keys = store->value(rootName(root)).toObject();
    const QString key = storedName(keys, subkey);
    // A missing subkey or value leaves nothing to change, so this is success without a write.
    if (key.isNull())
        return true;
    QJsonObject values = keys.value(key).toObject();
    const QString name = storedName(values, valueName);
    if (name.isNull())
        return true;
    // Removing the last value leaves the subkey in the store as an empty object.
    values.remove(name);
    keys.insert(key, values);
    store->insert(rootName(root), keys);
    return writeFileAtomically(storePath(), QJsonDocument(*store).toJson());
}

QString storePath()
{
    if (!g_storePath.isEmpty())
        return g_storePath;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
        .filePath(QStringLiteral("registry.json"));
}

void setStorePath(const QString &path)
{
    g_storePath = path;
}

QString autostartDir()
{
    if (!g_autostartDir.isEmpty())
        return g_autostartDir;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("autostart"));
}

void setAutostartDir(const QString &dir)
{
    g_autostartDir = dir;
}

QString autostartFileName(const QString &valueName)
{
    constexpr int MaxBaseLength = 100; // well inside every file system's name limit
    QString base;
    // The name is lowered and then cut to 100 characters, so "My App!" becomes "my_app_" and then
    // "my_app_.desktop".
    for (const QChar c : valueName.toLower().left(MaxBaseLength)) {
        const bool plain =
            (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
        base += plain ? c : u'_';
    }
    // An empty name gives "_.desktop" and ".hidden" gives "_.hidden.desktop", so the result is
    // never a hidden file or a "." or ".." path.
    if (base.isEmpty() || base.startsWith(u'.'))
        base.prepend(u'_');
    return base + QStringLiteral(".desktop");
}

} // namespace Registry
