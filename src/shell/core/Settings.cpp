#include "shell/core/Settings.h"

#include "platform/AtomicFile.h"
#include "platform/Profile.h"
#include "shell/core/SharedState.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

const QString &settingsFile()
{
    QString &path = state().CaminhoINI;
    if (path.isEmpty())
        path = state().AppPath + QStringLiteral("/config.ini");
    return path;
}

} // namespace

QString Ler_INI(const QString &section, const QString &key)
{
    if (!QFileInfo::exists(settingsFile()))
        Escrever_INI(section, key, QString());
    return Profile::read(settingsFile(), section, key);
}

void Escrever_INI(const QString &section, const QString &key, const QString &value)
{
    Profile::write(settingsFile(), section, key, value);
}

bool Existe_INI(const QString &section, const QString &key)
{
    return Profile::contains(settingsFile(), section, key);
}

bool Escrever_INI_Juntos(const QList<ChaveINI> &keys)
{
    const QString path = settingsFile();
    // Like a single key: only into a folder that exists.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return false;
    // The keys go into a copy first, so the file itself changes once, whole.
    QTemporaryDir staging;
    if (!staging.isValid())
        return false;
    const QString copy = staging.filePath(QStringLiteral("config.ini"));
    if (QFileInfo::exists(path) && (!QFileInfo(path).isFile() || !QFile::copy(path, copy)))
        return false;
    for (const ChaveINI &entry : keys) {
        if (!Profile::write(copy, entry.section, entry.key, entry.value))
            return false;
    }
    QFile staged(copy);
    if (!staged.open(QIODevice::ReadOnly))
        return keys.isEmpty();
    return writeFileAtomically(path, staged.readAll());
}

QString secaoUtilizador(const QString &word)
{
    return word + state().IDUtilizador;
}

QString Ler_Registo(RegistryRoot root, const QString &subkey, const QString &valueName)
{
    const std::optional<QString> value = Registry::readValue(root, subkey, valueName);
    if (!value)
        return {};
    const QString text = value->left(value->indexOf(QChar(u'\0')));
    state().ValorRegisto = text;
    return text;
}

void Escrever_Registo(RegistryRoot root, const QString &subkey, const QString &valueName, const QString &text)
{
    Registry::writeValue(root, subkey, valueName, text);
}

void Apagar_Valor_Registo(RegistryRoot root, const QString &subkey, const QString &valueName)
{
    Registry::deleteValue(root, subkey, valueName);
}
