/*
 * Reads, writes, copies, deletes and exports one person's stored data: a ParsonalData row,
 * per-nutrient NutritionIB and NutritionIS rows, and the info-table row that carries the diary
 * code. Loading fills caller-owned records, one intake record per reference-intake column, and
 * matches stored nutrient keys to columns through IntakeColumnOf. Saving and pasting run as
 * ordered write steps through RunWrite, so the deletes and inserts land together; a paste takes
 * the SQL tails built by GetSendData and puts this document's code in front of them. Deleting and
 * exporting reach the person's diary through the owning TPDataFiles library when FileSys is one.
 */
#include "documents/TPDataFile.h"

#include "core/clipboard/ExportLayout.h"
#include "core/nutrients/TIBNutritionPropertys.h"
#include "core/person/PData.h"
#include "core/person/PhysiqueIndex.h"
#include "core/person/TIBNutrition.h"
#include "core/person/TISNutrition.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TPDataFiles.h"
#include "platform/db/Database.h"

#include <cmath>

using namespace zz;
using db::sqlInt;

// The info row's ExtData holds the diary code; TPDataFiles::ReadRowData copies it there from the
// Diary column.
TPDataFile::TPDataFile(const TFileInfo& info) : TKTFile(info), FDiaryCd(info.ExtData) {}

TPDataFile::~TPDataFile() = default;

// Order matters: Save's value list, GetSendData's select list and ReceiveDB's insert column list
// all follow this list, 20 columns after Parson.
const QStringList& TPDataFile::dataColumns()
{
    static const QStringList cols = {
        "UserOriginal", "age",         "sex",        "mens",     "preg",       "tall",    "weight",
        "ActivityLevel", "memo",       "SetConst",   "NutritionType", "GoalWeight", "SetBMS", "CalcType",
        "BMS",          "IncWeight",   "SetStoreUp", "StoreUp",  "Activity",   "IBPercent"};
    return cols;
}

// An equal name, case aside, is returned in the column's own spelling, so a key stored in another
// case still lands on its column.
QString TPDataFile::IntakeColumnOf(const QString& key, const QStringList& columns)
{
    for (const QString& c : columns)
        if (c.compare(key, Qt::CaseInsensitive) == 0)
            return c;
    // Files written before the whole key was kept hold its first units only.
    if (key.size() != exportfile::layout::PIB::NutritionW / 2 - 1)
        return key;
    // Only a single prefix match is accepted: with columns Calcium and Carbohydrate, key Calci
    // gives Calcium; with Carbohydrate and Carbon, key Carbo comes back unchanged and so matches
    // neither column.
    QString found;
    for (const QString& c : columns) {
        if (!c.startsWith(key, Qt::CaseInsensitive))
            continue;
        if (!found.isEmpty())
            return key; // two columns begin with it: none is meant for sure
        found = c;
    }
    return found.isEmpty() ? key : found;
}

QStringList TPDataFile::IntakeColumns(db::Connection* c)
{
    // Null property entries are skipped, so the list can be shorter than Count().
    auto fieldsOf = [](TIBNutritionPropertys& props) {
        QStringList out;
        for (int i = 0; i < props.Count(); ++i)
            if (IBNutritionProperty* p = props.Get(i))
                out << p->FieldName;
        return out;
    };
    // The program's global list is used whenever it has entries; c is read only when that list is
    // missing or empty.
    if (IBNutritionPropertys && IBNutritionPropertys->Count() > 0)
        return fieldsOf(*IBNutritionPropertys);
    // Not loaded by the program (a tool or a test): read them here.
    if (c) {
        TIBNutritionPropertys props(*c);
        return fieldsOf(props);
    }
    return {};
}

// The global list is checked first so that no connection is requested, and no connection error
// logged, while it is loaded; a null connection then gives an empty list.
QStringList TPDataFile::IntakeFields() const
{
    if (IBNutritionPropertys && IBNutritionPropertys->Count() > 0)
        return IntakeColumns(nullptr);
    return IntakeColumns(connectionOr(QStringLiteral("TPData.LoadIB-DBConnection ERR!")));
}

// All three parts are loaded before the results are combined, so a failed body read still leaves
// both intake lists filled; the result is true only when all three succeed.
bool TPDataFile::Load(PData& data, TIBNutrition& ibn, TISNutrition& isn, bool& ibEmpty, bool& isEmpty)
{
    const bool a = LoadPData(data);
    const bool b = LoadIB(ibn, ibEmpty);
    const bool c = LoadIS(isn, isEmpty);
    return a && b && c;
}

bool TPDataFile::LoadPData(PData& data)
{
    // Defaults are set before any read, so a missing connection, a failed query or no stored row
    // leaves age 1, activity level 1 and percentage 100 in place.
    data = PData();
    data.FileCode = Code;
    data.FileName = Name;
    data.Age = 1.0;
    data.ActivityLevel = 1;
    data.IBPercent = 100;
    db::Connection* c = connectionOr(QStringLiteral("TPData.LoadPData-DBConnection ERR!"));
    if (!c)
        return false;
    db::RowSet rows;
    try {
        // The row comes from prtParsonalData, which also supplies the prt text columns read below;
        // only its first row is used.
        rows = c->query(QStringLiteral("SELECT * FROM prtParsonalData WHERE Parson = ?;"), {Code});
    } catch (const std::exception&) {
        log(QStringLiteral("TPData.LoadPData-ADODataSet[ParsonalData]Open ERR!"));
        return false;
    }
    if (rows.count() == 0)
        return true; // the defaults
    try {
        data.UserOriginal = rows.toBool(0, "UserOriginal");
        data.Age = rows.toDouble(0, "age");
        data.Sex = qint32(rows.toInt(0, "sex"));
        data.mens = rows.toBool(0, "mens");
        data.Preg = qint32(rows.toInt(0, "preg"));
        data.Tall = rows.toDouble(0, "tall");
        data.Weight = rows.toDouble(0, "weight");
        data.ActivityLevel = qint32(rows.toInt(0, "ActivityLevel"));
        data.memo = rows.toText(0, "memo");
        data.SetConst = rows.toBool(0, "SetConst");
        data.NutritionType = qint32(rows.toInt(0, "NutritionType"));
        data.GoalWeight = rows.toDouble(0, "GoalWeight");
        data.SetBMS = rows.toBool(0, "SetBMS");
        data.CalcType = qint32(rows.toInt(0, "CalcType"));
        data.BMS = rows.toDouble(0, "BMS");
        data.IncWeight = rows.toDouble(0, "IncWeight");
        data.SetStoreUp = rows.toBool(0, "SetStoreUp");
        data.StoreUp = rows.toDouble(0, "StoreUp");
        data.Activity = rows.toDouble(0, "Activity");
        data.IBPercent = qint32(rows.toInt(0, "IBPercent"));
        data.prtAge = rows.toText(0, "prtAge");
        data.prtSex = rows.toText(0, "prtSex");
        data.prtTall = rows.toText(0, "prtTall");
        data.prtWeight = rows.toText(0, "prtWeight");
        // With mens set, the prtMens text and four spaces go before prtPreg; otherwise the text is
        // prtPreg alone.
        data.prtPreg = (data.mens ? rows.toText(0, "prtMens") + QStringLiteral("    ") : QString()) +
                       rows.toText(0, "prtPreg");
        data.prtActivity = rows.toText(0, "prtCaption");
        // The BMI text is worked out from the values just read, so it depends on Sex, Preg,
        // Weight, Tall and Age of this row.
        data.prtBMI = GetPhysiqueIndex(*c, data.Sex, data.Preg, data.Weight, data.Tall, data.Age).text;
    } catch (const std::exception&) {
        log(QStringLiteral("TPData.LoadPData-ADODataSet[ParsonalData]Reading ERR!"));
        return false;
    }
    return true;
}

namespace {

// Rows of a person's nutrient table by nutrient: the first row of each wins,
// so a duplicated row can neither double a record nor reorder the list.
template <class List, class Rec, class Fill>
bool loadPerNutrient(TPDataFile& doc, const QStringList& fields, db::Connection* c, const QString& view,
                     qint32 code, List& list, bool& empty, const Fill& fill,
                     const std::function<void(const QString&)>& log)
{
    // Every field gets its record before anything is read, so even a failed read leaves one record
    // per field, in field order, carrying only its name.
    list.Clear();
    for (const QString& f : fields) {
        auto* rec = new Rec;
        rec->FieldName = f;
        list.Add(rec);
    }
    // Empty stays true until at least one row is matched to a field.
    empty = true;
    if (!c)
        return false;
    db::RowSet rows;
    try {
        rows = c->query(QStringLiteral("SELECT * FROM %1 WHERE Parson = ?;").arg(view), {code});
    } catch (const std::exception&) {
        log(QStringLiteral("Open"));
        return false;
    }
    try {
        // Fields drive the outer loop, so the list keeps field order however the rows are stored;
        // rows whose key maps to no field are never used.
        for (int i = 0; i < fields.size(); ++i) {
            for (int r = 0; r < rows.count(); ++r) {
                const QString key = rows.toText(r, QStringLiteral("Nutrition"));
                if (TPDataFile::IntakeColumnOf(key, fields) != fields[i])
                    continue;
                Rec* rec = list.Get(i);
                // A key equal to the field keeps its stored spelling; a truncated key takes the
                // full field name, so a later Save writes the full name.
                rec->FieldName = key.compare(fields[i], Qt::CaseInsensitive) == 0 ? key : fields[i];
                fill(*rec, rows, r);
                empty = false;
                break;
            }
        }
    } catch (const std::exception&) {
        log(QStringLiteral("Reading"));
        return false;
    }
    (void)doc;
    return true;
}

} // namespace

// Reference intakes come from Load_NutritionIB; a missing connection is logged and gives false
// only after the list has been filled with empty records.
bool TPDataFile::LoadIB(TIBNutrition& ibn, bool& empty)
{
    const QStringList fields = IntakeFields();
    db::Connection* c = connectionOr(QStringLiteral("TPData.LoadIB-DBConnection ERR!"));
    return loadPerNutrient<TIBNutrition, IBNutritions>(
        *this, fields, c, QStringLiteral("Load_NutritionIB"), Code, ibn, empty,
        [](IBNutritions& r, const db::RowSet& rows, int i) {
            r.EARValue = rows.toDouble(i, "EAR");
            r.RDAValue = rows.toDouble(i, "RDA");
            r.AIValue = rows.toDouble(i, "AI");
            r.ULValue = rows.toDouble(i, "UL");
            r.DGValue = rows.toDouble(i, "DG");
            r.GULValue = rows.toDouble(i, "GoalUL");
        },
        [this](const QString& what) {
            log(QStringLiteral("TPData.LoadIB-ADODataSet[Load_NutritionIB]") + what + QStringLiteral(" ERR!"));
        });
}

// Same steps as LoadIB for the targets, read from Load_NutritionIS; IBase and ILimit become
// ISValue and ULValue.
bool TPDataFile::LoadIS(TISNutrition& isn, bool& empty)
{
    const QStringList fields = IntakeFields();
    db::Connection* c = connectionOr(QStringLiteral("TPData.LoadIS-DBConnection ERR!"));
    return loadPerNutrient<TISNutrition, ISNutritions>(
        *this, fields, c, QStringLiteral("Load_NutritionIS"), Code, isn, empty,
        [](ISNutritions& r, const db::RowSet& rows, int i) {
            r.ISValue = rows.toDouble(i, "IBase");
            r.ULValue = rows.toDouble(i, "ILimit");
        },
        [this](const QString& what) {
            log(QStringLiteral("TPData.LoadIS-ADODataSet[Load_NutritionIS]") + what + QStringLiteral(" ERR!"));
        });
}

bool TPDataFile::Save(const PData& data, TIBNutrition& ibn, TISNutrition& isn)
{
    // One timestamp serves both the stored Mk_Date and the document's date after success.
    const QDateTime now = QDateTime::currentDateTime();
    // The person is named after the record's name; a failed save keeps the old one.
    const QString oldName = Name;
    // The name is set before the writes so the info row and the step messages carry the new name;
    // an empty FileName keeps the current one.
    if (!data.FileName.isEmpty())
        Name = data.FileName;
    // One transaction: the old rows go only together with the new ones
    // being written, and every row is written under this document's code.
    const bool ok = RunWrite(
        QStringLiteral("TPDataFile.save-DBConnection-Error"),
        {{QStringLiteral("TPDataFile.Save[") + Name + QStringLiteral("]DeleteSection-ADOCommandExecute ERR!"),
          [&](db::Connection& c) {
              // The info row and all three data tables are cleared for this code before the
              // inserts, so saving twice never leaves two copies of a row.
              c.execute(QStringLiteral("DELETE FROM %1 WHERE Code = ?;").arg(InfoTbl), {Code});
              for (const char* t : {"ParsonalData", "NutritionIB", "NutritionIS"})
                  c.execute(QStringLiteral("DELETE FROM %1 WHERE Parson = ?;").arg(QLatin1String(t)), {Code});
          }},
         {QStringLiteral("TPDataFile.Save-[") + InfoTbl + QStringLiteral("]Write(FileInfo)-Error"),
          [&](db::Connection& c) {
              // The info row is rewritten with the diary code, so the person stays tied to the
              // same diary.
              c.execute(QStringLiteral("INSERT INTO %1 (Code, Name, Mk_Date, Type, Parent, Diary) VALUES (?, ?, ?, ?, ?, ?);")
                            .arg(InfoTbl),
                        {Code, Name, db::dateTimeText(now), int(FType), ParentFile, FDiaryCd});
          }},
         {QStringLiteral("TPDataFile.Save-[") + InfoTbl + QStringLiteral("]Write(ParsonalData)-Error"),
          [&](db::Connection& c) {
              // One placeholder for Parson plus one per data column: 20 columns give ? followed by
              // 20 more, 21 in all, matching Code and the 20 values in dataColumns order. Flags
              // are stored as integers.
              c.execute(QStringLiteral("INSERT INTO ParsonalData (Parson, %1) VALUES (?%2);")
                            .arg(dataColumns().join(QStringLiteral(", ")),
                                 QStringLiteral(", ?").repeated(dataColumns().size())),
                        {Code, int(data.UserOriginal), data.Age, data.Sex, int(data.mens), data.Preg, data.Tall,
                         data.Weight, data.ActivityLevel, data.memo, int(data.SetConst), data.NutritionType,
                         data.GoalWeight, int(data.SetBMS), data.CalcType, data.BMS, data.IncWeight,
                         int(data.SetStoreUp), data.StoreUp, data.Activity, data.IBPercent});
          }},
         {QStringLiteral("TPDataFile.Save-[") + InfoTbl + QStringLiteral("]Write(NutritionIB)-Error"),
          [&](db::Connection& c) {
              // Null records are skipped; rows go in list order, which GetSendData and FileExport
              // later recover by ordering on rowid.
              for (int i = 0; i < ibn.Count(); ++i)
                  if (IBNutritions* r = ibn.Get(i))
                      c.execute(QStringLiteral("INSERT INTO NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?);"),
                                {Code, r->FieldName, r->EARValue, r->RDAValue, r->AIValue, r->ULValue, r->DGValue,
                                 r->GULValue});
          }},
         {QStringLiteral("TPDataFile.Save-[NutritionIS]Open-Error"),
          [&](db::Connection& c) {
              for (int i = 0; i < isn.Count(); ++i)
                  if (ISNutritions* r = isn.Get(i))
                      c.execute(QStringLiteral("INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) VALUES (?, ?, ?, ?);"),
                                {Code, r->FieldName, r->ISValue, r->ULValue});
          }}},
        QStringLiteral("TPDataFile.Save[") + Name + QStringLiteral("]DeleteSection-ADOCommandExecute ERR!"));
    // On failure only the name is put back; the date and registration are never touched.
    if (!ok) {
        Name = oldName;
        return false;
    }
    // The date and registration change only after every write step has succeeded.
    SetFileDate(now);
    Register();
    return true;
}

QString TPDataFile::GetEditWindowCaption()
{
    return CaptionFor(Name);
}

QString TPDataFile::CaptionFor(const QString& name)
{
    // An empty name shows a fixed placeholder after the prefix instead of nothing.
    return QStringLiteral("栄養分析 > ") + (name.isEmpty() ? QStringLiteral("新規対象") : name);
}

// Each Info and Data part is an SQL tail that follows a SELECT; ReceiveDB puts its own leading
// columns, with the target's code, in front of each.
std::unique_ptr<ClipRecord> TPDataFile::GetSendData()
{
    auto rec = std::make_unique<ClipRecord>();
    rec->Code1 = Code;
    rec->Code2 = FDiaryCd; // the diary to copy with it
    rec->FolderCode = ParentFile;
    rec->KTFile = this;
    rec->PastEnd = false;
    rec->FileType = FType;
    // The code is written into the text as a literal, so the tails can run later with no bound
    // parameters.
    const QString p = sqlInt(Code);
    // Info supplies only the Name column; ReceiveDB supplies the other info columns itself.
    rec->Info = QLatin1Char(' ') + db::sqlText(Name) + QStringLiteral(" as Name ");
    QStringList cols;
    for (const QString& col : dataColumns())
        cols << QStringLiteral("ParsonalData.") + col;
    // The columns follow dataColumns, the same order in which ReceiveDB's insert names them.
    rec->Data = QLatin1Char(' ') + cols.join(QStringLiteral(", ")) +
                QStringLiteral(" FROM ParsonalData WHERE (ParsonalData.Parson = %1);").arg(p);
    // Ordering on rowid hands the intake rows over in the order Save wrote them.
    rec->Data_s = QStringLiteral(" NutritionIB.Nutrition, NutritionIB.EAR, NutritionIB.RDA, NutritionIB.AI, NutritionIB.UL, "
                                 "NutritionIB.DG, NutritionIB.GoalUL FROM NutritionIB WHERE (NutritionIB.Parson = %1) "
                                 "ORDER BY NutritionIB.rowid;")
                      .arg(p);
    rec->Data_ss = QStringLiteral(" NutritionIS.Nutrition, NutritionIS.IBase, NutritionIS.ILimit FROM NutritionIS "
                                  "WHERE (NutritionIS.Parson = %1) ORDER BY NutritionIS.rowid;")
                       .arg(p);
    return rec;
}

bool TPDataFile::DeleteQueryExeCute()
{
    const QString name = QStringLiteral("TPDataFile.DeleteQueryExec[") + Name + QStringLiteral("]");
    const QString execLine = name + QStringLiteral("-ADOCommandExecute ERR!");
    return RunWrite(name + QStringLiteral("-ADOConnection ERR!"),
                    {{execLine,
                      [&](db::Connection& c) {
                          c.execute(QStringLiteral("DELETE FROM %1 WHERE Code = ?;").arg(InfoTbl), {Code});
                          // A container loses only its info row; a person also loses its three
                          // kinds of data rows in the same write.
                          if (!IsContainer())
                              for (const char* t : {"ParsonalData", "NutritionIB", "NutritionIS"})
                                  c.execute(QStringLiteral("DELETE FROM %1 WHERE Parson = ?;").arg(QLatin1String(t)),
                                            {Code});
                      }}},
                    execLine);
}

bool TPDataFile::Save()
{
    return false;
}

bool TPDataFile::Delete()
{
    if (Opend)
        return TKTFile::Delete(); // the in-use message; nothing is deleted
    // The diary is looked up only when FileSys is a TPDataFiles with a diary library and the
    // person has a non-zero diary code; otherwise the person is deleted alone.
    auto* lib = dynamic_cast<TPDataFiles*>(FileSys);
    TDiFiles* diaries = lib ? lib->Diaries() : nullptr;
    TKTFile* diary = (diaries && FDiaryCd) ? diaries->GetItem(FDiaryCd) : nullptr;
    // A diary open for editing blocks the whole delete: its Delete only shows the in-use message,
    // and the control flag is cleared.
    if (diary && diary->Editing()) {
        diary->Delete(); // the in-use message
        SetControlFlag(false);
        return false;
    }
    db::Connection* c =
        connectionOr(QStringLiteral("TPDataFile.DeleteQueryExec[") + Name + QStringLiteral("]-ADOConnection ERR!"));
    if (!c) {
        SetControlFlag(false);
        return false;
    }
    // The person's rows and its diary's go together or not at all.
    try {
        // Nest gives this delete its own level, so a diary that cannot be removed takes the
        // person's deletion back with it.
        db::Transaction tx(*c, db::Transaction::Nest);
        if (!TKTFile::Delete())
            return false;
        if (diary) {
            diaries->Delete(diary);
            // Finding the diary still present after Delete means it was not removed, so the
            // person's delete is rolled back as well.
            if (diaries->GetItem(FDiaryCd)) {
                tx.rollback();
                SetControlFlag(false);
                return false;
            }
        }
        tx.commit();
        return true;
    } catch (const std::exception&) {
        log(QStringLiteral("TPDataFile.DeleteQueryExec[") + Name + QStringLiteral("]-ADOCommandExecute ERR!"));
        SetControlFlag(false);
        return false;
    }
}

bool TPDataFile::ReceiveDB(TKTFile*, const ClipRecord& recData)
{
    // All four SQL tails are needed; a partial record is refused before anything is written.
    if (recData.Info.isEmpty() || recData.Data.isEmpty() || recData.Data_s.isEmpty() || recData.Data_ss.isEmpty())
        return false;
    // The pasted rows take this document's code, parent, type, current time and diary code in
    // place of the source's.
    const QString p = sqlInt(Code);
    const QString insertLine = QStringLiteral("TPDataFile.ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!");
    const bool ok = RunWrite(
        QStringLiteral("TPDataFile.ReceiveDB-DBConnection-Error"),
        {{insertLine,
          [&](db::Connection& c) {
              // Each statement is this side's leading columns followed by the source's tail: for
              // code 42 the info insert reads SELECT 42 as Code, ..., then the Name column from
              // Info.
              c.execute(QStringLiteral("INSERT INTO %1 (Code, Parent, Type, Mk_date, Diary, Name) SELECT %2 as Code, "
                                       "%3 as Parent, %4 as Type, %5 as Mk_date, %6 as Diary, ")
                            .arg(InfoTbl, p, sqlInt(ParentFile), sqlInt(int(FType)),
                                 db::sqlDateTime(QDateTime::currentDateTime()), sqlInt(FDiaryCd)) +
                        recData.Info);
              c.execute(QStringLiteral("INSERT INTO ParsonalData (Parson, %1) SELECT %2 as Parson, ")
                            .arg(dataColumns().join(QStringLiteral(", ")), p) +
                        recData.Data);
              c.execute(QStringLiteral("INSERT INTO NutritionIB (Parson, Nutrition, EAR, RDA, AI, UL, DG, GoalUL) "
                                       "SELECT %1 as Parson, ")
                            .arg(p) +
                        recData.Data_s);
              c.execute(QStringLiteral("INSERT INTO NutritionIS (Parson, Nutrition, IBase, ILimit) SELECT %1 as Parson, ")
                            .arg(p) +
                        recData.Data_ss);
          }}},
        insertLine);
    if (!ok)
        return false;
    // The new info row is read back by code before registering; a failed read gives false even
    // though the rows are already written.
    if (!ReadBack(TblName, QStringLiteral("Code = ") + p,
                  QStringLiteral("TPDataFile.ReceiveDB--ADODataSet[") + TblName + QStringLiteral("]Open ERR!"),
                  QStringLiteral("TPDataFile.ReceiveDB--ADODataSet[") + TblName + QStringLiteral("]Reading ERR!")))
        return false;
    Register();
    return true;
}

bool TPDataFile::FileExport(const QString& expDir)
{
    using namespace zz::exportfile;
    // Records go out in a fixed order: the info head, the body data rows, the intake rows, the
    // target rows, then the diary's part.
    return ExportFile(expDir, QStringLiteral("TPDataFile"), [&](QIODevice& out, db::Connection& c) {
        TPInfoRecord head;
        head.Code = Code;
        head.Name = Name;
        WriteRecord(out, personTag::Info, encode(head));

        const db::RowSet data = c.query(QStringLiteral("SELECT * FROM ParsonalData WHERE Parson = ?;"), {Code});
        for (int r = 0; r < data.count(); ++r) {
            TPDataRecord d;
            d.Parson = qint32(data.toInt(r, "Parson"));
            d.UserOriginal = data.toBool(r, "UserOriginal");
            // Values are narrowed on export: age to float, and sex, preg and activity level to
            // 8-bit integers.
            d.age = float(data.toDouble(r, "age"));
            d.sex = qint8(data.toInt(r, "sex"));
            d.mens = data.toBool(r, "mens");
            d.preg = qint8(data.toInt(r, "preg"));
            d.tall = data.toDouble(r, "tall");
            d.Weight = data.toDouble(r, "weight");
            d.ActivityLevel = qint8(data.toInt(r, "ActivityLevel"));
            d.memo = data.toText(r, "memo");
            d.SetConst = data.toBool(r, "SetConst");
            d.NutritionType = qint32(data.toInt(r, "NutritionType"));
            d.GoalWeight = data.toDouble(r, "GoalWeight");
            d.CalcType = qint32(data.toInt(r, "CalcType"));
            d.SetBMS = data.toBool(r, "SetBMS");
            d.BMS = data.toDouble(r, "BMS");
            d.IncWeight = data.toDouble(r, "IncWeight");
            d.SetStoreUp = data.toBool(r, "SetStoreUp");
            d.StoreUp = data.toDouble(r, "StoreUp");
            d.Activity = data.toDouble(r, "Activity");
            // A fractional percentage goes to the nearest whole, halves to even.
            d.IBPercent = qint32(std::nearbyint(data.toDouble(r, "IBPercent")));
            WriteRecord(out, personTag::Data, encode(d));
        }

        // Rows in the order they were saved (the nutrients' property order).
        const db::RowSet ib = c.query(QStringLiteral("SELECT * FROM NutritionIB WHERE Parson = ? ORDER BY rowid;"), {Code});
        for (int r = 0; r < ib.count(); ++r) {
            TPIBRecord d;
            d.Code = qint32(ib.toInt(r, "Parson"));
            d.Nutrition = ib.toText(r, "Nutrition");
            d.EAR = ib.toDouble(r, "EAR");
            d.RDA = ib.toDouble(r, "RDA");
            d.AI = ib.toDouble(r, "AI");
            d.UL = ib.toDouble(r, "UL");
            d.DG = ib.toDouble(r, "DG");
            d.GoalUL = ib.toDouble(r, "GoalUL");
            WriteRecord(out, personTag::IB, encode(d));
        }
        const db::RowSet is = c.query(QStringLiteral("SELECT * FROM NutritionIS WHERE Parson = ? ORDER BY rowid;"), {Code});
        for (int r = 0; r < is.count(); ++r) {
            TPISRecord d;
            d.Code = qint32(is.toInt(r, "Parson"));
            d.Nutrition = is.toText(r, "Nutrition");
            d.IBase = is.toDouble(r, "IBase");
            d.ILimit = is.toDouble(r, "ILimit");
            WriteRecord(out, personTag::IS, encode(d));
        }

        // The diary part is written only when the diary library has a diary with this code; it
        // goes to the same output on the same connection.
        auto* lib = dynamic_cast<TPDataFiles*>(FileSys);
        TDiFiles* diaries = lib ? lib->Diaries() : nullptr;
        if (TDiFile* diary = (diaries && FDiaryCd) ? diaries->GetDiary(FDiaryCd) : nullptr)
            diary->FileExport(out, c);
    });
}
