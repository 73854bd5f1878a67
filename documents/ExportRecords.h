#pragma once
// The document export file: a 7-byte header, then (tag byte, record) pairs up
// to the end of the file. Each record kind has a fixed size; the layouts are
// the offset tables of core/clipboard/ExportLayout.h (bytes not named are
// padding, written as zeros).
// Dish and menu texts are CP932; the person's name, memo and the nutrient
// names of its intake rows are UTF-16LE. Dates are OLE day numbers; inside
// these structs they are the database's ISO texts.
//
// encode() returns exactly Size bytes. decode() reads a record of at least
// Size bytes; a shorter one is read as if zero-filled.

#include "core/clipboard/ExportLayout.h"
#include "core/clipboard/TKTFileType.h"

#include <QByteArray>
#include <QString>

#include <array>

namespace zz::exportfile {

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
// The record's name for a tag of a file of this kind ("TZaiRecord"), as the
// table of foreign fields names it; empty for a tag the kind does not have.
QString recordName(TKTFileType kind, quint8 tag);

// The display name and the export extension (with its point) of a kind.
QString typeName(TKTFileType kind);
QString exportExtension(TKTFileType kind);

} // namespace zz::exportfile
