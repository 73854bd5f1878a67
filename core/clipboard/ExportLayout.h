#pragma once
// The record layouts of the document export file: the tags per file kind and
// the offset and width of every field of every record, with the record
// sizes. The codec (documents/ExportRecords) reads and writes by them; the
// table of the bounds of values from outside (core/database/ForeignFields)
// names its fields by them.

#include <QtGlobal>

namespace zz::exportfile {

// Tags per file kind.
namespace dishTag { enum : quint8 { Info = 0, Data = 1, Zai = 2, Tan = 3 }; }
namespace menuTag { enum : quint8 { Info = 0, Dish = 1, Data = 2, Zai = 3, Tan = 4 }; }
namespace personTag {
enum : quint8 { Info = 0, Data = 1, IB = 2, IS = 3, Diary = 4, Day = 5, Dish = 6, DishData = 7, Zai = 8, Tan = 9 };
}

// Slots of a food's nutrient array.
constexpr int kNutritionSlots = 62;

// --- layouts: offset and width of every field, and the record size ---
namespace layout {
struct Header { enum { Edition = 0, EditionW = 3, Maj = 3, Min = 4, Rev = 5, Type = 6, Size = 7 }; };
struct RInfo { enum { Code = 0, Name = 4, NameW = 42, Ninzu = 48, Kijun = 56, Memo = 64, MemoW = 65536, Size = 65600 }; };
struct RData {
    enum { Code = 0, Sort = 4, PecNo = 8, ZCode = 12, ZCodeW = 6, ZName = 18, ZNameW = 56, Syoumi = 80, Junbi = 88,
           Tanni = 96, Size = 104 };
};
struct KoInfo { enum { Code = 0, Name = 4, NameW = 42, Size = 48 }; };
struct KoRInfo {
    enum { Ko = 0, Sort = 4, Code = 8, Meal = 12, Name = 16, NameW = 42, Ninzu = 60, Memo = 64, MemoW = 65536,
           Size = 65600 };
};
struct KoData {
    enum { Ko = 0, Ry = 4, Meal = 8, Sort = 12, PecNo = 16, ZCode = 20, ZCodeW = 6, ZName = 26, ZNameW = 56,
           Syoumi = 88, Junbi = 96, Tanni = 104, Size = 112 };
};
struct Zai {
    enum { ZCode = 0, ZCodeW = 11, PecNo = 12, Name = 16, NameW = 256, DS = 272, TouCd = 280, ZinCd = 288,
           SyouCd = 296, Nutrition = 304, Ref = 800, Wca = 808, Mancd = 816, Size = 824 };
};
struct Tan {
    enum { ZCode = 0, ZCodeW = 11, PecNo = 12, TanCd = 16, Jun = 20, Name = 24, NameW = 21, Jyuuryou = 48, Size = 56 };
};
struct PInfo { enum { Code = 0, Name = 4, NameW = 84, Size = 88 }; };
struct PData {
    enum { Parson = 0, UserOriginal = 4, Age = 8, Sex = 12, Mens = 13, Preg = 14, Tall = 16, Weight = 24,
           ActivityLevel = 32, Memo = 34, MemoW = 131072, SetConst = 131106, NutritionType = 131108,
           GoalWeight = 131112, CalcType = 131120, SetBMS = 131124, BMS = 131128, IncWeight = 131136,
           SetStoreUp = 131144, StoreUp = 131152, Activity = 131160, IBPercent = 131168, Size = 131176 };
};
struct PIB {
    enum { Code = 0, Nutrition = 4, NutritionW = 12, EAR = 16, RDA = 24, AI = 32, UL = 40, DG = 48, GoalUL = 56,
           Size = 64 };
};
struct PIS { enum { Code = 0, Nutrition = 4, NutritionW = 12, IBase = 16, ILimit = 24, Size = 32 }; };
struct DInfo { enum { Code = 0, Name = 4, NameW = 42, SelectDay = 48, Size = 56 }; };
struct DKoInfo { enum { Code = 0, Ko = 4, Day = 8, Size = 16 }; };
struct DRInfo {
    enum { Code = 0, Ko = 4, Sort = 8, Ry = 12, Meal = 16, Name = 20, NameW = 42, Ninzu = 64, Memo = 68,
           MemoW = 65536, Size = 65604 };
};
struct DRData {
    enum { Code = 0, Ko = 4, Ry = 8, Meal = 12, Sort = 16, PecNo = 20, ZCode = 24, ZCodeW = 6, ZName = 30,
           ZNameW = 56, Syoumi = 88, Junbi = 96, Tanni = 104, Size = 112 };
};
} // namespace layout

} // namespace zz::exportfile
