// Fuzzes the reader of dropped export files: the bytes are read as a file of
// each kind (header, records, every record decoded), then dropped on the dish,
// menu and person libraries of a data folder made once from the shipped
// databases. Each drop runs inside a transaction the target rolls back, so the
// folder is the same for every input; the objects a drop adds to a library are
// freed again.
//
// Checked beyond the sanitizers: a file the reader refuses leaves the
// libraries' and the food master's tables as they were, and the record
// reader accounts for every byte of a file it accepts, and after a drop that
// imports, every value it staged keeps its bound (core/database/ForeignValues.h).

#include "FuzzSupport.h"

#include "core/database/ForeignValues.h"

#include "documents/DishFileImport.h"
#include "documents/ExportFileReader.h"
#include "documents/ExportRecords.h"
#include "documents/MenuFileImport.h"
#include "documents/PersonFileImport.h"
#include "documents/TDiFiles.h"
#include "documents/TKoFiles.h"
#include "documents/TPDataFiles.h"
#include "documents/TRyouriFiles.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ef = zz::exportfile;

namespace {

struct Fixture {
    std::unique_ptr<QTemporaryDir> dir = zzfuzz::scratchDir();
    zzfuzz::Installation site;
    QString input;
    std::vector<qint64> baseline;

    bool open()
    {
        if (!dir->isValid() || !site.open(dir->path()))
            return false;
        // The seeds' foods are known here, so that a person file (whose foods
        // must exist) gets through as well.
        try {
            zzfuzz::addOwnFoods(*site.con);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot add the foods: %s\n", e.what());
            return false;
        }
        site.loadLibraries();
        input = dir->filePath(QStringLiteral("dropped.bin"));
        baseline = counts();
        return true;
    }
    // Rows of every table a drop may add to.
    std::vector<qint64> counts()
    {
        std::vector<qint64> n;
        for (const char* t : {"zmst", "tan_m", "Ry_Lib", "Ry_Lib_s", "Ko_Lib", "Ko_Lib_Ry", "Ko_Lib_Ry_s", "Parson",
                              "ParsonalData", "NutritionIB", "NutritionIS", "Diary", "D_Ko", "D_Ry", "D_Ry_s"})
            n.push_back(site.con->scalar(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(QLatin1String(t))).toLongLong());
        return n;
    }
};

Fixture* fixture = nullptr;
// ZZ_FUZZ_VERBOSE=1 tells for each input which library took it (for replaying one).
const bool verbose = qEnvironmentVariableIsSet("ZZ_FUZZ_VERBOSE");

// Decodes every record of tag and re-encodes it; the bytes the records of tag
// took in the file.
template <class Record>
qint64 decodeAll(const ef::ExportFileReader& r, TKTFileType kind, quint8 tag)
{
    const QList<Record> records = r.template All<Record>(tag);
    const int size = ef::recordSize(kind, tag);
    for (const Record& rec : records)
        if (ef::encode(rec).size() != size)
            zzfuzz::broken(QStringLiteral("a decoded record of tag %1 does not encode to its size").arg(tag));
    return qint64(1 + size) * records.size();
}

// The bytes as a file of kind: every record decoded.
void readAs(const QString& path, qint64 size, TKTFileType kind)
{
    ef::ExportFileReader r;
    const auto head = r.readHeader(path);
    if (head == ef::ExportFileReader::Status::Unreadable)
        zzfuzz::broken(QStringLiteral("the dropped file cannot be read back: ") + r.Error());
    if ((head == ef::ExportFileReader::Status::Ok) != (size >= ef::layout::Header::Size))
        zzfuzz::broken(QStringLiteral("header status does not match the file length"));
    if (head != ef::ExportFileReader::Status::Ok)
        return;
    if (r.readRecords(kind) != ef::ExportFileReader::Status::Ok) {
        if (r.Error().isEmpty())
            zzfuzz::broken(QStringLiteral("a malformed file without an error text"));
        return;
    }
    // Every byte after the header belongs to exactly one record.
    qint64 covered = ef::layout::Header::Size;
    switch (kind) {
    case ftCook:
        covered += decodeAll<ef::TRInfoRecord>(r, kind, ef::dishTag::Info);
        covered += decodeAll<ef::TRDataRecord>(r, kind, ef::dishTag::Data);
        covered += decodeAll<ef::TZaiRecord>(r, kind, ef::dishTag::Zai);
        covered += decodeAll<ef::TtanRecord>(r, kind, ef::dishTag::Tan);
        break;
    case ftMenu:
        covered += decodeAll<ef::TKoInfoRecord>(r, kind, ef::menuTag::Info);
        covered += decodeAll<ef::TKoRInfoRecord>(r, kind, ef::menuTag::Dish);
        covered += decodeAll<ef::TKoDataRecord>(r, kind, ef::menuTag::Data);
        covered += decodeAll<ef::TZaiRecord>(r, kind, ef::menuTag::Zai);
        covered += decodeAll<ef::TtanRecord>(r, kind, ef::menuTag::Tan);
        break;
    default:
        covered += decodeAll<ef::TPInfoRecord>(r, kind, ef::personTag::Info);
        covered += decodeAll<ef::TPDataRecord>(r, kind, ef::personTag::Data);
        covered += decodeAll<ef::TPIBRecord>(r, kind, ef::personTag::IB);
        covered += decodeAll<ef::TPISRecord>(r, kind, ef::personTag::IS);
        covered += decodeAll<ef::TDInfoRecord>(r, kind, ef::personTag::Diary);
        covered += decodeAll<ef::TDKoInfoRecord>(r, kind, ef::personTag::Day);
        covered += decodeAll<ef::TDRInfoRecord>(r, kind, ef::personTag::Dish);
        covered += decodeAll<ef::TDRDataRecord>(r, kind, ef::personTag::DishData);
        covered += decodeAll<ef::TZaiRecord>(r, kind, ef::personTag::Zai);
        covered += decodeAll<ef::TtanRecord>(r, kind, ef::personTag::Tan);
        break;
    }
    if (covered != size)
        zzfuzz::broken(QStringLiteral("the records do not account for the file"));
}

// Aborts when a staged value of an import of kind is out of its bound. A
// NULL is out too: a NaN turns into one when it is stored.
void checkStaged(zz::db::Connection& c, TKTFileType kind)
{
    namespace fv = zz::foreign;
    struct Column {
        QString table, column;
        fv::Bound bound;
    };
    std::vector<Column> cols;
    const auto foods = [&] {
        cols.push_back({"inportZmst", "Ref", fv::kRefuseRate});
        cols.push_back({"inportZmst", "Wca", fv::kWeightChange});
        for (const char* code : {"D_S", "tou_cd", "zin_cd", "syou_cd"})
            cols.push_back({"inportZmst", code, fv::kCode});
        cols.push_back({"inporttan_m", "jyuuryou", fv::kUnitWeight});
    };
    switch (kind) {
    case ftCook:
        cols = {{"FileIn_Ry_Lib", "Ninzu", fv::kServings}, {"FileIn_Ry_Lib_s", "Syoumi", fv::kGrams},
                {"FileIn_Ry_Lib_s", "Junbi", fv::kGrams}};
        foods();
        break;
    case ftMenu:
        cols = {{"FileIn_Ko_Lib_Ry", "Ninzu", fv::kServings}, {"FileIn_Ko_Lib_Ry_s", "Syoumi", fv::kGrams},
                {"FileIn_Ko_Lib_Ry_s", "Junbi", fv::kGrams}};
        foods();
        break;
    default:
        cols = {{"FileIn_ParsonalData", "age", fv::kAge},       {"FileIn_ParsonalData", "tall", fv::kHeight},
                {"FileIn_ParsonalData", "weight", fv::kWeight}, {"FileIn_D_Ry", "Ninzu", fv::kServings},
                {"FileIn_D_Ry_s", "Syoumi", fv::kGrams},         {"FileIn_D_Ry_s", "Junbi", fv::kGrams},
                {"FileIn_ParsonalData", "sex", fv::kSex},       {"FileIn_ParsonalData", "preg", fv::kPregnancy},
                {"FileIn_ParsonalData", "NutritionType", fv::kFeeding},
                {"FileIn_ParsonalData", "CalcType", fv::kBmsMethod},
                {"FileIn_ParsonalData", "IBPercent", fv::kDayShare},
                {"FileIn_ParsonalData", "GoalWeight", fv::kWeight},
                {"FileIn_ParsonalData", "ActivityLevel", fv::activityLevelBound(c)}};
        for (const char* v : {"BMS", "IncWeight", "StoreUp", "Activity"})
            cols.push_back({"FileIn_ParsonalData", v, fv::kNumber});
        for (const char* v : {"EAR", "RDA", "AI", "UL", "DG", "GoalUL"})
            cols.push_back({"FileIn_NutritionIB", v, fv::kNumber});
        for (const char* v : {"IBase", "ILimit"})
            cols.push_back({"FileIn_NutritionIS", v, fv::kNumber});
        break;
    }
    // Each nutrient within what 100 g of food can hold in its unit.
    if (kind != ftParson) {
        const fv::NutrientBounds nutrients = fv::NutrientBounds::Read(c);
        for (const QString& n : zz::defaultNutrientColumns())
            cols.push_back({QStringLiteral("inportZmst"), n, nutrients.of(n)});
    }
    for (const Column& col : cols) {
        const QString expr = col.table + QLatin1Char('.') + col.column;
        const qint64 out = c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT %2;")
                                        .arg(col.table, col.bound.sql(expr, false)))
                               .toLongLong();
        if (out > 0)
            zzfuzz::broken(QStringLiteral("an import staged %1 out of its bound").arg(expr));
    }
}

// Frees the objects a drop added to lib (its rows go with the rollback).
void freeAdded(TKTFiles& lib, int before)
{
    while (lib.Items().Count() > before)
        lib.FreeItem(lib.Items().Get(lib.Items().Count() - 1));
}

void drop(Fixture& f)
{
    zzfuzz::Installation& s = f.site;
    const int items[] = {s.dishes->Items().Count(), s.menus->Items().Count(), s.diaries->Items().Count(),
                         s.persons->Items().Count()};
    s.con->begin();
    TKTFile* got[3] = {};
    got[0] = zz::DishFileImport(*s.env).LoadFile(f.input, *s.dishes, s.dishes->Root());
    if (got[0])
        checkStaged(*s.con, ftCook);
    got[1] = zz::MenuFileImport(*s.env).LoadFile(f.input, *s.menus, s.menus->Root());
    if (got[1])
        checkStaged(*s.con, ftMenu);
    got[2] = zz::PersonFileImport(*s.env).LoadFile(f.input, *s.persons, s.persons->Root());
    if (got[2])
        checkStaged(*s.con, ftParson);
    if (verbose)
        std::fprintf(stderr, "dish %s, menu %s, person %s; last log line: %s\n", got[0] ? "imported" : "refused",
                     got[1] ? "imported" : "refused", got[2] ? "imported" : "refused",
                     s.env->lastLog.toLocal8Bit().constData());
    if (!got[0] && !got[1] && !got[2] && f.counts() != f.baseline)
        zzfuzz::broken(QStringLiteral("a refused file changed the data: ") + s.env->lastLog);
    s.con->rollback();
    if (s.con->transactionDepth() != 0)
        zzfuzz::broken(QStringLiteral("a drop left a transaction open"));
    freeAdded(*s.dishes, items[0]);
    freeAdded(*s.menus, items[1]);
    freeAdded(*s.diaries, items[2]);
    freeAdded(*s.persons, items[3]);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zzfuzz::answerMessages();
    fixture = new Fixture;
    // libFuzzer leaves through exit(): the scratch folder goes with the fixture.
    std::atexit([] { delete fixture; });
    if (!fixture->open())
        std::exit(1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fixture& f = *fixture;
    {
        QFile out(f.input);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || out.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            zzfuzz::broken(QStringLiteral("cannot write the input file"));
    }
    for (const TKTFileType kind : {ftCook, ftMenu, ftParson})
        readAs(f.input, qint64(size), kind);
    drop(f);
    return 0;
}
