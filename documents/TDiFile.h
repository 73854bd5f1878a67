#pragma once
// A diary: a calendar of day menus (Diary / D_Ko / D_Ry / D_Ry_s). Its day
// menus are edited and only marked; the diary's save writes its info row,
// every marked day and the pending deletions in one transaction, so that a
// failure leaves the stored diary and every mark as they were.

#include "documents/TKTFile.h"

#include <QDate>

#include <optional>

class QIODevice;
class TDiKoFiles;

class TDiFile : public TKTFile {
    Q_OBJECT
public:
    explicit TDiFile(const TFileInfo& info);
    ~TDiFile() override;

    // The day the diary window stores as last selected.
    QDate DefaultDay() const { return SelectDay; }
    QDate SelectedDay() const { return SelectDay; }
    void SetSelectedDay(const QDate& day) { SelectDay = day; }

    QString GetEditWindowCaption() override;
    // A person's diary takes its person's name when the person is saved;
    // until then its captions, and those of the windows under it, show the
    // name the person's editor holds. Open editors are retitled.
    // Null: the diary's own name again (no editor is retitled).
    void SetShownName(const std::optional<QString>& name);
    std::unique_ptr<ClipRecord> GetSendData() override;
    bool DeleteQueryExeCute() override;
    // The info row only (the day menus are written by Save(days)).
    bool Save() override;
    // Writes the info row, every edited day of days and the deleted days in
    // one transaction behind a progress window. On failure nothing is
    // written, every mark stays and the result is false.
    bool Save(TDiKoFiles* days);
    bool ReceiveDB(TKTFile* recFolder, const ClipRecord& recData) override;

    // A diary on its own is not exported: the base writes nothing.
    using TKTFile::FileExport;
    // Appends the diary part of its person's export file to out: the diary,
    // its day menus, dishes and ingredient rows as saved, and the foods and
    // units they use. Throws on a failed query or write (the person's
    // export then removes its unfinished file).
    void FileExport(QIODevice& out, zz::db::Connection& c) const;

protected:
    bool HasEditor() const override { return true; }
    // A catering diary has no window.
    bool PrepareOpen() override { return FType != ftPMCallender; }
    // A person's diary lives inside the person editor, which shows it.
    bool ShowsEditor() const override { return FType == ftCallender; }

private:
    QString logName() const;
    void writeInfoRow(zz::db::Connection& c, const QDateTime& now);

    QDate SelectDay;
    std::optional<QString> m_shownName;
};
