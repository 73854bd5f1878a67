#pragma once
// A menu: dishes grouped by meal (Ko_Lib / Ko_Lib_Ry / Ko_Lib_Ry_s). While it
// is edited its dishes live in the work tables w_Ko_Lib_Ry / w_Ko_Lib_Ry_s,
// told apart from other open menus by Ko; saving replaces the stored rows by
// the work rows in one transaction. Reads go to the library's read view
// (TblName), writes to the info table (InfoTbl).

#include "documents/TKTFile.h"

#include <QStringList>

#include <memory>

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
    void Open(QObject* owner) override;
    // Closing drops the menu's unsaved work rows.
    void Close() override;
    bool Save() override;
    bool ReceiveDB(TKTFile* recFolder, const ClipRecord& recData) override;
    // Fills w_CalcData with grams per person from the work rows.
    bool InsertCalcTable() override;

    // The columns a copied menu carries after the new menu code.
    static const QStringList& menuDishColumns();
    static const QStringList& menuIngredientColumns();

protected:
    // Replaces the work rows by the stored rows (one transaction).
    bool reloadWorks();
    // The select fragment of the stored ingredient rows whose dish row exists.
    QString storedIngredientFragment() const;

    bool pEdited = false;
};
