#pragma once
// A person: body data (ParsonalData), one row of reference intakes
// (NutritionIB) and one of targets (NutritionIS) per nutrient, and the code
// of the diary it owns. The person editor loads and saves these through it;
// it is deleted and copied together with its diary.

#include "documents/TKTFile.h"

#include <QStringList>

struct PData;
class TIBNutrition;
class TISNutrition;

class TPDataFile : public TKTFile {
    Q_OBJECT
public:
    explicit TPDataFile(const TFileInfo& info);
    ~TPDataFile() override;

    qint32 DiaryCD() const { return FDiaryCd; }
    void SetDiaryCD(qint32 code) { FDiaryCd = code; }

    // Body data, reference intakes and targets; the lists get exactly one
    // record per reference-intake nutrient, in property order. The empty
    // flags tell that nothing was stored. False when a read failed.
    bool Load(PData& data, TIBNutrition& ibn, TISNutrition& isn, bool& ibEmpty, bool& isEmpty);
    using TKTFile::Load; // the document's own load stays reachable beside the person's
    bool LoadPData(PData& data);
    bool LoadIB(TIBNutrition& ibn, bool& empty);
    bool LoadIS(TISNutrition& isn, bool& empty);
    // Replaces every stored row of the person in one transaction, all under
    // this document's code and named after data.FileName when it has one.
    // False (nothing changed) on failure.
    bool Save(const PData& data, TIBNutrition& ibn, TISNutrition& isn);

    QString GetEditWindowCaption() override;
    // The editor's caption for a person of this name.
    static QString CaptionFor(const QString& name);
    std::unique_ptr<ClipRecord> GetSendData() override;
    bool DeleteQueryExeCute() override;
    // A person is saved with its data; this writes nothing.
    bool Save() override;
    // Deletes the person and its diary; an open person deletes neither.
    bool Delete() override;
    bool ReceiveDB(TKTFile* recFolder, const ClipRecord& recData) override;
    // Writes the person's file: its name, body data, reference intakes and
    // targets as stored, then its diary's part when the diary library has it.
    bool FileExport(const QString& expDir) override;

    // The reference-intake nutrients in property order.
    QStringList IntakeFields() const;
    // The reference-intake columns: the program's loaded list, else read on c.
    static QStringList IntakeColumns(zz::db::Connection* c);
    // The intake column a row's key names: the column equal to it (case
    // aside), else, for a key as long as an older person file kept (5
    // units), the one column that begins with it; else the key itself.
    static QString IntakeColumnOf(const QString& key, const QStringList& columns);
    // The ParsonalData columns after Parson, in stored order.
    static const QStringList& dataColumns();

protected:
    bool HasEditor() const override { return true; }

private:
    qint32 FDiaryCd = 0;
};
