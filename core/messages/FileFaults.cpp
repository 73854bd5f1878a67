#include "core/messages/FileFaults.h"

#include <cerrno>

namespace zz {

namespace {
FileFaultHook& hook()
{
    static FileFaultHook h;
    return h;
}
} // namespace

FileFaultHook setFileFaultHook(FileFaultHook h)
{
    FileFaultHook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

int fileFault(const char* step)
{
    if (!hook())
        return 0;
    const int e = hook()(step);
    if (e != 0)
        errno = e;
    return e;
}

QString causeText(int error)
{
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

int writeError(int error)
{
    return error != 0 ? error : ENOSPC;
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

} // namespace zz
