#pragma once
// A dish: servings, memo and ordered ingredient rows (Ry_Lib / Ry_Lib_s for
// the dish library), with its nutrient totals read from the library's read
// view. Also the base of the dishes inside menus and day menus.

#include "documents/DocumentEditor.h"
#include "documents/IngredientRows.h"
#include "documents/PasteFragments.h"
#include "documents/TKTFile.h"
#include "documents/TNutrition.h"
#include "platform/db/Database.h"

class TRyouriFile : public TKTFile {
    Q_OBJECT
public:
    explicit TRyouriFile(const TFileInfo& info);
    // With its totals records given (a library reading many dishes makes the
    // records of its nutrient columns once); a library's summed totals are
    // taken over, not copied.
    TRyouriFile(const TFileInfo& info, const TNutrition& nutrients);
    TRyouriFile(const TFileInfo& info, TNutrition&& nutrients);
    ~TRyouriFile() override;

    qint32 RyNinzu() const { return Ninzu; }
    void SetRyNinzu(qint32 n) { Ninzu = n; }
    QString Rymemo() const { return memo; }
    void SetRymemo(const QString& m) { memo = m; }
    const TNutrition& Nutrition() const { return Nuts; }
    TNutrition& Nutrition() { return Nuts; }

    // The total of the nutrient with this column name; 0 when absent.
    double Get(const QString& field) const;
    void Put(const QString& field, double value);
    void AddNutrition(const Nutritions& value);

    // Reads the servings, memo and totals of this dish from the read view.
    virtual bool RefreshNutrition();
    // Reads the stored ingredient rows (in sort order) and appends them to rows.
    virtual bool LoadRows(RyDataList& rows);
    // Writes servings, memo and rows in one transaction: the old rows are
    // deleted and the new ones written, sort numbers 0, 1, 2 ... in list order.
    virtual bool SaveRows(int servings, const RyDataList& rows);

    QString GetEditWindowCaption() override;
    std::unique_ptr<ClipRecord> GetSendData() override;
    bool DeleteQueryExeCute() override;
    bool Load() override;
    // Saves what the open editor holds (servings box and row list).
    bool Save() override;
    bool ReceiveDB(TKTFile* recFolder, const ClipRecord& recData) override;
    // The dish file: the head from this object, the ingredient rows of its
    // ingredient table (the work rows for a dish of an open menu or day) in
    // grams, and the foods and units they use.
    bool FileExport(const QString& expDir) override;

protected:
    bool HasEditor() const override { return true; }
    // The new editor is filled from the stored rows.
    void EditorMade() override;

    zz::DishEditor* dishEditor() const;
    // Reads the nutrient columns of row into the totals (NULL reads as 0).
    void readTotals(const zz::db::RowSet& rows, int row);
    // One ingredient row of a Load_ view (the dish code read from codeColumn).
    static RyDataRecord readIngredient(const zz::db::RowSet& rows, int row, const QString& codeColumn);

    // --- hooks of the dish skeleton: a dish of the library, of a menu or of a day ---
    // The class name the log lines of this kind start with.
    virtual QString KindName() const;
    // The table holding the dish row, and the one holding its ingredient rows.
    virtual QString DishTable() const;
    virtual QString IngredientTable() const;
    // The keys of the document the dish belongs to (none for a library dish).
    virtual QList<zz::PasteFragments::NewKey> OwnerKeys() const;
    // The key values of a new dish row under folder (its columns before Name,
    // Ninzu, Mk_Date, Rymemo), and of its ingredient rows.
    virtual QList<zz::PasteFragments::NewKey> DishRowKeys(qint32 folderCode) const;
    virtual QList<zz::PasteFragments::NewKey> IngredientKeys(qint32 folderCode) const;
    // Where the dish's servings, memo and totals are read, and its row after a paste.
    virtual QString TotalsTable() const;
    virtual QString ReadBackTable() const;
    // Runs after every write of the dish's rows.
    virtual void Changed() {}
    // Reads the servings, memo and totals of the dish's row in TotalsTable.
    virtual void ReadTotalsRow(const zz::db::RowSet& rows, int row);
    void ReadBackRow(const zz::db::RowSet& rows, int row) override;
    // The rows of table belonging to this dish: the owner's keys and codeColumn = Code.
    QString DishCondition(const QString& table, const QString& codeColumn) const;

    qint32 Ninzu = 0;
    TNutrition Nuts;
    QString memo;
};
