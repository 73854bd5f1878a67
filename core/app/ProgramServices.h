#pragma once
// The running program as its windows use it: the window menu, edition and
// version, the food serial numbers, the settings a window shows and changes,
// and the data-folder steps of a backup and a restore. The central object is
// the one implementation; a window reaches it through its context, so a
// window built alone (tests) runs without one.

#include "core/backup/TBackupFile.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QWidget;

namespace zz {

class FoodSerialCounter;

class ProgramServices {
public:
    virtual ~ProgramServices() = default;

    // --- the main window's "ウィンドウ" menu ---
    virtual void WindowCreate(QWidget* form, const QString& caption) = 0;
    virtual void WindowClose(QWidget* form) = 0;

    // --- edition and version ---
    virtual QString ProgramCode() const = 0;
    virtual QString VersinString() const = 0;

    // --- food serial numbers ---
    virtual std::optional<qint32> NewPecNo() = 0;
    virtual bool GetMaxPecNo() = 0;
    virtual FoodSerialCounter& FoodSerials() = 0;

    // --- settings ---
    virtual bool CalcSyoumi() const = 0;
    virtual bool SetCalcBaseSeting(bool Value) = 0;
    virtual bool PrintDate() const = 0;
    virtual bool SetPrintDate(bool value) = 0;

    // --- the data folder ---
    virtual QString DBDirectry() const = 0;
    virtual bool OpenDummy() = 0;
    virtual void CloseDummy() = 0;
    virtual bool CreateConnection() = 0;
    virtual void CloseConnection() = 0;
    virtual bool ClearWorks() = 0;
    virtual bool Linkedchk(bool ShowProgress) = 0;
    virtual bool LinkDummy(bool ShowProgress) = 0;
    virtual BackupResult CreateBackUp(const QString& targetPath) = 0;
    // The backup file of this program's edition, version and data folder.
    virtual TBackupFile BackupFile() const = 0;
};

} // namespace zz
