/*
 * Builds the dish tree of one day menu. The base is constructed without reading, then this
 * constructor reads the rows with Diary and Ko both 0 plus those of this diary and day menu. Each
 * dish row becomes a diary dish bound to the day menu's work tables.
 */
#include "documents/TDi_RyouriFiles.h"

#include "documents/TDiKoFile.h"
#include "documents/TDiRyouriFile.h"
#include "platform/db/Database.h"

using namespace zz;

TDi_RyouriFiles::TDi_RyouriFiles(DocumentEnvironment& env, const QString& DB, const QString& Tbl,
                                 const QString& infoTbl, TDiKoFile* koFile)
    : TKo_RyouriFiles(env, DB, Tbl, infoTbl, koFile, NoRead{}), m_day(koFile)
{
    // A null day menu gives 0 for both codes, so both halves of the filter select the same Diary =
    // 0 AND Ko = 0 rows.
    const qint32 d = koFile ? koFile->DiaryCode() : 0;
    const qint32 k = koFile ? koFile->FileCode() : 0;
    ReadAll(QStringLiteral("(Diary = 0 AND Ko = 0) OR (Diary = %1 AND Ko = %2)").arg(db::sqlInt(d), db::sqlInt(k)));
}

std::unique_ptr<TKTFile> TDi_RyouriFiles::CreateItem(const TFileInfo& info)
{
    if (info.FileType != ftCook)
        return TKo_RyouriFiles::CreateItem(info);
    TFileInfo fi = info;
    // Without a live day menu the fixed work table names are used instead.
    fi.DataTbl = m_day ? m_day->WorkTbl() : QStringLiteral("w_D_Ry");
    fi.DataTbl_s = m_day ? m_day->WorkTbl_s() : QStringLiteral("w_D_Ry_s");
    return std::make_unique<TDiRyouriFile>(fi, m_day.data());
}
