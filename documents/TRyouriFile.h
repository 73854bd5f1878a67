#pragma once
// A dish: servings, memo and ordered ingredient rows (Ry_Lib / Ry_Lib_s for
// the dish library), with its nutrient totals read from the library's read
// view. Also the base of the dishes inside menus and day menus.

#include "documents/DocumentEditor.h"
#include "documents/TKTFile.h"
#include "documents/TNutrition.h"
#include "platform/db/Database.h"

class TRyouriFile : public TKTFile {
    Q_OBJECT
public:
    explicit TRyouriFile(const TFileInfo& info);
    ~TRyouriFile() override;

    qint32 RyNinzu() const { return Ninzu; }
    void SetRyNinzu(qint32 n) { Ninzu = n; }
    QString Rymemo() const { return memo; }
    void SetRymemo(const QString& m) { memo = m; }
    const TNutrition& Nutrition() const { return Nuts; }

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
    void Open(QObject* owner) override;
    // Saves what the open editor holds (servings box and row list).
    bool Save() override;
    bool ReceiveDB(TKTFile* recFolder, const ClipRecord& recData) override;

protected:
    zz::DishEditor* dishEditor() const;
    // Reads the nutrient columns of row into the totals (NULL reads as 0).
    void readTotals(const zz::db::RowSet& rows, int row);

    qint32 Ninzu = 0;
    TNutrition Nuts;
    QString memo;
};
