/*
 * Checks the message table against the exact text of each of its 59 numbers, and checks lookups
 * just outside that range. It also covers the quirks in those texts: leading quotes and spaces,
 * and carriage-return line breaks. It then checks the kind, buttons and default button of sampled
 * entries. The save-warning test covers how saveErrorText and writeErrorText build a failure
 * message from the data-write hold, the held file's name and the last fault given to
 * noteSaveFault; the test resets that shared state when it ends.
 */
#include <gtest/gtest.h>

#include "core/messages/Messages.h"

#include <QStringList>

#include <iterator>

using namespace zz;

namespace {
// The texts as the program shows them, one per number.
const struct {
    // The number that messageText and messageEntry look the entry up by.
    int number;
    // A UTF-16 literal, turned into a QString with fromUtf16 in the loop below.
    const char16_t* text;
} kExpected[] = {
    {1, u"\""},
    {2, u"\"は現在編集中のため削除できません。"},
    {3, u"保存します。よろしいですか？"},
    {4, u"面談データを登録します。よろしいですか？"},
    {5, u"献立へ登録します。よろしいですか？"},
    {6, u"ダイアリーへ登録します。よろしいですか？"},
    {7, u"セットメニューへ登録します。よろしいですか？"},
    {8, u"編集中の内容は保存されていません。\r保存して終了しますか?"},
    {9, u"編集中の料理は献立に登録されていません。\r登録して終了しますか?"},
    {10, u"編集中の献立はダイアリーに登録されていません。\r登録して終了しますか?"},
    {11, u"編集中の内容はセットメニューに登録されていません。\r登録して終了しますか?"},
    {12, u"編集中の内容は保存されていません。\r次のデータを開く前に保存しますか？"},
    {13, u"編集中の面談データは面談日リストに登録されていません。\r登録しますか？"},
    {14, u"を削除します。よろしいですか？"},
    {15, u"とフォルダ内の全てのファイルを削除しますか？"},
    {16, u"ファイル名を入力してください。"},
    {17, u"食品名を入力してください。"},
    {18, u"は使用されているため削除できません。"},
    {19, u"未選択の項目があります。"},
    {20, u"未入力の項目があります。"},
    {21, u"には、既にデータが存在します。\r上書きしますか?"},
    {22, u"指定した期間には既にデータが存在します。\rコピーの方法を選択してください。\r\r追　加・・・・・・既存のデータにコピー元データを追加\r上書き・・・・・・既存のデータをコピー元データと入れ替え\rキャンセル・・・・操作を中止する"},
    {23, u"入力された食品番号は既に使用されています。\r食品番号を変更してください。"},
    {24, u"全ての値を初期値に戻します。よろしいですか？"},
    {25, u"単位名称が入力されていません。"},
    {26, u"単位重量が入力されていません。"},
    {27, u"身長を入力してください。"},
    {28, u"体重を入力してください。"},
    {29, u"基礎データが変更されました。\rすでに設定されている食事摂取基準、栄養摂取目標の。\r再計算を行いますか？"},
    {30, u"人数を入力してください。"},
    {31, u"人数に数値を入力してください。"},
    {32, u"人数に1人以上の数値を入力してください。"},
    {33, u"基準量を入力してください。"},
    {34, u"基準量に数値を入力してください。"},
    {35, u"基準量に1以上の数値を入力してください。"},
    {36, u"材料が一件も入力されていません。"},
    {37, u"指定された期間にデータは存在しませんでした。"},
    {38, u"指定された期間に食数が入力されていません。"},
    {39, u"この操作をするためには、全ての画面を閉じる必要があります。\rよろしいですか？"},
    {40, u"この機能はVer1.0以降に実装されます。"},
    {41, u"ドロップされたファイルを読み込むことができません。\r正しいファイルか確認してください。"},
    {42, u"ドロップされたファイルは、先に読み込まれたバックアップとは\r別の分割ファイルです。\r正しいファイルを確認して、再度ドロップして下さい。"},
    {43, u"名前を入力してください。"},
    {44, u"Zezozidaを終了します。\rよろしいですか？"},
    {45, u"バックアップ（保全用予備データ）を作成しますか？"},
    {46, u"\"は現在編集中のため貼り付けできません。"},
    {47, u"をコピー・移動することはできません。"},
    {48, u"集計対象のデータが入力されていません。"},
    {49, u" ドロップされたファイルは、古いバージョンのZezozida\rで作成されたファイルのため、読み込むことが出来ません。\r エクスポート元のプログラムをアップデートの後、再度ファ\rイルのエクスポート、当PCでのドロップ操作を行ってください。"},
    {50, u"　ドロップされたファイルは、新しいバージョン\rのZezozidaで作成されたファイルのため、\r読み込むことが出来ません。\r　最新のバージョンにアップデートの後、再度ド\rロップ操作を行ってください。"},
    {51, u"給食対象を削除します。よろしいですか？"},
    {52, u"給食対象が登録されていません。\r給食対象を登録してください。"},
    {53, u"食事摂取基準が設定されていません。\r食事摂取基準を計算します。"},
    {54, u"集計対象となる給食データがありません。\r給食データを登録してください。"},
    {55, u"発注先の業者が登録されていません。\r発注先を登録してください。"},
    {56, u"発注量が入力されていません。"},
    {57, u"は編集中のため、一括編集操作が出来ません。"},
    {58, u"起動時にエラーが発生しました。\r再起動するか、バックアップデータの読み込みを行ってください。\r解決しない場合はサポートセンターへお問い合わせください。"},
    {59, u" の面談データを削除します。よろしいですか？"},
};
}

TEST(MessageTable, AllFiftyNineTextsAreExact)
{
    // Checking the row count first means a row added to or dropped from the program's table fails
    // here, instead of slipping past the loop.
    ASSERT_EQ(std::size(kExpected), static_cast<size_t>(kMessageCount));
    for (const auto& e : kExpected) {
        SCOPED_TRACE(e.number);
        const QString expected = QString::fromUtf16(e.text);
        EXPECT_EQ(messageText(e.number), expected);
        EXPECT_EQ(messageText(e.number).toUtf8(), expected.toUtf8());
        ASSERT_NE(messageEntry(e.number), nullptr);
        // Each entry carries its own number, so an entry stored under the wrong number fails here
        // even when its text matches.
        EXPECT_EQ(messageEntry(e.number)->number, e.number);
    }
    // 0 and 60 lie just outside 1 to 59 and give an empty string; -1 gives no entry at all.
    EXPECT_EQ(messageText(0), QString());
    EXPECT_EQ(messageText(60), QString());
    EXPECT_EQ(messageEntry(-1), nullptr);
}

TEST(MessageTable, LeadingBlanksAndLineBreaks)
{
    EXPECT_EQ(messageText(1), QStringLiteral("\""));
    // Besides message 1, which is a lone quote, messages 2 and 46 also begin with a double quote.
    EXPECT_TRUE(messageText(2).startsWith('"'));
    EXPECT_TRUE(messageText(46).startsWith('"'));
    EXPECT_TRUE(messageText(49).startsWith(QLatin1Char(' ')));
    EXPECT_TRUE(messageText(59).startsWith(QLatin1Char(' ')));
    // U+3000 is the full-width space; message 50 opens both its first line and its fourth line
    // with it.
    EXPECT_EQ(messageText(50).at(0), QChar(0x3000));
    EXPECT_EQ(messageText(50).split('\r').value(3).at(0), QChar(0x3000));
    // Line breaks are bare carriage returns, never LF: message 8 has one break, and 22 has one
    // empty line made of two breaks in a row.
    EXPECT_EQ(messageText(8).count('\r'), 1);
    EXPECT_EQ(messageText(22).count(QStringLiteral("\r\r")), 1);
    EXPECT_FALSE(messageText(44).contains('\n'));
}

TEST(MessageTable, KindsButtonsAndDefaults)
{
    struct Case {
        int number;
        MsgKind kind;
        MsgButtons buttons;
        // mbNone means no default button here, just as it means no buttons in the buttons column;
        // for example, 8 offers Yes, No and Cancel with none preselected, while 24 and 44
        // preselect No.
        MsgButton defaultButton;
    } cases[] = {
        {1, MsgKind::Fragment, mbNone, mbNone},
        {2, MsgKind::Error, mbOK, mbOK},
        {4, MsgKind::Unused, mbNone, mbNone},
        {8, MsgKind::Confirmation, mbYes | mbNo | mbCancel, mbNone},
        {21, MsgKind::Information, mbYes | mbNo, mbNone},
        {24, MsgKind::Confirmation, mbYes | mbNo, mbNo},
        {39, MsgKind::Warning, mbYes | mbNo, mbNone},
        {44, MsgKind::Confirmation, mbYes | mbNo, mbNo},
        {45, MsgKind::Confirmation, mbYes | mbNo, mbYes},
        {49, MsgKind::Warning, mbOK, mbNone},
        {58, MsgKind::Warning, mbOK, mbOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const MessageEntry* e = messageEntry(c.number);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_EQ(e->buttons, c.buttons);
        EXPECT_EQ(e->defaultButton, c.defaultButton);
    }
}

#include "core/messages/FileFaults.h"
#include "platform/db/Database.h"

#include <cerrno>

// A failed save says why: the system's cause when it had one, and while data
// writes are held after damage met while working, the damaged file (named once
// it is known), that saving is held and that reading a backup in lifts it,
// for every save and every other writing action alike. Lifting the hold
// forgets the file.
TEST(SaveWarning, SaysWhyWritesAreHeldAndNamesTheDamagedFileUntilTheHoldIsLifted)
{
    // The opening line of every failed save; the damage and hold sentences are appended after it
    // when writes are held.
    const QString failed = QStringLiteral("保存中にエラーが発生しました。");
    const QString held = QStringLiteral("データの保存を停止しています。\r"
                                        "バックアップデータの読み込みを行うと、保存できるようになります。");
    // The opening line of some other writing action, passed to writeErrorText, which adds the same
    // hold sentences as a save does.
    const QString import = QStringLiteral("取り込み作業中にエラーが発生しました。");
    // hold sets the data-write hold, file names the damaged file, fault is the errno given to
    // noteSaveFault, and save and other are the expected texts.
    const struct {
        bool hold;
        const char* file;
        int fault;
        QString save;
        QString other;
    } cases[] = {
        {false, "", 0, failed, import},
        {false, "KTC.mdb", 0, failed, import}, // a file named without a hold is no cause
        {false, "", ENOSPC, failed + "\rディスクの空き容量が不足しています。\r" + qt_error_string(ENOSPC), import},
        {true, "", 0, failed + "\rデータファイルの破損が見つかりました。\r" + held,
         import + "\rデータファイルの破損が見つかりました。\r" + held},
        {true, "KTC.mdb", 0, failed + "\rデータファイル「KTC.mdb」が破損しています。\r" + held,
         import + "\rデータファイル「KTC.mdb」が破損しています。\r" + held},
        {true, "ZMSTF.mdb", EIO, failed + "\rデータファイル「ZMSTF.mdb」が破損しています。\r" + held,
         import + "\rデータファイル「ZMSTF.mdb」が破損しています。\r" + held},
    };
    // Its destructor runs when the test ends, so neither the hold nor a noted fault leaks into
    // later tests.
    struct Release {
        ~Release()
        {
            db::holdDataWrites(false);
            noteSaveFault(0);
        }
    } release;
    // Each row sets all three inputs afresh. A file or a fault without a hold adds nothing to
    // other actions, and ENOSPC adds the disk-space line and the system text only to a save. Under
    // a hold the damage sentence replaces any system cause, as the EIO row shows, and it names the
    // file when one is set.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hold ? "held " : "") + c.file + " " + std::to_string(c.fault));
        db::holdDataWrites(c.hold);
        db::setHeldDataFile(QString::fromLatin1(c.file));
        noteSaveFault(c.fault);
        EXPECT_EQ(saveErrorText(), c.save);
        EXPECT_EQ(writeErrorText(import), c.other);
        // The held file name is only kept while writes are held; without a hold it reads back
        // empty.
        EXPECT_EQ(db::heldDataFile(), c.hold ? QString::fromLatin1(c.file) : QString());
    }
    // The restore lifts the hold: the file is forgotten with it.
    db::holdDataWrites(true);
    // Naming a file, then lifting and re-imposing the hold, must leave no name behind.
    db::setHeldDataFile(QStringLiteral("KTC.mdb"));
    db::holdDataWrites(false);
    db::holdDataWrites(true);
    EXPECT_EQ(db::heldDataFile(), QString());
    noteSaveFault(0);
    // With no file name known, the generic damage sentence is used again.
    EXPECT_EQ(saveErrorText(), failed + "\rデータファイルの破損が見つかりました。\r" + held);
}
