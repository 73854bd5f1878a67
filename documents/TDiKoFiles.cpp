/*
 * Keeps the day menus of one diary. The constructor reads only the D_Ko rows whose Diary is that
 * diary's code, and CreateItem turns menu-type rows into TDiKoFile objects wired to the day
 * tables. Days are found by date and created by CreateNewDiKoItem or by pasting through Receive,
 * which can replace a day already on that date. Freeing a day marked deleted parks it in m_pending
 * instead of destroying it, so the diary's save can still remove its stored rows; EditedDays gives
 * the save every marked day, listed or parked, and ForgetSavedDeletions afterwards drops the
 * parked days whose mark the save has cleared.
 */
#include "documents/TDiKoFiles.h"

#include "core/clipboard/TKTClipBord.h"
#include "core/messages/Messages.h"
#include "documents/CalcDataFeed.h"
#include "documents/TDiKoFile.h"
#include "platform/db/Database.h"

#include <QSet>

#include <algorithm>

using namespace zz;

namespace {
void setDayTables(TFileInfo& fi)
{
    fi.TblName = QStringLiteral("D_Ko");
    fi.InfoTbl = QStringLiteral("D_Ko");
    fi.DataTbl = QStringLiteral("D_Ry");
    fi.DataTbl_s = QStringLiteral("D_Ry_s");
    fi.WTblName = QStringLiteral("w_D_Ry");
    fi.WTbl_s = QStringLiteral("w_D_Ry_s");
}
} // namespace

TDiKoFiles::TDiKoFiles(DocumentEnvironment& env, const QString& DB, const QString& Tbl, const QString& infoTbl,
                       TKTFile* diary)
    : TKoFiles(env, DB, Tbl, infoTbl, NoRead{}), m_diary(diary)
{
    RootName = QStringLiteral("献立ダイアリー");
    FileIConIndex = 5;
    FolderIconIndex = 1;
    OpenIconIndex = 9;
    // Without a diary the filter is Diary = 0.
    ReadAll(QStringLiteral("Diary = ") + db::sqlInt(diary ? diary->FileCode() : 0));
}

std::unique_ptr<TKTFile> TDiKoFiles::CreateItem(const TFileInfo& info)
{
    TFileInfo fi = info;
    setDayTables(fi);
    if (fi.FileType == ftMenu)
        return std::make_unique<TDiKoFile>(fi, m_diary.data());
    return std::make_unique<TKTFile>(fi);
}

TKTFile* TDiKoFiles::CreateNewItem(TKTFile*)
{
    // Days are never made through the generic new-item path; CreateNewDiKoItem, which takes the
    // date, is the way to add one.
    return nullptr;
}

std::unique_ptr<TKTFile> TDiKoFiles::ReadRowData(const db::RowSet& rows, int row, TFileInfo info)
{
    // Each row's Day is read and the day tables are set before the base builds the item.
    info.Day = rows.toDate(row, QStringLiteral("Day"));
    setDayTables(info);
    return TKTFiles::ReadRowData(rows, row, info);
}

qint32 TDiKoFiles::GetNewCode() const
{
    QSet<qint32> used;
    for (const TKTFileList* list : {&Item, &tmpItem})
        for (int i = 0; i < list->Count(); ++i)
            if (const TKTFile* f = list->Get(i))
                used.insert(f->FileCode());
    // A deleted day's rows are still stored until the save: its code stays taken.
    for (const auto& p : m_pending)
        used.insert(p->FileCode());
    // The lowest free code from 15 up. Example: codes 15, 16 and 18 taken gives 17.
    qint32 code = 15;
    while (used.contains(code))
        ++code;
    return code;
}

void TDiKoFiles::FreeItem(TKTFile* file)
{
    auto* day = qobject_cast<TDiKoFile*>(file);
    // Items that are not days, and days not marked deleted, are freed the usual way.
    if (!day || !day->PreDeleted()) {
        TKoFiles::FreeItem(file);
        return;
    }
    // Out of the lists (and the clipboard), but kept for the diary's save.
    Item.Remove(file);
    tmpItem.Remove(file);
    if (TKTClipBord* cb = m_env.ClipBoard())
        cb->DeleteItem(file);
    // When Release hands over ownership, the day stays in m_pending until ForgetSavedDeletions
    // drops it.
    std::unique_ptr<TKTFile> owned = Release(file);
    if (owned)
        m_pending.push_back(std::move(owned));
}

TDiKoFile* TDiKoFiles::CreateNewDiKoItem(TKTFile* parent, const QDate& date)
{
    if (!parent)
        parent = Root();
    TFileInfo fi = BaseInfo();
    setDayTables(fi);
    fi.Code = GetNewCode();
    fi.Name = QStringLiteral(" ");
    fi.FileType = ftMenu;
    fi.Date = QDateTime::currentDateTime();
    fi.Day = date;
    fi.ObjParent = parent;
    fi.ParentCode = parent ? parent->FileCode() : 0;
    TKTFile* obj = Adopt(CreateItem(fi));
    tmpItem.Add(obj);
    return qobject_cast<TDiKoFile*>(obj);
}

TDiKoFile* TDiKoFiles::SerchDateItem(const QDate& date) const
{
    if (!date.isValid())
        return nullptr;
    TDiKoFile* found = nullptr;
    // Deleted days never match; when several days share the date, the last one found wins.
    for (const TKTFileList* list : {&Item, &tmpItem})
        for (int i = 0; i < list->Count(); ++i)
            if (auto* d = qobject_cast<TDiKoFile*>(list->Get(i)); d && !d->PreDeleted() && d->Date() == date)
                found = d;
    return found;
}

QString TDiKoFiles::ReplaceQuestion(const ClipRecord& recData, const QDate& date) const
{
    TDiKoFile* existing = SerchDateItem(date);
    // No question when no live day has the date, when the pasted source is that very day, or when
    // its editor is open (Receive refuses that case itself).
    if (!existing || recData.KTFile.data() == existing || existing->Editing())
        return {};
    return date.toString(QStringLiteral("yyyy年M月d日")) + messageText(21);
}

TDiKoFile* TDiKoFiles::Receive(TKTFile* recFolder, const ClipRecord& recData, const QDate& date, bool replace)
{
    TDiKoFile* existing = SerchDateItem(date);
    if (existing) {
        if (recData.KTFile.data() == existing)
            return nullptr; // onto its own day
        if (existing->Editing()) {
            // It cannot be replaced while its editor is open.
            existing->Delete(); // shows the in-use message
            return nullptr;
        }
        if (!replace)
            return nullptr;
        // The date is searched again afterwards to see whether the deletion took effect.
        Delete(existing);
        if (SerchDateItem(date))
            return nullptr; // it could not be deleted
    }
    TDiKoFile* obj = CreateNewDiKoItem(recFolder, date);
    if (!obj)
        return nullptr;
    m_env.SetBusy(true);
    // Work rows an unsaved earlier day left under this code are not its own.
    const bool ok = obj->DeleteForWorks() && obj->ReceiveDB(recFolder, recData);
    m_env.SetBusy(false);
    if (!ok) {
        // The base FreeItem destroys the failed new day outright, bypassing the parking of deleted
        // days.
        TKoFiles::FreeItem(obj);
        return nullptr;
    }
    // The pasted day is marked edited, so the diary's save writes it.
    obj->PreSave();
    return obj;
}

QList<TDiKoFile*> TDiKoFiles::EditedDays() const
{
    QList<TDiKoFile*> out;
    for (const TKTFileList* list : {&Item, &tmpItem})
        for (int i = 0; i < list->Count(); ++i)
            if (auto* d = qobject_cast<TDiKoFile*>(list->Get(i)); d && d->Edited() && !out.contains(d))
                out << d;
    // Parked deleted days still carry the mark Delete set, so their removals go into the save.
    for (const auto& p : m_pending)
        if (auto* d = qobject_cast<TDiKoFile*>(p.get()); d && d->Edited())
            out << d;
    return out;
}

void TDiKoFiles::ForgetSavedDeletions()
{
    // Runs once the save has cleared the marks: a parked day still marked has an unsaved deletion
    // and is kept.
    std::erase_if(m_pending, [](const std::unique_ptr<TKTFile>& p) {
        auto* d = qobject_cast<TDiKoFile*>(p.get());
        return !d || !d->Edited();
    });
}

bool TDiKoFiles::InsertCalcTableofPeriod(const QDate& first, const QDate& last)
{
    QList<TDiKoFile*> days;
    for (const TKTFileList* list : {&Item, &tmpItem})
        for (int i = 0; i < list->Count(); ++i)
            if (auto* d = qobject_cast<TDiKoFile*>(list->Get(i));
                d && !d->PreDeleted() && d->Date() >= first && d->Date() <= last && !days.contains(d))
                days << d;
    // Days of equal date keep the order in which they were listed.
    std::stable_sort(days.begin(), days.end(),
                     [](const TDiKoFile* a, const TDiKoFile* b) { return a->Date() < b->Date(); });
    // Every day of this list belongs to the one diary.
    CalcDataFeed::Period period;
    // With no days the period carries no diary code or name, and only the emptying of w_CalcData
    // takes place.
    if (!days.isEmpty()) {
        period.diary = days.first()->DiaryCode();
        period.diaryName = days.first()->PeriodDiaryName();
    }
    for (const TDiKoFile* d : days)
        period.days << d->PeriodFeedDay();
    try {
        db::Connection& c = m_env.Connection();
        db::Transaction tx(c, db::Transaction::Join);
        // Emptying and appending share one transaction, so a failed append leaves w_CalcData with
        // its previous rows.
        CalcDataFeed::Clear(c);
        try {
            CalcDataFeed::AppendPeriod(c, period);
        } catch (const std::exception&) {
            m_env.Log(QStringLiteral("TDiKoFile.InsertCalcTableofDiary-SQL [Insert WTbl_s] ERR!"));
            return false; // the guard takes the emptying back
        }
        tx.commit();
        return true;
    } catch (const std::exception&) {
        m_env.Log(QStringLiteral("TDiKoFile.InsertCalcTableofDiary-ADOConnection ERR!"));
        return false;
    }
}
