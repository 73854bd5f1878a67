#pragma once
// The older version's split backup: volumes "<base>.K01", "<base>.K02", ...
// dropped one at a time are checked, appended to "Temp.KBK" in the data
// directory, and the joined file is split into the older version's two
// databases, "KTZmst.mdb" and "KTdata.mdb".
//
// Volume header (ANSI): bytes 1-14 the set code, the marker "K-Trion"
// somewhere in the header, bytes 29-31 the volume number, byte 32 "D" while
// more volumes follow; volume 1 adds bytes 33-41, the first database's size.
// Data starts after 41 bytes on volume 1 and after 32 on later volumes. The
// joined data is the first database, one skipped byte, then the second.
//
// Refusals leave the joining state as it was; a failed append is cut off
// again so that the same volume can be dropped once more.

#include "core/messages/Messages.h"

#include <QList>
#include <QString>

#include <functional>

namespace zz {

class SplitBackupJoiner {
public:
    static constexpr const char* kJoinedFile = "Temp.KBK";
    static constexpr const char* kFoodFile = "KTZmst.mdb";
    static constexpr const char* kDataFile = "KTdata.mdb";
    static constexpr int kFirstHeader = 41;
    static constexpr int kLaterHeader = 32;
    static constexpr int kBlock = 1024;

    // A message for the user, in the order the window shows them.
    struct Notice {
        MsgKind kind;
        QString text;
    };

    // pump runs after each copied block (lets window messages through).
    explicit SplitBackupJoiner(const QString& dataDir, std::function<void()> pump = {});

    // Forgets every volume and removes the joined and split files.
    void Reset();

    // Checks the dropped volume's header against the volumes accepted so far;
    // on acceptance the volume counts as the next one. Messages of a refusal
    // go to notices (the caller adds the general cannot-read message).
    bool CheckVolumeHeader(const QString& path, QList<Notice>& notices);
    // Appends the accepted volume's data to the joined file. On failure the
    // joined file and the state are as before the volume's header check.
    bool AppendVolume(const QString& path, QString& error);
    // Writes the two databases from the joined file.
    bool SplitBackup(QString& error);

    // "D" while more volumes follow.
    bool MoreVolumes() const { return DivCode == QLatin1String("D"); }
    // The name of the volume expected next, e.g. "backup.K02".
    QString NextVolumeName() const;

    QString FileName;   // base name of the last accepted volume (up to its first ".")
    QString FileCode;   // the set code; empty before the first volume
    int FileNo = 0;     // the last accepted volume; 0 before the first
    qint64 FileSize = 0;
    QString DivCode;

    QString dataDir() const { return m_dir; }
    QString file(const char* name) const;

private:
    struct State {
        QString FileName, FileCode, DivCode;
        int FileNo = 0;
        qint64 FileSize = 0;
    };
    State current() const;
    void restore(const State& s);
    QString m_dir;
    std::function<void()> m_pump;
    State m_beforeCheck;  // the state before the last accepted header
};

} // namespace zz
