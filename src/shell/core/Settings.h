#pragma once

#include "platform/Profile.h"
#include "platform/Registry.h"

#include <QList>
#include <QString>

// The settings file (state().CaminhoINI, config.ini in the program folder by
// default) and the registry values, one key or value at a time. Nothing here
// caches a value and no failure reaches the caller.

// The key's value, cut to 254 characters; "" when the section or key is
// missing or the file cannot be read. A missing file is created first, holding
// the section and the key with an empty value. A missing key is not added.
QString Ler_INI(const QString &section, const QString &key);

// Writes the key, creating the file, the section and the key as needed; a
// value that cannot be stored is silently not stored.
void Escrever_INI(const QString &section, const QString &key, const QString &value);

// Whether the settings file holds the key at all, an empty value included.
bool Existe_INI(const QString &section, const QString &key);

// One key of the settings file, for Escrever_INI_Juntos.
using ChaveINI = Profile::Entry;

// Writes the keys, in order, in one replacement of the settings file: either
// every key is stored or, when the file cannot be written (or a value cannot
// be kept on one line), none is, and the result is false.
bool Escrever_INI_Juntos(const QList<ChaveINI> &keys);

// The section of a per-user setting: the word followed by the current user's
// ID ("emailnotify" + "12" -> "emailnotify12"; the word alone before a login).
QString secaoUtilizador(const QString &word);

// The value's text up to its first NUL character, also kept in
// state().ValorRegisto; "" when the value cannot be read, which leaves
// state().ValorRegisto as it was.
QString Ler_Registo(RegistryRoot root, const QString &subkey, const QString &valueName);

// Stores the text, creating the subkey as needed; failures leave the store as it was.
void Escrever_Registo(RegistryRoot root, const QString &subkey, const QString &valueName,
                      const QString &text);

// Deletes the value; deleting a missing value does nothing.
void Apagar_Valor_Registo(RegistryRoot root, const QString &subkey, const QString &valueName);
