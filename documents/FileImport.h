#pragma once
// What every reader of dropped export files shares: the version check of a
// file's header, the staging of the exporting installation's foods and
// portion units (inportZmst, inporttan_m), their merge into the local food
// master and the check that a staged table's foods exist here. Failures are
// logged through the environment; only the version check and a malformed
// file leave a message, which the window shows after the import.

#include "core/clipboard/ClipRecord.h"
#include "core/messages/Messages.h"
#include "documents/ExportRecords.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class TKTFile;
class TKTFiles;

namespace zz {
class DocumentEnvironment;
namespace db { class Connection; }
namespace exportfile { class ExportFileReader; }

class FileImport {
public:
    explicit FileImport(DocumentEnvironment& env) : m_env(env) {}

    // What the window tells the user after an import: a warning or an error
    // box with text; no text when there is nothing to tell.
    struct Message {
        MsgKind kind = MsgKind::Information;
        QString text;
    };
    // The message of the last import.
    const Message& Notice() const { return m_notice; }

    enum class Version { Same, Older, Newer };
    // Major and minor are compared one by one; the revision, edition and type are not looked at.
    static Version CompareVersion(int progMaj, int progMin, const exportfile::TKTHeader& header);
    // True only for the program's own major and minor version; otherwise
    // false with the older- or newer-version message as the notice.
    bool CheckVersion(const exportfile::TKTHeader& header);
    // Makes the notice the message for a file that cannot be read as an export file.
    void SetMalformed();
    // Whether a header is an export file's at all: an edition code of the
    // program family and a document kind that is written to files. Anything
    // else is not looked at for its version.
    static bool IsExportHeader(const exportfile::TKTHeader& header);
    // The first field of a read file of kind out of its bound in the table of
    // foreign fields (core/database/ForeignFields.h), named by record, its
    // number among the records of its tag, field and value; empty when all
    // are in.
    static QString OutOfRange(const exportfile::ExportFileReader& reader, TKTFileType kind);

    // Empties the food staging in a (nested) transaction.
    bool inportZstDelete(db::Connection& c);
    // Stages the file's foods and units inside the caller's transaction and
    // gives each food its local serial number: the food of the same name and
    // number, else a new number.
    bool LoadZmst(db::Connection& c, const QList<exportfile::TZaiRecord>& foods,
                  const QList<exportfile::TtanRecord>& units);
    // Adds the staged new foods and their units to the food master, in a transaction of its own.
    bool inportZmst();
    // The foods (number, space, name, CR LF each) of the staged ingredient table
    // that are unknown here; false when the table cannot be read.
    bool ChkInportRys(const QString& table, QString& missing);

protected:
    // How a reader of one document kind stages its file; the flow around it
    // (reading, checks, food merge, paste) is ImportDocument's.
    struct DocumentStaging {
        QString logPrefix;             // "TListRy.LoadFile"
        TKTFileType recordKind;        // the record sizes of the file
        QList<TKTFileType> types;      // header types accepted; others are refused silently
        QStringList tables;            // the document's staging tables, emptied first
        QString rowsTable;             // the staged ingredient rows (Z_code, PecNo, NewPecNo)
        QString newPecNoLine;          // logged when the rows' serial numbers cannot be set
        quint8 infoTag = 0, zaiTag = 0, tanTag = 0;
        QString infoName;              // the head record the file must hold ("dish")
        // Appends the document's rows inside the staging transaction; false
        // (after logging) when a step failed.
        std::function<bool(db::Connection&, const exportfile::ExportFileReader&, const QString& now)> stage;
        ClipRecord clip;               // the paste from the staging tables
    };
    // Imports fileName into folder of lib through staging; the new document or null.
    TKTFile* ImportDocument(const QString& fileName, const DocumentStaging& s, TKTFiles& lib, TKTFile* folder);

    DocumentEnvironment& m_env;
    Message m_notice;
    void log(const QString& line);
    // Empties tables in a transaction of their own; throws when it fails.
    static void EmptyTables(db::Connection& c, const QStringList& tables);
    // Empties a document's staging tables and the food staging.
    void clearStaging(const DocumentStaging& s);
    // Runs f; on an exception logs line and returns false.
    bool step(const QString& line, const std::function<void()>& f);
    // The first steps of a staging: takes the connection and empties tables
    // (a document's staging tables) in a transaction of their own. Null after
    // the failed step's line, starting with pre, went to the log.
    db::Connection* emptyStaging(const QString& pre, const QStringList& tables);
};

} // namespace zz
