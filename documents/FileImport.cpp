#include "documents/FileImport.h"

#include "core/backup/TBackupFile.h"
#include "core/database/FoodSerialCounter.h"
#include "core/database/ForeignValues.h"
#include "core/messages/Messages.h"
#include "documents/DocumentEnvironment.h"
#include "documents/ExportFileReader.h"
#include "documents/TKTFiles.h"
#include "platform/db/Database.h"

#include <QDateTime>

#include <cmath>
#include <limits>
#include <optional>

namespace zz {

using namespace exportfile;

FileImport::Version FileImport::CompareVersion(int progMaj, int progMin, const TKTHeader& header)
{
    if (progMaj > header.Maj || progMin > header.Min)
        return Version::Older;
    if (progMaj < header.Maj || progMin < header.Min)
        return Version::Newer;
    return Version::Same;
}

bool FileImport::CheckVersion(const TKTHeader& header)
{
    const DocumentEnvironment::ProgramStamp p = m_env.Program();
    switch (CompareVersion(p.maj, p.min, header)) {
    case Version::Older:
        m_notice = {MsgKind::Warning, messageText(49)};
        return false;
    case Version::Newer:
        m_notice = {MsgKind::Warning, messageText(50)};
        return false;
    case Version::Same:
        break;
    }
    return true;
}

bool FileImport::IsExportHeader(const TKTHeader& header)
{
    static const QList<int> fileKinds{ftCallender, ftMenu, ftCook,        ftParson,
                                      ftWQXMenu,   ftWQXCook, ftProvideMeal, ftDelta};
    return !TBackupFile::EditionName(header.Edition).isEmpty() && fileKinds.contains(int(header.Type));
}

void FileImport::SetMalformed()
{
    m_notice = {MsgKind::Error, messageText(41)};
}

namespace {

using foreign::Field;
namespace fb = foreign;

QString foodOut(const TZaiRecord& z, const FileImport::Limits& limits)
{
    const QStringList& nutrients = limits.nutrients;
    QString why = foreign::firstOut({{QStringLiteral("D_S"), z.DS, fb::kCode},
                                     {QStringLiteral("tou_cd"), z.tou_cd, fb::kCode},
                                     {QStringLiteral("zin_cd"), z.zin_cd, fb::kCode},
                                     {QStringLiteral("syou_cd"), z.syou_cd, fb::kCode},
                                     {QStringLiteral("Mancd"), z.Mancd, fb::kCode},
                                     {QStringLiteral("ref"), z.ref, fb::kRefuseRate},
                                     {QStringLiteral("wca"), z.wca, fb::kWeightChange}});
    for (int i = 0; why.isEmpty() && i < kNutritionSlots; ++i) {
        const QString column = nutrients.value(i, QStringLiteral("Nutrition[%1]").arg(i));
        why = foreign::firstOut({{column, z.Nutrition[size_t(i)], limits.nutrientBounds.of(column)}});
    }
    return why.isEmpty() ? why : QStringLiteral("TZaiRecord %1 %2: %3").arg(z.ZCode, z.Name, why);
}

QString unitOut(const TtanRecord& t)
{
    const QString why = foreign::firstOut({{QStringLiteral("jyuuryou"), t.jyuuryou, fb::kUnitWeight}});
    return why.isEmpty() ? why : QStringLiteral("TtanRecord %1 %2: %3").arg(t.ZCode, t.Name, why);
}

template <class Row>
QString rowOut(const char* record, const Row& r)
{
    const QString why = foreign::firstOut({{QStringLiteral("Syoumi"), r.Syoumi, fb::kGrams},
                                           {QStringLiteral("Junbi"), r.Junbi, fb::kGrams}});
    return why.isEmpty() ? why : QStringLiteral("%1 %2 %3: %4").arg(QLatin1String(record), r.ZCode, r.ZName, why);
}

QString servingsOut(const char* record, const QString& name, qint32 ninzu)
{
    const QString why = foreign::firstOut({{QStringLiteral("Ninzu"), double(ninzu), fb::kServings}});
    return why.isEmpty() ? why : QStringLiteral("%1 %2: %3").arg(QLatin1String(record), name, why);
}

// The first non-empty result of check over the records of tag.
template <class Record, class Check>
QString firstOf(const ExportFileReader& reader, quint8 tag, Check check)
{
    for (const Record& r : reader.All<Record>(tag))
        if (QString why = check(r); !why.isEmpty())
            return why;
    return {};
}

} // namespace

FileImport::Limits FileImport::ReadLimits(DocumentEnvironment& env)
{
    db::Connection& c = env.Connection();
    Limits out;
    out.nutrients = env.NutrientColumns();
    out.nutrientBounds = foreign::NutrientBounds::Read(c);
    out.activityLevel = foreign::activityLevelBound(c);
    return out;
}

std::optional<QString> FileImport::outOfRange(const QString& pre, const ExportFileReader& reader, TKTFileType kind)
{
    Limits limits;
    if (!step(pre + QStringLiteral("-ReadLimits ERR!"), [&] { limits = ReadLimits(m_env); }))
        return std::nullopt;
    return OutOfRange(reader, kind, limits);
}

QString FileImport::OutOfRange(const ExportFileReader& reader, TKTFileType kind, const Limits& limits)
{
    QString why;
    const auto next = [&](const QString& w) {
        if (why.isEmpty())
            why = w;
    };
    const auto food = [&](const TZaiRecord& z) { return foodOut(z, limits); };
    switch (kind) {
    case ftCook:
    case ftWQXCook:
        next(firstOf<TRInfoRecord>(reader, dishTag::Info, [](const TRInfoRecord& r) {
            const QString w = foreign::firstOut({{QStringLiteral("Ninzu"), double(r.Ninzu), fb::kServings},
                                                 {QStringLiteral("kijun"), r.kijun, fb::kNumber}});
            return w.isEmpty() ? w : QStringLiteral("TRInfoRecord %1: %2").arg(r.Name, w);
        }));
        next(firstOf<TRDataRecord>(reader, dishTag::Data, [](const TRDataRecord& r) { return rowOut("TRDataRecord", r); }));
        next(firstOf<TZaiRecord>(reader, dishTag::Zai, food));
        next(firstOf<TtanRecord>(reader, dishTag::Tan, unitOut));
        break;
    case ftMenu:
        next(firstOf<TKoRInfoRecord>(reader, menuTag::Dish, [](const TKoRInfoRecord& r) {
            return servingsOut("TKoRInfoRecord", r.Name, r.Ninzu);
        }));
        next(firstOf<TKoDataRecord>(reader, menuTag::Data, [](const TKoDataRecord& r) { return rowOut("TKoDataRecord", r); }));
        next(firstOf<TZaiRecord>(reader, menuTag::Zai, food));
        next(firstOf<TtanRecord>(reader, menuTag::Tan, unitOut));
        break;
    case ftParson:
        next(firstOf<TPDataRecord>(reader, personTag::Data, [&](const TPDataRecord& r) {
            const QString w = foreign::firstOut({{QStringLiteral("age"), double(r.age), fb::kAge},
                                                 {QStringLiteral("sex"), double(r.sex), fb::kSex},
                                                 {QStringLiteral("preg"), double(r.preg), fb::kPregnancy},
                                                 {QStringLiteral("ActivityLevel"), double(r.ActivityLevel), limits.activityLevel},
                                                 {QStringLiteral("tall"), r.tall, fb::kHeight},
                                                 {QStringLiteral("Weight"), r.Weight, fb::kWeight},
                                                 {QStringLiteral("NutritionType"), double(r.NutritionType), fb::kFeeding},
                                                 {QStringLiteral("GoalWeight"), r.GoalWeight, fb::kWeight},
                                                 {QStringLiteral("CalcType"), double(r.CalcType), fb::kBmsMethod},
                                                 {QStringLiteral("BMS"), r.BMS, fb::kNumber},
                                                 {QStringLiteral("IncWeight"), r.IncWeight, fb::kNumber},
                                                 {QStringLiteral("StoreUp"), r.StoreUp, fb::kNumber},
                                                 {QStringLiteral("Activity"), r.Activity, fb::kNumber},
                                                 {QStringLiteral("IBPercent"), double(r.IBPercent), fb::kDayShare}});
            return w.isEmpty() ? w : QStringLiteral("TPDataRecord: ") + w;
        }));
        next(firstOf<TPIBRecord>(reader, personTag::IB, [](const TPIBRecord& r) {
            const QString w = foreign::firstOut({{QStringLiteral("EAR"), r.EAR, fb::kNumber},
                                                 {QStringLiteral("RDA"), r.RDA, fb::kNumber},
                                                 {QStringLiteral("AI"), r.AI, fb::kNumber},
                                                 {QStringLiteral("UL"), r.UL, fb::kNumber},
                                                 {QStringLiteral("DG"), r.DG, fb::kNumber},
                                                 {QStringLiteral("GoalUL"), r.GoalUL, fb::kNumber}});
            return w.isEmpty() ? w : QStringLiteral("TPIBRecord %1: %2").arg(r.Nutrition, w);
        }));
        next(firstOf<TPISRecord>(reader, personTag::IS, [](const TPISRecord& r) {
            const QString w = foreign::firstOut({{QStringLiteral("IBase"), r.IBase, fb::kNumber},
                                                 {QStringLiteral("ILimit"), r.ILimit, fb::kNumber}});
            return w.isEmpty() ? w : QStringLiteral("TPISRecord %1: %2").arg(r.Nutrition, w);
        }));
        next(firstOf<TDRInfoRecord>(reader, personTag::Dish, [](const TDRInfoRecord& r) {
            return servingsOut("TDRInfoRecord", r.Name, r.Ninzu);
        }));
        next(firstOf<TDRDataRecord>(reader, personTag::DishData, [](const TDRDataRecord& r) { return rowOut("TDRDataRecord", r); }));
        next(firstOf<TZaiRecord>(reader, personTag::Zai, food));
        next(firstOf<TtanRecord>(reader, personTag::Tan, unitOut));
        break;
    default:
        break;
    }
    return why;
}

void FileImport::log(const QString& line)
{
    m_env.Log(line);
}

bool FileImport::step(const QString& line, const std::function<void()>& f)
{
    try {
        f();
        return true;
    } catch (const std::exception&) {
        log(line);
        return false;
    }
}

db::Connection* FileImport::emptyStaging(const QString& pre, const QStringList& tables)
{
    db::Connection* c = nullptr;
    if (!step(pre + QStringLiteral("-DBConnection-Error"), [&] { c = &m_env.Connection(); }))
        return nullptr;
    if (!step(pre + QStringLiteral("--DeleteQueryExecute-ADOCommandExecute ERR!"), [&] { EmptyTables(*c, tables); }))
        return nullptr;
    return c;
}

bool FileImport::inportZstDelete(db::Connection& c)
{
    std::optional<db::Transaction> tx;
    if (!step(QStringLiteral("TBaseFileForm.inportZstDelete-DeleteQueryExeCute-ADOConnection ERR!"),
              [&] { tx.emplace(c); }))
        return false;
    const bool ok = step(QStringLiteral("-TBaseFileForm.inportZstDeleteDeleteQueryExeCute-ADOCommandExecute ERR!"), [&] {
        c.execute(QStringLiteral("DELETE FROM inportZmst;"));
        c.execute(QStringLiteral("DELETE FROM inporttan_m;"));
        tx->commit();
    });
    if (!ok)
        tx->rollback();
    return ok;
}

bool FileImport::LoadZmst(db::Connection& c, const QList<TZaiRecord>& foods, const QList<TtanRecord>& units)
{
    if (!inportZstDelete(c))
        return false;
    const QStringList nuts = m_env.NutrientColumns();
    const int nSlots = std::min<int>(int(nuts.size()), kNutritionSlots);
    const QStringList used = nuts.mid(0, nSlots);
    if (!step(QStringLiteral("ListBase.inportZmst-inportZmstAppendErr"), [&] {
            const QString sql =
                QStringLiteral("INSERT INTO inportZmst (Z_Code, PecNo, Mancd, Name, D_S, tou_cd, zin_cd, syou_cd, "
                               "Ref, Wca%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2);")
                    .arg(used.isEmpty() ? QString() : QStringLiteral(", ") + used.join(QStringLiteral(", ")),
                         QStringLiteral(", ?").repeated(nSlots));
            for (const TZaiRecord& z : foods) {
                db::Params p{z.ZCode, z.PecNo, z.Mancd, z.Name, qint64(z.DS), qint64(z.tou_cd),
                             qint64(z.zin_cd), qint64(z.syou_cd), z.ref, z.wca};
                for (int i = 0; i < nSlots; ++i)
                    p << z.Nutrition[size_t(i)];
                c.execute(sql, p);
            }
        }))
        return false;
    if (!step(QStringLiteral("ListBase.inportZmst-inportTanAppendError"), [&] {
            for (const TtanRecord& t : units)
                c.execute(QStringLiteral("INSERT INTO inporttan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) "
                                         "VALUES (?, ?, ?, ?, ?, ?);"),
                          {t.ZCode, t.PecNo, t.TanCd, t.Name, t.jun, t.jyuuryou});
        }))
        return false;
    if (!step(QStringLiteral("ListBase.LoadZmst-SQL-setNewPecNoExecute-Error"), [&] {
            c.execute(QStringLiteral("UPDATE inportZmst SET NewPecNo = z.PecNo FROM zmst z "
                                     "WHERE z.Name = inportZmst.Name AND z.Code = inportZmst.Z_Code;"));
        }))
        return false;
    if (!step(QStringLiteral("ListBase.LoadZmst-Edit-NewPecNo.Execute-Error"), [&] {
            FoodSerialCounter counter;
            const db::RowSet rows =
                c.query(QStringLiteral("SELECT rowid AS r FROM inportZmst WHERE NewPecNo = 0 ORDER BY rowid;"));
            for (int i = 0; i < rows.count(); ++i) {
                const std::optional<qint32> next = counter.NewPecNo(c);
                if (!next)
                    throw db::DbError(QStringLiteral("no serial number"));
                c.execute(QStringLiteral("UPDATE inportZmst SET NewPecNo = ? WHERE rowid = ?;"),
                          {*next, rows.toInt(i, QStringLiteral("r"))});
            }
        }))
        return false;
    return step(QStringLiteral("ListBase.LoadZmst-SQL inporttan_m NewPecNo UpdateError"), [&] {
        c.execute(QStringLiteral("UPDATE inporttan_m SET NewPecNo = s.NewPecNo FROM inportZmst s "
                                 "WHERE s.PecNo = inporttan_m.PecNo;"));
    });
}

bool FileImport::inportZmst()
{
    db::Connection* c = nullptr;
    std::optional<db::Transaction> tx;
    if (!step(QStringLiteral("TBaseFileForm.inportZmst-DBConnection-Error"), [&] {
            c = &m_env.Connection();
            tx.emplace(*c);
        }))
        return false;
    const QStringList nuts = m_env.NutrientColumns();
    const QString nutList = nuts.isEmpty() ? QString() : QStringLiteral(", ") + nuts.join(QStringLiteral(", "));
    const std::pair<QString, QString> steps[] = {
        {QStringLiteral("TBaseFileForm.inportZmst-SQL-ExistingZaiDelete-ExecuteError"),
         QStringLiteral("DELETE FROM inportZmst WHERE NewPecNo IN (SELECT PecNo FROM zmst);")},
        {QStringLiteral("TBaseFileForm.inportZmst-SQL-ExistingTanDelete-ExecuteError"),
         QStringLiteral("DELETE FROM inporttan_m WHERE NewPecNo IS NULL OR NOT EXISTS "
                        "(SELECT 1 FROM inportZmst s WHERE s.NewPecNo = inporttan_m.NewPecNo);")},
        {QStringLiteral("TBaseFileForm.inportZmst-Zmst-inportExecuteError"),
         QStringLiteral("INSERT INTO zmst (Code, ManCD, PecNo, Name, D_S, tou_cd, zin_cd, syou_cd%1, Ref, Wca) "
                        "SELECT Z_Code, Mancd, NewPecNo, Name, D_S, tou_cd, zin_cd, syou_cd%1, Ref, Wca "
                        "FROM inportZmst;")
             .arg(nutList)},
        {QStringLiteral("TBaseFileForm.inportZmst-Tan_m-inportExecuteError"),
         QStringLiteral("INSERT INTO tan_m (Z_Code, PecNo, tan_cd, tan, jun, jyuuryou) "
                        "SELECT Z_Code, NewPecNo, tan_cd, tan, jun, jyuuryou FROM inporttan_m;")},
    };
    // No structured bindings here: a lambda may not capture them before clang 16.
    for (const auto& s : steps)
        if (!step(s.first, [&] { c->execute(s.second); })) {
            tx->rollback();
            return false;
        }
    if (!step(QStringLiteral("TBaseFileForm.inportZmst-DBConnection-Error"), [&] { tx->commit(); })) {
        tx->rollback();
        return false;
    }
    return true;
}

bool FileImport::ChkInportRys(const QString& table, QString& missing)
{
    missing.clear();
    db::Connection* c = nullptr;
    if (!step(QStringLiteral("TBaseFileForm.ChkInportRys-DBConnection-Error"), [&] { c = &m_env.Connection(); }))
        return false;
    db::RowSet rows;
    if (!step(QStringLiteral("TBaseFileForm.ChkInportRys--ADODataSet[") + table + QStringLiteral("]Open ERR!"), [&] {
            rows = c->query(QStringLiteral("SELECT T.Z_code AS Z_code, T.ZaiName AS ZaiName FROM %1 T "
                                           "WHERE NOT EXISTS (SELECT 1 FROM zmst z WHERE z.Name = T.ZaiName "
                                           "AND z.Code = T.Z_code) "
                                           "AND NOT EXISTS (SELECT 1 FROM Zmst2 s WHERE s.Code = T.Z_code) "
                                           "GROUP BY T.Z_code, T.ZaiName ORDER BY T.Z_code, T.ZaiName;")
                                .arg(table));
        }))
        return false;
    return step(QStringLiteral("TBaseFileForm.ChkInportRys--ADODataSet[") + table + QStringLiteral("]Reading ERR!"), [&] {
        for (int i = 0; i < rows.count(); ++i)
            missing += rows.toText(i, QStringLiteral("Z_code")) + QLatin1Char(' ') +
                       rows.toText(i, QStringLiteral("ZaiName")) + QStringLiteral("\r\n");
    });
}

void FileImport::EmptyTables(db::Connection& c, const QStringList& tables)
{
    db::Transaction tx(c);
    for (const QString& t : tables)
        c.execute(QStringLiteral("DELETE FROM %1;").arg(t));
    tx.commit();
}

void FileImport::clearStaging(const DocumentStaging& s)
{
    try {
        db::Connection& c = m_env.Connection();
        EmptyTables(c, s.tables);
        inportZstDelete(c);
    } catch (const std::exception&) {
        log(s.logPrefix + QStringLiteral("--DeleteQueryExecute-ADOCommandExecute ERR!"));
    }
}

TKTFile* FileImport::ImportDocument(const QString& fileName, const DocumentStaging& s, TKTFiles& lib,
                                    TKTFile* folder)
{
    const QString pre = s.logPrefix;
    m_notice = {};
    ExportFileReader reader;
    const ExportFileReader::Status head = reader.readHeader(fileName);
    if (head != ExportFileReader::Status::Ok) {
        log(pre + QStringLiteral("-") + reader.Error());
        if (head == ExportFileReader::Status::Malformed) {
            clearStaging(s);
            SetMalformed();
        }
        return nullptr;
    }
    if (!IsExportHeader(reader.Header())) {
        log(pre + QStringLiteral("-") + fileName + QStringLiteral(" is not an export file"));
        clearStaging(s);
        SetMalformed();
        return nullptr;
    }
    if (!CheckVersion(reader.Header()))
        return nullptr;
    if (!s.types.contains(TKTFileType(reader.Header().Type)))
        return nullptr; // another kind of document: refused without a message
    if (reader.readRecords(s.recordKind) != ExportFileReader::Status::Ok) {
        log(pre + QStringLiteral("-") + reader.Error());
        clearStaging(s);
        SetMalformed();
        return nullptr;
    }
    // A file without its head record, or with a number out of its bound, is
    // refused whole: nothing of it may reach the food master or a library.
    QString why = QStringLiteral("no %1 record").arg(s.infoName);
    if (reader.Has(s.infoTag)) {
        const std::optional<QString> out = outOfRange(pre, reader, s.recordKind);
        if (!out) {
            clearStaging(s);
            return nullptr;
        }
        why = *out;
    }
    if (!why.isEmpty()) {
        log(pre + QStringLiteral("-") + fileName + QStringLiteral(": ") + why);
        clearStaging(s);
        SetMalformed();
        return nullptr;
    }
    if (!folder)
        return nullptr; // nowhere to paste: nothing is staged or merged

    db::Connection* c = emptyStaging(pre, s.tables);
    if (!c)
        return nullptr;
    std::optional<db::Transaction> tx;
    if (!step(pre + QStringLiteral("--ADODataSet[") + s.tables.value(0) + QStringLiteral("]Open ERR!"),
              [&] { tx.emplace(*c); }))
        return nullptr;
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bool ok = s.stage(*c, reader, now);
    ok = ok && LoadZmst(*c, reader.All<TZaiRecord>(s.zaiTag), reader.All<TtanRecord>(s.tanTag));
    ok = ok && step(s.newPecNoLine, [&] {
        c->execute(QStringLiteral("UPDATE %1 SET NewPecNo = s.NewPecNo FROM inportZmst s WHERE s.PecNo = %1.PecNo;")
                       .arg(s.rowsTable));
    });
    // A row whose food record is not in the file would be pasted without a food.
    bool orphans = false;
    ok = ok && step(s.newPecNoLine, [&] {
        orphans = c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NewPecNo IS NULL OR NewPecNo = 0;")
                                .arg(s.rowsTable))
                      .toLongLong() > 0;
    });
    if (!ok) {
        tx->rollback();
        return nullptr;
    }
    if (orphans) {
        tx->rollback();
        log(pre + QStringLiteral("-") + fileName + QStringLiteral(": an ingredient row has no food record"));
        clearStaging(s);
        SetMalformed();
        return nullptr;
    }
    if (!step(pre + QStringLiteral("--ADODataSetWrite ERR!"), [&] { tx->commit(); })) {
        tx->rollback();
        return nullptr;
    }
    if (!inportZmst())
        return nullptr;
    return lib.Receive(folder, s.clip);
}

} // namespace zz
