/*
 * Specializes the menu editor for one day of a diary. When it opens and after each registration,
 * it copies the day's rows of both work tables into two temp tables of its own. At close it
 * compares the live rows with those copies to decide whether to ask the user anything. Registering
 * only calls the day's PreSave, clears the model's edit flag and takes a fresh copy. Answering No,
 * or closing with no net difference, copies the kept rows back and restores the day's Edited mark
 * as it stood when the rows were kept.
 */
#include "ui/editors/TEdit_DiKo.h"

#include "core/messages/FileFaults.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TDi_RyouriFiles.h"
#include "documents/TDiKoFile.h"
#include "documents/TKTFiles.h"
#include "platform/db/Database.h"
#include "ui/shell/WindowHost.h"

#include <atomic>

namespace {
// Process-wide counter that gives each day editor its own pair of temp table names, so two open
// editors never drop or overwrite each other's kept rows.
std::atomic<int> g_keepSerial{0};
} // namespace

TEdit_DiKo::TEdit_DiKo(const zz::WindowContext& context, QWidget* owner, TDiKoFile* day, TNutritionPropertys* props,
                       TRyouriFiles* dishLib)
    : TEdit_Ko(context, owner, day, day ? day->GetRyourifiles() : nullptr, props, dishLib)
{
    setObjectName(QStringLiteral("TEdit_DiKo"));
    // Pre-increment, so the first editor gets 1 and its tables are zz_diko_kept_1_r and
    // zz_diko_kept_1_s.
    const int serial = ++g_keepSerial;
    m_keptDishes = QStringLiteral("zz_diko_kept_%1_r").arg(serial);
    m_keptRows = QStringLiteral("zz_diko_kept_%1_s").arg(serial);
    // Taken at construction so that restoreRows has a baseline even if nothing is ever registered.
    // If this fails, m_kept stays false and closing falls back to the Edited flag.
    keepRows();
}

TEdit_DiKo::~TEdit_DiKo()
{
    // Runs only while a document is still attached. Errors are swallowed because a destructor must
    // not throw.
    if (zz::db::Connection* c = Menu() ? connection() : nullptr) {
        try {
            c->execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1;").arg(m_keptDishes));
            c->execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1;").arg(m_keptRows));
        } catch (const std::exception&) {
        }
    }
}

TDiKoFile* TEdit_DiKo::Day() const
{
    return qobject_cast<TDiKoFile*>(Menu());
}

QString TEdit_DiKo::DiaryName() const
{
    TDiKoFile* day = Day();
    return day && day->ParentDiary() ? day->ParentDiary()->FileName() : QString();
}

void TEdit_DiKo::keepRows()
{
    TDiKoFile* day = Day();
    zz::db::Connection* c = connection();
    // Cleared first so a skipped or failed copy never leaves an earlier, now stale baseline marked
    // usable.
    m_kept = false;
    if (!day || !c)
        return;
    try {
        zz::db::Transaction tx(*c, zz::db::Transaction::Join);
        // Each pass pairs a kept table with its source: m_keptDishes with WorkTbl and m_keptRows
        // with WorkTbl_s. The old copy is dropped before CREATE AS SELECT because the same name is
        // reused at every registration.
        for (const auto& [kept, table] : {std::pair{m_keptDishes, day->WorkTbl()}, {m_keptRows, day->WorkTbl_s()}}) {
            c->execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1;").arg(kept));
            c->execute(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT * FROM %2 WHERE Diary = %3 AND Ko = %4;")
                           .arg(kept, table, QString::number(day->DiaryCode()), QString::number(day->FileCode())));
        }
        tx.commit();
        // The day's Edited mark at this moment is the one restoreRows puts back.
        m_keptMark = day->Edited();
        m_kept = true;
    } catch (const std::exception&) {
        m_ctx.env->Log(QStringLiteral("TEdit_DiKo-KeepRows-ADOCommandExecute ERR!"));
    }
}

bool TEdit_DiKo::restoreRows()
{
    TDiKoFile* day = Day();
    zz::db::Connection* c = connection();
    if (!day || !c || !m_kept)
        return false;
    try {
        zz::db::Transaction tx(*c, zz::db::Transaction::Join);
        for (const auto& [kept, table] : {std::pair{m_keptDishes, day->WorkTbl()}, {m_keptRows, day->WorkTbl_s()}}) {
            // Delete then reinsert replaces only this day's rows (its Diary and Ko codes) in the
            // shared work table. INSERT SELECT * matches columns because the kept table was
            // created from the same table.
            c->execute(QStringLiteral("DELETE FROM %1 WHERE Diary = ?1 AND Ko = ?2;").arg(table),
                       {day->DiaryCode(), day->FileCode()});
            c->execute(QStringLiteral("INSERT INTO %1 SELECT * FROM temp.%2;").arg(table, kept));
        }
        tx.commit();
    } catch (const std::exception&) {
        m_ctx.env->Log(QStringLiteral("TEdit_DiKo-RestoreRows-ADOCommandExecute ERR!"));
        return false;
    }
    // Set only after the commit succeeded, so a failed restore leaves the mark untouched.
    day->SetEdited(m_keptMark);
    return true;
}

bool TEdit_DiKo::HasUnregisteredChanges() const
{
    TDiKoFile* day = Day();
    zz::db::Connection* c = connection();
    // Without a baseline, the editor's own Edited flag is the only guide.
    if (!day || !c || !m_kept)
        return Edited();
    try {
        for (const auto& [kept, table] : {std::pair{m_keptDishes, day->WorkTbl()}, {m_keptRows, day->WorkTbl_s()}}) {
            const QString now = QStringLiteral("SELECT * FROM %1 WHERE Diary = %2 AND Ko = %3")
                                    .arg(table, QString::number(day->DiaryCode()), QString::number(day->FileCode()));
            const QString before = QStringLiteral("SELECT * FROM temp.") + kept;
            // Counts rows in either direction of EXCEPT plus the difference in row counts. EXCEPT
            // drops duplicates, so a row present twice now and once before gives 0 + 0 + 1 = 1,
            // which only the count term catches.
            const qint64 differ =
                c->scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM (%1 EXCEPT %2)) + (SELECT COUNT(*) FROM (%2 "
                                         "EXCEPT %1)) + ABS((SELECT COUNT(*) FROM (%1)) - (SELECT COUNT(*) FROM (%2)));")
                              .arg(now, before))
                    .toLongLong();
            if (differ != 0)
                return true;
        }
    } catch (const std::exception&) {
        // Any failure counts as a change, so the close question is asked instead of rows being put
        // back unseen.
        return true;
    }
    return false;
}

bool TEdit_DiKo::SaveMenu()
{
    zz::commitFocusedField(this);
    TDiKoFile* day = Day();
    if (!day)
        return false;
    // No name dialog and no storing here: the day is prepared and unmarked, and keepRows makes
    // this state the new baseline that No at close returns to.
    day->PreSave();
    Model().SetEdit(false);
    keepRows();
    return true;
}

void TEdit_DiKo::BitBtn11Click()
{
    if (MsgConfirm(zz::messageText(6)) == zz::mrYes)
        SaveMenu();
}

bool TEdit_DiKo::QueryClose()
{
    if (!CloseDishEditors())
        return false;
    // Compares against the kept rows, not the Edited flag, and does so only after the dish editors
    // have closed.
    if (!HasUnregisteredChanges()) {
        restoreRows(); // the mark as it was: changes undone are no change
        return true;
    }
    switch (zz::askSaveOnClose(zz::messageText(10))) {
    case zz::mrYes:
        return SaveMenu();
    case zz::mrNo:
        // Only what was not registered goes.
        restoreRows();
        // Cleared after the restore so the restored rows are no longer flagged as edited in the
        // model.
        Model().SetEdit(false);
        return true;
    default:
        return false;
    }
}

TCalcFlags TEdit_DiKo::CalculationRequest() const
{
    TDiKoFile* day = Day();
    // With no day, the request carries codes 0, an empty diary name and a null date.
    return TCalcFlags::DiaryDayMenuCalculation(day ? day->DiaryCode() : 0, day ? day->FileCode() : 0, DiaryName(),
                                               day ? day->Date() : QDate());
}

TCalcFlags TEdit_DiKo::ListingRequest() const
{
    TDiKoFile* day = Day();
    return TCalcFlags::DiaryDayMenuListing(day ? day->DiaryCode() : 0, day ? day->FileCode() : 0, DiaryName());
}

void TEdit_DiKo::CalcExecute()
{
    // Without this day's rows in w_CalcData the window would show another's.
    TDiKoFile* day = Day();
    // Stops when the day's rows could not be put in the calc table, so no request is sent.
    if (!day || !day->InsertCalcTable())
        return;
    if (calcRequest)
        calcRequest(CalculationRequest(), this);
}

void TEdit_DiKo::BitBtn12Click()
{
    TDiKoFile* day = Day();
    if (!day || !day->InsertCalcTable())
        return;
    if (printRequest) {
        TCalcFlags f = ListingRequest();
        f.PageSize = 3;
        printRequest(f);
    }
}
