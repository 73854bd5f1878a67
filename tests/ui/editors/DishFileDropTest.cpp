// Dish export files dropped from the desktop on the dish library's list: a
// synthetic drop of three files imports them in order, a refused one (another
// kind of document) does not stop the next; a file of a newer version and one
// that is no export file are refused with their messages, shown by the window.

#include "DocFixture.h"

#include "common/ShippedCopy.h"

#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "core/nutrients/TNutritionPropertys.h"
#include "documents/TRyouriFile.h"
#include "documents/TRyouriFiles.h"
#include "ui/editors/TListRy.h"

#include "TestSupport.h"
#include "WindowContextFixture.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

using namespace doctest;

namespace {

// A dish library on a shipped copy with one dish, exported to a file, and
// its list window showing the root.
struct DropScene {
    QTemporaryDir dir, out;
    std::unique_ptr<zz::db::Connection> con;
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<TRyouriFiles> lib;
    std::unique_ptr<TNutritionPropertys> props;
    std::unique_ptr<TListRy> w;
    qint64 pecNo = 0;
    QString dish; // the exported file

    void SetUp()
    {
        QString why;
        ASSERT_TRUE(zztest::linkShippedCopy(dir.path(), &why)) << why.toStdString();
        con = zz::db::ConnectionFactory::open(dir.filePath("Kaltri.mdb"));
        env = std::make_unique<TestEnv>(*con);
        env->columns = zz::defaultNutrientColumns();
        pecNo = con->scalar("SELECT MIN(PecNo) FROM zmst;").toLongLong();
        con->execute("INSERT INTO Ry_Lib (Code, Name, Ninzu, Mk_Date, Type, Parent, Rymemo) VALUES "
                     "(9001, '持ち込み料理', 2, '2026-01-01 00:00:00', 4, 0, 'メモ');");
        con->execute("INSERT INTO Ry_Lib_s (Ry, Z_Code, PecNo, sort_no, Syoumi, Junbi, Tanni) "
                     "SELECT 9001, Code, PecNo, 0, 40, 40, 1 FROM zmst WHERE PecNo = ?;",
                     {pecNo});
        lib = std::make_unique<TRyouriFiles>(*env, QString());
        ASSERT_TRUE(lib->GetDish(9001));
        ASSERT_TRUE(lib->GetDish(9001)->FileExport(out.path()));
        const QStringList exported = QDir(out.path()).entryList(QDir::Files);
        ASSERT_EQ(exported.size(), 1);
        dish = QDir(out.path()).filePath(exported.first());
        props = std::make_unique<TNutritionPropertys>(*con);
        w = std::make_unique<TListRy>(zz::test::windowContext(), nullptr, lib.get(), props.get());
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->resize(800, 500);
        w->show();
        w->SelectFolder(lib->Root());
    }
    // The dish file with byte at changed to value, written as name.
    QString variant(int at, char value, const QString& name)
    {
        QByteArray bytes = zztest::readFile(dish);
        bytes[at] = value;
        const QString path = QDir(out.path()).filePath(name);
        EXPECT_TRUE(zztest::writeFile(path, bytes));
        return path;
    }
    // Drops files from the desktop on the list, as the user lets them go near its bottom.
    void drop(const QStringList& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        data.setUrls(urls);
        QWidget* viewport = w->ListView1->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() - 5.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &dropped);
        EXPECT_TRUE(dropped.isAccepted());
    }
};

TEST(DishFileDropTest, ThreeFilesInOneDropAreImportedInOrderPastARefusedOne)
{
    DropScene s;
    s.SetUp();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    auto& con = s.con;
    auto& env = *s.env;
    auto& w = *s.w;
    const qint64 pecNo = s.pecNo;
    const QString dish = s.dish;
    const QString menu = s.variant(6, char(ftMenu), "menu.KTK");

    const zz::MsgDialogHook old = zz::setMsgDialogHook([](const zz::MsgRequest& r) {
        ADD_FAILURE() << "unexpected message: " << r.text.toStdString();
        return 1;
    });
    s.drop({dish, menu, dish});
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

// The reader's message for a file it refuses is shown by the window, in the
// order of the drop, and nothing of those files is imported.
TEST(DishFileDropTest, RefusedFilesShowTheirMessageFromTheWindow)
{
    DropScene s;
    s.SetUp();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const zz::DocumentEnvironment::ProgramStamp p = s.env->Program();
    const QString newer = s.variant(4, char(p.min + 1), "newer.KTK");
    const QString broken = QDir(s.out.path()).filePath("broken.KTK");
    ASSERT_TRUE(zztest::writeFile(broken, QByteArray("ごはん 150g\r\nみそ汁 200g\r\n")));
    const qint64 dishes = s.con->scalar("SELECT COUNT(*) FROM Ry_Lib;").toLongLong();

    QList<std::pair<zz::MsgKind, QString>> shown;
    const zz::MsgDialogHook old = zz::setMsgDialogHook([&](const zz::MsgRequest& r) {
        shown.append({r.kind, r.text});
        return int(zz::mrOk);
    });
    s.drop({newer, broken});
    zz::setMsgDialogHook(old);

    const QList<std::pair<zz::MsgKind, QString>> expected{{zz::MsgKind::Warning, zz::messageText(50)},
                                                          {zz::MsgKind::Error, zz::messageText(41)}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(s.con->scalar("SELECT COUNT(*) FROM Ry_Lib;").toLongLong(), dishes);
}

} // namespace
