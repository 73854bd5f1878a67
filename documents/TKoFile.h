#pragma once
// A menu: dishes grouped by meal (Ko_Lib / Ko_Lib_Ry / Ko_Lib_Ry_s). While it
// is edited its dishes live in the work tables w_Ko_Lib_Ry / w_Ko_Lib_Ry_s,
// told apart from other open menus by Ko; saving replaces the stored rows by
// the work rows in one transaction. Reads go to the library's read view
// (TblName), writes to the info table (InfoTbl).

#include "documents/PasteFragments.h"
#include "documents/TKTFile.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <utility>

class TKo_RyouriFiles;

class TKoFile : public TKTFile {
    Q_OBJECT
public:
    explicit TKoFile(const TFileInfo& info);
    ~TKoFile() override;

    // True while the work tables hold changes not yet saved.
    bool Edited() const { return pEdited; }
    void SetEdited(bool value) { pEdited = value; }

    // Copies the stored dish and ingredient rows into the work tables.
    virtual bool LoadForWorks();
    // Removes this menu's rows from the work tables.
    virtual bool DeleteForWorks();
    // The dishes of this menu by meal; loads the work rows first when the
    // menu is neither open nor edited.
    virtual std::unique_ptr<TKo_RyouriFiles> GetRyourifiles();

    QString GetEditWindowCaption() override;
    std::unique_ptr<ClipRecord> GetSendData() override;
    bool DeleteQueryExeCute() override;
    // Closing drops the menu's unsaved work rows.
    void Close() override;
    bool Save() override;
    bool ReceiveDB(TKTFile* recFolder, const ClipRecord& recData) override;
    // The menu file from the stored dish and ingredient rows of this menu
    // (of this diary as well for a day menu).
    bool FileExport(const QString& expDir) override;
    // Fills w_CalcData with grams per person from the work rows.
    bool InsertCalcTable() override;

    // The columns a copied menu carries after the new menu code.
    static const QStringList& menuDishColumns();
    static const QStringList& menuIngredientColumns();

protected:
    bool HasEditor() const override { return true; }
    // The work rows are loaded from the stored ones and the mark cleared.
    bool PrepareOpen() override;

    // Replaces the work rows by the stored rows (one transaction).
    bool reloadWorks();
    // The select fragment of the ingredient rows of ingredients whose dish
    // row exists in dishes (both tables of the same kind: stored or work).
    QString ingredientFragment(const QString& dishes, const QString& ingredients) const;
    QString storedIngredientFragment() const { return ingredientFragment(DataTbl, DataTbl_s); }
    // Copies this menu's dish and ingredient rows from one pair of tables to
    // another (stored to work, work to stored).
    void copyRows(zz::db::Connection& c, const QString& fromDishes, const QString& fromIngredients,
                  const QString& toDishes, const QString& toIngredients) const;
    // Its two halves, for a save that names the table that failed.
    void copyDishRows(zz::db::Connection& c, const QString& fromDishes, const QString& toDishes) const;
    void copyIngredientRows(zz::db::Connection& c, const QString& fromDishes, const QString& fromIngredients,
                            const QString& toIngredients) const;
    // Appends this menu's rows from a pair of tables to w_CalcData (CalcDataFeed).
    void appendCalcFeed(zz::db::Connection& c, const QString& dishes, const QString& ingredients, qint32 dCode,
                        const QString& dName, const QVariant& kDay) const;

    // --- hooks of the menu skeleton: a library menu or a day menu ---
    virtual QString KindName() const;
    // The keys of this menu's rows in its dish and ingredient tables: column and code.
    virtual QList<std::pair<QString, qint64>> MenuKeyCodes() const;
    // The same as SQL literals.
    QList<zz::PasteFragments::NewKey> MenuKeys() const;
    // The rows of table that belong to this menu (MenuKeys, qualified by table).
    QString MenuCondition(const QString& table) const;
    // This menu's row in its info table.
    virtual QString InfoCondition() const;
    // Writes this menu's info row (Save).
    virtual void WriteInfoRow(zz::db::Connection& c, const QDateTime& now);
    enum class LogStep { WorkDelete, WorkInsert, SaveConnection, SaveDelete, SaveInfo, SaveDishes, SaveIngredients };
    virtual QString LogLine(LogStep step) const;
    // The save's statements without the marks: delete the stored rows, write
    // the info row and the work rows. Joins the caller's transaction.
    bool WriteStored(const QDateTime& now);

    bool pEdited = false;
};
