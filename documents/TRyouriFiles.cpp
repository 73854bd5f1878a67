#include "documents/TRyouriFiles.h"

#include "documents/TRyouriFile.h"
#include "platform/db/Database.h"
#include "platform/db/DbValues.h"

#include <QSet>

using namespace zz;

TRyouriFiles::TRyouriFiles(DocumentEnvironment& env, const QString& DB, const QString& Tbl, const QString& infoTbl)
    : TKTFiles(env, DB, Tbl, infoTbl)
{
    RootName = QStringLiteral("料理ライブラリ");
    FileIConIndex = 4;
    FolderIconIndex = 0;
    OpenIconIndex = 8;
    ReadAll();
}

std::unique_ptr<TKTFile> TRyouriFiles::CreateItem(const TFileInfo& info)
{
    TFileInfo fi = info;
    fi.InfoTbl = QStringLiteral("Ry_Lib");
    fi.DataTbl = QString::fromLatin1(kDataTbl);
    return std::make_unique<TRyouriFile>(fi);
}

TKTFile* TRyouriFiles::CreateNewItem(TKTFile* parent)
{
    if (!parent)
        parent = Root();
    TFileInfo fi = BaseInfo();
    fi.Code = GetNewCode();
    fi.FileType = ftCook;
    fi.Date = QDateTime::currentDateTime();
    fi.ObjParent = parent;
    fi.ParentCode = parent ? parent->FileCode() : 0;
    TKTFile* obj = Adopt(CreateItem(fi));
    tmpItem.Add(obj);
    return obj;
}

std::unique_ptr<TKTFile> TRyouriFiles::ReadRowData(const db::RowSet& rows, int row, TFileInfo info)
{
    info.InfoTbl = QStringLiteral("Ry_Lib");
    info.DataTbl = QString::fromLatin1(kDataTbl);
    info.Memo = rows.toText(row, QStringLiteral("Rymemo"));
    auto obj = TKTFiles::ReadRowData(rows, row, info);
    if (auto* dish = dynamic_cast<TRyouriFile*>(obj.get()); dish && dish->FileType() == ftCook) {
        dish->SetRyNinzu(qint32(rows.toInt(row, QStringLiteral("Ninzu"))));
        // Every nutrient column is read; a NULL total reads as 0 and does not
        // hide the columns after it.
        TNutrition& nuts = dish->Nutrition();
        const bool prepared = m_nutrientRows == &rows && nuts.Count() == m_nutrientNames.size();
        for (int i = 0; i < nuts.Count(); ++i) {
            Nutritions& n = nuts.Get(i);
            if (prepared && n.FieldName == m_nutrientNames[i]) {
                if (const int c = m_nutrientColumns[size_t(i)]; c >= 0)
                    n.Value = db::detail::toDouble(rows.value(row, c));
                continue;
            }
            const QString col = n.FieldName;
            if (rows.columnIndex(col) >= 0)
                dish->Put(col, rows.toDouble(row, col));
        }
    }
    return obj;
}

void TRyouriFiles::PrepareRowReading(const db::RowSet& rows)
{
    m_nutrientNames = m_env.NutrientColumns();
    m_nutrientColumns.clear();
    m_nutrientRows = nullptr;
    // Two names alike but for case would fill only the first by name: leave
    // such a list to the lookup by name.
    QSet<QString> seen;
    for (const QString& name : m_nutrientNames) {
        const QString key = name.toCaseFolded();
        if (seen.contains(key))
            return;
        seen.insert(key);
    }
    m_nutrientColumns.reserve(size_t(m_nutrientNames.size()));
    for (const QString& name : m_nutrientNames)
        m_nutrientColumns.push_back(rows.columnIndex(name));
    m_nutrientRows = &rows;
}

TRyouriFile* TRyouriFiles::GetDish(qint32 code) const
{
    return dynamic_cast<TRyouriFile*>(GetItem(code));
}
