/*
 * Keeps the library of person documents over the Parson tables, making a TPDataFile for person
 * rows and a plain TKTFile for any other type. It holds the diary library that each person's diary
 * code refers to. Pasting a person first copies its diary, then stores the new diary's code on the
 * new person, with both writes inside one nested transaction.
 */
#include "documents/TPDataFiles.h"

#include "documents/TDiFile.h"
#include "documents/TDiFiles.h"
#include "documents/TPDataFile.h"
#include "platform/db/Database.h"

using namespace zz;

TPDataFiles::TPDataFiles(DocumentEnvironment& env, const QString& DB, TDiFiles* diaries)
    : TKTFiles(env, DB, QStringLiteral("Parson"), QStringLiteral("Parson")), m_diaries(diaries)
{
    RootName = QStringLiteral("分析対象");
    FileIConIndex = 7;
    FolderIconIndex = 3;
    OpenIconIndex = 11;
    // The rows are read only after the root name and icons are set.
    ReadAll();
}

std::unique_ptr<TKTFile> TPDataFiles::ReadRowData(const db::RowSet& rows, int row, TFileInfo info)
{
    // The Diary column is optional; without it ExtData keeps the value already in info, and
    // TPDataFile takes ExtData as its diary code.
    if (rows.columnIndex(QStringLiteral("Diary")) >= 0)
        info.ExtData = qint32(rows.toInt(row, QStringLiteral("Diary")));
    return TKTFiles::ReadRowData(rows, row, info);
}

std::unique_ptr<TKTFile> TPDataFiles::CreateItem(const TFileInfo& info)
{
    if (info.FileType == ftParson)
        return std::make_unique<TPDataFile>(info);
    return std::make_unique<TKTFile>(info);
}

TKTFile* TPDataFiles::CreateNewItem(TKTFile* parent)
{
    if (!parent)
        parent = Root();
    TFileInfo fi = BaseInfo();
    fi.Code = GetNewCode();
    fi.FileType = ftParson;
    fi.Date = QDateTime::currentDateTime();
    fi.ObjParent = parent;
    fi.ParentCode = parent ? parent->FileCode() : 0;
    fi.DataTbl = fi.DataTbl_s = fi.WTblName = fi.WTbl_s = QStringLiteral(" ");
    // A new person starts with no diary code; Receive sets one when it copies a diary.
    fi.ExtData = 0;
    TKTFile* obj = Adopt(CreateItem(fi));
    tmpItem.Add(obj);
    return obj;
}

TKTFile* TPDataFiles::Receive(TKTFile* recFolder, const ClipRecord& recData)
{
    if (recData.FileType != ftParson)
        return nullptr;
    db::Connection* c = nullptr;
    try {
        c = &m_env.Connection();
    } catch (const std::exception&) {
        m_env.Log(QStringLiteral("TPDataFile.ReceiveDB-DBConnection-Error"));
        return nullptr;
    }
    m_env.SetBusy(true);
    TKTFile* diaryCopy = nullptr;
    TKTFile* person = nullptr;
    try {
        // Its own level: a failed person takes the copied diary's rows back
        // even inside a caller's transaction.
        db::Transaction tx(*c, db::Transaction::Nest);
        bool ok = true;
        // A source without a diary is pasted without one.
        if (TDiFile* diary = m_diaries ? m_diaries->GetDiary(recData.Code2) : nullptr) {
            std::unique_ptr<ClipRecord> diaryData = diary->SendData();
            diaryCopy = diaryData ? m_diaries->Receive(m_diaries->Root(), *diaryData) : nullptr;
            ok = diaryCopy != nullptr;
        }
        if (ok) {
            person = CreateNewItem(recFolder);
            // The cast holds because CreateNewItem makes an ftParson item, which CreateItem builds
            // as a TPDataFile.
            static_cast<TPDataFile*>(person)->SetDiaryCD(diaryCopy ? diaryCopy->FileCode() : 0);
            ok = person->ReceiveDB(recFolder, recData);
        }
        if (ok)
            tx.commit();
        else
            tx.rollback();
        // On failure both new objects are freed, so neither a person nor a diary copy stays in the
        // trees.
        if (!ok) {
            if (person)
                FreeItem(person);
            if (diaryCopy)
                m_diaries->FreeItem(diaryCopy); // its rows went with the rollback
            person = nullptr;
        }
    } catch (const std::exception&) {
        m_env.Log(QStringLiteral("TPDataFile.ReceiveDB--InsertQueryExecute-ADOCommandExecute ERR!"));
        if (person)
            FreeItem(person);
        if (diaryCopy)
            m_diaries->FreeItem(diaryCopy);
        person = nullptr;
    }
    m_env.SetBusy(false);
    // The diary tree is refreshed only when both copies survived.
    if (diaryCopy && person)
        m_diaries->RefreshForm(m_diaries->Root());
    return person;
}
