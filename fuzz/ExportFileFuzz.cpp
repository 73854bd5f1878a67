// Fuzzes the reader of dropped export files: the bytes are read as a file of
// each kind (header, records, every record decoded), then dropped on the dish,
// menu and person libraries of a data folder made once from the shipped
// databases. Each drop runs inside a transaction the target rolls back, so the
// folder is the same for every input; the objects a drop adds to a library are
// freed again.
//
// Checked beyond the sanitizers: a file the reader refuses leaves the
// libraries' and the food master's tables as they were, and the record
// reader accounts for every byte of a file it accepts, every value a drop
// stages keeps its bound in the table of foreign fields
// (core/database/ForeignFields.h), and no drop leaves rows in the staging.

#include "FuzzSupport.h"

#include "core/database/ForeignFields.h"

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

void watchStaging(zz::db::Connection& c);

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
        try {
            watchStaging(*site.con);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "cannot watch the staging: %s\n", e.what());
            return false;
        }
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

// Watches every value a drop stages: a trigger on each staging column that the
// table of foreign fields names records a value out of the field's bound (a
// text longer than its field keeps; a NULL number is out too, as a NaN turns
// into one when it is stored). The staging is emptied once a drop has taken
// it, hence triggers rather than a look afterwards.
void watchStaging(zz::db::Connection& c)
{
    namespace fv = zz::foreign;
    c.execute(QStringLiteral("CREATE TEMP TABLE StagedOut (field TEXT)"));
    // The attached file each staging table lives in.
    const auto schemaOf = [&](const QString& table) {
        const zz::db::RowSet schemas = c.query(QStringLiteral("PRAGMA database_list"));
        for (int i = 0; i < schemas.count(); ++i) {
            const QString schema = schemas.toText(i, QStringLiteral("name"));
            if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type = 'table' AND name = ?1 "
                                        "COLLATE NOCASE")
                             .arg(zz::db::quoteIdent(schema)),
                         {table})
                    .toLongLong()
                > 0)
                return schema;
        }
        throw zz::db::DbError(QStringLiteral("no table ") + table);
    };
    int n = 0;
    for (const fv::ForeignField& f : fv::foreignFields()) {
        if (!f.IsRecordField() || f.staged.isEmpty() || f.stored == fv::Stored::OleDay)
            continue;
        const QString table = f.staged.section(QLatin1Char('.'), 0, 0);
        const QString value = QStringLiteral("NEW.") + f.staged.section(QLatin1Char('.'), 1);
        const QString within = f.IsText() ? f.bound.sql(QStringLiteral("length(%1)").arg(value))
                                          : f.bound.sql(value, false);
        c.execute(QStringLiteral("CREATE TEMP TRIGGER StagedOut%1 AFTER INSERT ON %2.%3 WHEN NOT %4 "
                                 "BEGIN INSERT INTO StagedOut VALUES ('%5.%6'); END")
                      .arg(++n)
                      .arg(zz::db::quoteIdent(schemaOf(table)), table, within, f.source, f.name));
    }
}

// Aborts when the drop just made staged a value out of its bound.
void checkStaged(zz::db::Connection& c)
{
    const QString out = c.scalar(QStringLiteral("SELECT group_concat(field, ', ') FROM StagedOut")).toString();
    if (!out.isEmpty())
        zzfuzz::broken(QStringLiteral("a drop staged %1 out of its bound").arg(out));
}

// Rows left in the staging tables of the three readers.
qint64 staged(zz::db::Connection& c)
{
    qint64 n = 0;
    for (const char* t : {"FileIn_Ry_Lib", "FileIn_Ry_Lib_s", "FileIn_Ko_Lib", "FileIn_Ko_Lib_Ry", "FileIn_Ko_Lib_Ry_s",
                          "FileIn_Parson", "FileIn_ParsonalData", "FileIn_NutritionIB", "FileIn_NutritionIS",
                          "FileIn_Diary", "FileIn_D_Ko", "FileIn_D_Ry", "FileIn_D_Ry_s", "inportZmst", "inporttan_m"})
        n += c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(QLatin1String(t))).toLongLong();
    return n;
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
    got[1] = zz::MenuFileImport(*s.env).LoadFile(f.input, *s.menus, s.menus->Root());
    got[2] = zz::PersonFileImport(*s.env).LoadFile(f.input, *s.persons, s.persons->Root());
    checkStaged(*s.con);
    if (staged(*s.con) != 0)
        zzfuzz::broken(QStringLiteral("a drop left rows in the staging"));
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
