/*
 * Thin wrappers over Profile and Registry: the settings path is resolved once into shared state,
 * then each file call goes to Profile with that path, while registry calls pass straight through.
 */
#include "shell/core/Settings.h"

#include "platform/Profile.h"
#include "shell/core/SharedState.h"

#include <QFileInfo>

namespace {

const QString &settingsFile()
{
    // The reference writes the default back into state(), so later calls and other code see the
    // same path.
    QString &path = state().CaminhoINI;
    if (path.isEmpty())
        path = state().AppPath + QStringLiteral("/config.ini");
    return path;
}

} // namespace

QString Ler_INI(const QString &section, const QString &key)
{
    // Writing an empty value first creates the file, so the read that follows finds it.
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
    return keys.isEmpty() || Profile::write(settingsFile(), keys);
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
    // With no NUL, indexOf gives -1 and left(-1) keeps the whole text.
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
