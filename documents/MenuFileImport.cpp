/*
 * Describes menu import as a DocumentStaging and hands it to ImportDocument. The description names
 * the tables to empty, the record tags that carry the head, the foods and the units, and the
 * callback that writes the menu, its dishes and their ingredient rows into the staging tables. It
 * also gives the clip that pastes them into the menu library. The callback runs the three inserts
 * in order and stops at the first failure, and all three failures log the same line.
 */
#include "documents/MenuFileImport.h"

#include "core/database/ForeignValues.h"
#include "documents/ExportFileReader.h"
#include "platform/db/Database.h"

namespace zz {

using namespace exportfile;

TKTFile* MenuFileImport::LoadFile(const QString& fileName, TKTFiles& lib, TKTFile* folder)
{
    DocumentStaging s;
    s.logPrefix = QStringLiteral("TListKo.LoadFile");
    s.recordKind = ftMenu;
    s.types = {ftMenu};
    s.tables = {QStringLiteral("FileIn_Ko_Lib"), QStringLiteral("FileIn_Ko_Lib_Ry"), QStringLiteral("FileIn_Ko_Lib_Ry_s")};
    s.rowsTable = QStringLiteral("FileIn_Ko_Lib_Ry_s");
    s.newPecNoLine = QStringLiteral("TListKo.LoadFile-UpdateFileIn_Ko_Lib_Ry_s-NewPecNo-Error");
    s.infoTag = menuTag::Info;
    s.infoName = QStringLiteral("menu");
    s.zaiTag = menuTag::Zai;
    s.tanTag = menuTag::Tan;
    // The head record is the last one under the Info tag. Its name is cut to foreign::kNameChars
    // characters, and the file header's Type is stored as the menu's type.
    s.stage = [this](db::Connection& c, const ExportFileReader& reader, const QString& now) {
        const TKoInfoRecord info = reader.Last<TKoInfoRecord>(menuTag::Info);
        const QString write = QStringLiteral("TListKo.LoadFile--ADODataSetWrite ERR!");
        return step(write, [&] {
                   c.execute(QStringLiteral("INSERT INTO FileIn_Ko_Lib (Code, Name, MK_date, Type, Parent) "
                                            "VALUES (?, ?, ?, ?, 0);"),
                             {info.Code, info.Name.left(foreign::kNameChars), now, int(reader.Header().Type)});
               }) &&
               step(write, [&] {
                   for (const TKoRInfoRecord& d : reader.All<TKoRInfoRecord>(menuTag::Dish))
                       c.execute(QStringLiteral("INSERT INTO FileIn_Ko_Lib_Ry (Ko, sort_no, Meal, Code, Name, Ninzu, "
                                                "Rymemo, MK_date) VALUES (?, ?, ?, ?, ?, ?, ?, ?);"),
                                 {d.Ko, d.Sort, d.Meal, d.Code, d.Name.left(foreign::kNameChars), d.Ninzu, d.Memo, now});
               }) &&
               step(write, [&] {
                   // Every staged ingredient row gets Tanni 1 whatever the file held. PecNo is the
                   // exporter's number; the paste below reads the table's NewPecNo column instead.
                   for (const TKoDataRecord& d : reader.All<TKoDataRecord>(menuTag::Data))
                       c.execute(QStringLiteral("INSERT INTO FileIn_Ko_Lib_Ry_s (Ko, Meal, Ry, sort_no, PecNo, Z_code, "
                                                "ZaiName, Syoumi, Junbi, Tanni) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1);"),
                                 {d.Ko, d.Meal, d.Ry, d.Sort, d.PecNo, d.ZCode, d.ZName, d.Syoumi, d.Junbi});
               });
    };
    s.clip.FileType = ftMenu;
    s.clip.Info = QStringLiteral(" FileIn_Ko_Lib.Name  FROM FileIn_Ko_Lib;");
    s.clip.Data = QStringLiteral(" FileIn_Ko_Lib_Ry.sort_no, FileIn_Ko_Lib_Ry.Code,  FileIn_Ko_Lib_Ry.Meal, "
                                 "FileIn_Ko_Lib_Ry.Name,  FileIn_Ko_Lib_Ry.Ninzu, FileIn_Ko_Lib_Ry.Mk_Date,  "
                                 "FileIn_Ko_Lib_Ry.Rymemo  FROM FileIn_Ko_Lib_Ry;");
    // Rows are joined to their dish by meal, dish code and menu, the three keys both staging
    // tables carry.
    s.clip.Data_s = QStringLiteral(
        " FileIn_Ko_Lib_Ry_s.meal, FileIn_Ko_Lib_Ry_s.Ry, FileIn_Ko_Lib_Ry_s.sort_no, FileIn_Ko_Lib_Ry_s.Z_code, "
        "FileIn_Ko_Lib_Ry_s.NewPecNo, FileIn_Ko_Lib_Ry_s.Syoumi, FileIn_Ko_Lib_Ry_s.Junbi, FileIn_Ko_Lib_Ry_s.Tanni  "
        "FROM FileIn_Ko_Lib_Ry INNER JOIN FileIn_Ko_Lib_Ry_s  ON (FileIn_Ko_Lib_Ry.Meal = FileIn_Ko_Lib_Ry_s.meal)  "
        "AND (FileIn_Ko_Lib_Ry.Code = FileIn_Ko_Lib_Ry_s.Ry)  AND (FileIn_Ko_Lib_Ry.Ko = FileIn_Ko_Lib_Ry_s.Ko) ;");
    return ImportDocument(fileName, s, lib, folder);
}

} // namespace zz
