#pragma once
// The day menus of one diary (D_Ko filtered on the diary). Day menus are
// found by date and pasted onto a date; a deleted day menu leaves the list
// (no date finds it) but is kept, with its code reserved, until the diary's
// save removes its rows.

#include "documents/TKoFiles.h"

#include <QDate>
#include <QPointer>

class TDiKoFile;

class TDiKoFiles : public TKoFiles {
public:
    TDiKoFiles(zz::DocumentEnvironment& env, const QString& DB, const QString& Tbl, const QString& InfoTbl,
               TKTFile* diary);

    TKTFile* ParentDiary() const { return m_diary.data(); }

    std::unique_ptr<TKTFile> CreateItem(const TFileInfo& info) override;
    // Makes nothing: day menus are made for a date.
    TKTFile* CreateNewItem(TKTFile* parent) override;
    std::unique_ptr<TKTFile> ReadRowData(const zz::db::RowSet& rows, int row, TFileInfo info) override;
    qint32 GetNewCode() const override;
    // A deleted day menu is kept until the diary's save.
    void FreeItem(TKTFile* file) override;

    TDiKoFile* CreateNewDiKoItem(TKTFile* parent, const QDate& date);
    // The day menu of that date (the last one in list order), or null.
    TDiKoFile* SerchDateItem(const QDate& date) const;
    // The question to ask before pasting recData onto date when the paste
    // would replace another day menu; empty when there is nothing to ask.
    QString ReplaceQuestion(const ClipRecord& recData, const QDate& date) const;
    // Pastes a menu or day menu onto a date. Nothing happens for a paste onto
    // the source's own day or onto a day whose menu is open; another day menu
    // on that date is replaced only when replace says so (the user agreed to
    // ReplaceQuestion).
    TDiKoFile* Receive(TKTFile* recFolder, const ClipRecord& recData, const QDate& date, bool replace);
    using TKTFiles::Receive;

    // Empties w_CalcData and feeds every day menu from first to last (both
    // included) in date order, an edited day from its work rows, in one
    // transaction: all days or none.
    bool InsertCalcTableofPeriod(const QDate& first, const QDate& last);

    // Day menus marked edited (deleted ones included), in list order.
    QList<TDiKoFile*> EditedDays() const;
    // Drops deleted day menus whose rows are gone (after the diary's save).
    void ForgetSavedDeletions();

private:
    QPointer<TKTFile> m_diary;
    std::vector<std::unique_ptr<TKTFile>> m_pending; // deleted, waiting for the save
};
