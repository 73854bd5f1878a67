#pragma once
// A day menu: the menu of one day of a diary (D_Ko / D_Ry / D_Ry_s, keyed by
// diary and day-menu code), edited in w_D_Ry / w_D_Ry_s like a menu. Its
// editor does not write it: PreSave only marks it edited, and the diary
// writes every marked day menu when the diary is saved. While marked, the
// work rows hold the truth and are never reloaded, so unsaved changes
// survive closing and reopening the editor.

#include "documents/CalcDataFeed.h"
#include "documents/TKoFile.h"

#include <QDate>

class TDi_RyouriFiles;
class TRyouriFile;

class TDiKoFile : public TKoFile {
    Q_OBJECT
public:
    // diary: the diary document the day belongs to.
    TDiKoFile(const TFileInfo& info, TKTFile* diary);
    ~TDiKoFile() override;

    QDate Date() const { return Day; }
    // Moves the day menu to another day and marks it edited.
    void SetDate(const QDate& day);
    bool PreDeleted() const { return preDeleted; }
    TKTFile* ParentDiary() const { return Diary.data(); }
    qint32 DiaryCode() const { return DiaryCd; }

    // Both do nothing while the day menu is edited.
    bool LoadForWorks() override;
    bool DeleteForWorks() override;
    std::unique_ptr<TKo_RyouriFiles> GetRyourifiles() override;
    std::unique_ptr<TDi_RyouriFiles> GetDayDishes();

    QString GetEditWindowCaption() override;
    std::unique_ptr<ClipRecord> GetSendData() override;
    // Closing keeps the work rows of an edited day (the diary saves them).
    void Close() override;
    // Writes the day (or, once deleted, removes its rows) and clears the mark.
    bool Save() override;
    // Marks the day deleted and edited (its rows go with the diary's save);
    // refused while it is open.
    bool Delete() override;
    // Pastes a menu or day menu into the work rows of this day.
    bool ReceiveDB(TKTFile* recFolder, const ClipRecord& recData) override;
    // Feeds this one day into w_CalcData (emptied first).
    bool InsertCalcTable() override;

    // The save's statements inside the caller's transaction, marks untouched
    // (the diary clears them once everything is committed).
    bool WriteForDiary();
    void ClearMarks() { pEdited = false; }

    // Adds a copy of dish to a meal: the next sort number of the meal, the
    // next dish code of the day (15 for the first).
    bool Injection(TRyouriFile* dish, qint32 meal);
    // Scales the net weights of one meal by percent (REAL); the gross weight
    // follows the net-to-gross rule, a row whose refuse rate is 100 or more
    // keeps its gross weight, rows of other meals stay as they are.
    bool ChangeTheQuantity(double percent, qint32 meal);
    // Why scaling the meal by percent would take a weight past what a box (and
    // a restore) takes, in the user's words; empty when it would not.
    QString QuantityRefusal(double percent, qint32 meal);
    // This day in a period's feed of w_CalcData.
    zz::CalcDataFeed::PeriodDay PeriodFeedDay() const { return {Code, Day, pEdited}; }
    // The diary's name in a period's feed; a diary without one is named "新規給食対象".
    QString PeriodDiaryName() const;
    // Marks edited, takes now as its time and registers it.
    void PreSave();

protected:
    // An edited day keeps its work rows; an unedited one reloads them.
    bool PrepareOpen() override;
    QString KindName() const override;
    QList<std::pair<QString, qint64>> MenuKeyCodes() const override;
    QString InfoCondition() const override;
    void WriteInfoRow(zz::db::Connection& c, const QDateTime& now) override;
    QString LogLine(LogStep step) const override;

private:
    // Replaces the work rows by the stored ones unless the day is edited.
    bool refreshWorks();

    QDate Day;
    bool preDeleted = false;
    QPointer<TKTFile> Diary;
    qint32 DiaryCd = 0;
};
