#include "documents/FileImport.h"

#include "core/FoodSerialCounter.h"
#include "core/Messages.h"
#include "core/MsgDialogs.h"
#include "documents/DocumentEnvironment.h"
#include "platform/db/Database.h"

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
        MsgWarning(messageText(49), mbOK);
        return false;
    case Version::Newer:
        MsgWarning(messageText(50), mbOK);
        return false;
    case Version::Same:
        break;
    }
    return true;
}

void FileImport::ShowMalformed()
{
    MsgError(messageText(41), mbOK);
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

bool FileImport::inportZstDelete(db::Connection& c)
{
    if (!step(QStringLiteral("TBaseFileForm.inportZstDelete-DeleteQueryExeCute-ADOConnection ERR!"), [&] { c.begin(); }))
        return false;
    const bool ok = step(QStringLiteral("-TBaseFileForm.inportZstDeleteDeleteQueryExeCute-ADOCommandExecute ERR!"), [&] {
        c.execute(QStringLiteral("DELETE FROM inportZmst;"));
        c.execute(QStringLiteral("DELETE FROM inporttan_m;"));
        c.commit();
    });
    if (!ok)
        c.rollback();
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
    if (!step(QStringLiteral("TBaseFileForm.inportZmst-DBConnection-Error"), [&] {
            c = &m_env.Connection();
            c->begin();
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
    for (const auto& [line, sql] : steps)
        if (!step(line, [&] { c->execute(sql); })) {
            c->rollback();
            return false;
        }
    if (!step(QStringLiteral("TBaseFileForm.inportZmst-DBConnection-Error"), [&] { c->commit(); })) {
        c->rollback();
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

} // namespace zz
