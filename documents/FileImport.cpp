/*
 * Imports an exported document file into a library. The header, version, document kind and every
 * record's field bounds are checked before the database is touched. The document rows are then
 * staged with the file's foods and units in import tables inside one transaction. Staged foods
 * that match the food master by name and code take its serial; the others get new serials from the
 * counter, and unit and document rows pick these up through NewPecNo. After commit, inportZmst
 * copies the unmatched foods and their units into the master, the library pastes the staged
 * document, and the staging is emptied.
 */
#include "documents/FileImport.h"

#include "core/backup/TBackupFile.h"
#include "core/database/FoodSerialCounter.h"
#include "core/database/ForeignFields.h"
#include "core/messages/Messages.h"
#include "documents/DocumentEnvironment.h"
#include "documents/ExportCodec.h"
#include "documents/ExportFileReader.h"
#include "documents/TKTFiles.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QHash>

#include <cmath>
#include <limits>
#include <optional>

namespace zz {

using namespace exportfile;

// The Older test runs first and compares each part on its own, so program 1.9 against a file at
// 2.0 gives Older (9 > 0), not Newer.
FileImport::Version FileImport::CompareVersion(int progMaj, int progMin, const TKTHeader& header)
{
    if (progMaj > header.Maj || progMin > header.Min)
        return Version::Older;
    if (progMaj < header.Maj || progMin < header.Min)
        return Version::Newer;
    return Version::Same;
}

// Any mismatch sets a warning notice and refuses the file without touching the staging tables;
// only Same lets the import go on.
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

// Both must hold: the edition text must name a known edition, and the type byte must be one of the
// eight document kinds listed; any other type, or an unknown edition, is not an export file.
bool FileImport::IsExportHeader(const TKTHeader& header)
{
    static const QList<int> fileKinds{ftCallender, ftMenu, ftCook,        ftParson,
                                      ftWQXMenu,   ftWQXCook, ftProvideMeal, ftDelta};
    return !TBackupFile::EditionName(header.Edition).isEmpty() && fileKinds.contains(int(header.Type));
}

// Sets the single error notice used for every refused or damaged file, whichever check failed.
void FileImport::SetMalformed()
{
    m_notice = {MsgKind::Error, messageText(41)};
}

namespace {

// The length of a text field: bytes (ANSI) or units (UTF-16) before the first
// NUL; a field without one is as long as the whole field.
int textLength(const QByteArray& rec, const foreign::ForeignField& f)
{
    // UTF-16 fields are scanned in 2-byte units and end only at a NUL pair; e.g. a 6-byte field
    // 'A',0,'B',0,0,0 stops at i = 4 and gives 2.
    const int step = f.stored == foreign::Stored::Utf16 ? 2 : 1;
    for (int i = 0; i + step <= f.width; i += step)
        if (rec.at(f.offset + i) == 0 && (step == 1 || rec.at(f.offset + i + 1) == 0))
            return i / step;
    // No terminator found: an 8-byte UTF-16 field counts as 4, an 8-byte ANSI field as 8.
    return f.width / step;
}

// The value of a number field as read, or a text field's length.
double fieldValue(const QByteArray& rec, const foreign::ForeignField& f)
{
    using S = foreign::Stored;
    // Text fields yield their length, so one bound test covers both a number's range and a text's
    // maximum length.
    switch (f.stored) {
    case S::Int8: return getI8(rec, f.offset);
    case S::Int16: return getI16(rec, f.offset);
    case S::Int32: return getI32(rec, f.offset);
    case S::Bool8: return getU8(rec, f.offset);
    case S::Single: return getSingle(rec, f.offset);
    case S::Ansi:
    case S::Utf16: return textLength(rec, f);
    // Every other stored kind is read as an 8-byte double.
    default: return getDouble(rec, f.offset);
    }
}

} // namespace

// Returns the first failing field as text, or an empty string when every field of every record is
// within its bound.
QString FileImport::OutOfRange(const ExportFileReader& reader, TKTFileType kind)
{
    QHash<quint8, QList<foreign::ForeignField>> fields;
    QHash<quint8, int> seen;
    for (const auto& [tag, bytes] : reader.Records()) {
        // Field lists are looked up once per tag and cached for the following records of that tag.
        if (!fields.contains(tag))
            fields.insert(tag, foreign::fieldsOf(recordName(kind, tag)));
        // Records are counted per tag from 1, so the third record of a kind reports n = 3, e.g.
        // "<source> 3: <field> length = 45" for a text 45 characters long.
        const int n = ++seen[tag];
        for (const foreign::ForeignField& f : fields.value(tag)) {
            const double v = fieldValue(bytes, f);
            if (!f.bound.contains(v))
                return QStringLiteral("%1 %2: %3%4 = %5")
                    .arg(f.source)
                    .arg(n)
                    .arg(f.name, f.IsText() ? QStringLiteral(" length") : QString(), foreign::numberText(v));
        }
    }
    return {};
}

void FileImport::log(const QString& line)
{
    m_env.Log(line);
}

// Only std::exception is caught; the failing step's line is logged and false returned, so callers
// chain steps and stop at the first false.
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

// Returns null after logging if either the connection or the emptying fails; on success the tables
// are empty and the connection is ready for staging.
db::Connection* FileImport::emptyStaging(const QString& pre, const QStringList& tables)
{
    db::Connection* c = nullptr;
    if (!step(pre + QStringLiteral("-DBConnection-Error"), [&] { c = &m_env.Connection(); }))
        return nullptr;
    if (!step(pre + QStringLiteral("--DeleteQueryExecute-ADOCommandExecute ERR!"), [&] { EmptyTables(*c, tables); }))
        return nullptr;
    return c;
}

// Both food staging tables are emptied in one transaction, so neither is left half cleared.
bool FileImport::inportZstDelete(db::Connection& c)
{
    std::optional<db::Transaction> tx;
    if (!step(QStringLiteral("TBaseFileForm.inportZstDelete-DeleteQueryExeCute-ADOConnection ERR!"),
              [&] { tx.emplace(c); }))
        return false;
    // Commit is inside the step, so a failing commit also leads to the rollback below.
    const bool ok = step(QStringLiteral("-TBaseFileForm.inportZstDeleteDeleteQueryExeCute-ADOCommandExecute ERR!"), [&] {
        c.execute(QStringLiteral("DELETE FROM inportZmst;"));
        c.execute(QStringLiteral("DELETE FROM inporttan_m;"));
        tx->commit();
    });
    if (!ok)
        tx->rollback();
    return ok;
}

// Requires empty food staging, which inportZstDelete ensures first; each later step relies on the
// rows the one before it wrote.
bool FileImport::LoadZmst(db::Connection& c, const QList<TZaiRecord>& foods, const QList<TtanRecord>& units)
{
    if (!inportZstDelete(c))
        return false;
    // The slots in the program's compiled order, the order their bounds were checked in.
    const QStringList& nuts = defaultNutrientColumns();
    // With two default nutrient columns the insert gains ", <col1>, <col2>" and ", ?, ?"; slots
    // beyond kNutritionSlots are never written.
    const int nSlots = std::min<int>(int(nuts.size()), kNutritionSlots);
    const QStringList used = nuts.mid(0, nSlots);
    if (!step(QStringLiteral("ListBase.inportZmst-inportZmstAppendErr"), [&] {
            const QString sql =
                QStringLiteral("INSERT INTO inportZmst (Z_Code, PecNo, Mancd, Name, D_S, tou_cd, zin_cd, syou_cd, "
                               "Ref, Wca%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?%2);")
                    .arg(used.isEmpty() ? QString() : QStringLiteral(", ") + used.join(QStringLiteral(", ")),
                         QStringLiteral(", ?").repeated(nSlots));
            for (const TZaiRecord& z : foods) {
                // Names are cut to the food master's length, and the four codes are truncated
                // toward zero to integers.
                db::Params p{z.ZCode, z.PecNo, z.Mancd, z.Name.left(foreign::kFoodNameChars), qint64(z.DS), qint64(z.tou_cd),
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
    // A staged food takes the master's serial only when both Name and Code match a master row.
    if (!step(QStringLiteral("ListBase.LoadZmst-SQL-setNewPecNoExecute-Error"), [&] {
            c.execute(QStringLiteral("UPDATE inportZmst SET NewPecNo = z.PecNo FROM zmst z "
                                     "WHERE z.Name = inportZmst.Name AND z.Code = inportZmst.Z_Code;"));
        }))
        return false;
    // Rows the match left at 0 each get a fresh serial, in rowid order; if the counter has none,
    // the throw makes the step fail.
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
    // Units take their food's new serial through the file's PecNo, which links them in the file.
    return step(QStringLiteral("ListBase.LoadZmst-SQL inporttan_m NewPecNo UpdateError"), [&] {
        c.execute(QStringLiteral("UPDATE inporttan_m SET NewPecNo = s.NewPecNo FROM inportZmst s "
                                 "WHERE s.PecNo = inporttan_m.PecNo;"));
    });
}

// Runs in its own transaction after the staging commit; any failing statement rolls the whole copy
// back.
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
    // Order matters: matched foods are dropped first, so the unit delete also drops their units,
    // and only unmatched foods and their units reach the inserts.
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
            // Stops at the first failed statement, so a later insert never runs after an earlier
            // failure.
            tx->rollback();
            return false;
        }
    // A commit failure is also rolled back and reported as false.
    if (!step(QStringLiteral("TBaseFileForm.inportZmst-DBConnection-Error"), [&] { tx->commit(); })) {
        tx->rollback();
        return false;
    }
    return true;
}

// Fills missing with one "code name" line, ending in CRLF, per food of the table found neither in
// zmst by name and code nor in Zmst2 by code; missing is empty when all are found.
bool FileImport::ChkInportRys(const QString& table, QString& missing)
{
    missing.clear();
    db::Connection* c = nullptr;
    if (!step(QStringLiteral("TBaseFileForm.ChkInportRys-DBConnection-Error"), [&] { c = &m_env.Connection(); }))
        return false;
    db::RowSet rows;
    // GROUP BY collapses repeated code and name pairs, so a food used in several rows is listed
    // once.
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

// Throws on a database error, for callers that wrap it in step or a try block.
void FileImport::EmptyTables(db::Connection& c, const QStringList& tables)
{
    // Tables already empty are left alone: a refused file then writes nothing.
    QStringList full;
    // Only tables that hold at least one row are kept for deleting.
    for (const QString& t : tables)
        if (c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1);").arg(t)).toLongLong() != 0)
            full << t;
    if (full.isEmpty())
        return;
    // All deletes share one transaction and commit together.
    db::Transaction tx(c);
    for (const QString& t : full)
        c.execute(QStringLiteral("DELETE FROM %1;").arg(t));
    tx.commit();
}

// Also empties the food staging tables; errors are logged, never thrown, so it can run on any exit
// path.
void FileImport::clearStaging(const DocumentStaging& s)
{
    try {
        EmptyTables(m_env.Connection(), s.tables + QStringList{QStringLiteral("inportZmst"), QStringLiteral("inporttan_m")});
    } catch (const std::exception&) {
        log(s.logPrefix + QStringLiteral("--DeleteQueryExecute-ADOCommandExecute ERR!"));
    }
}

// Returns the item the library added, or null; m_notice then tells why, or stays empty for silent
// refusals (wrong kind, no folder, logged database errors).
TKTFile* FileImport::ImportDocument(const QString& fileName, const DocumentStaging& s, TKTFiles& lib,
                                    TKTFile* folder)
{
    const QString pre = s.logPrefix;
    m_notice = {};
    ExportFileReader reader;
    const ExportFileReader::Status head = reader.readHeader(fileName);
    // Any status other than Ok is logged, but only Malformed clears the staging and sets the error
    // notice.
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
    // A version mismatch leaves its warning notice and does not clear the staging.
    if (!CheckVersion(reader.Header()))
        return nullptr;
    // Checked after the version, so a wrong-kind file of another version still gets the version
    // warning.
    if (!s.types.contains(TKTFileType(reader.Header().Type)))
        return nullptr; // another kind of document: refused without a message
    // Records are read only once the header has passed, using the record sizes of this document
    // kind.
    if (reader.readRecords(s.recordKind) != ExportFileReader::Status::Ok) {
        log(pre + QStringLiteral("-") + reader.Error());
        clearStaging(s);
        SetMalformed();
        return nullptr;
    }
    // A file without its head record, or with a field out of its bound, is
    // refused whole: nothing of it may reach the food master or a library.
    const QString why = reader.Has(s.infoTag) ? OutOfRange(reader, s.recordKind)
                                              : QStringLiteral("no %1 record").arg(s.infoName);
    if (!why.isEmpty()) {
        log(pre + QStringLiteral("-") + fileName + QStringLiteral(": ") + why);
        clearStaging(s);
        SetMalformed();
        return nullptr;
    }
    if (!folder)
        return nullptr; // nowhere to paste: nothing is staged or merged

    // Checks are done and a folder is given, so the staging is emptied now and filled from this
    // file only.
    db::Connection* c = emptyStaging(pre, s.tables);
    if (!c)
        return nullptr;
    std::optional<db::Transaction> tx;
    if (!step(pre + QStringLiteral("--ADODataSet[") + s.tables.value(0) + QStringLiteral("]Open ERR!"),
              [&] { tx.emplace(*c); }))
        return nullptr;
    // One timestamp, e.g. "2024-01-05 09:30:00", is passed to the whole staging call.
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bool ok = s.stage(*c, reader, now);
    // The && chain skips every later step once one fails.
    ok = ok && LoadZmst(*c, reader.All<TZaiRecord>(s.zaiTag), reader.All<TtanRecord>(s.tanTag));
    // The document rows take their food's serial through the file's PecNo, as the units did.
    ok = ok && step(s.newPecNoLine, [&] {
        c->execute(QStringLiteral("UPDATE %1 SET NewPecNo = s.NewPecNo FROM inportZmst s WHERE s.PecNo = %1.PecNo;")
                       .arg(s.rowsTable));
    });
    // A row whose food record is not in the file would be pasted without a food.
    bool orphans = false;
    // Rows whose PecNo matched no staged food keep a NewPecNo of NULL or 0, and this count catches
    // them.
    ok = ok && step(s.newPecNoLine, [&] {
        orphans = c->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NewPecNo IS NULL OR NewPecNo = 0;")
                                .arg(s.rowsTable))
                      .toLongLong() > 0;
    });
    // A failed step has already logged its line, so only the rollback is left to do.
    if (!ok) {
        tx->rollback();
        return nullptr;
    }
    // Rolled back before the staging is cleared, so the file leaves nothing behind.
    if (orphans) {
        tx->rollback();
        log(pre + QStringLiteral("-") + fileName + QStringLiteral(": an ingredient row has no food record"));
        clearStaging(s);
        SetMalformed();
        return nullptr;
    }
    // Commit makes the staged rows visible to inportZmst, which opens its own transaction.
    if (!step(pre + QStringLiteral("--ADODataSetWrite ERR!"), [&] { tx->commit(); })) {
        tx->rollback();
        return nullptr;
    }
    // If copying the foods fails, the staged document is discarded too, so it is never pasted
    // without its foods.
    if (!inportZmst()) {
        clearStaging(s);
        return nullptr;
    }
    // Receive may return null; the staging is cleared in either case.
    TKTFile* added = lib.Receive(folder, s.clip);
    // The pasted rows are the library's now: the staging keeps nothing of the file.
    clearStaging(s);
    return added;
}

} // namespace zz
