/*
 * Describes the dish-file import to ImportDocument as a DocumentStaging: the record kinds
 * accepted, the staging tables, the record tags, the log lines, and a callback that writes the
 * file's records into FileIn_Ry_Lib and FileIn_Ry_Lib_s. ImportDocument then reads the file, runs
 * that callback and pastes the staged dish through the clipboard path, using the clip fragments to
 * read it back.
 */
#include "documents/DishFileImport.h"

#include "core/database/ForeignValues.h"
#include "documents/ExportFileReader.h"
#include "platform/db/Database.h"

namespace zz {

using namespace exportfile;

TKTFile* DishFileImport::LoadFile(const QString& fileName, TKTFiles& lib, TKTFile* folder)
{
    DocumentStaging s;
    s.logPrefix = QStringLiteral("TListRy.LoadFile");
    s.recordKind = ftCook;
    s.types = {ftCook, ftWQXCook};
    s.tables = {QStringLiteral("FileIn_Ry_Lib"), QStringLiteral("FileIn_Ry_Lib_s")};
    s.rowsTable = QStringLiteral("FileIn_Ry_Lib_s");
    s.newPecNoLine = QStringLiteral("TListRy.LoadFile-UpdateFileIn_RyLib_s-NewPecNo-Error");
    s.infoTag = dishTag::Info;
    s.infoName = QStringLiteral("dish");
    s.zaiTag = dishTag::Zai;
    s.tanTag = dishTag::Tan;
    // The dish header is written from the Info record, with its name cut to foreign::kNameChars,
    // Parent 0 and the type from the file header. Because the steps are chained with &&, the rows
    // are written only when the header insert succeeded; both steps log the same write line.
    s.stage = [this](db::Connection& c, const ExportFileReader& reader, const QString& now) {
        const TRInfoRecord info = reader.Last<TRInfoRecord>(dishTag::Info);
        const QString write = QStringLiteral("TListRy.LoadFile--ADODataSetWrite ERR!");
        return step(write, [&] {
                   c.execute(QStringLiteral("INSERT INTO FileIn_Ry_Lib (Code, Name, Ninzu, kijun, Rymemo, MK_date, "
                                            "Type, Parent) VALUES (?, ?, ?, ?, ?, ?, ?, 0);"),
                             {info.Code, info.Name.left(foreign::kNameChars), info.Ninzu, info.kijun, info.memo, now,
                              int(reader.Header().Type)});
               }) &&
               step(write, [&] {
                   for (const TRDataRecord& d : reader.All<TRDataRecord>(dishTag::Data))
                       c.execute(QStringLiteral("INSERT INTO FileIn_Ry_Lib_s (Ry, sort_no, PecNo, Z_code, ZaiName, "
                                                "Syoumi, Junbi, Tanni) VALUES (?, ?, ?, ?, ?, ?, ?, 1);"),
                                 {d.Code, d.Sort, d.PecNo, d.ZCode, d.ZName, d.Syoumi, d.Junbi});
               });
    };
    s.clip.FileType = ftCook;
    // Info and Data are SELECT bodies without the keyword; Data reads NewPecNo rather than the
    // staged PecNo.
    s.clip.Info = QStringLiteral(" FileIn_Ry_Lib.Name, FileIn_Ry_Lib.Ninzu, FileIn_Ry_Lib.Rymemo  FROM FileIn_Ry_Lib");
    s.clip.Data = QStringLiteral(" FileIn_Ry_Lib_s.Z_Code, FileIn_Ry_Lib_s.NewPecNo, FileIn_Ry_Lib_s.sort_no,  "
                                 "FileIn_Ry_Lib_s.Syoumi,FileIn_Ry_Lib_s.Junbi,FileIn_Ry_Lib_s.Tanni  "
                                 "FROM FileIn_Ry_Lib_s;");
    // Returns the new dish, or null when the file was refused or failed.
    return ImportDocument(fileName, s, lib, folder);
}

} // namespace zz
