#pragma once
// The program's error log: lines appended to "KTErrLog.txt" in the data
// directory. The file is shipped with the databases; the log appends to it and
// never creates, truncates or rotates it. While it is missing or cannot be
// opened, lines are dropped and Write answers false.
//
// Each line is written in CP932 and ended by CR LF. "$" and every character
// the code page cannot hold are written as "$" plus the UTF-16 unit in four
// upper-case hexadecimal digits (so "$5" becomes "$00245").
//
// Each write opens the file, takes an exclusive lock, appends and closes, so
// nothing is lost in a crash. Write may be called from any thread. Only a
// plain file is written: a link, a FIFO or a folder under the name is never
// opened through (the start-up moves it aside and names it).

#include <QByteArray>
#include <QString>

#include <mutex>

class KTErr {
public:
    // Appends "Start" followed at once by the date and time.
    explicit KTErr(const QString& dataDir);
    // Appends "End" followed at once by the date and time.
    ~KTErr();
    KTErr(const KTErr&) = delete;
    KTErr& operator=(const KTErr&) = delete;

    // Appends one line; false when the file is missing or cannot be written.
    bool Write(const QString& line);

    // Whether the "Start" line reached the file (false: no log file).
    bool Started() const { return m_started; }
    QString FileName() const { return m_path; }
    // Its name in the data folder.
    static QString LogFileName() { return QStringLiteral("KTErrLog.txt"); }

    // The bytes written for a line, without its CR LF.
    static QByteArray EncodeLogLine(const QString& line);
    // The date and time as the log writes them ("2026/12/14 6:05:09").
    static QString Stamp();

    // The program's one log (set by start-up, cleared at the very end).
    static KTErr* Instance();
    static void SetInstance(KTErr* log);

private:
    QString m_path;
    bool m_started = false;
    std::mutex m_mutex;
};

// Writes a line through the program's log when there is one; false otherwise.
bool KTErr_Write(const QString& line);
