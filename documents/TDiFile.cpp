/*
 * Stores a diary as one info row in InfoTbl plus its days, dishes and ingredient rows in D_Ko,
 * D_Ry and D_Ry_s, all keyed by Diary = Code. Save rewrites the info row and writes each edited
 * day inside one RunWrite transaction. GetSendData builds SELECT tails that ReceiveDB completes
 * with INSERT … SELECT heads, so a diary's rows are copied under this diary's Code.
 * DeleteQueryExeCute removes the info row and the rows of all three tables together, and
 * FileExport writes the diary as tagged records followed by the foods and units its rows use.
 */
#include "documents/TDiFile.h"

#include "documents/DocumentEnvironment.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TKTFiles.h"
#include "platform/db/Database.h"

#include <QIODevice>

using namespace zz;
using db::sqlInt;

TDiFile::TDiFile(const TFileInfo& info) : TKTFile(info), SelectDay(info.SctDay) {}

TDiFile::~TDiFile() = default;

QString TDiFile::logName() const
{
    return QStringLiteral("TDiFile[") + Name + QStringLiteral("]");
}

// Setting the same value does nothing; clearing it (nullopt) makes the caption fall back to Name
// without calling renamed().
void TDiFile::SetShownName(const std::optional<QString>& name)
{
    if (m_shownName == name)
        return;
    m_shownName = name;
    if (name)
        renamed();
}

QString TDiFile::GetEditWindowCaption()
{
    // The shown name wins over Name, and an empty result gives the new-diary title; FType picks
    // the caption's prefix (calendar, provided meal, otherwise analysis).
    const QString name = m_shownName.value_or(Name);
    const QString title = name.isEmpty() ? QStringLiteral("新規ダイアリー") : name + QStringLiteral("ダイアリー");
    switch (FType) {
    case ftCallender:
        return QStringLiteral("ダイアリー > ダイアリー作成：") + title;
    case ftProvideMeal:
        return QStringLiteral("給食データ > ") + title;
    default:
        return QStringLiteral("栄養分析 > ") + title;
    }
}

std::unique_ptr<ClipRecord> TDiFile::GetSendData()
{
    auto rec = std::make_unique<ClipRecord>();
    rec->Code1 = Code;
    rec->FolderCode = ParentFile;
    rec->KTFile = this;
    rec->PastEnd = false;
    rec->FileType = FType;
    // Each fragment starts with the columns after Diary, in the order of ReceiveDB's matching
    // column list, so the receiver supplies Diary itself; the day rows' Name is sent as a blank.
    const QString d = sqlInt(Code);
    // The name travels as a quoted literal; the copy is taken from the stored rows.
    rec->Info = QLatin1Char(' ') + db::sqlText(Name) + QStringLiteral(" as Name ");
    rec->Data = QStringLiteral(" D_Ko.Day, D_Ko.Code, ' ' as Name, D_Ko.Mk_date, D_Ko.Type, D_Ko.Parent "
                               "FROM D_Ko WHERE (D_Ko.Diary = %1);")
                    .arg(d);
    rec->Data_s = QStringLiteral(" D_Ry.Ko, D_Ry.sort_no, D_Ry.Code, D_Ry.Meal, D_Ry.Name, D_Ry.Ninzu, D_Ry.Mk_Date, "
                                 "D_Ry.Rymemo FROM D_Ry WHERE (D_Ry.Diary = %1);")
                      .arg(d);
    rec->Data_ss = QStringLiteral(" D_Ry_s.Ko, D_Ry_s.meal, D_Ry_s.Ry, D_Ry_s.sort_no, D_Ry_s.Z_code, D_Ry_s.PecNo, "
                                  "D_Ry_s.Syoumi, D_Ry_s.Junbi, D_Ry_s.Tanni FROM D_Ry_s WHERE (D_Ry_s.Diary = %1);")
                       .arg(d);
    return rec;
}

bool TDiFile::DeleteQueryExeCute()
{
    const QString name = QStringLiteral("TDiaryFile[") + Name + QStringLiteral("]");
    const QString execLine = name + QStringLiteral("-DeleteQueryExec-ADOCommandExecute ERR!");
    // All four deletes run in one step of one RunWrite, so the info row and the child rows go
    // together or not at all.
    return RunWrite(name + QStringLiteral("-DeleteQueryExec-ADOConnection ERR!"),
                    {{execLine,
                      [&](db::Connection& c) {
                          c.execute(QStringLiteral("DELETE FROM %1 WHERE Code = ?;").arg(InfoTbl), {Code});
                          for (const char* t : {"D_Ko", "D_Ry", "D_Ry_s"})
                              c.execute(QStringLiteral("DELETE FROM %1 WHERE Diary = ?;").arg(QLatin1String(t)), {Code});
                      }}},
                    execLine);
}

void TDiFile::writeInfoRow(db::Connection& c, const QDateTime& now)
{
    // An invalid SelectDay is stored as NULL.
    c.execute(QStringLiteral("INSERT INTO %1 (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES (?, ?, ?, ?, ?, ?);")
                  .arg(InfoTbl),
              {Code, Name, db::dateTimeText(now), int(FType), ParentFile,
               SelectDay.isValid() ? QVariant(db::dateText(SelectDay)) : QVariant()});
}

bool TDiFile::Save()
{
    return Save(nullptr);
}

bool TDiFile::Save(TDiKoFiles* days)
{
    // Days whose ParentDiary is another diary make Save return false before anything is written.
    if (days && days->ParentDiary() != this)
        return false; // another diary's days are never written under this one
    // A container has no days to write: only its info row is saved, and no progress bar is shown.
    const QList<TDiKoFile*> edited = (days && !IsContainer()) ? days->EditedDays() : QList<TDiKoFile*>();
    auto* e = env();
    if (e)
        e->SetBusy(true);
    std::unique_ptr<StepProgress> bar;
    if (e && !IsContainer())
        bar = e->Progress(QStringLiteral("保存処理中"), QStringLiteral("しばらくお待ちください..."), int(edited.size()));
    // One timestamp serves as the info row's Mk_Date and as the file date set after the commit.
    const QDateTime now = QDateTime::currentDateTime();
    // One transaction for the info row, every edited day and every deleted
    // day: a single commit, and a failure leaves everything as it was.
    const bool ok = RunWrite(
        logName() + QStringLiteral("-Save-DBConnection Err!!"),
        {{logName() + QStringLiteral("-Save-DeleteProcess ERR!"),
          [&](db::Connection& c) { c.execute(QStringLiteral("DELETE FROM %1 WHERE Code = ?;").arg(InfoTbl), {Code}); }},
         {logName() + QStringLiteral("-Save-WriteProcess ERR!!"), [&](db::Connection& c) { writeInfoRow(c, now); }},
         {logName() + QStringLiteral("-Save-WriteProcess ERR!!"),
          [&](db::Connection&) {
              for (TDiKoFile* d : edited) {
                  // A day that cannot write calls Fail() inside the transaction's step, after
                  // logging its own line.
                  if (!d->WriteForDiary())
                      Fail(); // the day logged its own line; the diary's follows
                  if (bar)
                      bar->step();
              }
          }}},
        logName() + QStringLiteral("-Save-WriteProcess ERR!!"));
    // Marks, remembered deletions, the file date and registration change only after the commit; on
    // failure the edited days keep their marks, so the next Save writes them again.
    if (ok) {
        SetFileDate(now);
        for (TDiKoFile* d : edited)
            d->ClearMarks();
        if (days)
            days->ForgetSavedDeletions();
        Register();
    }
    // The progress bar is released before the busy state is cleared.
    bar.reset();
    if (e)
        e->SetBusy(false);
    return ok;
}

bool TDiFile::ReceiveDB(TKTFile*, const ClipRecord& recData)
{
    // All four fragments are needed, because each of the four inserts appends one of them.
    if (recData.Info.isEmpty() || recData.Data.isEmpty() || recData.Data_s.isEmpty() || recData.Data_ss.isEmpty())
        return false;
    const QString d = sqlInt(Code);
    const QString insertLine = QStringLiteral("TDiFile.ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!");
    const bool ok = RunWrite(
        QStringLiteral("TDiFile.ReceiveDB-DBConnection-Error"),
        {{insertLine,
          [&](db::Connection& c) {
              // Code, Parent and Type come from this diary, and Mk_date is stamped with the
              // current time. For example, a copy sent from diary 5 and received by diary 9
              // selects the rows where Diary = 5 and inserts them with Diary = 9.
              c.execute(QStringLiteral("INSERT INTO %1 (Code, Parent, Type, Mk_date, Name) SELECT %2 as Code, %3 as Parent, "
                                       "%4 as Type, %5 as Mk_date, ")
                            .arg(InfoTbl, d, sqlInt(ParentFile), sqlInt(int(FType)),
                                 db::sqlDateTime(QDateTime::currentDateTime())) +
                        recData.Info);
              c.execute(QStringLiteral("INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) SELECT %1 as Diary, ")
                            .arg(d) +
                        recData.Data);
              c.execute(QStringLiteral("INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) "
                                       "SELECT %1 as Diary, ")
                            .arg(d) +
                        recData.Data_s);
              c.execute(QStringLiteral("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                                       "SELECT %1 as Diary, ")
                            .arg(d) +
                        recData.Data_ss);
          }}},
        insertLine);
    if (!ok)
        return false;
    // The fields are read back from TblName; if that read fails, the inserted rows stay in place
    // but the call returns false and the diary is not registered.
    if (!ReadBack(TblName, QStringLiteral("Code = ") + d,
                  QStringLiteral("TDiFile.ReceiveDB--ADODataSet[") + TblName + QStringLiteral("]Open ERR!"),
                  QStringLiteral("TDiFile.ReceiveDB--ADODataSet[") + TblName + QStringLiteral("]Reading ERR!")))
        return false;
    Register();
    return true;
}


void TDiFile::FileExport(QIODevice& out, db::Connection& c) const
{
    using namespace zz::exportfile;
    const QString d = sqlInt(Code);
    TDInfoRecord head;
    head.Code = Code;
    head.Name = Name;
    head.SelectDay = SelectDay.isValid() ? SelectDay.toString(Qt::ISODate) : QString();
    // Records go out in a fixed order: the diary, its days, its dishes, its ingredient rows, then
    // the foods and units those rows use.
    WriteRecord(out, personTag::Diary, encode(head));

    const db::RowSet days = c.query(QStringLiteral("SELECT Diary, Code, Day FROM D_Ko WHERE Diary = %1 "
                                                   "ORDER BY Day, Code;").arg(d));
    for (int r = 0; r < days.count(); ++r) {
        TDKoInfoRecord k;
        // In a day record, Code carries the diary's code and Ko carries the day's own Code.
        k.Code = qint32(days.toInt(r, QStringLiteral("Diary")));
        k.Ko = qint32(days.toInt(r, QStringLiteral("Code")));
        k.Day = days.toText(r, QStringLiteral("Day"));
        WriteRecord(out, personTag::Day, encode(k));
    }

    const db::RowSet dishes = c.query(QStringLiteral("SELECT * FROM D_Ry WHERE Diary = %1 "
                                                     "ORDER BY Ko, Meal, sort_no, Code;").arg(d));
    for (int r = 0; r < dishes.count(); ++r) {
        TDRInfoRecord k;
        k.Code = qint32(dishes.toInt(r, QStringLiteral("Diary")));
        k.Ko = qint32(dishes.toInt(r, QStringLiteral("Ko")));
        k.Sort = qint32(dishes.toInt(r, QStringLiteral("sort_no")));
        k.Ry = qint32(dishes.toInt(r, QStringLiteral("Code")));
        k.Meal = qint32(dishes.toInt(r, QStringLiteral("Meal")));
        k.Name = dishes.toText(r, QStringLiteral("Name"));
        k.Ninzu = qint32(dishes.toInt(r, QStringLiteral("Ninzu")));
        k.memo = dishes.toText(r, QStringLiteral("Rymemo"));
        WriteRecord(out, personTag::Dish, encode(k));
    }

    const QString table = QStringLiteral("D_Ry_s");
    const QString condition = QStringLiteral("(D_Ry_s.Diary = %1)").arg(d);
    // The ingredient rows come from ExportRowsSql's query, which supplies ZName, GSyoumi and
    // GJunbi beside the D_Ry_s columns.
    const db::RowSet rows = c.query(ExportRowsSql(
        table, condition, QStringLiteral("D_Ry_s.Ko, D_Ry_s.Meal, D_Ry_s.Ry, D_Ry_s.sort_no, D_Ry_s.PecNo, D_Ry_s.Tanni")));
    for (int r = 0; r < rows.count(); ++r) {
        TDRDataRecord k;
        k.Code = qint32(rows.toInt(r, QStringLiteral("Diary")));
        k.Ko = qint32(rows.toInt(r, QStringLiteral("Ko")));
        k.Ry = qint32(rows.toInt(r, QStringLiteral("Ry")));
        k.Meal = qint32(rows.toInt(r, QStringLiteral("Meal")));
        // sort_no is narrowed to qint16 to fit the record.
        k.Sort = qint16(rows.toInt(r, QStringLiteral("sort_no")));
        k.PecNo = qint32(rows.toInt(r, QStringLiteral("PecNo")));
        k.ZCode = rows.toText(r, QStringLiteral("Z_code"));
        k.ZName = rows.toText(r, QStringLiteral("ZName"));
        k.Syoumi = rows.toDouble(r, QStringLiteral("GSyoumi"));
        k.Junbi = rows.toDouble(r, QStringLiteral("GJunbi"));
        // Tanni is written as 1 whatever the stored unit, alongside the GSyoumi and GJunbi
        // quantities.
        k.Tanni = 1;
        WriteRecord(out, personTag::DishData, encode(k));
    }
    // Foods and units are chosen by the same table and condition as the rows above; LogLeftOutRows
    // then logs the rows that were not exported.
    WriteZaiRecords(out, personTag::Zai, c, ExportZaiSql(table, condition));
    WriteTanRecords(out, personTag::Tan, c, ExportTanSql(table, condition));
    LogLeftOutRows(c, QStringLiteral("TDiFile"), table, condition);
}
