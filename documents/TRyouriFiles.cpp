#include "documents/TRyouriFiles.h"

#include "documents/TRyouriFile.h"
#include "platform/db/Database.h"
#include "platform/db/DbValues.h"

#include <QSet>

#include <optional>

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

namespace {

const QString& dishTable()
{
    static const QString name = QStringLiteral("Ry_Lib");
    return name;
}

const QString& ingredientTable()
{
    static const QString name = QString::fromLatin1(TRyouriFiles::kDataTbl);
    return name;
}

} // namespace

std::unique_ptr<TKTFile> TRyouriFiles::CreateItem(const TFileInfo& info)
{
    // A row read here has its tables already: no copy of the whole record.
    std::optional<TFileInfo> own;
    if (info.InfoTbl != dishTable() || info.DataTbl != ingredientTable()) {
        own = info;
        own->InfoTbl = dishTable();
        own->DataTbl = ingredientTable();
    }
    const TFileInfo& fi = own ? *own : info;
    if (m_nutrients) {
        // A dish of a summed read keeps its totals as they were summed.
        if (fi.FileType == ftCook && m_totals && m_totals->ColumnCount() == m_nutrients->Count())
            if (std::vector<double> totals = m_totals->Take(fi.Code); !totals.empty())
                return std::make_unique<TRyouriFile>(fi, TNutrition(m_nutrients->FieldNames(), std::move(totals)));
        return std::make_unique<TRyouriFile>(fi, *m_nutrients);
    }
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
    info.InfoTbl = dishTable();
    info.DataTbl = ingredientTable();
    const bool read = m_dishRows == &rows;
    info.Memo = read ? db::detail::toText(rows.value(row, m_memoColumn)) : rows.toText(row, QStringLiteral("Rymemo"));
    auto obj = TKTFiles::ReadRowData(rows, row, info);
    if (auto* dish = dynamic_cast<TRyouriFile*>(obj.get()); dish && dish->FileType() == ftCook) {
        dish->SetRyNinzu(qint32(read ? db::detail::toInt(rows.value(row, m_servingsColumn))
                                     : rows.toInt(row, QStringLiteral("Ninzu"))));
        // Every nutrient column is read; a NULL total reads as 0 and does not
        // hide the columns after it.
        TNutrition& nuts = dish->Nutrition();
        // A summed read's totals came with the dish's making (CreateItem).
        if (m_totals && m_totals->ColumnCount() == nuts.Count())
            return obj;
        const bool prepared = m_nutrientRows == &rows && nuts.Count() == m_nutrientNames.size();
        for (int i = 0; i < nuts.Count(); ++i) {
            if (prepared && nuts.FieldName(i) == m_nutrientNames[i]) {
                if (const int c = m_nutrientColumns[size_t(i)]; c >= 0)
                    nuts.SetValue(i, db::detail::toDouble(rows.value(row, c)));
                continue;
            }
            const QString col = nuts.FieldName(i);
            if (rows.columnIndex(col) >= 0)
                dish->Put(col, rows.toDouble(row, col));
        }
    }
    return obj;
}

void TRyouriFiles::ReadItems(TKTFile* parent, const QString& filter)
{
    const QStringList columns = m_env.NutrientColumns();
    m_nutrients.emplace(columns);
    m_totals.reset();
    // Only the saved query of the files is the rule summed here; a read view
    // of another making is read as it is.
    if (filter.isEmpty() && TblName.compare(QLatin1String(kReadView), Qt::CaseInsensitive) == 0) {
        try {
            db::Connection& c = m_env.Connection();
            if (c.resolveName(TblName) == std::pair(QStringLiteral("temp"), QStringLiteral("view")))
                m_totals = DishTotals::Read(c, columns);
        } catch (const std::exception&) {
            m_totals.reset(); // the view's own read says why
        }
    }
    struct EndOfRead {
        TRyouriFiles& lib;
        ~EndOfRead()
        {
            lib.m_totals.reset();
            lib.m_nutrients.reset();
            lib.m_dishRows = nullptr;
            lib.m_nutrientRows = nullptr;
        }
    } end{*this};
    TKTFiles::ReadItems(parent, filter);
}

QString TRyouriFiles::ReadSql(const QString& filter) const
{
    if (!m_totals)
        return TKTFiles::ReadSql(filter);
    // The view's own dish columns and order.
    return QStringLiteral("SELECT Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo FROM Ry_Lib ORDER BY rowid");
}

void TRyouriFiles::PrepareRowReading(const db::RowSet& rows)
{
    m_dishRows = &rows;
    m_memoColumn = rows.columnIndex(QStringLiteral("Rymemo"));
    m_servingsColumn = rows.columnIndex(QStringLiteral("Ninzu"));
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
