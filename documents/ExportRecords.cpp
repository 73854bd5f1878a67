/*
 * Turns each export record type into its fixed-size byte block and back, field by field at the
 * offsets of the layout namespace, and maps a file kind and tag byte to a record's size and name.
 * A kind's tag is the record's position in recordsOf: for ftCook, tag 0 is TRInfoRecord and tag 3
 * TtanRecord. Encoding starts from a zeroed block so unused bytes are zero; decoding first pads a
 * short block with zeros, so every field read stays inside it.
 */
#include "documents/ExportRecords.h"

#include "documents/ExportCodec.h"

#include <QList>

namespace zz::exportfile {
namespace L = layout;

// The record sizes are the file format; each layout ends with its last field.
static_assert(L::Header::Size == 7 && L::Header::Type + 1 == L::Header::Size);
static_assert(L::RInfo::Size == 65600 && L::RInfo::Memo + L::RInfo::MemoW == L::RInfo::Size);
// Tanni is two bytes, followed by six bytes of padding up to the size.
static_assert(L::RData::Size == 104 && L::RData::Tanni + 2 + 6 == L::RData::Size);
static_assert(L::KoInfo::Size == 48 && L::KoInfo::Name + L::KoInfo::NameW + 2 == L::KoInfo::Size);
static_assert(L::KoRInfo::Size == 65600 && L::KoRInfo::Memo + L::KoRInfo::MemoW == L::KoRInfo::Size);
static_assert(L::KoData::Size == 112 && L::KoData::Tanni + 2 + 6 == L::KoData::Size);
// The nutrition slots run as kNutritionSlots doubles straight up to Ref, so a change to the slot
// count must move Ref and the size.
static_assert(L::Zai::Size == 824 && L::Zai::Nutrition + kNutritionSlots * 8 == L::Zai::Ref &&
              L::Zai::Mancd + 8 == L::Zai::Size);
static_assert(L::Tan::Size == 56 && L::Tan::Jyuuryou + 8 == L::Tan::Size);
static_assert(L::PInfo::Size == 88 && L::PInfo::Name + L::PInfo::NameW == L::PInfo::Size);
// The memo runs straight into SetConst; IBPercent is followed by four bytes of padding.
static_assert(L::PData::Size == 131176 && L::PData::Memo + L::PData::MemoW == L::PData::SetConst &&
              L::PData::IBPercent + 4 + 4 == L::PData::Size);
static_assert(L::PIB::Size == 64 && L::PIB::GoalUL + 8 == L::PIB::Size);
static_assert(L::PIS::Size == 32 && L::PIS::ILimit + 8 == L::PIS::Size);
static_assert(L::DInfo::Size == 56 && L::DInfo::SelectDay + 8 == L::DInfo::Size);
static_assert(L::DKoInfo::Size == 16 && L::DKoInfo::Day + 8 == L::DKoInfo::Size);
static_assert(L::DRInfo::Size == 65604 && L::DRInfo::Memo + L::DRInfo::MemoW == L::DRInfo::Size);
static_assert(L::DRData::Size == 112 && L::DRData::Tanni + 2 + 6 == L::DRData::Size);

namespace {

// A record of the given size to fill (all padding zero).
QByteArray blank(int size)
{
    return QByteArray(size, '\0');
}

// The record to read: short input reads as zero-filled.
QByteArray padded(const QByteArray& bytes, int size)
{
    // A block at least size long is returned as it is, longer ones included; readers only look
    // inside the layout.
    if (bytes.size() >= size)
        return bytes;
    QByteArray r = bytes;
    r.append(QByteArray(size - bytes.size(), '\0'));
    return r;
}

} // namespace

QByteArray encode(const TKTHeader& r)
{
    QByteArray b = blank(L::Header::Size);
    // The edition is taken as Latin-1 (a character outside it becomes '?') and cut to its field
    // width; it gets no terminating NUL, so a full-width code fills the field.
    const QByteArray code = r.Edition.toLatin1().left(L::Header::EditionW);
    for (int i = 0; i < code.size(); ++i)
        b[L::Header::Edition + i] = code.at(i);
    putU8(b, L::Header::Maj, r.Maj);
    putU8(b, L::Header::Min, r.Min);
    putU8(b, L::Header::Rev, r.Rev);
    putU8(b, L::Header::Type, r.Type);
    return b;
}

void decode(const QByteArray& bytes, TKTHeader& r)
{
    const QByteArray b = padded(bytes, L::Header::Size);
    // Read back through getAnsi, so it ends at the first NUL or the field's end and is decoded as
    // CP932, not Latin-1.
    r.Edition = getAnsi(b, L::Header::Edition, L::Header::EditionW);
    r.Maj = getU8(b, L::Header::Maj);
    r.Min = getU8(b, L::Header::Min);
    r.Rev = getU8(b, L::Header::Rev);
    r.Type = getU8(b, L::Header::Type);
}

// Name and memo go through putAnsi, so each keeps a NUL within its field and is cut without
// splitting a double-byte character.
QByteArray encode(const TRInfoRecord& r)
{
    QByteArray b = blank(L::RInfo::Size);
    putI32(b, L::RInfo::Code, r.Code);
    putAnsi(b, L::RInfo::Name, L::RInfo::NameW, r.Name);
    putI32(b, L::RInfo::Ninzu, r.Ninzu);
    putDouble(b, L::RInfo::Kijun, r.kijun);
    putAnsi(b, L::RInfo::Memo, L::RInfo::MemoW, r.memo);
    return b;
}

// Each field is read at the offset its encoder wrote it, so decoding an encoded record gives back
// every value the fields can hold; texts come back as cut to fit, up to any NUL, with '?' for
// characters CP932 cannot hold.
void decode(const QByteArray& bytes, TRInfoRecord& r)
{
    const QByteArray b = padded(bytes, L::RInfo::Size);
    r.Code = getI32(b, L::RInfo::Code);
    r.Name = getAnsi(b, L::RInfo::Name, L::RInfo::NameW);
    r.Ninzu = getI32(b, L::RInfo::Ninzu);
    r.kijun = getDouble(b, L::RInfo::Kijun);
    r.memo = getAnsi(b, L::RInfo::Memo, L::RInfo::MemoW);
}

QByteArray encode(const TRDataRecord& r)
{
    QByteArray b = blank(L::RData::Size);
    putI32(b, L::RData::Code, r.Code);
    // Sort and Tanni go through putI16, so only values that fit 16 bits come back unchanged.
    putI16(b, L::RData::Sort, r.Sort);
    putI32(b, L::RData::PecNo, r.PecNo);
    putAnsi(b, L::RData::ZCode, L::RData::ZCodeW, r.ZCode);
    putAnsi(b, L::RData::ZName, L::RData::ZNameW, r.ZName);
    putDouble(b, L::RData::Syoumi, r.Syoumi);
    putDouble(b, L::RData::Junbi, r.Junbi);
    putI16(b, L::RData::Tanni, r.Tanni);
    return b;
}

void decode(const QByteArray& bytes, TRDataRecord& r)
{
    const QByteArray b = padded(bytes, L::RData::Size);
    r.Code = getI32(b, L::RData::Code);
    // getI16 reads a signed 16-bit value, so the stored bytes FF FF read as -1.
    r.Sort = getI16(b, L::RData::Sort);
    r.PecNo = getI32(b, L::RData::PecNo);
    r.ZCode = getAnsi(b, L::RData::ZCode, L::RData::ZCodeW);
    r.ZName = getAnsi(b, L::RData::ZName, L::RData::ZNameW);
    r.Syoumi = getDouble(b, L::RData::Syoumi);
    r.Junbi = getDouble(b, L::RData::Junbi);
    r.Tanni = getI16(b, L::RData::Tanni);
}

QByteArray encode(const TKoInfoRecord& r)
{
    // Only a code and a CP932 name; the two bytes after the name stay zero, as the size check
    // requires.
    QByteArray b = blank(L::KoInfo::Size);
    putI32(b, L::KoInfo::Code, r.Code);
    putAnsi(b, L::KoInfo::Name, L::KoInfo::NameW, r.Name);
    return b;
}

void decode(const QByteArray& bytes, TKoInfoRecord& r)
{
    const QByteArray b = padded(bytes, L::KoInfo::Size);
    r.Code = getI32(b, L::KoInfo::Code);
    r.Name = getAnsi(b, L::KoInfo::Name, L::KoInfo::NameW);
}

QByteArray encode(const TKoRInfoRecord& r)
{
    QByteArray b = blank(L::KoRInfo::Size);
    // Sort here is a full 32-bit field, unlike the 16-bit Sort of RData and KoData.
    putI32(b, L::KoRInfo::Ko, r.Ko);
    putI32(b, L::KoRInfo::Sort, r.Sort);
    putI32(b, L::KoRInfo::Code, r.Code);
    putI32(b, L::KoRInfo::Meal, r.Meal);
    putAnsi(b, L::KoRInfo::Name, L::KoRInfo::NameW, r.Name);
    putI32(b, L::KoRInfo::Ninzu, r.Ninzu);
    putAnsi(b, L::KoRInfo::Memo, L::KoRInfo::MemoW, r.Memo);
    return b;
}

void decode(const QByteArray& bytes, TKoRInfoRecord& r)
{
    const QByteArray b = padded(bytes, L::KoRInfo::Size);
    r.Ko = getI32(b, L::KoRInfo::Ko);
    r.Sort = getI32(b, L::KoRInfo::Sort);
    r.Code = getI32(b, L::KoRInfo::Code);
    r.Meal = getI32(b, L::KoRInfo::Meal);
    r.Name = getAnsi(b, L::KoRInfo::Name, L::KoRInfo::NameW);
    r.Ninzu = getI32(b, L::KoRInfo::Ninzu);
    r.Memo = getAnsi(b, L::KoRInfo::Memo, L::KoRInfo::MemoW);
}

QByteArray encode(const TKoDataRecord& r)
{
    QByteArray b = blank(L::KoData::Size);
    // Ko, Ry and Meal come first, then the fields RData carries, each at this layout's own
    // offsets.
    putI32(b, L::KoData::Ko, r.Ko);
    putI32(b, L::KoData::Ry, r.Ry);
    putI32(b, L::KoData::Meal, r.Meal);
    putI16(b, L::KoData::Sort, r.Sort);
    putI32(b, L::KoData::PecNo, r.PecNo);
    putAnsi(b, L::KoData::ZCode, L::KoData::ZCodeW, r.ZCode);
    putAnsi(b, L::KoData::ZName, L::KoData::ZNameW, r.ZName);
    putDouble(b, L::KoData::Syoumi, r.Syoumi);
    putDouble(b, L::KoData::Junbi, r.Junbi);
    putI16(b, L::KoData::Tanni, r.Tanni);
    return b;
}

void decode(const QByteArray& bytes, TKoDataRecord& r)
{
    const QByteArray b = padded(bytes, L::KoData::Size);
    r.Ko = getI32(b, L::KoData::Ko);
    r.Ry = getI32(b, L::KoData::Ry);
    r.Meal = getI32(b, L::KoData::Meal);
    r.Sort = getI16(b, L::KoData::Sort);
    r.PecNo = getI32(b, L::KoData::PecNo);
    r.ZCode = getAnsi(b, L::KoData::ZCode, L::KoData::ZCodeW);
    r.ZName = getAnsi(b, L::KoData::ZName, L::KoData::ZNameW);
    r.Syoumi = getDouble(b, L::KoData::Syoumi);
    r.Junbi = getDouble(b, L::KoData::Junbi);
    r.Tanni = getI16(b, L::KoData::Tanni);
}

QByteArray encode(const TZaiRecord& r)
{
    QByteArray b = blank(L::Zai::Size);
    putAnsi(b, L::Zai::ZCode, L::Zai::ZCodeW, r.ZCode);
    putI32(b, L::Zai::PecNo, r.PecNo);
    putAnsi(b, L::Zai::Name, L::Zai::NameW, r.Name);
    putDouble(b, L::Zai::DS, r.DS);
    putDouble(b, L::Zai::TouCd, r.tou_cd);
    putDouble(b, L::Zai::ZinCd, r.zin_cd);
    putDouble(b, L::Zai::SyouCd, r.syou_cd);
    // Slot i goes at Nutrition + 8 * i, so slot 2 sits 16 bytes in; r.Nutrition must hold
    // kNutritionSlots values.
    for (int i = 0; i < kNutritionSlots; ++i)
        putDouble(b, L::Zai::Nutrition + 8 * i, r.Nutrition[size_t(i)]);
    putDouble(b, L::Zai::Ref, r.ref);
    putDouble(b, L::Zai::Wca, r.wca);
    putDouble(b, L::Zai::Mancd, r.Mancd);
    return b;
}

void decode(const QByteArray& bytes, TZaiRecord& r)
{
    const QByteArray b = padded(bytes, L::Zai::Size);
    r.ZCode = getAnsi(b, L::Zai::ZCode, L::Zai::ZCodeW);
    r.PecNo = getI32(b, L::Zai::PecNo);
    r.Name = getAnsi(b, L::Zai::Name, L::Zai::NameW);
    r.DS = getDouble(b, L::Zai::DS);
    r.tou_cd = getDouble(b, L::Zai::TouCd);
    r.zin_cd = getDouble(b, L::Zai::ZinCd);
    r.syou_cd = getDouble(b, L::Zai::SyouCd);
    for (int i = 0; i < kNutritionSlots; ++i)
        r.Nutrition[size_t(i)] = getDouble(b, L::Zai::Nutrition + 8 * i);
    r.ref = getDouble(b, L::Zai::Ref);
    r.wca = getDouble(b, L::Zai::Wca);
    r.Mancd = getDouble(b, L::Zai::Mancd);
}

QByteArray encode(const TtanRecord& r)
{
    QByteArray b = blank(L::Tan::Size);
    putAnsi(b, L::Tan::ZCode, L::Tan::ZCodeW, r.ZCode);
    putI32(b, L::Tan::PecNo, r.PecNo);
    putI32(b, L::Tan::TanCd, r.TanCd);
    putI32(b, L::Tan::Jun, r.jun);
    putAnsi(b, L::Tan::Name, L::Tan::NameW, r.Name);
    putDouble(b, L::Tan::Jyuuryou, r.jyuuryou);
    return b;
}

void decode(const QByteArray& bytes, TtanRecord& r)
{
    const QByteArray b = padded(bytes, L::Tan::Size);
    r.ZCode = getAnsi(b, L::Tan::ZCode, L::Tan::ZCodeW);
    r.PecNo = getI32(b, L::Tan::PecNo);
    r.TanCd = getI32(b, L::Tan::TanCd);
    r.jun = getI32(b, L::Tan::Jun);
    r.Name = getAnsi(b, L::Tan::Name, L::Tan::NameW);
    r.jyuuryou = getDouble(b, L::Tan::Jyuuryou);
}

// The name is written as UTF-16LE rather than CP932, so it keeps characters CP932 lacks, and still
// ends with at least one zero unit.
QByteArray encode(const TPInfoRecord& r)
{
    QByteArray b = blank(L::PInfo::Size);
    putI32(b, L::PInfo::Code, r.Code);
    putUtf16(b, L::PInfo::Name, L::PInfo::NameW, r.Name);
    return b;
}

void decode(const QByteArray& bytes, TPInfoRecord& r)
{
    const QByteArray b = padded(bytes, L::PInfo::Size);
    r.Code = getI32(b, L::PInfo::Code);
    r.Name = getUtf16(b, L::PInfo::Name, L::PInfo::NameW);
}

QByteArray encode(const TPDataRecord& r)
{
    QByteArray b = blank(L::PData::Size);
    // Bools become one byte of 0 or 1, age a single-precision float, sex, preg and ActivityLevel
    // signed bytes; the memo is UTF-16LE.
    putI32(b, L::PData::Parson, r.Parson);
    putBool8(b, L::PData::UserOriginal, r.UserOriginal);
    putSingle(b, L::PData::Age, r.age);
    putI8(b, L::PData::Sex, r.sex);
    putBool8(b, L::PData::Mens, r.mens);
    putI8(b, L::PData::Preg, r.preg);
    putDouble(b, L::PData::Tall, r.tall);
    putDouble(b, L::PData::Weight, r.Weight);
    putI8(b, L::PData::ActivityLevel, r.ActivityLevel);
    putUtf16(b, L::PData::Memo, L::PData::MemoW, r.memo);
    putBool8(b, L::PData::SetConst, r.SetConst);
    putI32(b, L::PData::NutritionType, r.NutritionType);
    putDouble(b, L::PData::GoalWeight, r.GoalWeight);
    putI32(b, L::PData::CalcType, r.CalcType);
    putBool8(b, L::PData::SetBMS, r.SetBMS);
    putDouble(b, L::PData::BMS, r.BMS);
    putDouble(b, L::PData::IncWeight, r.IncWeight);
    putBool8(b, L::PData::SetStoreUp, r.SetStoreUp);
    putDouble(b, L::PData::StoreUp, r.StoreUp);
    putDouble(b, L::PData::Activity, r.Activity);
    // The last field; four bytes of padding follow it up to the size.
    putI32(b, L::PData::IBPercent, r.IBPercent);
    return b;
}

void decode(const QByteArray& bytes, TPDataRecord& r)
{
    const QByteArray b = padded(bytes, L::PData::Size);
    r.Parson = getI32(b, L::PData::Parson);
    r.UserOriginal = getBool8(b, L::PData::UserOriginal);
    r.age = getSingle(b, L::PData::Age);
    r.sex = getI8(b, L::PData::Sex);
    r.mens = getBool8(b, L::PData::Mens);
    r.preg = getI8(b, L::PData::Preg);
    r.tall = getDouble(b, L::PData::Tall);
    r.Weight = getDouble(b, L::PData::Weight);
    r.ActivityLevel = getI8(b, L::PData::ActivityLevel);
    r.memo = getUtf16(b, L::PData::Memo, L::PData::MemoW);
    r.SetConst = getBool8(b, L::PData::SetConst);
    r.NutritionType = getI32(b, L::PData::NutritionType);
    r.GoalWeight = getDouble(b, L::PData::GoalWeight);
    r.CalcType = getI32(b, L::PData::CalcType);
    r.SetBMS = getBool8(b, L::PData::SetBMS);
    r.BMS = getDouble(b, L::PData::BMS);
    r.IncWeight = getDouble(b, L::PData::IncWeight);
    r.SetStoreUp = getBool8(b, L::PData::SetStoreUp);
    r.StoreUp = getDouble(b, L::PData::StoreUp);
    r.Activity = getDouble(b, L::PData::Activity);
    r.IBPercent = getI32(b, L::PData::IBPercent);
}

QByteArray encode(const TPIBRecord& r)
{
    QByteArray b = blank(L::PIB::Size);
    putI32(b, L::PIB::Code, r.Code);
    // putUtf16Whole, not putUtf16, so a name of exactly NutritionW / 2 units is kept; EAR through
    // GoalUL are doubles.
    putUtf16Whole(b, L::PIB::Nutrition, L::PIB::NutritionW, r.Nutrition);
    putDouble(b, L::PIB::EAR, r.EAR);
    putDouble(b, L::PIB::RDA, r.RDA);
    putDouble(b, L::PIB::AI, r.AI);
    putDouble(b, L::PIB::UL, r.UL);
    putDouble(b, L::PIB::DG, r.DG);
    putDouble(b, L::PIB::GoalUL, r.GoalUL);
    return b;
}

void decode(const QByteArray& bytes, TPIBRecord& r)
{
    const QByteArray b = padded(bytes, L::PIB::Size);
    r.Code = getI32(b, L::PIB::Code);
    r.Nutrition = getUtf16(b, L::PIB::Nutrition, L::PIB::NutritionW);
    r.EAR = getDouble(b, L::PIB::EAR);
    r.RDA = getDouble(b, L::PIB::RDA);
    r.AI = getDouble(b, L::PIB::AI);
    r.UL = getDouble(b, L::PIB::UL);
    r.DG = getDouble(b, L::PIB::DG);
    r.GoalUL = getDouble(b, L::PIB::GoalUL);
}

QByteArray encode(const TPISRecord& r)
{
    QByteArray b = blank(L::PIS::Size);
    putI32(b, L::PIS::Code, r.Code);
    // The same whole-field rule for the nutrient name as in TPIBRecord.
    putUtf16Whole(b, L::PIS::Nutrition, L::PIS::NutritionW, r.Nutrition);
    putDouble(b, L::PIS::IBase, r.IBase);
    putDouble(b, L::PIS::ILimit, r.ILimit);
    return b;
}

void decode(const QByteArray& bytes, TPISRecord& r)
{
    const QByteArray b = padded(bytes, L::PIS::Size);
    r.Code = getI32(b, L::PIS::Code);
    r.Nutrition = getUtf16(b, L::PIS::Nutrition, L::PIS::NutritionW);
    r.IBase = getDouble(b, L::PIS::IBase);
    r.ILimit = getDouble(b, L::PIS::ILimit);
}

QByteArray encode(const TDInfoRecord& r)
{
    QByteArray b = blank(L::DInfo::Size);
    putI32(b, L::DInfo::Code, r.Code);
    putAnsi(b, L::DInfo::Name, L::DInfo::NameW, r.Name);
    // SelectDay is ISO text in memory but an OLE day number on file; an empty or unreadable text
    // is written as 0, which reads back as the epoch date, not as empty.
    putDouble(b, L::DInfo::SelectDay, oleFromIso(r.SelectDay));
    return b;
}

void decode(const QByteArray& bytes, TDInfoRecord& r)
{
    const QByteArray b = padded(bytes, L::DInfo::Size);
    r.Code = getI32(b, L::DInfo::Code);
    r.Name = getAnsi(b, L::DInfo::Name, L::DInfo::NameW);
    // A day number that is not finite or lies outside the years 100 to 9999 comes back as an empty
    // text.
    r.SelectDay = isoFromOle(getDouble(b, L::DInfo::SelectDay));
}

QByteArray encode(const TDKoInfoRecord& r)
{
    QByteArray b = blank(L::DKoInfo::Size);
    putI32(b, L::DKoInfo::Code, r.Code);
    putI32(b, L::DKoInfo::Ko, r.Ko);
    // Day follows the same ISO-to-day-number rule as SelectDay.
    putDouble(b, L::DKoInfo::Day, oleFromIso(r.Day));
    return b;
}

void decode(const QByteArray& bytes, TDKoInfoRecord& r)
{
    const QByteArray b = padded(bytes, L::DKoInfo::Size);
    r.Code = getI32(b, L::DKoInfo::Code);
    r.Ko = getI32(b, L::DKoInfo::Ko);
    // A stored time of day other than midnight comes back as a full time stamp, to the second.
    r.Day = isoFromOle(getDouble(b, L::DKoInfo::Day));
}

QByteArray encode(const TDRInfoRecord& r)
{
    QByteArray b = blank(L::DRInfo::Size);
    // Code and Ko lead, then Sort, Ry and Meal as 32-bit fields; the memo here is CP932, unlike
    // TPDataRecord's UTF-16LE memo.
    putI32(b, L::DRInfo::Code, r.Code);
    putI32(b, L::DRInfo::Ko, r.Ko);
    putI32(b, L::DRInfo::Sort, r.Sort);
    putI32(b, L::DRInfo::Ry, r.Ry);
    putI32(b, L::DRInfo::Meal, r.Meal);
    putAnsi(b, L::DRInfo::Name, L::DRInfo::NameW, r.Name);
    putI32(b, L::DRInfo::Ninzu, r.Ninzu);
    putAnsi(b, L::DRInfo::Memo, L::DRInfo::MemoW, r.memo);
    return b;
}

void decode(const QByteArray& bytes, TDRInfoRecord& r)
{
    const QByteArray b = padded(bytes, L::DRInfo::Size);
    r.Code = getI32(b, L::DRInfo::Code);
    r.Ko = getI32(b, L::DRInfo::Ko);
    r.Sort = getI32(b, L::DRInfo::Sort);
    r.Ry = getI32(b, L::DRInfo::Ry);
    r.Meal = getI32(b, L::DRInfo::Meal);
    r.Name = getAnsi(b, L::DRInfo::Name, L::DRInfo::NameW);
    r.Ninzu = getI32(b, L::DRInfo::Ninzu);
    r.memo = getAnsi(b, L::DRInfo::Memo, L::DRInfo::MemoW);
}

QByteArray encode(const TDRDataRecord& r)
{
    QByteArray b = blank(L::DRData::Size);
    // KoData's fields with Code in front; Sort and Tanni are again 16-bit.
    putI32(b, L::DRData::Code, r.Code);
    putI32(b, L::DRData::Ko, r.Ko);
    putI32(b, L::DRData::Ry, r.Ry);
    putI32(b, L::DRData::Meal, r.Meal);
    putI16(b, L::DRData::Sort, r.Sort);
    putI32(b, L::DRData::PecNo, r.PecNo);
    putAnsi(b, L::DRData::ZCode, L::DRData::ZCodeW, r.ZCode);
    putAnsi(b, L::DRData::ZName, L::DRData::ZNameW, r.ZName);
    putDouble(b, L::DRData::Syoumi, r.Syoumi);
    putDouble(b, L::DRData::Junbi, r.Junbi);
    putI16(b, L::DRData::Tanni, r.Tanni);
    return b;
}

void decode(const QByteArray& bytes, TDRDataRecord& r)
{
    const QByteArray b = padded(bytes, L::DRData::Size);
    r.Code = getI32(b, L::DRData::Code);
    r.Ko = getI32(b, L::DRData::Ko);
    r.Ry = getI32(b, L::DRData::Ry);
    r.Meal = getI32(b, L::DRData::Meal);
    r.Sort = getI16(b, L::DRData::Sort);
    r.PecNo = getI32(b, L::DRData::PecNo);
    r.ZCode = getAnsi(b, L::DRData::ZCode, L::DRData::ZCodeW);
    r.ZName = getAnsi(b, L::DRData::ZName, L::DRData::ZNameW);
    r.Syoumi = getDouble(b, L::DRData::Syoumi);
    r.Junbi = getDouble(b, L::DRData::Junbi);
    r.Tanni = getI16(b, L::DRData::Tanni);
}

namespace {

// A record's type name and its byte size, as recordsOf lists them.
struct RecordKind {
    const char* name;
    int size;
};

// The records of a file of kind, by tag.
QList<RecordKind> recordsOf(TKTFileType kind)
{
    // These two end every kind's list, so their tag depends on the kind: 2 and 3 for ftCook, 3 and
    // 4 for ftMenu, 8 and 9 for ftParson.
    static const RecordKind zai{"TZaiRecord", L::Zai::Size}, tan{"TtanRecord", L::Tan::Size};
    switch (kind) {
    // An ftWQXCook file uses exactly the ftCook record set.
    case ftCook:
    case ftWQXCook:
        return {{"TRInfoRecord", L::RInfo::Size}, {"TRDataRecord", L::RData::Size}, zai, tan};
    case ftMenu:
        return {{"TKoInfoRecord", L::KoInfo::Size}, {"TKoRInfoRecord", L::KoRInfo::Size},
                {"TKoDataRecord", L::KoData::Size}, zai, tan};
    case ftParson:
        return {{"TPInfoRecord", L::PInfo::Size},     {"TPDataRecord", L::PData::Size},  {"TPIBRecord", L::PIB::Size},
                {"TPISRecord", L::PIS::Size},         {"TDInfoRecord", L::DInfo::Size},  {"TDKoInfoRecord", L::DKoInfo::Size},
                {"TDRInfoRecord", L::DRInfo::Size},   {"TDRDataRecord", L::DRData::Size}, zai, tan};
    // Any other kind has no records, so any record after the header makes its file malformed.
    default:
        return {};
    }
}

} // namespace

int recordSize(TKTFileType kind, quint8 tag)
{
    // The list is rebuilt on each call; the tag is its index, and a tag past the end, such as 4
    // for ftCook, gives 0, which ExportFileReader treats as unknown.
    const QList<RecordKind> records = recordsOf(kind);
    return tag < records.size() ? records[tag].size : 0;
}

QString recordName(TKTFileType kind, quint8 tag)
{
    // The same lookup for the record's type name; an empty string for an unknown tag.
    const QList<RecordKind> records = recordsOf(kind);
    return tag < records.size() ? QString::fromLatin1(records[tag].name) : QString();
}

// The display name of each file kind; a value outside the enumerators gets an empty string.
QString typeName(TKTFileType kind)
{
    switch (kind) {
    case ftFolder: return QStringLiteral("フォルダ");
    case ftCallender: return QStringLiteral("ダイアリー");
    case ftMenu: return QStringLiteral("献立ファイル");
    case ftCook: return QStringLiteral("料理ファイル");
    case ftParson: return QStringLiteral("分析対象");
    case ftMeal: return QStringLiteral("食事");
    case ftWQXMenu: return QStringLiteral("セットメニュー");
    case ftWQXCook: return QStringLiteral("食品");
    case ftPsnlCallender: return QStringLiteral("個人用ダイアリー");
    case ftProvideMeal: return QStringLiteral("給食データ");
    case ftPMCallender: return QStringLiteral("給食用ダイアリー");
    case ftOrder: return QStringLiteral("発注データ");
    case ftDelta: return QStringLiteral("パーソナルデータ");
    case ftDltfolder: return QStringLiteral("デルタごはんフォルダ");
    // ftRoot has no display name; it leaves the switch for the empty result.
    case ftRoot: break;
    }
    return {};
}

QString exportExtension(TKTFileType kind)
{
    // The file name extension of a kind that can be exported; every other kind, ftFolder and
    // ftMeal among them, gets an empty string.
    switch (kind) {
    case ftCallender: return QStringLiteral(".KTD");
    case ftMenu: return QStringLiteral(".KTM");
    case ftCook: return QStringLiteral(".KTR");
    case ftParson: return QStringLiteral(".KTP");
    case ftWQXMenu: return QStringLiteral(".KTS");
    case ftWQXCook: return QStringLiteral(".KTF");
    default: return {};
    }
}

} // namespace zz::exportfile
