// Damage that comes after a clean exit and keeps the file's size, inode and
// time (so the next start trusts the file): the first read that meets it while
// working names the file and offers the restore, as the start does; nothing
// more is written to the data files, and the exit leaves no clean-exit stamp.

#include "core/app/CleanExitStamp.h"
#include "core/app/TZezozida.h"
#include "core/messages/FileFaults.h"
#include "core/messages/Messages.h"
#include "core/messages/MsgDialogs.h"
#include "documents/Libraries.h"
#include "documents/TKTFile.h"
#include "documents/TKTFiles.h"
#include "ui/exchange/TfrmBackUp.h"
#include "ui/main/TMainFrm.h"

#include "StartupFixture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class Answers {
public:
    Answers()
    {
        m_prev = zz::setMsgDialogHook([this](const zz::MsgRequest& r) {
            shown.append(r.text);
            if (r.buttons == zz::mbOK)
                return int(zz::mrOk);
            return yes.contains(r.text) ? int(zz::mrYes) : int(zz::mrNo);
        });
    }
    ~Answers() { zz::setMsgDialogHook(m_prev); }
    QStringList yes;
    QStringList shown;

private:
    zz::MsgDialogHook m_prev;
};

void start(TMainFrm& frm)
{
    QApplication::setQuitOnLastWindowClosed(false);
    frm.FormCreate();
    frm.show();
    QTest::qWait(20);
    QCoreApplication::processEvents();
}

// A diary whose one day (today, where the diary opens) holds enough food
// rows to fill pages of their own.
QString seed()
{
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    QString sql = QStringLiteral(
        "INSERT INTO Diary (Code, Name, Mk_Date, Type, Parent, SelectDay) VALUES "
        "(50, '記録', '2026-01-01 00:00:00', 2, 0, '%1');"
        "INSERT INTO D_Ko (Diary, Day, Code, Name, Mk_date, Type, Parent) VALUES "
        "(50, '%1', 21, ' ', '%1 00:00:00', 3, 0);"
        "INSERT INTO D_Ry (Diary, Ko, sort_no, Code, Meal, Name, Ninzu, Mk_Date, Rymemo) VALUES "
        "(50, 21, 1, 1, 1, 'ごはん', 1, '%1 00:00:00', '');").arg(day);
    for (int i = 0; i < 600; ++i)
        sql += QStringLiteral("INSERT INTO D_Ry_s (Diary, Ko, Meal, Ry, sort_no, Z_code, PecNo, Syoumi, Junbi, Tanni) "
                              "VALUES (50, 21, 1, 1, %1, '01001', 1, %2, %2, 1);")
                   .arg(i)
                   .arg(10 + i % 7);
    return sql;
}

QByteArray md5(const QString& path)
{
    return QCryptographicHash::hash(zztest::readFile(path), QCryptographicHash::Md5);
}

} // namespace

TEST(DamageWhileWorking, ADiaryPageDamagedAfterACleanExitIsNamedWhenTheDiaryOpens)
{
    zztest::DataDir dd;
    ZZ_REQUIRE_SHIPPED(dd);
    const QString ktc = dd.file(QStringLiteral("KTC.mdb"));
    {
        Answers answers;
        answers.yes << zz::messageText(44);
        TMainFrm frm;
        start(frm);
        ASSERT_FALSE(frm.StartingErrorOccurred());
        Zezozida->RWCon()->executeScript(seed());
        frm.close();
        frm.FormDestroy();
    }
    ASSERT_TRUE(QFileInfo::exists(dd.file(zz::CleanExitStamp::FileName())));
    // A leaf page of the food rows, overwritten in place with the file's time put back.
    qint64 page = 0;
    try {
        auto con = zz::db::ConnectionFactory::openPlain(ktc, true);
        page = con->scalar(QStringLiteral("SELECT max(pageno) FROM dbstat WHERE name = 'D_Ry_s' AND pagetype = 'leaf'"))
                   .toLongLong();
    } catch (const std::exception& e) {
        GTEST_SKIP() << "SQLite without dbstat: " << e.what();
    }
    ASSERT_GT(page, 1);
    struct stat before{};
    ASSERT_EQ(::stat(QFile::encodeName(ktc).constData(), &before), 0);
    ASSERT_TRUE(zztest::scramblePages(ktc, int(page - 1), 1));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ktc).constData(), times, 0), 0);
    struct stat after{};
    ASSERT_EQ(::stat(QFile::encodeName(ktc).constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    const QByteArray damaged = md5(ktc);

    Answers answers;
    answers.yes << zz::messageText(44);
    TMainFrm frm;
    start(frm);
    // The stamp vouches for the file: the start says nothing.
    ASSERT_FALSE(frm.StartingErrorOccurred());
    ASSERT_TRUE(answers.shown.isEmpty()) << answers.shown.join('|').toStdString();

    TKTFiles* diaries = zz::Libraries::Library(ftCallender);
    ASSERT_NE(diaries, nullptr);
    TKTFile* diary = diaries->GetItem(50);
    ASSERT_NE(diary, nullptr);
    diary->Open(&frm);
    // The diary's days are read by its window as it opens.
    for (int i = 0; i < 200 && answers.shown.isEmpty(); ++i)
        QTest::qWait(50);

    ASSERT_EQ(answers.shown.size(), 1) << answers.shown.join('|').toStdString() << dd.log().toStdString();
    EXPECT_TRUE(answers.shown.first().startsWith(zz::damagedFileText(QStringLiteral("KTC.mdb")) + QStringLiteral("\r")
                                                 + zz::messageText(58)))
        << answers.shown.first().toStdString();
    auto* backUp = qobject_cast<TfrmBackUp*>(frm.BackUpWindow());
    ASSERT_NE(backUp, nullptr);
    EXPECT_EQ(backUp->TabControl1->tabText(backUp->TabControl1->currentIndex()), QStringLiteral("読み込み"));
    EXPECT_FALSE(QFileInfo::exists(dd.file(zz::CleanExitStamp::FileName())));

    // A write to the data files is refused from now on.
    EXPECT_THROW(Zezozida->RWCon()->execute(QStringLiteral("UPDATE Diary SET Name = 'x' WHERE Code = 50")),
                 zz::db::DbError);

    EXPECT_TRUE(frm.AllWindowClose());
    frm.close();
    frm.FormDestroy();
    EXPECT_EQ(md5(ktc), damaged);
    EXPECT_FALSE(QFileInfo::exists(dd.file(zz::CleanExitStamp::FileName())));
}
