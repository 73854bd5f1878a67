#include "documents/DishFileImport.h"

#include "core/ClipRecord.h"
#include "documents/DocumentEnvironment.h"
#include "documents/ExportFileReader.h"
#include "documents/TKTFile.h"
#include "documents/TKTFiles.h"
#include "platform/db/Database.h"

#include <QDateTime>

namespace zz {

using namespace exportfile;

void DishFileImport::clearStaging()
{
    try {
        db::Connection& c = m_env.Connection();
        c.begin();
        try {
            c.execute(QStringLiteral("DELETE FROM FileIn_Ry_Lib;"));
            c.execute(QStringLiteral("DELETE FROM FileIn_Ry_Lib_s;"));
            c.commit();
        } catch (const std::exception&) {
            c.rollback();
            throw;
        }
        inportZstDelete(c);
    } catch (const std::exception&) {
        log(QStringLiteral("TListRy.LoadFile--DeleteQueryExecute-ADOCommandExecute ERR!"));
    }
}

TKTFile* DishFileImport::LoadFile(const QString& fileName, TKTFiles& lib, TKTFile* folder)
{
    ExportFileReader reader;
    const ExportFileReader::Status head = reader.readHeader(fileName);
    if (head == ExportFileReader::Status::Unreadable) {
        log(QStringLiteral("TListRy.LoadFile-") + reader.Error());
        return nullptr;
    }
    if (head == ExportFileReader::Status::Malformed) {
        log(QStringLiteral("TListRy.LoadFile-") + reader.Error());
        clearStaging();
        ShowMalformed();
        return nullptr;
    }
    if (!CheckVersion(reader.Header()))
        return nullptr;
    const quint8 type = reader.Header().Type;
    if (type != ftCook && type != ftWQXCook)
        return nullptr; // another kind of document: refused without a message
    if (reader.readRecords(ftCook) != ExportFileReader::Status::Ok) {
        log(QStringLiteral("TListRy.LoadFile-") + reader.Error());
        clearStaging();
        ShowMalformed();
        return nullptr;
    }
    if (!folder)
        return nullptr; // nowhere to paste: nothing is staged or merged

    const TRInfoRecord info = reader.Last<TRInfoRecord>(dishTag::Info);
    const QList<TRDataRecord> rows = reader.All<TRDataRecord>(dishTag::Data);
    const QList<TZaiRecord> foods = reader.All<TZaiRecord>(dishTag::Zai);
    const QList<TtanRecord> units = reader.All<TtanRecord>(dishTag::Tan);

    db::Connection* c = nullptr;
    if (!step(QStringLiteral("TListRy.LoadFile-DBConnection-Error"), [&] { c = &m_env.Connection(); }))
        return nullptr;
    if (!step(QStringLiteral("TListRy.LoadFile--DeleteQueryExecute-ADOCommandExecute ERR!"), [&] {
            c->begin();
            try {
                c->execute(QStringLiteral("DELETE FROM FileIn_Ry_Lib;"));
                c->execute(QStringLiteral("DELETE FROM FileIn_Ry_Lib_s;"));
                c->commit();
            } catch (const std::exception&) {
                c->rollback();
                throw;
            }
        }))
        return nullptr;
    if (!step(QStringLiteral("TListRy.LoadFile--ADODataSet[FileIn_Ry_Lib]Open ERR!"), [&] { c->begin(); }))
        return nullptr;
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    bool ok = step(QStringLiteral("TListRy.LoadFile--ADODataSetWrite ERR!"), [&] {
        c->execute(QStringLiteral("INSERT INTO FileIn_Ry_Lib (Code, Name, Ninzu, kijun, Rymemo, MK_date, Type, Parent) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, 0);"),
                   {info.Code, info.Name, info.Ninzu, info.kijun, info.memo, now, int(type)});
    });
    ok = ok && step(QStringLiteral("TListRy.LoadFile--ADODataSetWrite ERR!"), [&] {
        for (const TRDataRecord& d : rows)
            c->execute(QStringLiteral("INSERT INTO FileIn_Ry_Lib_s (Ry, sort_no, PecNo, Z_code, ZaiName, Syoumi, "
                                      "Junbi, Tanni) VALUES (?, ?, ?, ?, ?, ?, ?, 1);"),
                       {d.Code, d.Sort, d.PecNo, d.ZCode, d.ZName, d.Syoumi, d.Junbi});
    });
    ok = ok && LoadZmst(*c, foods, units);
    ok = ok && step(QStringLiteral("TListRy.LoadFile-UpdateFileIn_RyLib_s-NewPecNo-Error"), [&] {
        c->execute(QStringLiteral("UPDATE FileIn_Ry_Lib_s SET NewPecNo = s.NewPecNo FROM inportZmst s "
                                  "WHERE s.PecNo = FileIn_Ry_Lib_s.PecNo;"));
    });
    if (!ok) {
        c->rollback();
        return nullptr;
    }
    // A row whose food record is not in the file would be pasted without a food.
    bool orphans = false;
    if (!step(QStringLiteral("TListRy.LoadFile-UpdateFileIn_RyLib_s-NewPecNo-Error"), [&] {
            orphans = c->scalar(QStringLiteral("SELECT COUNT(*) FROM FileIn_Ry_Lib_s "
                                               "WHERE NewPecNo IS NULL OR NewPecNo = 0;"))
                          .toLongLong() > 0;
        })) {
        c->rollback();
        return nullptr;
    }
    if (orphans) {
        c->rollback();
        log(QStringLiteral("TListRy.LoadFile-") + fileName + QStringLiteral(": an ingredient row has no food record"));
        clearStaging();
        ShowMalformed();
        return nullptr;
    }
    if (!step(QStringLiteral("TListRy.LoadFile--ADODataSetWrite ERR!"), [&] { c->commit(); })) {
        c->rollback();
        return nullptr;
    }
    if (!inportZmst())
        return nullptr;

    ClipRecord rec;
    rec.FileType = ftCook;
    rec.Info = QStringLiteral(" FileIn_Ry_Lib.Name, FileIn_Ry_Lib.Ninzu, FileIn_Ry_Lib.Rymemo  FROM FileIn_Ry_Lib");
    rec.Data = QStringLiteral(" FileIn_Ry_Lib_s.Z_Code, FileIn_Ry_Lib_s.NewPecNo, FileIn_Ry_Lib_s.sort_no,  "
                              "FileIn_Ry_Lib_s.Syoumi,FileIn_Ry_Lib_s.Junbi,FileIn_Ry_Lib_s.Tanni  FROM FileIn_Ry_Lib_s;");
    return lib.Receive(folder, rec);
}

} // namespace zz
