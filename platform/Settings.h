#pragma once
// Stand-ins for the program's registry keys.
//
// Install settings (read only, written by the installer): an INI file at
// <prefix>/etc/zezozida/zezozida.ini, where <prefix> is the folder above the
// program's bin/ folder; the environment variable ZEZOZIDA_CONF names another
// file instead (tests and the run script use it). Keys, in the [General]
// section:
//   DB          data directory (always returned with a trailing "/")
//   EXE         program path (kept, not used)
//   DBPassword  database password (never logged or shown; SQLite files are not
//               encrypted, the value is only carried along)
//
// User settings (read/write): the per-user file ~/.config/DOVORUVA/Zezozida.conf
// (following XDG_CONFIG_HOME), keys "SoftWare/DOVORUVA/Zezozida/RBX2.0/PrintDate"
// and ".../BackupFolder".

#include <QString>

namespace zz {

// The running program's file: the application's, or before there is one (the
// start-up begins while the toolkit starts) the process's own.
QString programFile();

class InstallSettings {
public:
    // The INI file in use (ZEZOZIDA_CONF or the default location).
    static QString filePath();
    // True when the file exists and could be read.
    static bool available();
    // "DB": the data directory with a trailing separator; empty when unset.
    static QString dataDir();
    // "EXE": the program path as written by the installer; empty when unset.
    static QString exePath();
    // "DBPassword": the database password; the shipped value when unset.
    static QString dbPassword();
    // Any other value of the file; an empty text when unset.
    static QString value(const QString& key);
};

class UserSettings {
public:
    // The per-user settings file.
    static QString filePath();
    // Whether reports print their creation date; false when never written or
    // when the file cannot be read.
    static bool printDate();
    // Stores the flag (creating the file and its folder); false on failure.
    static bool setPrintDate(bool value);
    // The folder the user last saved a backup in; empty when never.
    static QString backupFolder();
    static bool setBackupFolder(const QString& folder);
};

} // namespace zz
