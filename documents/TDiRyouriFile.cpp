/*
 * Ties a day-menu dish to its diary. The constructor copies the day menu's diary code, and both
 * the load filter and the paste owner keys add that code to the day-menu and dish codes. This
 * keeps rows of the same dish codes in other diaries apart. The caption is the menu dish's own.
 */
#include "documents/TDiRyouriFile.h"

#include "documents/TDiKoFile.h"
#include "platform/db/Database.h"

using namespace zz;
using db::sqlInt;

// With no day menu the diary code stays 0, so the filter matches only rows stored with Diary = 0.
TDiRyouriFile::TDiRyouriFile(const TFileInfo& info, TDiKoFile* ko)
    : TKoRyouriFile(info, ko), DiaryCode(ko ? ko->DiaryCode() : 0)
{
}

TDiRyouriFile::~TDiRyouriFile() = default;

TDiKoFile* TDiRyouriFile::DayMenu() const
{
    return qobject_cast<TDiKoFile*>(KoFile());
}

QString TDiRyouriFile::GetEditWindowCaption()
{
    return TKoRyouriFile::GetEditWindowCaption();
}

QString TDiRyouriFile::KindName() const
{
    return QStringLiteral("TDiRyouriFile");
}

QList<PasteFragments::NewKey> TDiRyouriFile::OwnerKeys() const
{
    return {{QStringLiteral("Diary"), sqlInt(DiaryCode)}, {QStringLiteral("Ko"), sqlInt(KoCode)}};
}

QString TDiRyouriFile::LoadCondition() const
{
    return QStringLiteral("Diary = %1 AND Ko = %2 AND meal = %3 AND Ry = %4")
        .arg(sqlInt(DiaryCode), sqlInt(KoCode), sqlInt(ParentFile), sqlInt(Code));
}

QString TDiRyouriFile::LoadCodeColumn() const
{
    return QStringLiteral("Ry");
}
