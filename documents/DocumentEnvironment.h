#pragma once
// Everything a document or library needs from the running program: the
// shared connection, the error log, progress windows, the in-use message box,
// the program clipboard, the editor factory and the nutrient column order.
// The program supplies one built on the central object; tests supply one on
// a fixture database.

#include "core/database/StepProgress.h"
#include "platform/db/Database.h"

#include <QStringList>

class TKTClipBord;

namespace zz {

class EditorFactory;

class DocumentEnvironment {
public:
    virtual ~DocumentEnvironment() = default;

    // The shared connection; throws db::DbError when there is none.
    virtual db::Connection& Connection() = 0;
    // The shared connection, or null when there is none.
    virtual db::Connection* SharedConnection();
    virtual void Log(const QString& line) = 0;
    // A progress window, or null for none.
    virtual std::unique_ptr<StepProgress> Progress(const QString& caption, const QString& label,
                                                   int maximum) = 0;
    // The error box with an OK button.
    virtual void ShowError(const QString& text) = 0;
    virtual void SetBusy(bool /*busy*/) {}
    virtual TKTClipBord* ClipBoard() = 0;
    virtual EditorFactory* Editors() = 0;
    // The nutrient column names in property order.
    virtual QStringList NutrientColumns() = 0;
    // The running program's edition code and version (export file headers);
    // the compiled-in values unless the program says otherwise.
    struct ProgramStamp {
        QString edition;
        int maj = 0, min = 0, rev = 0;
    };
    virtual ProgramStamp Program();
};

// The 60 nutrient columns of the food master, in property order (the
// program's compiled list).
const QStringList& defaultNutrientColumns();

} // namespace zz
