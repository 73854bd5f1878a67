/*
 * Drives a diary's calendar: selecting a day, dropping menus or pasting copied day ranges onto
 * dates, deleting days, period calculations and batch edits over a period. A paste runs in three
 * phases: stage copies each clip entry's rows into temp tables, PlanPaste picks one action per
 * date from what is already stored, and run carries the actions out against the staged copies,
 * after which dropStage removes the temp tables. Because every entry is staged before anything is
 * deleted, a cut source removed during the paste has already been read. m_edit is set whenever
 * anything changed, and batch runs each day in a nested transaction inside one outer transaction.
 */
#include "editing/DiaryController.h"

#include "core/database/StepProgress.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "documents/DocumentEnvironment.h"
#include "documents/TDiFile.h"
#include "documents/TDiKoFile.h"
#include "documents/TDiKoFiles.h"
#include "documents/TKoFile.h"
#include "documents/TRyouriFile.h"
#include "platform/db/Database.h"

namespace zz {

DiaryController::DiaryController(TKTFile* diary, TDiKoFiles& days) : m_diary(diary), m_days(days) {}

QString DiaryController::InUseText(const QDate& d)
{
    return messageText(1) + TCalcFlags::DateText(d) + messageText(46);
}

QString DiaryController::diaryName() const
{
    return m_diary ? m_diary->FileName() : QString();
}

bool DiaryController::HasData(const QDate& d) const
{
    return m_days.SerchDateItem(d) != nullptr;
}

DiaryController::Selection DiaryController::SelectDay(const QDate& d)
{
    // Delete is enabled only when a stored day exists for the date; the date is also handed to the
    // diary when it is a TDiFile, while other diary kinds just get the Selection.
    Selection s;
    s.date = d;
    s.day = m_days.SerchDateItem(d);
    s.deleteEnabled = s.day != nullptr;
    s.dateText = TCalcFlags::DateText(d);
    if (auto* diary = qobject_cast<TDiFile*>(m_diary.data()))
        diary->SetSelectedDay(d);
    return s;
}

DiaryController::PasteMode DiaryController::AskMode(const QList<QDate>& dates) const
{
    // The question is asked only when at least one target date already has a day; with none the
    // paste simply overwrites.
    bool busy = false;
    for (const QDate& d : dates)
        busy = busy || HasData(d);
    if (!busy)
        return PasteMode::Overwrite;
    // Button 0 adds, button 1 overwrites, and any other answer cancels.
    const int choice = msgChoice(QStringLiteral("確認"), messageText(22),
                                 {QStringLiteral("追 加"), QStringLiteral("上書き"), QStringLiteral("キャンセル")});
    if (choice == 0)
        return PasteMode::Add;
    if (choice == 1)
        return PasteMode::Overwrite;
    return PasteMode::Cancel;
}

std::vector<DiaryController::Step> DiaryController::PlanPaste(const QList<bool>& nonEmpty,
                                                              const QList<const TKTFile*>& sources,
                                                              const QDate& first, PasteMode mode) const
{
    // Entry k lands on first plus k days: pasting three entries from the 10th targets the 10th,
    // 11th and 12th.
    std::vector<Step> steps;
    if (mode == PasteMode::Cancel)
        return steps;
    for (int k = 0; k < nonEmpty.size(); ++k) {
        Step s;
        s.entry = k;
        s.date = first.addDays(k);
        const TDiKoFile* existing = m_days.SerchDateItem(s.date);
        const TKTFile* source = k < sources.size() ? sources[k] : nullptr;
        // An empty entry clears a stored day only in Overwrite mode and when that day is not open
        // in an editor; in Add mode it keeps the step's default action.
        if (!nonEmpty[k]) {
            if (existing && mode == PasteMode::Overwrite)
                s.action = existing->Editing() ? StepAction::SkipEditing : StepAction::Clear;
        } else if (!existing) {
            s.action = StepAction::Paste;
        } else if (existing == source) {
            s.action = StepAction::Nothing; // a day onto its own date
        } else if (existing->Editing()) {
            s.action = StepAction::SkipEditing;
        } else {
            // A non-empty entry onto a stored day either adds its dishes to the day or replaces
            // the day, according to the mode.
            s.action = mode == PasteMode::Add ? StepAction::AddInto : StepAction::Replace;
        }
        steps.push_back(s);
    }
    return steps;
}

std::optional<std::vector<std::optional<DiaryController::Staged>>>
DiaryController::stage(const QList<const ClipRecord*>& entries)
{
    // One slot per entry, in entry order; an entry that is null or lacks either fragment stays
    // empty, and later steps treat an empty slot as nothing to paste.
    std::vector<std::optional<Staged>> staged(entries.size());
    db::Connection& c = m_days.Env().Connection();
    // The serial grows with every call, so the tables of a later paste never take the names of an
    // earlier paste's tables: paste 3, entry 0 stages zz_diary_stage_3_0_r and
    // zz_diary_stage_3_0_s.
    const int serial = ++m_stageSerial;
    try {
        for (int k = 0; k < entries.size(); ++k) {
            const ClipRecord* e = entries[k];
            if (!e || e->Data.isEmpty() || e->Data_s.isEmpty())
                continue;
            Staged s;
            s.dishTable = QStringLiteral("zz_diary_stage_%1_%2_r").arg(serial).arg(k);
            s.rowTable = QStringLiteral("zz_diary_stage_%1_%2_s").arg(serial).arg(k);
            s.source = qobject_cast<TKTFile*>(e->KTFile.data());
            staged[k] = s; // dropped with the others even when the next statement fails
            // The clip fragments are the text after SELECT, as stagedRecord shows with " * FROM
            // temp.<table>".
            c.execute(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT %2;").arg(s.dishTable, e->Data));
            c.execute(QStringLiteral("CREATE TEMP TABLE %1 AS SELECT %2;").arg(s.rowTable, e->Data_s));
        }
    } catch (const std::exception&) {
        m_days.Env().Log(QStringLiteral("TEditDiary-Paste-Stage ERR!"));
        // On any failure every table made so far is dropped and nullopt is returned, so the caller
        // stops before changing any day.
        dropStage(staged);
        return std::nullopt;
    }
    return staged;
}

void DiaryController::dropStage(const std::vector<std::optional<Staged>>& staged)
{
    // Each drop is tried even when an earlier one throws, and IF EXISTS covers a table whose
    // creation never ran.
    db::Connection& c = m_days.Env().Connection();
    for (const auto& s : staged) {
        if (!s)
            continue;
        try {
            c.execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1;").arg(s->dishTable));
            c.execute(QStringLiteral("DROP TABLE IF EXISTS temp.%1;").arg(s->rowTable));
        } catch (const std::exception&) {
        }
    }
}

static ClipRecord stagedRecord(const QString& dishTable, const QString& rowTable)
{
    // A record in the same SELECT-fragment form as a real one, pointing at the staged copies, so
    // Receive and ReceiveDB read those copies instead of the source.
    ClipRecord rec;
    rec.FileType = ftMenu;
    rec.Data = QStringLiteral(" * FROM temp.") + dishTable;
    rec.Data_s = QStringLiteral(" * FROM temp.") + rowTable;
    return rec;
}

bool DiaryController::removeDay(TDiKoFile* day)
{
    // Null counts as done; otherwise the day leaves the library's list first, and the result is
    // whether the day is marked pre-deleted afterwards.
    if (!day)
        return true;
    m_days.Delete(day);
    if (!day->PreDeleted() && !day->Editing())
        day->Delete(); // a day pasted in this session is not in the stored list
    return day->PreDeleted();
}

TDiKoFile* DiaryController::pasteOnto(const QDate& d, const Staged& s)
{
    const ClipRecord rec = stagedRecord(s.dishTable, s.rowTable);
    // A non-empty question means the library wants a confirmation; yes pastes with replace on, and
    // no or an empty question pastes with it off.
    const QString question = m_days.ReplaceQuestion(rec, d);
    const bool replace = !question.isEmpty() && MsgInfo(question, mbYes | mbNo) == mrYes;
    return m_days.Receive(nullptr, rec, d, replace);
}

bool DiaryController::appendTo(TDiKoFile* day, const Staged& s)
{
    db::Connection& c = m_days.Env().Connection();
    // The day's work rows must be loaded: a day not yet edited has its work rows deleted and
    // loaded again, and a failure of either refuses the append.
    if (!day->Edited() && !(day->DeleteForWorks() && day->LoadForWorks()))
        return false;
    try {
        const QString cond = QStringLiteral("Diary = ?1 AND Ko = ?2");
        // Offsets past the day's own work rows: with dish codes up to 4 and sort numbers up to 7,
        // a staged dish with Code 1 and sort_no 1 becomes Code 5 and sort_no 8.
        const qint64 codeOff =
            c.scalar(QStringLiteral("SELECT IFNULL(MAX(Code), 0) FROM %1 WHERE %2;").arg(day->WorkTbl(), cond),
                     {day->DiaryCode(), day->FileCode()})
                .toLongLong();
        const qint64 sortOff =
            c.scalar(QStringLiteral("SELECT IFNULL(MAX(sort_no), 0) FROM %1 WHERE %2;").arg(day->WorkTbl(), cond),
                     {day->DiaryCode(), day->FileCode()})
                .toLongLong();
        // New dish codes after the day's own; the dishes follow the day's in each meal.
        c.execute(QStringLiteral("UPDATE temp.%1 SET Code = Code + ?1, sort_no = sort_no + ?2;").arg(s.dishTable),
                  {codeOff, sortOff});
        // The ingredient rows get the same code offset, so each still points at its shifted dish.
        c.execute(QStringLiteral("UPDATE temp.%1 SET Ry = Ry + ?1;").arg(s.rowTable), {codeOff});
    } catch (const std::exception&) {
        m_days.Env().Log(QStringLiteral("TEditDiary-Paste-Injection ERR!"));
        return false;
    }
    // The staged tables are changed in place; each entry is used by only one step, since PlanPaste
    // gives each entry a single date.
    if (!day->ReceiveDB(nullptr, stagedRecord(s.dishTable, s.rowTable)))
        return false;
    day->PreSave();
    return true;
}

int DiaryController::run(const std::vector<Step>& steps, std::vector<std::optional<Staged>>& staged,
                         const QString& caption)
{
    const int total = int(steps.size());
    std::unique_ptr<StepProgress> bar;
    // A progress bar is shown only for more than two steps and a non-empty caption; with five
    // steps its label goes "0 / 5", "1 / 5" and so on.
    if (total > 2 && !caption.isEmpty())
        bar = m_days.Env().Progress(caption, QStringLiteral("0 / ") + QString::number(total), total);
    int changed = 0;
    int done = 0;
    for (const Step& st : steps) {
        // The stored day is looked up again at each step rather than taken from the plan, since
        // earlier steps change the library's list.
        TDiKoFile* existing = m_days.SerchDateItem(st.date);
        const std::optional<Staged>& s = staged[st.entry];
        switch (st.action) {
        case StepAction::SkipEditing:
            // A day open in an editor is left alone, and the user is told for each such date.
            MsgError(InUseText(st.date));
            break;
        case StepAction::Nothing:
            break;
        case StepAction::Clear:
            if (removeDay(existing))
                ++changed;
            break;
        case StepAction::Replace:
        case StepAction::Paste: {
            // A day that cannot be removed is not replaced.
            if (st.action == StepAction::Replace && !removeDay(existing))
                break;
            const bool pasted = s && pasteOnto(st.date, *s);
            // A Replace counts even when the paste fails, because the old day is already gone; a
            // plain Paste counts only when a day was received.
            if (pasted || st.action == StepAction::Replace)
                ++changed;
            break;
        }
        case StepAction::AddInto:
            // Needs both staged rows and a stored day.
            if (s && existing && appendTo(existing, *s))
                ++changed;
            break;
        }
        ++done;
        if (bar) {
            bar->step();
            bar->setLabel(QString::number(done) + QStringLiteral(" / ") + QString::number(total));
        }
        if (onStep)
            onStep(done, total);
    }
    return changed;
}

int DiaryController::DropMenus(const QList<TKTFile*>& menus, const QDate& first)
{
    if (menus.isEmpty() || !first.isValid())
        return 0;
    QList<QDate> dates;
    // Every menu, even one that is not a menu document, takes its place in the dates, so entries
    // and dates stay paired.
    for (int k = 0; k < menus.size(); ++k)
        dates << first.addDays(k);
    const PasteMode mode = AskMode(dates);
    if (mode == PasteMode::Cancel)
        return 0;
    // The records live here until the end, because entries holds bare pointers into them.
    std::vector<std::unique_ptr<ClipRecord>> records;
    QList<const ClipRecord*> entries;
    QList<bool> nonEmpty;
    QList<const TKTFile*> sources;
    for (TKTFile* m : menus) {
        // Anything that is not a TKoFile of type ftMenu gets no record and is planned as an empty
        // entry, which clears its date in Overwrite mode.
        const bool isMenu = m && qobject_cast<TKoFile*>(m) && m->FileType() == ftMenu;
        records.push_back(isMenu ? m->SendData() : nullptr);
        entries << records.back().get();
        nonEmpty << (records.back() != nullptr);
        sources << m;
    }
    auto staged = stage(entries);
    if (!staged)
        return 0;
    const auto steps = PlanPaste(nonEmpty, sources, first, mode);
    const int changed = run(steps, *staged, menus.size() > 1 ? QStringLiteral("ファイルコピー中") : QString());
    dropStage(*staged);
    if (changed > 0)
        m_edit = true;
    return changed;
}

bool DiaryController::anyDayIn(const QDate& start, const QDate& end) const
{
    // Both ends are included, and the loop ends early if the date turns invalid.
    for (QDate d = start; d.isValid() && d <= end; d = d.addDays(1))
        if (HasData(d))
            return true;
    return false;
}

bool DiaryController::CopyRange(const QDate& start, const QDate& end, TCutCopyFlag flag, TKTClipBord& cb)
{
    // An empty or reversed range, or one without any stored day, is refused with a message and
    // leaves the clipboard untouched.
    if (!start.isValid() || !end.isValid() || end < start || !anyDayIn(start, end)) {
        MsgInfo(messageText(37));
        return false;
    }
    cb.Clear();
    cb.SetFileType(ftMenu);
    cb.SetCCFlag(flag);
    // Every date gets a record, an empty one where no day is stored, so a paste keeps the gaps:
    // copying the 1st to the 3rd with a day only on the 2nd gives three records with Code2 3 and
    // Code3 0, 1 and 2.
    const int n = int(start.daysTo(end)) + 1;
    for (int k = 0; k < n; ++k) {
        TDiKoFile* day = m_days.SerchDateItem(start.addDays(k));
        std::unique_ptr<ClipRecord> rec = day ? day->SendData() : std::make_unique<ClipRecord>();
        rec->FileType = ftMenu;
        rec->Code2 = n;
        rec->Code3 = k;
        cb.AddItem(std::move(rec));
    }
    return true;
}

int DiaryController::RangeLength(const TKTClipBord& cb)
{
    // The largest Code2 among the records, a record without Code2 counting as the clipboard's
    // size: two records that lack Code2 give 2.
    if (cb.FileType() != ftMenu || cb.Count() == 0)
        return 0;
    int n = 0;
    for (int i = 0; i < cb.Count(); ++i)
        n = std::max(n, cb.Get(i)->Code2 > 0 ? cb.Get(i)->Code2 : cb.Count());
    return n;
}

bool DiaryController::PasteRange(TKTClipBord& cb, const QDate& first)
{
    const int n = RangeLength(cb);
    if (n == 0 || !first.isValid())
        return false;
    QList<const ClipRecord*> entries(n, nullptr);
    for (int i = 0; i < cb.Count(); ++i) {
        const ClipRecord* r = cb.Get(i);
        // A record with Code2 is placed by its Code3, any other by its index; a position outside
        // the range is ignored and a record without Data stays a gap.
        const int pos = r->Code2 > 0 ? r->Code3 : i;
        if (pos >= 0 && pos < n)
            entries[pos] = r->Data.isEmpty() ? nullptr : r;
    }
    QList<QDate> dates;
    QList<bool> nonEmpty;
    QList<const TKTFile*> sources;
    for (int k = 0; k < n; ++k) {
        dates << first.addDays(k);
        nonEmpty << (entries[k] != nullptr);
        // The source day is kept so PlanPaste can tell a day pasted onto its own date.
        sources << (entries[k] ? qobject_cast<const TKTFile*>(entries[k]->KTFile.data()) : nullptr);
    }
    const PasteMode mode = AskMode(dates);
    if (mode == PasteMode::Cancel)
        return false;
    const bool cut = cb.CCFlag() == ccCut;
    // Every entry's rows are read before anything is deleted.
    auto staged = stage(entries);
    if (!staged)
        return false;
    const auto steps = PlanPaste(nonEmpty, sources, first, mode);
    int changed = run(steps, *staged, cut ? QStringLiteral("ファイル移動中") : QStringLiteral("ファイルコピー中"));
    // Cut sources are removed only in Overwrite mode and only for steps that pasted or replaced;
    // in Add mode every source stays.
    if (cut && mode == PasteMode::Overwrite) {
        // The moved sources of this diary go after every paste.
        for (const Step& st : steps) {
            if (st.action != StepAction::Paste && st.action != StepAction::Replace)
                continue;
            auto* src = qobject_cast<TDiKoFile*>((*staged)[st.entry] ? (*staged)[st.entry]->source.data() : nullptr);
            // Only sources of this diary not already pre-deleted are removed.
            if (src && src->ParentDiary() == m_diary.data() && !src->PreDeleted() && removeDay(src))
                ++changed;
        }
    }
    dropStage(*staged);
    // After a cut the clipboard is emptied whatever the paste did.
    if (cut)
        cb.Clear();
    if (changed > 0)
        m_edit = true;
    return changed > 0;
}

bool DiaryController::DeleteDay(const QDate& d)
{
    TDiKoFile* day = m_days.SerchDateItem(d);
    if (!day)
        return false;
    // The confirmation defaults to No.
    if (MsgConfirm(TCalcFlags::DateText(d) + QStringLiteral(" を削除します。よろしいですか？"), mbYes | mbNo, mbNo) !=
        mrYes)
        return false;
    if (!removeDay(day))
        return false;
    m_edit = true;
    return true;
}

bool DiaryController::DeleteRange(const QDate& start, const QDate& end)
{
    if (!start.isValid() || !end.isValid() || end < start)
        return false;
    // Returns false only for an invalid or reversed range or a refusal; once confirmed it returns
    // true even when no day was removed.
    const QString text = TCalcFlags::DateText(start) + QStringLiteral("～") + TCalcFlags::DateText(end) +
                         QStringLiteral("の献立") + QStringLiteral("を削除します。よろしいですか？");
    if (MsgConfirm(text, mbYes | mbNo, mbNo) != mrYes)
        return false;
    // A day open in an editor stays, and the user is told which one.
    bool removed = false;
    for (QDate d = start; d <= end; d = d.addDays(1)) {
        TDiKoFile* day = m_days.SerchDateItem(d);
        if (!day)
            continue;
        if (day->Editing()) {
            MsgInfo(TCalcFlags::DateText(d) + messageText(57));
            continue;
        }
        if (removeDay(day))
            removed = true;
    }
    if (removed)
        m_edit = true;
    return true;
}

std::optional<TCalcFlags> DiaryController::PeriodCalculation(const QDate& start, const QDate& end)
{
    if (!anyDayIn(start, end)) {
        MsgInfo(messageText(37));
        return std::nullopt;
    }
    // The period's rows go into the calculation table before the calculation starts, and a failed
    // insert returns nothing.
    if (!m_days.InsertCalcTableofPeriod(start, end))
        return std::nullopt; // no result under this title with another document's rows
    // Without a diary the kind falls back to ftCallender and the code to 0; personDiary is true
    // only with a diary, so its branch can dereference it.
    const TKTFileType kind = m_diary ? m_diary->FileType() : ftCallender;
    if (personDiary())
        return TCalcFlags::PersonPeriodCalculation(kind, m_diary->FileCode(), diaryName(), start, end);
    return TCalcFlags::DiaryPeriodCalculation(kind, m_diary ? m_diary->FileCode() : 0, diaryName(), start, end);
}

std::optional<TCalcFlags> DiaryController::PeriodListing(const QDate& start, const QDate& end)
{
    if (!anyDayIn(start, end)) {
        MsgInfo(messageText(37));
        return std::nullopt;
    }
    if (!m_days.InsertCalcTableofPeriod(start, end))
        return std::nullopt;
    const TKTFileType kind = m_diary ? m_diary->FileType() : ftCallender;
    if (personDiary())
        return TCalcFlags::PersonPeriodListing(kind, m_diary->FileCode(), diaryName(), start, end);
    return TCalcFlags::DiaryPeriodListing(kind, m_diary ? m_diary->FileCode() : 0, diaryName(), start, end);
}

bool DiaryController::personDiary() const
{
    return m_diary && (m_diary->FileType() == ftPsnlCallender || m_diary->FileType() == ftPMCallender);
}

template <class Op>
int DiaryController::batch(const QDate& start, const QDate& end, bool createEmpty, Op op)
{
    // An invalid or reversed period changes nothing and returns 0.
    if (!start.isValid() || !end.isValid() || end < start)
        return 0;
    int changed = 0;
    db::Connection& c = m_days.Env().Connection();
    try {
        // One commit for the whole period; each day in its own savepoint, so a
        // failed day leaves none of its rows behind.
        db::Transaction all(c, db::Transaction::Join);
        for (QDate d = start; d <= end; d = d.addDays(1)) {
            TDiKoFile* day = m_days.SerchDateItem(d);
            // With createEmpty a date without a day gets a new one before op runs.
            if (!day && createEmpty)
                day = m_days.CreateNewDiKoItem(nullptr, d);
            if (!day)
                continue;
            if (day->Editing()) {
                MsgInfo(TCalcFlags::DateText(d) + messageText(57));
                continue;
            }
            // op's result decides whether the day's savepoint is kept or rolled back, and only
            // kept days count.
            db::Transaction one(c, db::Transaction::Nest);
            if (op(day)) {
                one.commit();
                ++changed;
            } else {
                one.rollback();
            }
        }
        all.commit();
    } catch (const std::exception&) {
        // On a database error the error is logged and the count reached so far is returned.
        m_days.Env().Log(QStringLiteral("TEditDiary-Batch-ADOConnection ERR!"));
    }
    if (changed > 0)
        m_edit = true;
    return changed;
}

int DiaryController::BatchInjection(const QDate& start, const QDate& end, qint32 meal, TRyouriFile* dish)
{
    // A null dish changes nothing; empty dates in the period get new days to receive the dish.
    if (!dish)
        return 0;
    return batch(start, end, true, [&](TDiKoFile* day) { return day->Injection(dish, meal); });
}

int DiaryController::BatchChangeTheQuantity(const QDate& start, const QDate& end, qint32 meal, double percent)
{
    // A weight past its bound would make every later backup unrestorable:
    // the whole period is refused before any day changes.
    if (start.isValid() && end.isValid())
        for (QDate d = start; d <= end; d = d.addDays(1))
            if (TDiKoFile* day = m_days.SerchDateItem(d); day && !day->Editing()) {
                const QString refusal = day->QuantityRefusal(percent, meal);
                if (!refusal.isEmpty()) {
                    MsgInfo(TCalcFlags::DateText(d) + refusal);
                    return 0;
                }
            }
    return batch(start, end, false, [&](TDiKoFile* day) { return day->ChangeTheQuantity(percent, meal); });
}

} // namespace zz
