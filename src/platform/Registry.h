#pragma once

#include <QString>

#include <optional>

// Root keys of the value store, named like the registry roots the program
// has always used.
enum class RegistryRoot { HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// A small store of named text values (root, subkey, value name -> text) kept in
// one file in the user's config folder. Subkeys and value names match without
// regard to case. A value written under the current user's
// "Software\Microsoft\Windows\CurrentVersion\Run" subkey also becomes a desktop
// autostart entry, and deleting it removes that entry, so that starting with
// the session works on freedesktop systems.
namespace Registry {

// The value's text as stored (embedded NUL characters included); nothing when
// the store, subkey or value is missing or the store cannot be read.
std::optional<QString> readValue(RegistryRoot root, const QString &subkey, const QString &valueName);

// Creates the subkey as needed and stores the text, replacing the store file
// atomically. Returns false, changing nothing, when the store cannot be read
// or written.
bool writeValue(RegistryRoot root, const QString &subkey, const QString &valueName, const QString &text);

// Deletes the value; a value that does not exist is not an error.
bool deleteValue(RegistryRoot root, const QString &subkey, const QString &valueName);

// The store file; setStorePath("") goes back to the default in the user's
// config folder.
QString storePath();
void setStorePath(const QString &path);

// The folder of desktop autostart entries ($XDG_CONFIG_HOME/autostart);
// setAutostartDir("") goes back to the default.
QString autostartDir();
void setAutostartDir(const QString &dir);

// The entry file's name for a value name: lower case, only letters, digits,
// ".", "_" and "-", never starting with a dot, so it stays inside the folder.
QString autostartFileName(const QString &valueName);

} // namespace Registry
