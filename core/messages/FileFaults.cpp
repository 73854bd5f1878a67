/*
 * Builds the Japanese texts shown for file failures and keeps track of whether the write hold now
 * in force has already been explained to the user. The text builders are plain string joins;
 * damageWhileWorkingText wraps writesHeldText, which uses damagedFileText when a name is known.
 * The hold state is read from db::dataWritesHeld on every call. An atomic flag is cleared by
 * heldWritesBegin and set by noteHeldWritesTold only during a hold. The finder is replaced under a
 * mutex and copied out before it is called.
 */
#include "core/messages/FileFaults.h"

#include "core/messages/MsgDialogs.h"
#include "platform/db/Database.h"

#include <atomic>
#include <cerrno>
#include <mutex>

namespace zz {

QString causeText(int error)
{
    // EDQUOT shares the disk-full line. Any other errno gives an empty string, so a caller such as
    // saveErrorText adds no cause line for it.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクの空き容量が不足しています。");
    case EROFS:
        return QStringLiteral("読み取り専用のフォルダには書き込めません。");
    case EACCES:
    case EPERM:
        return QStringLiteral("アクセス権がありません。");
    default:
        return QString();
    }
}

QString damagedFileText(const QString& fileName)
{
    return QStringLiteral("データファイル「") + fileName + QStringLiteral("」が破損しています。");
}

QString restoreEarlierBackupText()
{
    return QStringLiteral("以前に作成したバックアップデータの読み込みを行ってください。");
}

QString folderNotWritableText()
{
    return QStringLiteral("データフォルダに書き込めません。");
}

QString writesHeldText(const QString& fileName)
{
    // An empty name falls back to a generic damage line rather than quoting an empty name between
    // the brackets.
    const QString damaged = fileName.isEmpty() ? QStringLiteral("データファイルの破損が見つかりました。")
                                               : damagedFileText(fileName);
    return damaged + QStringLiteral("\rデータの保存を停止しています。"
                                    "\rバックアップデータの読み込みを行うと、保存できるようになります。");
}

QString damageWhileWorkingText(const QString& fileName)
{
    // For file "a.db" the result is the working-damage line, a "\r", the damaged-file line naming
    // a.db, and then the two hold lines.
    return QStringLiteral("作業中にデータファイルの破損が見つかりました。\r") + writesHeldText(fileName);
}

QString linkedDataFileText(const QString& fileName, const QString& target)
{
    return QStringLiteral("データファイル「") + fileName + QStringLiteral("」はシンボリックリンクです。\rリンク先：")
        + target
        + QStringLiteral("\rデータファイルは開いておらず、何も変更していません。"
                         "\rリンクをリンク先のファイルそのものに置き換えてから、再起動してください。");
}

namespace {
std::atomic<bool> g_toldHold{false}; // the hold now in force was told the user
std::mutex g_finderLock;
std::function<QString()> g_finder;
} // namespace

void setDamagedFileFinder(std::function<QString()> finder)
{
    const std::lock_guard<std::mutex> g(g_finderLock);
    g_finder = std::move(finder);
}

QString heldDataFileFound()
{
    if (!db::dataWritesHeld())
        return {};
    // The database layer's own record of the held file wins; the finder is consulted only when
    // that record is empty.
    if (const QString known = db::heldDataFile(); !known.isEmpty())
        return known;
    std::function<QString()> finder;
    {
        const std::lock_guard<std::mutex> g(g_finderLock);
        // The finder is copied under the lock and called after the lock is released, so a finder
        // that calls setDamagedFileFinder itself cannot block on g_finderLock.
        finder = g_finder;
    }
    // When no finder was ever set, the answer is an empty name, and callers then use the generic
    // damage wording.
    return finder ? finder() : QString();
}

bool heldWritesTold()
{
    // Outside a hold this answers false whatever the flag still holds.
    return db::dataWritesHeld() && g_toldHold.load();
}

void noteHeldWritesTold()
{
    // Outside a hold the call is ignored, so nothing can be marked told before a hold exists.
    if (db::dataWritesHeld())
        g_toldHold.store(true);
}

void heldWritesBegin()
{
    g_toldHold.store(false);
}

int askSaveOnClose(const QString& text)
{
    // During a hold the dialog is skipped and mrNo is returned, so the caller takes its
    // close-without-saving path.
    if (db::dataWritesHeld())
        return mrNo;
    return MsgConfirm(text, mbYes | mbNo | mbCancel);
}

QString movedAsideText(const QList<DataFolder::MovedAside>& moved)
{
    if (moved.isEmpty())
        return {};
    QString text = QStringLiteral("データフォルダに、プログラムのファイルの名前でプログラムが作らない種類の項目がありました。"
                                  "開かずに名前を変えて残しました。");
    // Each entry adds "\r", its name, the kind's notice in brackets and an arrow. After the arrow
    // comes the new name, or a could-not-rename note when movedTo is empty.
    for (const DataFolder::MovedAside& m : moved)
        text += QStringLiteral("\r") + m.name + QStringLiteral(" (") + DataFolder::kindWords(m.kind).notice + QStringLiteral(") → ")
            + (m.movedTo.isEmpty() ? QStringLiteral("(名前を変えられませんでした)") : m.movedTo);
    return text;
}

QString movedAsideLogLine(const QString& who, const DataFolder::MovedAside& moved)
{
    // For who "Main" and a renamed entry this gives "Main-MovedAside[name] ERR! <kind log words>,
    // now <movedTo>; not opened".
    return who + QStringLiteral("-MovedAside[") + moved.name + QStringLiteral("] ERR! ")
        + DataFolder::kindWords(moved.kind).log
        + (moved.movedTo.isEmpty() ? QStringLiteral(", could not be renamed; not opened")
                                   : QStringLiteral(", now ") + moved.movedTo + QStringLiteral("; not opened"));
}

} // namespace zz
