/*
 * Imports a dropped person file, which holds a person with its intake settings and that person's
 * own diary of days, dishes and ingredient rows. LoadFile reads and checks the header and records
 * first, then stages everything in the FileIn_ tables in one transaction. It then checks that
 * every ingredient's food is known here and maps the rows to local food numbers. Finally it pastes
 * the diary into the diary library's root and the person into the given folder in a second
 * transaction, linking the person to the new diary. The staging is emptied after a paste, after a
 * refusal for unknown foods and on a malformed file.
 */
#include "documents/PersonFileImport.h"

#include "core/database/ForeignValues.h"
#include "documents/DocumentEnvironment.h"
#include "documents/ExportFileReader.h"
#include "documents/TDiFiles.h"
#include "documents/TKTFile.h"
#include "documents/TPDataFile.h"
#include "documents/TPDataFiles.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QHash>

#include <cmath>
#include <optional>

namespace zz {

using namespace exportfile;

namespace {

// The person import's eight staging tables, always emptied together.
const QStringList& stagingTables()
{
    static const QStringList t = {"FileIn_Parson", "FileIn_ParsonalData", "FileIn_NutritionIB", "FileIn_NutritionIS",
                                  "FileIn_Diary",  "FileIn_D_Ko",         "FileIn_D_Ry",        "FileIn_D_Ry_s"};
    return t;
}

} // namespace

// The warning for staged rows whose foods are not in the local food master. missing comes from
// ChkInportRys with one food per CR LF line, so it stands as a block between the two sentences.
QString PersonFileImport::UnknownFoodsText(const QString& fileName, const QString& missing)
{
    return fileName + QStringLiteral("で使用されている材料\r\n") + missing +
           QStringLiteral("は材料データに登録されていません。\r\nファイルをインポートする事は出来ません。");
}

TKTFile* PersonFileImport::LoadFile(const QString& fileName, TPDataFiles& persons, TKTFile* folder)
{
    const QString pre = QStringLiteral("TListParsonal.LoadFile");
    // Reset first, so a refusal without a message shows no text from an earlier import.
    m_notice = {};
    // A malformed file leaves nothing staged and tells the user.
    const auto malformed = [&](const QString& why) {
        log(pre + QStringLiteral("-") + why);
        try {
            EmptyTables(m_env.Connection(), stagingTables());
        } catch (const std::exception&) {
            log(pre + QStringLiteral("--DeleteQueryExecute-ADOCommandExecute ERR!"));
        }
        SetMalformed();
        return nullptr;
    };
    ExportFileReader reader;
    const ExportFileReader::Status head = reader.readHeader(fileName);
    if (head == ExportFileReader::Status::Malformed)
        return malformed(reader.Error());
    // Any status other than Ok or Malformed is only logged and leaves no notice.
    if (head != ExportFileReader::Status::Ok) {
        log(pre + QStringLiteral("-") + reader.Error());
        return nullptr;
    }
    if (!IsExportHeader(reader.Header()))
        return malformed(fileName + QStringLiteral(" is not an export file"));
    if (!CheckVersion(reader.Header()))
        return nullptr;
    if (reader.Header().Edition != m_env.Program().edition || reader.Header().Type != ftParson)
        return nullptr; // another edition or kind: refused without a message
    // A record that cannot be read with the person kind's record sizes counts as malformed.
    if (reader.readRecords(ftParson) != ExportFileReader::Status::Ok)
        return malformed(reader.Error());
    // The person library provides the diary library, because the person's diary is pasted into its
    // root.
    TDiFiles* diaries = persons.Diaries();
    // The person's folder is checked before anything is pasted.
    if (!folder || !diaries || !diaries->Root())
        return nullptr;

    bool found = false;
    // found tells whether the file held any Info record. The Data and Diary records are not
    // checked for presence.
    const TPInfoRecord info = reader.Last<TPInfoRecord>(personTag::Info, &found);
    const TPDataRecord pd = reader.Last<TPDataRecord>(personTag::Data);
    const TDInfoRecord diary = reader.Last<TDInfoRecord>(personTag::Diary);
    // The rows' food names from the file's food records (the rows' own names are cut short).
    QHash<qint32, QString> foodNames;
    // Keyed by the exporter's PecNo; a later record with the same number replaces an earlier one.
    for (const TZaiRecord& z : reader.All<TZaiRecord>(personTag::Zai))
        foodNames.insert(z.PecNo, z.Name);
    if (!found)
        return malformed(fileName + QStringLiteral(": no person record"));
    if (const QString out = OutOfRange(reader, ftParson); !out.isEmpty())
        return malformed(fileName + QStringLiteral(": ") + out);
    // Every ingredient row must have a food record, so the name lookup in the rows' insert below
    // always finds one. Example: a row with PecNo 12 and no food record 12 refuses the file.
    for (const TDRDataRecord& r : reader.All<TDRDataRecord>(personTag::DishData))
        if (!foodNames.contains(r.PecNo))
            return malformed(fileName + QStringLiteral(": an ingredient row has no food record"));

    db::Connection* c = emptyStaging(pre, stagingTables());
    if (!c)
        return nullptr;
    std::optional<db::Transaction> tx;
    // The staging inserts share one transaction. Each step logs its own line on an exception, and
    // the && chain stops at the first failure.
    if (!step(pre + QStringLiteral("--ADODataSet[FileIn_Parson]Open ERR!"), [&] { tx.emplace(*c); }))
        return nullptr;
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // This database's intake columns; each nutrient of the file is mapped against them through
    // IntakeColumnOf for both the IB and IS rows.
    const QStringList intakes = TPDataFile::IntakeColumns(c);
    // Infant ages are months / 100; the file keeps them in single precision.
    const double age = std::round(double(pd.age) * 100.0) / 100.0;
    // The person and the diary take the name the person editor takes.
    const QString name = info.Name.left(foreign::kNameChars);
    const bool ok =
        step(QStringLiteral("TListParson.LoadFile--[FileIn_Parson]ADODataSetWrite ERR!"), [&] {
            // The literal types 5 for the person, 9 for the diary and 3 for the days are written
            // whatever the file held, each with Parent 0.
            c->execute(QStringLiteral("INSERT INTO FileIn_Parson (Code, Name, MK_date, Type, Parent) VALUES (?, ?, ?, 5, 0);"),
                       {info.Code, name, now});
        }) &&
        step(QStringLiteral("TListParson.LoadFile--[FileIn_ParsonalData]ADODataSetWrite ERR!"), [&] {
            // The age is bound in its rounded form. Example: a single-precision 0.06 reads as
            // 0.0599999986, times 100 rounds to 6, which gives 0.06.
            c->execute(QStringLiteral("INSERT INTO FileIn_ParsonalData (Parson, UserOriginal, age, sex, mens, preg, tall, "
                                      "weight, ActivityLevel, memo, SetConst, NutritionType, GoalWeight, SetBMS, CalcType, "
                                      "BMS, IncWeight, SetStoreUp, StoreUp, Activity, IBPercent) VALUES "
                                      "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);"),
                       {info.Code, int(pd.UserOriginal), age, int(pd.sex), int(pd.mens), int(pd.preg), pd.tall,
                        pd.Weight, int(pd.ActivityLevel), pd.memo, int(pd.SetConst), pd.NutritionType, pd.GoalWeight,
                        int(pd.SetBMS), pd.CalcType, pd.BMS, pd.IncWeight, int(pd.SetStoreUp), pd.StoreUp,
                        pd.Activity, pd.IBPercent});
        }) &&
        step(QStringLiteral("TListParson.LoadFile--[FileIn_NutritionIB]ADODataSetWrite ERR!"), [&] {
            for (const TPIBRecord& r : reader.All<TPIBRecord>(personTag::IB))
                c->execute(QStringLiteral("INSERT INTO FileIn_NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?);"),
                           {info.Code, TPDataFile::IntakeColumnOf(r.Nutrition, intakes), r.EAR, r.RDA, r.AI, r.UL, r.DG, r.GoalUL});
        }) &&
        step(QStringLiteral("TListParson.LoadFile--[FileIn_NutritionIS]ADODataSetWrite ERR!"), [&] {
            for (const TPISRecord& r : reader.All<TPISRecord>(personTag::IS))
                c->execute(QStringLiteral("INSERT INTO FileIn_NutritionIS (Parson, Nutrition, IBase, ILimit) "
                                          "VALUES (?, ?, ?, ?);"),
                           {info.Code, TPDataFile::IntakeColumnOf(r.Nutrition, intakes), r.IBase, r.ILimit});
        }) &&
        step(QStringLiteral("TListParsonal.LoadFile-[FileIn_Diary]ADODataSetWrite ERR!"), [&] {
            // The diary takes the person's cut name, and an empty SelectDay is stored as NULL
            // rather than as empty text.
            c->execute(QStringLiteral("INSERT INTO FileIn_Diary (Code, Name, MK_date, Type, SelectDay, Parent) "
                                      "VALUES (?, ?, ?, 9, ?, 0);"),
                       {diary.Code, name, now, diary.SelectDay.isEmpty() ? QVariant() : QVariant(diary.SelectDay)});
        }) &&
        step(QStringLiteral("TListParsonal.LoadFile--[FileIn_D_Ko]ADODataSetWrite ERR!"), [&] {
            // Days, dishes and rows all take the diary code of the file's Diary record, not a code
            // of their own.
            for (const TDKoInfoRecord& r : reader.All<TDKoInfoRecord>(personTag::Day))
                c->execute(QStringLiteral("INSERT INTO FileIn_D_Ko (Diary, Code, Day, Type, MK_date, Parent) "
                                          "VALUES (?, ?, ?, 3, ?, 0);"),
                           {diary.Code, r.Ko, r.Day, now});
        }) &&
        step(QStringLiteral("TListParsonal.LoadFile--ADODataSet[FileIn_D_Ry]Write ERR!"), [&] {
            for (const TDRInfoRecord& r : reader.All<TDRInfoRecord>(personTag::Dish))
                c->execute(QStringLiteral("INSERT INTO FileIn_D_Ry (Diary, Ko, sort_no, Meal, Code, Name, Ninzu, Rymemo, "
                                          "MK_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);"),
                           {diary.Code, r.Ko, r.Sort, r.Meal, r.Ry, r.Name.left(foreign::kNameChars), r.Ninzu, r.memo, now});
        }) &&
        step(QStringLiteral("TListParsonal.LoadFile--ADODataSet[FileIn_D_Ry_s]Write ERR!"), [&] {
            // Tanni is always 1, and ZaiName is the food record's full name. PecNo is still the
            // exporter's number at this point.
            for (const TDRDataRecord& r : reader.All<TDRDataRecord>(personTag::DishData))
                c->execute(QStringLiteral("INSERT INTO FileIn_D_Ry_s (Diary, Ko, Meal, Ry, sort_no, PecNo, Z_code, "
                                          "ZaiName, Syoumi, Junbi, Tanni) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1);"),
                           {diary.Code, r.Ko, r.Meal, r.Ry, r.Sort, r.PecNo, r.ZCode,
                            foodNames.value(r.PecNo, r.ZName), r.Syoumi, r.Junbi});
        }) &&
        step(pre + QStringLiteral("--ADODataSetWrite ERR!"), [&] { tx->commit(); });
    // A failed step rolls the staged rows back; the staging tables are not emptied here.
    if (!ok) {
        tx->rollback();
        return nullptr;
    }

    // Once the staged rows are pasted or refused, the staging keeps nothing of the file.
    const auto unstage = [&] {
        try {
            EmptyTables(*c, stagingTables());
        } catch (const std::exception&) {
            log(pre + QStringLiteral("--DeleteQueryExecute-ADOCommandExecute ERR!"));
        }
    };
    QString missing;
    // false means the staged table could not be read; the staging is then left as it is, without a
    // notice.
    if (!ChkInportRys(QStringLiteral("FileIn_D_Ry_s"), missing))
        return nullptr;
    if (!missing.isEmpty()) {
        unstage();
        m_notice = {MsgKind::Warning, UnknownFoodsText(fileName, missing)};
        return nullptr;
    }
    // The rows take the local serial number of their food: the one of the same
    // name and number, else the standard food of that number.
    if (!step(pre + QStringLiteral("--ADODataSet[FileIn_D_Ry_s]Write ERR!"), [&] {
            // Example: a row with Z_code 1001 whose ZaiName matches a local food of code 1001
            // takes that food's PecNo, the lowest if there are several. With no such food it takes
            // the lowest Zmst2 number for code 1001, and with neither it keeps the exporter's
            // number.
            c->execute(QStringLiteral(
                "UPDATE FileIn_D_Ry_s SET PecNo = COALESCE("
                "(SELECT z.PecNo FROM zmst z WHERE z.Name = FileIn_D_Ry_s.ZaiName AND z.Code = FileIn_D_Ry_s.Z_code "
                "ORDER BY z.PecNo LIMIT 1), "
                "(SELECT s.PecNo FROM Zmst2 s WHERE s.Code = FileIn_D_Ry_s.Z_code ORDER BY s.PecNo LIMIT 1), PecNo);"));
        }))
        return nullptr;

    // Pastes the days with a blank name, then their dishes, then the ingredient rows. The rows
    // carry the PecNo just remapped rather than a NewPecNo column.
    ClipRecord diaryClip;
    diaryClip.FileType = ftPsnlCallender;
    diaryClip.Info = QStringLiteral("FileIn_Diary.Name From FileIn_Diary");
    diaryClip.Data = QStringLiteral("FileIn_D_Ko.Day, FileIn_D_Ko.Code, ' ' as Name, FileIn_D_Ko.Mk_date, "
                                    "FileIn_D_Ko.Type, FileIn_D_Ko.Parent FROM FileIn_D_Ko;");
    diaryClip.Data_s = QStringLiteral("FileIn_D_Ry.Ko, FileIn_D_Ry.sort_no, FileIn_D_Ry.Code, FileIn_D_Ry.Meal, "
                                      "FileIn_D_Ry.Name, FileIn_D_Ry.Ninzu, FileIn_D_Ry.Mk_Date, FileIn_D_Ry.Rymemo "
                                      "FROM FileIn_D_Ry;");
    diaryClip.Data_ss = QStringLiteral("FileIn_D_Ry_s.Ko, FileIn_D_Ry_s.meal, FileIn_D_Ry_s.Ry, FileIn_D_Ry_s.sort_no, "
                                       "FileIn_D_Ry_s.Z_code, FileIn_D_Ry_s.PecNo, FileIn_D_Ry_s.Syoumi, "
                                       "FileIn_D_Ry_s.Junbi, FileIn_D_Ry_s.Tanni FROM FileIn_D_Ry_s;");
    ClipRecord personClip;
    personClip.FileType = ftParson;
    personClip.Info = QStringLiteral(" FileIn_Parson.Name FROM FileIn_Parson");
    personClip.Data = QStringLiteral(" UserOriginal, age, sex, mens, preg, tall, weight, ActivityLevel, memo, SetConst, "
                                     "NutritionType, GoalWeight, SetBMS, CalcType, BMS, IncWeight, SetStoreUp, StoreUp, "
                                     "Activity, IBPercent FROM FileIn_ParsonalData;");
    personClip.Data_s = QStringLiteral("FileIn_NutritionIB.Nutrition, FileIn_NutritionIB.EAR, FileIn_NutritionIB.RDA, "
                                       "FileIn_NutritionIB.AI, FileIn_NutritionIB.UL, FileIn_NutritionIB.DG, "
                                       "FileIn_NutritionIB.GoalUL FROM FileIn_NutritionIB;");
    personClip.Data_ss = QStringLiteral("FileIn_NutritionIS.Nutrition, FileIn_NutritionIS.IBase, "
                                        "FileIn_NutritionIS.ILimit FROM FileIn_NutritionIS;");

    // The diary and the person in one transaction: both land or neither.
    std::optional<db::Transaction> pasteTx;
    if (!step(pre + QStringLiteral("-DBConnection-Error"), [&] { pasteTx.emplace(*c); }))
        return nullptr;
    // The diary is pasted first because the person needs its new code. If this fails, the
    // transaction is rolled back before any person exists.
    TKTFile* newDiary = diaries->Receive(diaries->Root(), diaryClip);
    if (!newDiary) {
        pasteTx->rollback();
        return nullptr;
    }
    // On any later failure, both this person and the new diary are handed to FreeItem after the
    // rollback.
    auto* person = dynamic_cast<TPDataFile*>(persons.CreateNewItem(folder));
    bool pasted = false;
    if (person) {
        person->SetDiaryCD(newDiary->FileCode());
        m_env.SetBusy(true);
        pasted = person->ReceiveDB(folder, personClip);
        m_env.SetBusy(false);
    }
    // A failed paste, a null person or a failed commit all undo both documents.
    if (!pasted || !step(pre + QStringLiteral("-DBConnection-Error"), [&] { pasteTx->commit(); })) {
        pasteTx->rollback();
        if (person)
            persons.FreeItem(person);
        diaries->FreeItem(newDiary);
        return nullptr;
    }
    // Only success empties the staging here. The new diary is not returned; the person holds its
    // code.
    unstage();
    return person;
}

} // namespace zz
