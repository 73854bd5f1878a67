#pragma once
// The diary window's rules without a window: selecting a day, dropping
// menus onto days, copying, cutting and pasting a range of days, deleting
// days and preparing a period's calculation. The window asks for dates and
// shows what this returns; questions and messages go through the message
// dialogs (answered by a hook in tests).
//
// A range on the program clipboard keeps one entry per day of the range, in
// date order; an entry remembers its place in the range (Code3) and the
// range's length (Code2), so a source day deleted meanwhile (whose entry the
// clipboard drops) reads as an empty day instead of shifting the rest.
//
// Pastes read every entry's rows into temporary tables before anything is
// deleted, so a cut pasted over an overlapping range loses nothing; cut
// sources go only after all pastes.

#include "core/clipboard/TKTClipBord.h"
#include "core/person/PData.h"
#include "evaluation/TCalcFlags.h"

#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class TDiKoFile;
class TDiKoFiles;
class TKTFile;
class TRyouriFile;

namespace zz {

class DiaryController {
public:
    enum class PasteMode { Add, Overwrite, Cancel };

    // What a step of a paste does to its day.
    enum class StepAction {
        Paste,        // the day is empty: it receives the entry
        AddInto,      // the day's menu receives the entry's dishes
        Replace,      // the day's menu goes, the entry is pasted
        Clear,        // the day's menu goes (an empty entry, overwrite)
        SkipEditing,  // the day's menu is open in an editor
        Nothing,      // an empty entry, or the day onto its own date
    };
    struct Step {
        int entry = 0;
        QDate date;
        StepAction action = StepAction::Nothing;
        bool operator==(const Step&) const = default;
    };

    struct Selection {
        QDate date;
        TDiKoFile* day = nullptr;
        bool deleteEnabled = false;
        QString dateText; // "yyyy年m月d日"
    };

    DiaryController(TKTFile* diary, TDiKoFiles& days);

    TKTFile* Diary() const { return m_diary.data(); }
    TDiKoFiles& Days() const { return m_days; }
    bool Edit() const { return m_edit; }
    void SetEdit(bool v) { m_edit = v; }

    bool HasData(const QDate& d) const;
    // Finds the day's menu and remembers the date in the diary.
    Selection SelectDay(const QDate& d);

    // The three-choice question (message 22, "確認") when any of dates holds
    // a day menu; Overwrite without asking when none does.
    PasteMode AskMode(const QList<QDate>& dates) const;

    // Steps of pasting entries (true: non-empty; sources: the day menu each
    // came from, or null) onto first, first+1, ...
    std::vector<Step> PlanPaste(const QList<bool>& nonEmpty, const QList<const TKTFile*>& sources,
                                const QDate& first, PasteMode mode) const;

    // Drops menus (library menus or day menus) onto first, first+1, ...
    // Returns how many days changed.
    int DropMenus(const QList<TKTFile*>& menus, const QDate& first);

    // Copy or cut a range onto the clipboard; false (message 37 shown) when
    // no day of the range holds a day menu.
    bool CopyRange(const QDate& start, const QDate& end, TCutCopyFlag flag, TKTClipBord& cb);
    // Days a range paste covers (0: nothing to paste).
    static int RangeLength(const TKTClipBord& cb);
    // Pastes the clipboard's range onto first...; false on Cancel or when
    // nothing could be pasted. A cut is cleared afterwards.
    bool PasteRange(TKTClipBord& cb, const QDate& first);

    // "yyyy年m月d日 を削除します。よろしいですか？", then the day's menu goes.
    bool DeleteDay(const QDate& d);
    // Deletes every day menu from start to end after the question; true when asked and done.
    bool DeleteRange(const QDate& start, const QDate& end);

    // Fills w_CalcData with the period's days and returns the request, or
    // nothing: message 37 when no day of the range holds a menu, or a failed
    // feed (logged by the documents).
    std::optional<TCalcFlags> PeriodCalculation(const QDate& start, const QDate& end);
    std::optional<TCalcFlags> PeriodListing(const QDate& start, const QDate& end);

    // Batch edits of start..end (inclusive), all days in one transaction;
    // a day open in an editor is reported (message 57) and skipped. Both
    // return how many days changed.
    // Adds a copy of dish to meal (a Meal.Code) on every day, creating the
    // empty days' menus; a missing dish changes nothing.
    int BatchInjection(const QDate& start, const QDate& end, qint32 meal, TRyouriFile* dish);
    // Scales meal's quantities on every day that holds a menu.
    int BatchChangeTheQuantity(const QDate& start, const QDate& end, qint32 meal, double percent);

    // The in-use message of a day (message 46).
    static QString InUseText(const QDate& d);

    // Called after each step of a multi-day operation (progress and tests).
    std::function<void(int done, int total)> onStep;

private:
    struct Staged {
        QString dishTable;
        QString rowTable;
        QPointer<TKTFile> source;
    };
    bool anyDayIn(const QDate& start, const QDate& end) const;
    // Reads each entry's rows into temporary tables; null entries stay empty.
    std::optional<std::vector<std::optional<Staged>>> stage(const QList<const ClipRecord*>& entries);
    void dropStage(const std::vector<std::optional<Staged>>& staged);
    // Runs steps; returns how many days changed.
    int run(const std::vector<Step>& steps, std::vector<std::optional<Staged>>& staged, const QString& caption);
    bool appendTo(TDiKoFile* day, const Staged& s);
    TDiKoFile* pasteOnto(const QDate& d, const Staged& s);
    bool removeDay(TDiKoFile* day);
    QString diaryName() const;
    bool personDiary() const;
    template <class Op> int batch(const QDate& start, const QDate& end, bool createEmpty, Op op);

    QPointer<TKTFile> m_diary;
    TDiKoFiles& m_days;
    bool m_edit = false;
    int m_stageSerial = 0;
};

} // namespace zz
