// The detail listing's clipboard copy from a window: the text is on the
// clipboard first, then the window says "クリップボードへコピーされました。".

#include "CalcFixture.h"

#include "core/app/TZezozida.h"
#include "core/messages/MsgDialogs.h"
#include "evaluation/TCalcFlags.h"
#include "ui/results/DetailListingClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>

using zztest::CalcFixture;

namespace {

// Runs the detail listing's clipboard copy once with a program object on the fixture's database
// and once with none. A message hook records each message together with what the clipboard held at
// that moment. Each run must show exactly one information message, and by then the clipboard must
// already hold the expected line. Afterwards the clipboard must still hold that same text.
struct Shown {
    zz::MsgKind kind;
    QString text;
    QString clipboardThen; // what the clipboard held when the message came
};

} // namespace

TEST(DetailListingClipboard, TheTextIsCopiedThenTheWindowSaysSo)
{
    struct Case {
        const char* what;
        bool withProgram;       // a running program with its main database
        QString expectedLine;   // a line the copied text holds
    };
    // The first case reads the fixture's row into a full line. The second case has no program, so
    // only the column titles can be copied.
    const Case cases[] = {
        {"rows read", true, QStringLiteral("2026年5月1日\t朝食\tごはん\t01088 精白米\t150.00\r\n")},
        // No database to read: the header line alone is copied, and said so.
        {"nothing read", false, QStringLiteral("日付\t食事名\t料理名\t材料名\t正味量\r\n")},
    };
    // Each case gets a fresh fixture, so the second case cannot read what the first one set up.
    for (const Case& k : cases) {
        CalcFixture fx;
        // One meal, code 1, which the inserted row below refers to.
        fx.db().executeScript(QStringLiteral(
            "CREATE TABLE Meal (Code INTEGER NOT NULL PRIMARY KEY, Name TEXT NOT NULL, Sort_No INTEGER NOT NULL);"
            "INSERT INTO Meal VALUES (1, '朝食', 1);"));
        fx.db().saveQuery(QStringLiteral("P_ko_meisai"), 2,
                          zztest::shippedQueryText(QStringLiteral("P_ko_meisai"), {"Ene", "Wat", "Pro", "Cal"}));
        fx.db().execute(QStringLiteral("INSERT INTO w_CalcData (DCode, KDay, Meal, MealName, RSort_no, RCode, RName,"
                                       " ZSort_no, Z_Code, PecNo, Syoumi) VALUES (16, '2026-05-01', 1, '朝食', 0, 15,"
                                       " 'ごはん', 0, '01088', ?, 150)"),
                        {CalcFixture::kRice});
        std::unique_ptr<TZezozida> central;
        if (k.withProgram) {
            central = std::make_unique<TZezozida>(fx.dir() + "/zezozida", fx.dir(), fx.dir(), QString());
            Zezozida = central.get();
        }
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        std::vector<Shown> shown;
        // The clipboard is read inside the hook, so the test proves the text was already copied
        // when the message appeared. Returning mrOk stands for the user pressing OK.
        const zz::MsgDialogHook old = zz::setMsgDialogHook([&](const zz::MsgRequest& r) {
            shown.push_back({r.kind, r.text, QGuiApplication::clipboard()->text()});
            return int(zz::mrOk);
        });
        const bool copied =
            zz::copyDetailListing(TCalcFlags::PersonPeriodListing(ftPsnlCallender, 16, "山田", {}, {}));
        // The hook is restored before any ASSERT can leave the test early. Otherwise it would keep
        // a lambda that refers to the destroyed `shown`.
        zz::setMsgDialogHook(old);
        Zezozida = nullptr;

        EXPECT_TRUE(copied) << k.what;
        ASSERT_EQ(shown.size(), 1u) << k.what;
        EXPECT_EQ(shown[0].kind, zz::MsgKind::Information) << k.what;
        EXPECT_EQ(shown[0].text, QStringLiteral("クリップボードへコピーされました。")) << k.what;
        EXPECT_TRUE(shown[0].clipboardThen.contains(k.expectedLine)) << k.what << "\n"
                                                                     << shown[0].clipboardThen.toStdString();
        // Nothing may change the clipboard after the message.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), shown[0].clipboardThen) << k.what;
    }
}
