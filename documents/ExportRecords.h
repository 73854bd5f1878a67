#pragma once
// The document export file: a 7-byte header, then (tag byte, record) pairs up
// to the end of the file. Each record kind has a fixed size; the layouts are
// the offset tables below (bytes not named are padding, written as zeros).
// Dish and menu texts are CP932; the person's name, memo and the nutrient
// names of its intake rows are UTF-16LE. Dates are OLE day numbers; inside
// these structs they are the database's ISO texts.
//
// encode() returns exactly Size bytes. decode() reads a record of at least
// Size bytes; a shorter one is read as if zero-filled.

#include "core/clipboard/TKTFileType.h"

#include <QByteArray>
#include <QString>

#include <array>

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

// --- records ---
struct TKTHeader {
    QString Edition;          // three ASCII characters, no terminator
    quint8 Maj = 0, Min = 0, Rev = 0;
    quint8 Type = 0;          // the TKTFileType of the document
};

struct TRInfoRecord {
    qint32 Code = 0;
    QString Name;
    qint32 Ninzu = 0;
    double kijun = 100;
    QString memo;
};

struct TRDataRecord {
    qint32 Code = 0;
    qint16 Sort = 0;
    qint32 PecNo = 0;
    QString ZCode, ZName;
    double Syoumi = 0, Junbi = 0;
    qint16 Tanni = 1;
};

struct TKoInfoRecord {
    qint32 Code = 0;
    QString Name;
};

struct TKoRInfoRecord {
    qint32 Ko = 0, Sort = 0, Code = 0, Meal = 0;
    QString Name;
    qint32 Ninzu = 0;
    QString Memo;
};

struct TKoDataRecord {
    qint32 Ko = 0, Ry = 0, Meal = 0;
    qint16 Sort = 0;
    qint32 PecNo = 0;
    QString ZCode, ZName;
    double Syoumi = 0, Junbi = 0;
    qint16 Tanni = 1;
};

struct TZaiRecord {
    QString ZCode;
    qint32 PecNo = 0;
    QString Name;
    double DS = 0, tou_cd = 0, zin_cd = 0, syou_cd = 0;
    std::array<double, kNutritionSlots> Nutrition{};
    double ref = 0, wca = 0, Mancd = 0;
};

struct TtanRecord {
    QString ZCode;
    qint32 PecNo = 0, TanCd = 0, jun = 0;
    QString Name;
    double jyuuryou = 0;
};

struct TPInfoRecord {
    qint32 Code = 0;
    QString Name;
};

struct TPDataRecord {
    qint32 Parson = 0;
    bool UserOriginal = false;
    float age = 0;
    qint8 sex = 0;
    bool mens = false;
    qint8 preg = 0;
    double tall = 0, Weight = 0;
    qint8 ActivityLevel = 0;
    QString memo;
    bool SetConst = false;
    qint32 NutritionType = 0;
    double GoalWeight = 0;
    qint32 CalcType = 0;
    bool SetBMS = false;
    double BMS = 0, IncWeight = 0;
    bool SetStoreUp = false;
    double StoreUp = 0, Activity = 0;
    qint32 IBPercent = 0;
};

struct TPIBRecord {
    qint32 Code = 0;
    QString Nutrition;
    double EAR = 0, RDA = 0, AI = 0, UL = 0, DG = 0, GoalUL = 0;
};

struct TPISRecord {
    qint32 Code = 0;
    QString Nutrition;
    double IBase = 0, ILimit = 0;
};

struct TDInfoRecord {
    qint32 Code = 0;
    QString Name;
    QString SelectDay;        // ISO day or time stamp
};

struct TDKoInfoRecord {
    qint32 Code = 0, Ko = 0;
    QString Day;              // ISO day or time stamp
};

struct TDRInfoRecord {
    qint32 Code = 0, Ko = 0, Sort = 0, Ry = 0, Meal = 0;
    QString Name;
    qint32 Ninzu = 0;
    QString memo;
};

struct TDRDataRecord {
    qint32 Code = 0, Ko = 0, Ry = 0, Meal = 0;
    qint16 Sort = 0;
    qint32 PecNo = 0;
    QString ZCode, ZName;
    double Syoumi = 0, Junbi = 0;
    qint16 Tanni = 1;
};

QByteArray encode(const TKTHeader& r);
QByteArray encode(const TRInfoRecord& r);
QByteArray encode(const TRDataRecord& r);
QByteArray encode(const TKoInfoRecord& r);
QByteArray encode(const TKoRInfoRecord& r);
QByteArray encode(const TKoDataRecord& r);
QByteArray encode(const TZaiRecord& r);
QByteArray encode(const TtanRecord& r);
QByteArray encode(const TPInfoRecord& r);
QByteArray encode(const TPDataRecord& r);
QByteArray encode(const TPIBRecord& r);
QByteArray encode(const TPISRecord& r);
QByteArray encode(const TDInfoRecord& r);
QByteArray encode(const TDKoInfoRecord& r);
QByteArray encode(const TDRInfoRecord& r);
QByteArray encode(const TDRDataRecord& r);

void decode(const QByteArray& bytes, TKTHeader& r);
void decode(const QByteArray& bytes, TRInfoRecord& r);
void decode(const QByteArray& bytes, TRDataRecord& r);
void decode(const QByteArray& bytes, TKoInfoRecord& r);
void decode(const QByteArray& bytes, TKoRInfoRecord& r);
void decode(const QByteArray& bytes, TKoDataRecord& r);
void decode(const QByteArray& bytes, TZaiRecord& r);
void decode(const QByteArray& bytes, TtanRecord& r);
void decode(const QByteArray& bytes, TPInfoRecord& r);
void decode(const QByteArray& bytes, TPDataRecord& r);
void decode(const QByteArray& bytes, TPIBRecord& r);
void decode(const QByteArray& bytes, TPISRecord& r);
void decode(const QByteArray& bytes, TDInfoRecord& r);
void decode(const QByteArray& bytes, TDKoInfoRecord& r);
void decode(const QByteArray& bytes, TDRInfoRecord& r);
void decode(const QByteArray& bytes, TDRDataRecord& r);

// The record size for a tag of a file of this kind; 0 for a tag the kind does not have.
int recordSize(TKTFileType kind, quint8 tag);

// The display name and the export extension (with its point) of a kind.
QString typeName(TKTFileType kind);
QString exportExtension(TKTFileType kind);

} // namespace zz::exportfile
