// Writes the seed corpora of the fuzz targets with the program's own writers:
//   fuzz_seeds <folder>
// makes <folder>/exportfile (a dish, a menu and a person with its diary,
// exported from a data folder made from the shipped databases) and
// <folder>/backup (backups of the backup target's small edition, one for the
// program's edition and version and one each for another version and edition).

#include "FuzzSupport.h"

#include "core/backup/TBackupFile.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TKoFile.h"
#include "documents/TKoFiles.h"
#include "documents/TPDataFiles.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"
#include "platform/Version.h"
#include "platform/db/Database.h"

#include <QDir>

#include <cstdio>

namespace {

// A dish, a menu and a person with a diary using the installation's own foods;
// texts in both code pages' ranges.
const char* const kDocuments = R"SQL(
INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES
  (9001, '肉じゃが', 3, '2026-01-01 00:00:00', 4, 0, '弱火で20分
煮る');
INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) VALUES
  (9001, '90002', 90002, 0, 120, 120, 1),
  (9001, '90001', 90001, 1, 2, 2.2, 3);
INSERT INTO Ko_Lib (Code, Name, Mk_Date, Type, Parent) VALUES (9101, '朝の献立', '2026-01-01 00:00:00', 3, 0);
INSERT INTO Ko_Lib_Ry (Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (9101, 1, 2, 2, 'サラダ', 1, '2026-01-01 00:00:00', NULL),
  (9101, 1, 1, 1, 'ごはん', 1, '2026-01-01 00:00:00', 'だしを取る');
INSERT INTO Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (9101, 2, 2, 0, '90002', 90002, 40, 40, 1),
  (9101, 1, 1, 0, '90001', 90001, 1, 1.1, 3);
INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES
  (30, '山田の記録', '2026-01-01 00:00:00', 9, 0, '2026-03-02');
INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES
  (30, '2026-03-02', 16, ' ', '2026-03-02 00:00:00', 3, 0);
INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES
  (30, 16, 1, 1, 2, '肉じゃが', 2, '2026-03-02 00:00:00', '弱火');
INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) VALUES
  (30, 16, 2, 1, 0, '90001', 90001, 20, 25, 1),
  (30, 16, 2, 1, 1, '90002', 90002, 3, 3, 1);
INSERT INTO Parson (Code, Name, Mk_Date, Type, Parent, Diary) VALUES (7, '山田花子', '2026-01-01 00:00:00', 5, 0, 30);
INSERT INTO ParsonalData (Parson, UserOriginal, age, sex, mens, preg, tall, weight, ActivityLevel, memo, SetConst,
  NutritionType, GoalWeight, SetBMS, CalcType, BMS, IncWeight, SetStoreUp, StoreUp, Activity, IBPercent)
  VALUES (7, 1, 34.5, 1, 1, 2, 158.5, 52.25, 2, '減塩 🍙', 1, 1, 50, 0, 2, 1150, 0.5, 1, 15, 1.75, 80);
INSERT INTO NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) VALUES (7, 'Pro', 40, 50, 0, 0, 65, 100);
INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) VALUES (7, 'Ene', 1800, 2000);
)SQL";

// Builds a fresh installation in a scratch folder, inserts the own foods and the seed documents,
// and then exports dish 9001, menu 9101 and person 7 into out with their own export.
bool exportSeeds(const QString& out)
{
    const auto dir = zzfuzz::scratchDir();
    zzfuzz::Installation site;
    // open() has already printed its reason when it fails.
    if (!dir->isValid() || !site.open(dir->path()))
        return false;
    try {
        zzfuzz::addOwnFoods(*site.con);
        // The script's recipe lines use foods 90001 and 90002, so addOwnFoods runs first.
        site.con->executeScript(QString::fromUtf8(kDocuments));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot write the seed documents: %s\n", e.what());
        return false;
    }
    // Loaded only after the rows exist, so the libraries see the seed documents.
    site.loadLibraries();
    // The ids match the Code values in kDocuments; a null lookup is reported by the loop like a
    // failed export.
    TKTFile* docs[] = {site.dishes->GetDish(9001), site.menus->GetMenu(9101), site.persons->GetItem(7)};
    for (TKTFile* d : docs)
        if (!d || !d->FileExport(out)) {
            // The last line the environment logged, which may be empty.
            std::fprintf(stderr, "cannot export a seed document: %s\n", site.env->lastLog.toLocal8Bit().constData());
            return false;
        }
    return true;
}

// Writes the small edition into a scratch folder, then writes three backups of the same files that
// differ only in edition code or minor version.
bool backupSeeds(const QString& out)
{
    const auto dir = zzfuzz::scratchDir();
    if (!dir->isValid() || !zzfuzz::makeBackupEdition(dir->path()))
        return false;
    struct Variant {
        const char* name;
        QString edition;
        int maj, min;
    };
    const QString ours = QString::fromLatin1(zz::kEditionCode);
    // For a program at version 2.3, newer.KTB claims 2.4, and other-edition.KTB keeps 2.3 under
    // another edition code; all share the release number.
    const Variant variants[] = {
        {"edition.KTB", ours, zz::kVersionMajor, zz::kVersionMinor},
        {"newer.KTB", ours, zz::kVersionMajor, zz::kVersionMinor + 1},
        {"other-edition.KTB", QStringLiteral("KTD"), zz::kVersionMajor, zz::kVersionMinor},
    };
    for (const Variant& v : variants) {
        // Each writer reads the files of backupFiles() from the scratch folder.
        TBackupFile writer(dir->path(), v.edition, v.maj, v.min, zz::kVersionRelease, zzfuzz::backupFiles());
        const zz::BackupResult r = writer.CreateBackUp(QDir(out).filePath(QLatin1String(v.name)));
        if (!r) {
            std::fprintf(stderr, "cannot write a seed backup: %s\n", r.reason.toLocal8Bit().constData());
            return false;
        }
    }
    return true;
}

} // namespace

// Exits with 2 on wrong usage, 1 when a folder or a seed cannot be written, 0 otherwise.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString exports = QDir(root).filePath(QStringLiteral("exportfile"));
    const QString backups = QDir(root).filePath(QStringLiteral("backup"));
    // mkpath also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(exports) || !QDir().mkpath(backups)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // Installed before any seed is written, so no dialog can block the run.
    zzfuzz::answerMessages();
    // Short-circuits: no backups are written once the exports fail.
    if (!exportSeeds(exports) || !backupSeeds(backups))
        return 1;
    return 0;
}
