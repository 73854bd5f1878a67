// The calculation road through the whole program as it is wired at start-up:
// the main menu opens the dish library, a new dish is filled in its editor and
// saved, the calculation opens the result window, and its print makes a PDF.

#include "app/ProgramButtons.h"
#include "app/ProgramWiring.h"
#include "controls/TplButton.h"
#include "core/AppHooks.h"
#include "core/Common.h"
#include "core/FormatFloat.h"
#include "core/MsgDialogs.h"
#include "core/TMainFrm.h"
#include "core/TfrmMainMenu.h"
#include "controls/InplaceEdit.h"
#include "controls/TStringGridEx.h"
#include "documents/TKTFiles.h"
#include "editors/TFindZaiLite.h"
#include "documents/TRyouriFile.h"
#include "editors/LibraryWindows.h"
#include "editors/TBaseFileForm.h"
#include "editors/TEditRyouri.h"
#include "evaluation/TKTCalc.h"
#include "pdf/PdfOutput.h"
#include "platform/Shell.h"

#include "../core/StartupFixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ProgramMainFrm final : public TMainFrm {
public:
    void ConnectionOpened() override { zz::connectionOpened(); }
};

// Every question is answered "no", every notice acknowledged; the texts are kept.
class Answers {
public:
    Answers()
    {
        m_prev = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            shown.append(r.text);
            return r.buttons == zz::mbOK ? int(zz::mrOk) : int(zz::mrNo);
        });
    }
    ~Answers() { zz::setMsgDialogHook(m_prev); }
    QStringList shown;

private:
    zz::MsgDialogHook m_prev;
};

void typeInto(TStringGridEx* grid, const QString& text)
{
    QWidget* target = grid->inplaceEditor() && grid->inplaceEditor()->isVisible()
                          ? static_cast<QWidget*>(grid->inplaceEditor())
                          : static_cast<QWidget*>(grid);
    QTest::keyClicks(target, text);
}

// Types a food number into the input row, takes the lookup's food and
// enters the net weight.
void addFood(TEditRyouri* editor, int row, const QString& number, const QString& grams)
{
    TStringGridEx* grid = editor->grid();
    ASSERT_TRUE(grid->focusCell(2, row));
    ASSERT_TRUE(grid->focusCell(1, row));
    typeInto(grid, number);
    QTest::keyClick(editor->lookUp()->list(), Qt::Key_Return);
    ASSERT_EQ(grid->cells(1, row), number);
    ASSERT_FALSE(grid->cells(2, row).isEmpty());
    // Taking the food moves on to the net weight by itself.
    if (grid->col() != 3 || grid->row() != row)
        ASSERT_TRUE(grid->focusCell(3, row));
    grid->setCells(3, row, QString());
    typeInto(grid, grams);
    ASSERT_TRUE(grid->focusCell(4, row));
}

} // namespace

TEST(ProgramRoad, NewLibraryDishIsCalculatedShownByFoodGroupAndPrinted)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    QTemporaryDir tmp;
    qputenv("TMPDIR", tmp.path().toUtf8());
    QStringList opened;
    const auto oldViewer = zz::setViewerHandler([&](const QString& f) {
        opened.append(f);
        return true;
    });
    const int oldPause = zz::setPdfOpenPause(0);
    Answers answers;
    QApplication::setQuitOnLastWindowClosed(false);
    zz::installProgramButtons();
    zz::installProgramWiring();
    auto& hooks = zz::AppHooks::instance();
    {
        ProgramMainFrm frm;
        frm.FormCreate();
        frm.resize(1280, 900);
        frm.show();
        QTest::qWait(20);
        ASSERT_NE(frmMainMenu, nullptr);

        // The main menu's dish library button.
        auto* button = qobject_cast<TplButton*>(frmMainMenu->button(QStringLiteral("plButton3")));
        ASSERT_NE(button, nullptr);
        button->Click();
        auto* libWindow = qobject_cast<TBaseFileForm*>(hooks.window(zz::wk::ListRy));
        ASSERT_NE(libWindow, nullptr);
        TKTFiles* lib = zz::LibraryWindows::Library(ftCook);
        ASSERT_NE(lib, nullptr);

        // A new dish in the library's top folder opens in its editor.
        libWindow->SelectFolder(lib->Root());
        const int before = lib->Items().Count();
        libWindow->FileCreateExecute();
        // Unsaved, the new dish is held apart from the library's items.
        ASSERT_EQ(lib->NewItems().Count(), 1);
        auto* dish = dynamic_cast<TRyouriFile*>(lib->NewItems().Get(0));
        ASSERT_NE(dish, nullptr);
        auto* editor = dynamic_cast<TEditRyouri*>(dish->Form());
        ASSERT_NE(editor, nullptr);

        // Rice and a potato for two, saved like a user would.
        editor->nameBox()->setText(QStringLiteral("ごはんとじゃがいも"));
        editor->servingsBox()->setText(QStringLiteral("2"));
        addFood(editor, 1, QStringLiteral("01088"), QStringLiteral("300"));
        addFood(editor, 2, QStringLiteral("02017"), QStringLiteral("101"));
        ASSERT_EQ(editor->Rows().size(), 2);
        ASSERT_TRUE(editor->SaveFile()) << answers.shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(editor->isEdited());
        EXPECT_EQ(lib->Items().Count(), before + 1);

        // What the group table's total must show: each row per serving,
        // rounded as shown, then summed.
        const int servings = std::max(1, editor->Servings());
        double grams = 0;
        for (const auto& r : editor->Rows())
            grams += RoundOff(r.Syoumi / servings, 2);

        editor->CalcExecute();
        TKTCalc* result = TKTCalc::ResultOf(editor);
        ASSERT_NE(result, nullptr) << answers.shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(result->TabCaptions().contains(QStringLiteral("群別集計表")));
        ASSERT_EQ(result->CurrentPanel(), result->GunPanel);
        QTableWidget* g = result->GunGrid;
        ASSERT_GT(g->rowCount(), 3);
        int total = -1;
        for (int r = 0; r < g->rowCount() && total < 0; ++r)
            if (g->item(r, 1) && g->item(r, 1)->text() == QStringLiteral("合計"))
                total = r;
        ASSERT_GE(total, 0) << "no total row";
        ASSERT_NE(g->item(total, 2), nullptr);
        EXPECT_EQ(g->item(total, 2)->text(), FormatFloat(QStringLiteral("0.00"), grams));
        // The rice is a cereal, the potato in its own group; per serving.
        ASSERT_NE(g->item(2, 2), nullptr);
        EXPECT_EQ(g->item(2, 0)->text(), QStringLiteral("穀類"));
        EXPECT_EQ(g->item(2, 2)->text(), QStringLiteral("150.00"));
        EXPECT_EQ(g->item(3, 2)->text(), QStringLiteral("50.50"));

        QTest::qWait(20);
        const QString shot = QStringLiteral(ZZ_BINARY_DIR) + QStringLiteral("/program-road-result.png");
        EXPECT_TRUE(frm.grab().toImage().save(shot));

        result->BitBtn8Click();
        QElapsedTimer wait;
        wait.start();
        while (opened.isEmpty() && wait.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(opened.size(), 1);
        ASSERT_TRUE(QFile::exists(opened.first()));
        const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
        ASSERT_FALSE(qpdf.isEmpty()) << "qpdf is one of the project's test packages";
        QProcess p;
        p.start(qpdf, {QStringLiteral("--check"), opened.first()});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();

        result->close();
        EXPECT_TRUE(frm.AllWindowClose(QString()));
        frm.FormDestroy();
    }
    hooks.clearWindows();
    hooks.buttonFactory = nullptr;
    zz::setPdfOpenPause(oldPause);
    zz::setViewerHandler(oldViewer);
    qunsetenv("TMPDIR");
}
