/*
 * Implements one diary day's menu on top of the menu document TKoFile. The edited mark pEdited
 * decides where the truth lives: while it is set, LoadForWorks, DeleteForWorks and refreshWorks
 * return true without touching w_D_Ry / w_D_Ry_s, and copying and the calc feed read those work
 * tables instead of D_Ry / D_Ry_s. Injection and ChangeTheQuantity end in PreSave, which sets the
 * mark, and Delete sets it too; stored rows are written or removed only by WriteForDiary inside
 * the diary's transaction, after which the diary clears the mark with ClearMarks, while Save
 * clears it itself after a lone write.
 */
#include "documents/TDiKoFile.h"

#include "core/database/ForeignValues.h"
#include "core/database/GrossWeightRecalc.h"
#include "core/clipboard/TKTClipBord.h"
#include "core/messages/Messages.h"
#include "documents/DocumentEnvironment.h"
#include "documents/PasteFragments.h"
#include "documents/TDi_RyouriFiles.h"
#include "documents/TKTFiles.h"
#include "documents/TRyouriFile.h"
#include "platform/db/Database.h"

using namespace zz;
using db::sqlInt;

TDiKoFile::TDiKoFile(const TFileInfo& info, TKTFile* diary)
    : TKoFile(info), Day(info.Day), Diary(diary), DiaryCd(diary ? diary->FileCode() : 0)
{
    WTblName = QStringLiteral("w_D_Ry");
    WTbl_s = QStringLiteral("w_D_Ry_s");
}

TDiKoFile::~TDiKoFile() = default;

void TDiKoFile::SetDate(const QDate& day)
{
    Day = day;
    // Only the in-memory date moves; WriteInfoRow writes Day, so the stored day changes when the
    // info row is next written.
    pEdited = true;
}

QString TDiKoFile::KindName() const
{
    return QStringLiteral("TDiKoFile");
}

QList<std::pair<QString, qint64>> TDiKoFile::MenuKeyCodes() const
{
    return {{QStringLiteral("Diary"), DiaryCd}, {QStringLiteral("Ko"), Code}};
}

QString TDiKoFile::InfoCondition() const
{
    // The diary code is needed beside the day code because day codes are only unique within one
    // diary: every diary's days are numbered from 15 by TDiKoFiles::GetNewCode.
    return PasteFragments::keyCondition(InfoTbl, QStringLiteral("Diary"), DiaryCd) + QStringLiteral(" AND ") +
           PasteFragments::keyCondition(InfoTbl, QStringLiteral("Code"), Code);
}

void TDiKoFile::WriteInfoRow(db::Connection& c, const QDateTime& now)
{
    // The stored name is always a single space; the day is identified by Day, and Mk_Date gets now
    // as text.
    c.execute(QStringLiteral("INSERT INTO %1 (Diary, Code, Name, Day, Mk_Date, Type, Parent) "
                             "VALUES (?, ?, ' ', ?, ?, ?, ?);")
                  .arg(InfoTbl),
              {DiaryCd, Code, Day, db::dateTimeText(now), int(FType), ParentFile});
}

QString TDiKoFile::LogLine(LogStep step) const
{
    switch (step) {
    case LogStep::WorkDelete:
        return QStringLiteral("TDiKoFile.DeleteForWorks-SQL [") + WTblName + QStringLiteral(" Delete WTbl,WTbl_s] ERR!");
    case LogStep::WorkInsert:
        return QStringLiteral("TDiKoFile.LoadForWorks-SQL [") + WTblName + QStringLiteral(" Insert WTbl] ERR!");
    case LogStep::SaveConnection:
        return QStringLiteral("TDiKoFile.Save-DBConnection-Error");
    case LogStep::SaveDelete:
        return QStringLiteral("TDiKoFile.Save-TDiKoFile[") + Name +
               QStringLiteral("]-DeleteQueryExeCute-ADOCommandExecute ERR!");
    case LogStep::SaveInfo:
        return QStringLiteral("TDiKoFile.Save-[") + InfoTbl + QStringLiteral("]Write-Error");
    case LogStep::SaveDishes:
        return QStringLiteral("TDiKoFile.Save-[") + DataTbl + QStringLiteral("]Write-Error");
    case LogStep::SaveIngredients:
        return QStringLiteral("TDiKoFile.Save-[") + DataTbl_s + QStringLiteral("]Write-Error");
    }
    return {};
}

bool TDiKoFile::LoadForWorks()
{
    // While edited, the work rows are the only copy of the changes, so neither reloading over them
    // nor deleting them may run; true lets callers go on as after a successful step.
    return pEdited || TKoFile::LoadForWorks();
}

bool TDiKoFile::DeleteForWorks()
{
    return pEdited || TKoFile::DeleteForWorks();
}

bool TDiKoFile::refreshWorks()
{
    // An edited day's work rows are never replaced; an unedited day's are reloaded from the stored
    // tables.
    return pEdited || reloadWorks();
}

QString TDiKoFile::GetEditWindowCaption()
{
    const QString diary = Diary ? Diary->EditWindowCaption() : QString();
    // The diary's caption, " > ", the menu-making label and the day in yyyy年M月d日 form; without a
    // diary the caption begins with " > ".
    return diary + QStringLiteral(" > ") + QStringLiteral("献立作成:") + Day.toString(QStringLiteral("yyyy年M月d日"));
}

std::unique_ptr<TKo_RyouriFiles> TDiKoFile::GetRyourifiles()
{
    return GetDayDishes();
}

std::unique_ptr<TDi_RyouriFiles> TDiKoFile::GetDayDishes()
{
    // A day open in an editor already holds its work rows; otherwise they are refreshed first,
    // which does nothing while the day is edited.
    if (!Opend)
        refreshWorks();
    auto* e = env();
    // Without an environment no dish list can be built and the result is null.
    if (!e)
        return nullptr;
    return std::make_unique<TDi_RyouriFiles>(*e, DBPath, QStringLiteral("w_D_RyTree"), WTblName, this);
}

bool TDiKoFile::PrepareOpen()
{
    return refreshWorks();
}

void TDiKoFile::Close()
{
    // Opend is read before the base Close, because the decision below depends on whether the day
    // was open when Close was called.
    const bool wasOpen = Opend;
    TKTFile::Close();
    // An unedited day's work rows are a copy of the stored ones; an edited
    // day's are the only copy of its changes until the diary is saved.
    if (wasOpen && !pEdited)
        DeleteForWorks();
}

bool TDiKoFile::WriteForDiary()
{
    // A deleted day writes no new rows: its stored rows are removed instead.
    if (preDeleted)
        return DeleteQueryExeCute();
    return WriteStored(QDateTime::currentDateTime());
}

bool TDiKoFile::Save()
{
    if (!WriteForDiary())
        return false;
    // The mark is cleared only after a successful write, so a failed save leaves the day marked
    // and it is written again by the next save.
    pEdited = false;
    return true;
}

bool TDiKoFile::Delete()
{
    // An open editor still shows the work rows, so deletion is refused with the in-use message and
    // the control flag is reset.
    if (Opend) {
        if (auto* e = env())
            e->ShowError(messageText(1) + Name + messageText(2));
        SetControlFlag(false);
        return false;
    }
    // Its work rows are of no use any more; the stored rows go with the save.
    pEdited = false;
    // pEdited was just cleared so this call really removes the work rows instead of returning
    // early.
    DeleteForWorks();
    // A cleared date matches no day, so a deleted day can never be found by date.
    Day = QDate();
    if (auto* e = env())
        if (TKTClipBord* cb = e->ClipBoard())
            cb->DeleteItem(this);
    preDeleted = true;
    // Setting the mark again makes the diary's save pick the day up through EditedDays, and
    // WriteForDiary then removes its stored rows.
    pEdited = true;
    return true;
}

void TDiKoFile::PreSave()
{
    pEdited = true;
    // Setting the mark is what makes the diary's save write this day; Register is called after the
    // time has been taken.
    SetFileDate(QDateTime::currentDateTime());
    Register();
}

std::unique_ptr<ClipRecord> TDiKoFile::GetSendData()
{
    using namespace zz::PasteFragments;
    auto rec = std::make_unique<ClipRecord>();
    rec->Code1 = Code;
    rec->Code4 = DiaryCd;
    rec->FolderCode = 0;
    rec->KTFile = this;
    rec->PastEnd = false;
    rec->FileType = FType;
    // Pasted into the menu library, the day becomes the menu's name.
    rec->Info = QLatin1Char(' ') + db::sqlText(db::dateText(Day)) + QStringLiteral(" AS Name");
    // An edited day's current content exists only in the work tables, so the copy reads from them;
    // an unedited day's is read from the stored tables.
    const QString dishes = pEdited ? WTblName : DataTbl;
    const QString ingredients = pEdited ? WTbl_s : DataTbl_s;
    rec->Data = selectFragment(dishes, menuDishColumns(), MenuCondition(dishes));
    rec->Data_s = ingredientFragment(dishes, ingredients);
    return rec;
}

bool TDiKoFile::ReceiveDB(TKTFile*, const ClipRecord& recData)
{
    using namespace zz::PasteFragments;
    // A record missing either its dish or its ingredient fragment is refused before anything is
    // written.
    if (recData.Data.isEmpty() || recData.Data_s.isEmpty())
        return false;
    const bool ok = RunWrite(
        QStringLiteral("TDiKoFile.ReceiveDB-DBConnection-Error"),
        {{QStringLiteral("TDiKoFile.ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!"),
          [&](db::Connection& c) {
              // Both inserts run in one write step and take the key columns from MenuKeys, so the
              // pasted rows land under this day rather than under their source.
              c.execute(insertSelect(WTblName, MenuKeys(), menuDishColumns(), recData.Data));
              c.execute(insertSelect(WTbl_s, MenuKeys(), menuIngredientColumns(), recData.Data_s));
          }}},
        QStringLiteral("TDiKoFile.ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!"));
    // Only registration happens here; marking the day edited is left to the caller
    // (TDiKoFiles::Receive calls PreSave).
    if (ok)
        Register();
    return ok;
}

bool TDiKoFile::Injection(TRyouriFile* dish, qint32 meal)
{
    using namespace zz::PasteFragments;
    if (!dish)
        return false;
    // The work rows must show the day's current content before the new dish is numbered against
    // them.
    if (!refreshWorks())
        return false;
    std::unique_ptr<ClipRecord> rec = dish->SendData();
    if (!rec)
        return false;
    db::Connection* c = connectionOr(QStringLiteral("TDiKoFile.Injection-ADOConnection ERR!"));
    if (!c)
        return false;
    // Defaults for an empty meal and day; each found maximum is raised by one instead. Example: a
    // meal with sort numbers 1 and 2 and day codes up to 17 gives sort 3 and code 18.
    qint32 sort = 1;
    qint32 code = 15;
    try {
        // The sort number is counted within the meal, the dish code across every meal of the day.
        const QVariant maxSort = c->scalar(
            QStringLiteral("SELECT MAX(sort_no) FROM %1 WHERE %2 AND Meal = ?;").arg(WTblName, MenuCondition(WTblName)),
            {meal});
        if (maxSort.isValid())
            sort = qint32(maxSort.toLongLong()) + 1;
        const QVariant maxCode = c->scalar(
            QStringLiteral("SELECT MAX(Code) FROM %1 WHERE %2;").arg(WTblName, MenuCondition(WTblName)));
        if (maxCode.isValid())
            code = qint32(maxCode.toLongLong()) + 1;
    } catch (const std::exception&) {
        log(QStringLiteral("TDiKoFile.Injection-GetNewCode ERR!"));
        return false;
    }
    const bool ok = RunWrite(
        QStringLiteral("TDiKoFile.Injection-ADOConnection ERR!"),
        {{QStringLiteral("TDiKoFile.InjectRy--InsertQueryExecute-ADOCommandExecute ERR!"),
          [&](db::Connection& cn) {
              const QList<NewKey> dishKeys = MenuKeys() + QList<NewKey>{
                  {QStringLiteral("sort_no"), sqlInt(sort)},
                  {QStringLiteral("Code"), sqlInt(code)},
                  {QStringLiteral("Meal"), sqlInt(meal)},
                  {QStringLiteral("Mk_Date"), db::sqlDateTime(QDateTime::currentDateTime())}};
              // The dish insert must create exactly one row; any other count throws inside the
              // step, before any ingredient row is inserted.
              if (cn.execute(insertSelect(WTblName, dishKeys, dishInfoColumns(), rec->Info)) != 1)
                  throw db::DbError(QStringLiteral("the dish is gone"));
              // The ingredient rows are tied to the new dish by Ry, which takes the same code as
              // the dish row.
              const QList<NewKey> rowKeys = MenuKeys() + QList<NewKey>{{QStringLiteral("Meal"), sqlInt(meal)},
                                                                      {QStringLiteral("Ry"), sqlInt(code)}};
              cn.execute(insertSelect(WTbl_s, rowKeys, dishDataColumns(), rec->Data));
          }}},
        QStringLiteral("TDiKoFile.InjectRy--InsertQueryExecute-ADOCommandExecute ERR!"));
    if (!ok)
        return false;
    // Only after both inserts succeed is the day marked edited.
    PreSave();
    return true;
}

namespace {

// The scaled weights of a meal's rows: all expressions see the old values; the
// percentage is ?1 (REAL). A row whose food is no longer in the master has no
// refuse or weight-change rate, so its gross weight follows the rule with both
// at 0 (gross = net); a refuse rate of 100 or more keeps the gross weight.
struct ScaledWeights {
    QString net;
    QString gross;
};

// Both expressions work on table's columns. Example with ?1 = 50 and Syoumi 80: net = (50 / 100.0)
// × 80 = 40. Each rate is looked up in QZmst by the row's PecNo and falls back to 0 when no master
// row exists.
ScaledWeights scaledWeights(const QString& table)
{
    const auto rate = [&](const char* column) {
        return QStringLiteral("CAST(IFNULL((SELECT q.%2 FROM QZmst AS q WHERE q.PecNo = %1.PecNo), 0) AS REAL)")
            .arg(table, QLatin1String(column));
    };
    const QString ref = rate("Ref");
    const QString wca = rate("Wca");
    const QString net = QStringLiteral("(CAST(?1 AS REAL) / 100.0) * CAST(%1.Syoumi AS REAL)").arg(table);
    return {net, QStringLiteral("CASE WHEN %1 < 100.0 THEN %2 ELSE %3.Junbi END")
                     .arg(ref, GrossWeightRecalc::netToGrossSql(net, ref, wca), table)};
}

} // namespace

QString TDiKoFile::QuantityRefusal(double percent, qint32 meal)
{
    if (!refreshWorks())
        return {};
    db::Connection* c = connectionOr(QStringLiteral("TDiKoFile.ChangeTheQuantity-ADOConnection ERR!"));
    if (!c)
        return {};
    const ScaledWeights w = scaledWeights(WTbl_s);
    try {
        // Only the largest scaled weights of the meal are checked: when the maximum fits, every
        // row of the meal fits.
        const db::RowSet most = c->query(QStringLiteral("SELECT MAX(%1) AS Net, MAX(%2) AS Gross FROM %3 "
                                                        "WHERE %4 AND %3.Meal = ?2;")
                                             .arg(w.net, w.gross, WTbl_s, MenuCondition(WTbl_s)),
                                         {percent, meal});
        // No row means nothing to refuse.
        if (most.count() == 0)
            return {};
        // The net weight first: it is what the percentage scales.
        const QString net = foreign::boxRefusal(QStringLiteral("正味量"), foreign::kGrams, most.toDouble(0, "Net"));
        // The gross weight is checked only when the net weight passes, so at most one reason is
        // returned.
        return net.isEmpty()
            ? foreign::boxRefusal(QStringLiteral("準備量"), foreign::kGrams, most.toDouble(0, "Gross"))
            : net;
    } catch (const std::exception&) {
        log(QStringLiteral("TDiKoFile.ChangeTheQuantity-ADOConnection ERR!"));
        return {};
    }
}

bool TDiKoFile::ChangeTheQuantity(double percent, qint32 meal)
{
    if (!refreshWorks())
        return false;
    const ScaledWeights w = scaledWeights(WTbl_s);
    // ?1 is percent and ?2 the meal; both SET expressions reuse ?1, and the meal condition leaves
    // other meals' rows untouched.
    const QString sql = QStringLiteral("UPDATE %1 SET Syoumi = %2, Junbi = %3 WHERE %4 AND %1.Meal = ?2;")
                            .arg(WTbl_s, w.net, w.gross, MenuCondition(WTbl_s));
    const bool ok = RunWrite(
        QStringLiteral("TDiKoFile.ChangeTheQuantity-ADOConnection ERR!"),
        {{QStringLiteral("TDiKoFile.ChangeTheQuantity--UpdateQueryExecute-ADOCommandExecute ERR!"),
          [&](db::Connection& c) { c.execute(sql, {percent, meal}); }}},
        QStringLiteral("TDiKoFile.ChangeTheQuantity--UpdateQueryExecute-ADOCommandExecute ERR!"));
    if (!ok)
        return false;
    // The day is marked edited only when the update succeeded.
    PreSave();
    return true;
}

QString TDiKoFile::PeriodDiaryName() const
{
    const QString name = Diary ? Diary->FileName() : QString();
    return name.isEmpty() ? QStringLiteral("新規給食対象") : name;
}

bool TDiKoFile::InsertCalcTable()
{
    // A failure to empty the feed stops before any insert.
    if (!DeleteCalcTable())
        return false;
    // An open or edited day feeds from its work tables, where its current content is, under a
    // single-space name; otherwise the stored tables and the diary's name are used.
    const bool work = pEdited || Opend;
    QString name = work ? QStringLiteral(" ") : (Diary ? Diary->FileName() : QString());
    if (name.isNull())
        name = QString(""); // a diary without a name: empty text, not NULL
    return RunWrite(QStringLiteral("TDiKoFile.InsertCalcTable-ADOConnection ERR!"),
                    {{QStringLiteral("TDiKoFile.InsertCalcTable-ADOCommandCreate ERR!"),
                      [&](db::Connection& c) {
                          appendCalcFeed(c, work ? WTblName : DataTbl, work ? WTbl_s : DataTbl_s, DiaryCd, name,
                                         db::dateText(Day));
                      }}},
                    QStringLiteral("TDiKoFile.InsertCalcTable-ADOCommandCreate ERR!"));
}
