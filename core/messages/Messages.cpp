/*
 * Holds the fixed message table and builds the texts of failed saves and writes. Lookups go
 * through messageEntry, which maps number n to array slot n-1 after a range check. saveErrorText
 * joins the errno last stored by noteSaveFault with causeText and Qt's system error text. While
 * writes are held it instead defers to writeErrorText. writeErrorText appends the hold explanation
 * from FileFaults and marks the hold told once the damaged file can be named.
 */
#include "core/messages/Messages.h"

#include "core/messages/FileFaults.h"
#include "platform/db/Database.h"

#include <atomic>


namespace zz {
namespace {

// The position in this array is what the lookup uses; the number field is never read. Every entry
// must therefore stay in number order with none removed, which is why Unused entries remain as
// placeholders. The count must equal kMessageCount.
const MessageEntry kMessages[kMessageCount] = {
    {1, "\"", MsgKind::Fragment, mbNone, mbNone},
    {2, "\"は現在編集中のため削除できません。", MsgKind::Error, mbOK, mbOK},
    {3, "保存します。よろしいですか？", MsgKind::Confirmation, mbYes | mbNo, mbNone},
    {4, "面談データを登録します。よろしいですか？", MsgKind::Unused, mbNone, mbNone},
    {5, "献立へ登録します。よろしいですか？", MsgKind::Confirmation, mbYes | mbNo, mbNone},
    {6, "ダイアリーへ登録します。よろしいですか？", MsgKind::Confirmation, mbYes | mbNo, mbNone},
    {7, "セットメニューへ登録します。よろしいですか？", MsgKind::Confirmation, mbYes | mbNo, mbNone},
    {8, "編集中の内容は保存されていません。\r保存して終了しますか?", MsgKind::Confirmation, mbYes | mbNo | mbCancel, mbNone},
    {9, "編集中の料理は献立に登録されていません。\r登録して終了しますか?", MsgKind::Confirmation, mbYes | mbNo | mbCancel, mbNone},
    {10, "編集中の献立はダイアリーに登録されていません。\r登録して終了しますか?", MsgKind::Confirmation, mbYes | mbNo | mbCancel, mbNone},
    {11, "編集中の内容はセットメニューに登録されていません。\r登録して終了しますか?", MsgKind::Confirmation, mbYes | mbNo | mbCancel, mbNone},
    {12, "編集中の内容は保存されていません。\r次のデータを開く前に保存しますか？", MsgKind::Unused, mbNone, mbNone},
    {13, "編集中の面談データは面談日リストに登録されていません。\r登録しますか？", MsgKind::Unused, mbNone, mbNone},
    {14, "を削除します。よろしいですか？", MsgKind::Confirmation, mbYes | mbNo, mbNone},
    {15, "とフォルダ内の全てのファイルを削除しますか？", MsgKind::Confirmation, mbYes | mbNo, mbNone},
    {16, "ファイル名を入力してください。", MsgKind::Information, mbOK, mbOK},
    {17, "食品名を入力してください。", MsgKind::Unused, mbNone, mbNone},
    {18, "は使用されているため削除できません。", MsgKind::Warning, mbOK, mbOK},
    {19, "未選択の項目があります。", MsgKind::Warning, mbOK, mbOK},
    {20, "未入力の項目があります。", MsgKind::Warning, mbOK, mbOK},
    {21, "には、既にデータが存在します。\r上書きしますか?", MsgKind::Information, mbYes | mbNo, mbNone},
    {22, "指定した期間には既にデータが存在します。\rコピーの方法を選択してください。\r\r追　加・・・・・・既存のデータにコピー元データを追加\r上書き・・・・・・既存のデータをコピー元データと入れ替え\rキャンセル・・・・操作を中止する", MsgKind::Confirmation, mbYes | mbNo | mbCancel, mbNone},
    {23, "入力された食品番号は既に使用されています。\r食品番号を変更してください。", MsgKind::Warning, mbOK, mbOK},
    {24, "全ての値を初期値に戻します。よろしいですか？", MsgKind::Confirmation, mbYes | mbNo, mbNo},
    {25, "単位名称が入力されていません。", MsgKind::Warning, mbOK, mbOK},
    {26, "単位重量が入力されていません。", MsgKind::Warning, mbOK, mbOK},
    {27, "身長を入力してください。", MsgKind::Information, mbOK, mbOK},
    {28, "体重を入力してください。", MsgKind::Information, mbOK, mbOK},
    {29, "基礎データが変更されました。\rすでに設定されている食事摂取基準、栄養摂取目標の。\r再計算を行いますか？", MsgKind::Unused, mbNone, mbNone},
    {30, "人数を入力してください。", MsgKind::Information, mbOK, mbOK},
    {31, "人数に数値を入力してください。", MsgKind::Information, mbOK, mbOK},
    {32, "人数に1人以上の数値を入力してください。", MsgKind::Information, mbOK, mbOK},
    {33, "基準量を入力してください。", MsgKind::Unused, mbNone, mbNone},
    {34, "基準量に数値を入力してください。", MsgKind::Unused, mbNone, mbNone},
    {35, "基準量に1以上の数値を入力してください。", MsgKind::Unused, mbNone, mbNone},
    {36, "材料が一件も入力されていません。", MsgKind::Information, mbOK, mbOK},
    {37, "指定された期間にデータは存在しませんでした。", MsgKind::Information, mbOK, mbOK},
    {38, "指定された期間に食数が入力されていません。", MsgKind::Unused, mbNone, mbNone},
    {39, "この操作をするためには、全ての画面を閉じる必要があります。\rよろしいですか？", MsgKind::Warning, mbYes | mbNo, mbNone},
    {40, "この機能はVer1.0以降に実装されます。", MsgKind::Unused, mbNone, mbNone},
    {41, "ドロップされたファイルを読み込むことができません。\r正しいファイルか確認してください。", MsgKind::Error, mbOK, mbOK},
    {42, "ドロップされたファイルは、先に読み込まれたバックアップとは\r別の分割ファイルです。\r正しいファイルを確認して、再度ドロップして下さい。", MsgKind::Error, mbOK, mbOK},
    {43, "名前を入力してください。", MsgKind::Information, mbOK, mbOK},
    {44, "Zezozidaを終了します。\rよろしいですか？", MsgKind::Confirmation, mbYes | mbNo, mbNo},
    {45, "バックアップ（保全用予備データ）を作成しますか？", MsgKind::Confirmation, mbYes | mbNo, mbYes},
    {46, "\"は現在編集中のため貼り付けできません。", MsgKind::Error, mbOK, mbOK},
    {47, "をコピー・移動することはできません。", MsgKind::Unused, mbNone, mbNone},
    {48, "集計対象のデータが入力されていません。", MsgKind::Information, mbOK, mbOK},
    {49, " ドロップされたファイルは、古いバージョンのZezozida\rで作成されたファイルのため、読み込むことが出来ません。\r エクスポート元のプログラムをアップデートの後、再度ファ\rイルのエクスポート、当PCでのドロップ操作を行ってください。", MsgKind::Warning, mbOK, mbNone},
    {50, "　ドロップされたファイルは、新しいバージョン\rのZezozidaで作成されたファイルのため、\r読み込むことが出来ません。\r　最新のバージョンにアップデートの後、再度ド\rロップ操作を行ってください。", MsgKind::Warning, mbOK, mbNone},
    {51, "給食対象を削除します。よろしいですか？", MsgKind::Unused, mbNone, mbNone},
    {52, "給食対象が登録されていません。\r給食対象を登録してください。", MsgKind::Unused, mbNone, mbNone},
    {53, "食事摂取基準が設定されていません。\r食事摂取基準を計算します。", MsgKind::Unused, mbNone, mbNone},
    {54, "集計対象となる給食データがありません。\r給食データを登録してください。", MsgKind::Unused, mbNone, mbNone},
    {55, "発注先の業者が登録されていません。\r発注先を登録してください。", MsgKind::Unused, mbNone, mbNone},
    {56, "発注量が入力されていません。", MsgKind::Unused, mbNone, mbNone},
    {57, "は編集中のため、一括編集操作が出来ません。", MsgKind::Information, mbOK, mbOK},
    {58, "起動時にエラーが発生しました。\r再起動するか、バックアップデータの読み込みを行ってください。\r解決しない場合はサポートセンターへお問い合わせください。", MsgKind::Warning, mbOK, mbOK},
    {59, " の面談データを削除します。よろしいですか？", MsgKind::Unused, mbNone, mbNone},
};

} // namespace

const MessageEntry* messageEntry(int number)
{
    // For example, 0 or 60 gives null, and 59 gives kMessages[58].
    if (number < 1 || number > kMessageCount)
        return nullptr;
    return &kMessages[number - 1];
}

QString messageText(int number)
{
    const MessageEntry* e = messageEntry(number);
    // The UTF-8 literal is converted on every call; an out-of-range number gives an empty string.
    return e ? QString::fromUtf8(e->utf8) : QString();
}

namespace {
// Only the latest noted errno is kept; 0 means the last save gave no system cause.
std::atomic<int> g_saveFault{0};
} // namespace

void noteSaveFault(int error)
{
    g_saveFault.store(error);
}

QString writeErrorText(const QString& failure)
{
    // With no hold in force the caller's text comes back unchanged.
    if (!db::dataWritesHeld())
        return failure;
    const QString file = heldDataFileFound();
    // The hold is marked told only when the file could be named, so a later notice that finds the
    // name can still show it.
    if (!file.isEmpty())
        noteHeldWritesTold();
    // For failure "X" with no file found, the result is "X", "\r", the generic damage line and the
    // two hold lines.
    return failure + QStringLiteral("\r") + writesHeldText(file);
}

QString saveErrorText()
{
    QString text = QStringLiteral("保存中にエラーが発生しました。");
    // During a hold the noted errno is ignored; the hold explanation takes its place.
    if (db::dataWritesHeld())
        return writeErrorText(text);
    const int error = g_saveFault.load();
    if (error == 0)
        return text;
    // An errno without a cause line still gets the system text. For ENOSPC the result is the base
    // line, "\r", the disk-full line, "\r", and the system's text.
    if (const QString cause = causeText(error); !cause.isEmpty())
        text += QStringLiteral("\r") + cause;
    return text + QStringLiteral("\r") + qt_error_string(error);
}

} // namespace zz
