#pragma once
// What the fuzz targets and the seed writer share: a scratch folder in memory,
// a data folder made from the shipped databases with the four document
// libraries on it, and the abort that turns a broken promise of a reader into
// a finding.

#include "core/backup/DataFileLayout.h"
#include "core/clipboard/TKTClipBord.h"
#include "documents/DocumentEnvironment.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TDiFiles;
class TKoFiles;
class TKTFiles;
class TPDataFiles;
class TRyouriFiles;

namespace zzfuzz {

// Prints what was broken and aborts, so that libFuzzer keeps the input.
[[noreturn]] void broken(const QString& what);

// A scratch folder, in /dev/shm when there is one: the readers sync what
// they write, and on tmpfs that costs nothing.
std::unique_ptr<QTemporaryDir> scratchDir();

// Every message box is answered with OK and forgotten.
void answerMessages();

// A document environment without windows on one connection.
class FuzzEnv : public zz::DocumentEnvironment {
public:
    explicit FuzzEnv(zz::db::Connection& c) : m_c(c) {}
    zz::db::Connection& Connection() override { return m_c; }
    void Log(const QString& line) override { lastLog = line; }
    std::unique_ptr<zz::StepProgress> Progress(const QString&, const QString&, int) override { return nullptr; }
    void ShowError(const QString& text) override { lastError = text; }
    TKTClipBord* ClipBoard() override { return &m_clip; }
    zz::EditorFactory* Editors() override { return nullptr; }
    QStringList NutrientColumns() override { return zz::defaultNutrientColumns(); }

    QString lastLog, lastError;

private:
    zz::db::Connection& m_c;
    TKTClipBord m_clip;
};

// A data folder made from the shipped databases (as the program prepares them
// at start), its connection, an environment and the dish, menu, diary and
// person libraries.
struct Installation {
    Installation();
    ~Installation();
    // False (with the reason on stderr) when the copy cannot be made.
    bool open(const QString& dir);
    void loadLibraries();

    std::unique_ptr<zz::db::Connection> con;
    std::unique_ptr<FuzzEnv> env;
    std::unique_ptr<TRyouriFiles> dishes;
    std::unique_ptr<TKoFiles> menus;
    std::unique_ptr<TDiFiles> diaries;
    std::unique_ptr<TPDataFiles> persons;
};

// Adds two foods of the installation's own (90001 with a second unit, 90002)
// to the food master of c; throws db::DbError.
void addOwnFoods(zz::db::Connection& c);

// The small edition the backup target reads: two tiny databases.
const QStringList& backupFiles();
// Its layout: Dummy (id) and T (k, v) in each file.
const zz::backup::FileLayouts& backupLayout();
// The statements that make each of its files.
const zz::backup::FileSchemas& backupSchema();
// Writes the edition's databases into dir, each with a table T of a few rows
// and the Dummy table, and the table catalogue KTTables.mdb naming T in each.
bool makeBackupEdition(const QString& dir);

} // namespace zzfuzz
