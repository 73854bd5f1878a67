// The dish editor's print buttons on the shipped databases: each writes a
// PDF and asks the viewer to open it, only after the input check passes.
#include "core/messages/MsgDialogs.h"
#include "common/ViewerCatcher.h"
#include "ui/editors/TEditRyouri.h"
#include "evaluation/TREiyouPrint.h"
#include "evaluation/TRMeisaiPrint.h"
#include "pdf/layout/PdfOutput.h"
#include "platform/Shell.h"

#include "common/DishEditFixture.h"
#include "WindowContextFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// PDFs go to a folder of the test; the viewer records what it is asked to open.
class PdfCatcher {
public:
    // The next file the viewer is asked for; empty after 5 s.
    QString next() { return m_viewer.next(); }
    // Counts the PDFs actually written to the test's folder rather than the viewer requests, so
    // the final check sees whether the refused prints left any file behind.
    int files() const { return int(QDir(m_dir.path()).entryList({"*.pdf"}, QDir::Files).size()); }

private:
    // Declared before the viewer catcher because members are built in declaration order: the
    // folder must exist when the catcher is built from its path.
    QTemporaryDir m_dir;
    zztest::ViewerCatcher m_viewer{m_dir.path()};
};

// Reads the first five bytes for comparison with "%PDF-"; a file that cannot be opened yields an
// empty array, so the check fails rather than the test crashing.
QByteArray head(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(5) : QByteArray();
}

} // namespace

TEST(DishEditPrint, IngredientSheetAndListingButtonsWritePdfs)
{
    dishtest::ShippedDb db;
    if (!db.open())
        GTEST_SKIP() << "shipped databases not generated";
    // Ordering by Code fixes row 0 as 01088 and row 1 as 02017, which the per-row quantities below
    // rely on.
    const auto foods = db.con->query("SELECT PecNo, Code, Name, Ref, Wca FROM zmst WHERE Code IN ('01088', '02017')"
                                     " ORDER BY Code");
    ASSERT_EQ(foods.count(), 2);
    PdfCatcher pdfs;

    QPointer<TEditRyouri> w = new TEditRyouri(zz::test::windowContext(), nullptr, nullptr, *db.con);
    RyDataList rows;
    for (int i = 0; i < foods.count(); ++i) {
        RyDataRecord r;
        r.Code = 15;
        r.PecNo = qint32(foods.toInt(i, "PecNo"));
        r.ZaiCode = foods.toText(i, "Code");
        r.Name = foods.toText(i, "Name");
        // Gives 100 g for the first food and 200 g for the second; with two servings the listing
        // later sees 50 and 100.
        r.Syoumi = 100.0 * (i + 1);
        r.Junbi = r.Syoumi;
        r.Tanni = 1;
        r.TanniName = "g";
        r.Juuryou = 1;
        rows << r;
    }
    // Rows are set before LoadFileData so the grid is filled from them.
    w->Rows() = rows;
    w->LoadFileData();
    w->nameBox()->setText(QString::fromUtf8("肉じゃが"));
    w->servingsBox()->setText("2");
    w->memoBox()->setPlainText(QString::fromUtf8("弱火で煮る"));
    int listings = 0;
    // Checks the flags the listing button passes, then runs the real listing printer on the
    // shipped database so a PDF still reaches the viewer.
    w->listingPrint = [&](const TCalcFlags& flags) {
        ++listings;
        EXPECT_EQ(flags.FileType, ftCook);
        EXPECT_EQ(flags.PageSize, 3);
        EXPECT_EQ(flags.Title1, QString::fromUtf8("肉じゃが"));
        TRMeisaiPrint listing(db.path("Kaltri.mdb"), db.properties());
        return listing.PrintMain(flags);
    };
    int lists = 0;
    // Plays the user's part: the dialog is handed 100 and answers 50, which the nutrient list must
    // then receive.
    w->referenceGramsDialog = [](double& grams) {
        EXPECT_DOUBLE_EQ(grams, 100); // the starting value
        grams = 50;                    // what the user enters
    };
    w->nutrientListPrint = [&](const TCalcFlags& flags, double grams) {
        ++lists;
        EXPECT_EQ(flags.FileType, ftCook);
        EXPECT_EQ(flags.PageSize, 2);
        EXPECT_EQ(flags.Title1, QString::fromUtf8("料理名 : 肉じゃが"));
        EXPECT_DOUBLE_EQ(grams, 50);
        TREiyouPrint list(db.path("Kaltri.mdb"), db.properties());
        return list.PrintMain(flags, grams);
    };
    w->show();

    // After each click, next() waits for the viewer request that the print produced.
    w->button("btnEiyou")->click();
    EXPECT_EQ(lists, 1);
    const QString nutrients = pdfs.next();
    ASSERT_FALSE(nutrients.isEmpty());
    EXPECT_EQ(head(nutrients), "%PDF-");

    w->button("BitBtn1")->click();
    const QString sheet = pdfs.next();
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_EQ(head(sheet), "%PDF-");

    w->button("BtnPrint")->click();
    EXPECT_EQ(listings, 1);
    const QString listing = pdfs.next();
    ASSERT_FALSE(listing.isEmpty());
    // Each print must write its own file; a repeated name would mean one PDF overwrote another.
    EXPECT_NE(listing, sheet);
    EXPECT_NE(listing, nutrients);
    EXPECT_EQ(head(listing), "%PDF-");
    // The listing read one serving of each row.
    const auto calc = db.con->query("SELECT PecNo, Syoumi FROM w_CalcData ORDER BY ZSort_no");
    ASSERT_EQ(calc.count(), 2);
    // 100 g over 2 servings gives 50, and 200 g over 2 gives 100.
    EXPECT_DOUBLE_EQ(calc.toDouble(0, "Syoumi"), 50.0);
    EXPECT_DOUBLE_EQ(calc.toDouble(1, "Syoumi"), 100.0);

    // A failed input check prints nothing.
    QStringList shown;
    // Records each message and answers Ok; the previous hook is returned so it can be put back
    // afterwards.
    const auto old = zz::setMsgDialogHook([&](const zz::MsgRequest& r) {
        shown << r.text;
        return zz::mrOk;
    });
    // Zero servings fails the input check, so each of the three buttons shows one message and
    // neither print callback runs.
    w->servingsBox()->setText("0");
    w->button("BitBtn1")->click();
    w->button("BtnPrint")->click();
    w->button("btnEiyou")->click();
    zz::setMsgDialogHook(old);
    EXPECT_EQ(shown.size(), 3);
    EXPECT_EQ(listings, 1);
    EXPECT_EQ(lists, 1);
    // Runs pending events before counting, so any queued write would already show up; three files
    // means only the first three prints wrote.
    QCoreApplication::processEvents();
    EXPECT_EQ(pdfs.files(), 3);

    // Answers No to the close question so the window closes without saving; if closing deleted the
    // window, the QPointer is null and the delete does nothing.
    const auto keep = zz::setMsgDialogHook([](const zz::MsgRequest&) { return zz::mrNo; });
    w->close();
    zz::setMsgDialogHook(keep);
    delete w.data();
}
