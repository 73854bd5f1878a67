// Dish export files dropped from the desktop on the dish library's list: a
// synthetic drop of three files imports them in order, a refused one (another
// kind of document) does not stop the next.

#include "../../documents/DocFixture.h"

#include "common/ShippedCopy.h"

#include "core/MsgDialogs.h"
#include "core/TNutritionPropertys.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"
#include "ui/editors/TListRy.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

using namespace doctest;

namespace {

TEST(DishFileDropTest, ThreeFilesInOneDropAreImportedInOrderPastARefusedOne)
{
    QTemporaryDir dir, out;
    QString why;
    ASSERT_TRUE(zztest::linkShippedCopy(dir.path(), &why)) << why.toStdString();
    auto con = zz::db::ConnectionFactory::open(dir.filePath("Kaltri.mdb"));
    TestEnv env(*con);
    env.columns = zz::defaultNutrientColumns();
    const qint64 pecNo = con->scalar("SELECT MIN(PecNo) FROM zmst;").toLongLong();
    con->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES "
                 "(9001, '持ち込み料理', 2, '2026-01-01 00:00:00', 4, 0, 'メモ');");
    con->execute("INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                 "SELECT 9001, Code, PecNo, 0, 40, 40, 1 FROM zmst WHERE PecNo = ?;",
                 {pecNo});
    TRyouriFiles lib(env, QString());
    ASSERT_TRUE(lib.GetDish(9001));
    ASSERT_TRUE(lib.GetDish(9001)->FileExport(out.path()));
    const QStringList exported = QDir(out.path()).entryList(QDir::Files);
    ASSERT_EQ(exported.size(), 1);
    const QString dish = QDir(out.path()).filePath(exported.first());
    QByteArray menuBytes = zztest::readFile(dish);
    menuBytes[6] = char(ftMenu);
    const QString menu = QDir(out.path()).filePath("menu.KTK");
    ASSERT_TRUE(zztest::writeFile(menu, menuBytes));

    const zz::MsgDialogHook old = zz::setMsgDialogHook([](const zz::MsgRequest& r) {
        ADD_FAILURE() << "unexpected message: " << r.text.toStdString();
        return 1;
    });
    TNutritionPropertys props(*con);
    TListRy w(nullptr, &lib, &props);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.resize(800, 500);
    w.show();
    w.SelectFolder(lib.Root());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dish), QUrl::fromLocalFile(menu), QUrl::fromLocalFile(dish)});
    QWidget* viewport = w.ListView1->viewport();
    const QPointF at(viewport->width() / 2.0, viewport->height() - 5.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(drop.isAccepted());
    zz::setMsgDialogHook(old);

    const zz::db::RowSet rows = con->query("SELECT Code, Name, Ninzu, Rymemo FROM Ry_Lib WHERE Code <> 9001 "
                                           "AND Name = '持ち込み料理' ORDER BY Code;");
    ASSERT_EQ(rows.count(), 2) << env.logs.join("\n").toStdString();
    EXPECT_NE(rows.toInt(0, "Code"), rows.toInt(1, "Code"));
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(rows.toInt(r, "Ninzu"), 2);
        EXPECT_EQ(rows.toText(r, "Rymemo"), QStringLiteral("メモ"));
        EXPECT_EQ(con->scalar("SELECT PecNo FROM Ry_Lib_s WHERE Ry = ?;", {rows.toInt(r, "Code")}).toLongLong(), pecNo);
    }
    // The list shows the new dishes.
    int listed = 0;
    for (TKTFile* f : w.ListedDocuments())
        listed += f->FileName() == QStringLiteral("持ち込み料理") ? 1 : 0;
    EXPECT_EQ(listed, 3);
}

} // namespace
