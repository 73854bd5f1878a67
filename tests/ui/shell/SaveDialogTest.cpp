// The save dialog of the backup (and of the exit backup) shows its columns
// whole: the last one, the date, is not cut off at the dialog's edge; the
// sizes, kinds and dates are written in Japanese.

#include "ui/shell/ShellServices.h"
#include "ui/shell/WindowHost.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <gtest/gtest.h>

#include <memory>

TEST(SaveDialog, ShowsItsDetailColumnsWhole)
{
    // In the program's language: the column captions are the toolkit's Japanese ones.
    const std::unique_ptr<QTranslator> japanese = zz::loadToolkitTranslations();
    if (japanese)
        QCoreApplication::installTranslator(japanese.get());
    // As at a first run: the toolkit remembers its file dialog's columns in
    // the user's settings, here an empty folder of the test's own (the user's
    // own settings are left alone and are the ones again afterwards).
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    const QString userSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    struct Back {
        QString path;
        ~Back() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path); }
    } backAfter{userSettings};
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Backups of 1.5 KB and of nothing: their sizes are listed in Japanese.
    QFile old(dir.filePath(QStringLiteral("前回のバックアップ.KTB")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    ASSERT_EQ(old.write(QByteArray(1536, 'x')), 1536);
    old.close();
    QFile empty(dir.filePath(QStringLiteral("古いバックアップ.KTB")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("月別")));
    bool looked = false;
    QTimer::singleShot(0, [&] {
        QFileDialog* dlg = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<QFileDialog*>(t); f && f->isVisible())
                dlg = f;
        ASSERT_NE(dlg, nullptr);
        auto* view = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        // The folder's file and folder are listed before looking.
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) > 2; }, 5000));
        QTest::qWait(200);
        // Their kinds and dates in Japanese.
        const QRegularExpression date(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{1,2}:\\d{2}$"));
        QStringList kinds;
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex name = view->model()->index(row, 0, view->rootIndex());
            kinds << name.data().toString() + QLatin1Char(':') + name.siblingAtColumn(1).data().toString()
                         + QLatin1Char(':') + name.siblingAtColumn(2).data().toString();
            const QString when = name.siblingAtColumn(3).data().toString();
            EXPECT_TRUE(date.match(when).hasMatch()) << when.toStdString();
        }
        kinds.sort();
        EXPECT_EQ(kinds, (QStringList{QStringLiteral("前回のバックアップ.KTB:1.5 KB:KTB ファイル"),
                                      QStringLiteral("古いバックアップ.KTB:0 バイト:KTB ファイル"),
                                      QStringLiteral("月別::フォルダ")}));
        QHeaderView* header = view->header();
        const int last = header->count() - 1;
        ASSERT_GE(last, 1);
        EXPECT_LE(header->sectionViewportPosition(last) + header->sectionSize(last), view->viewport()->width())
            << "the last column ends inside the list";
        const QFontMetrics fm(header->font());
        for (int i = 1; i <= last; ++i) {
            const QString label = view->model()->headerData(i, Qt::Horizontal).toString();
            EXPECT_GE(header->sectionSize(i), fm.horizontalAdvance(label)) << label.toStdString();
        }
        for (int i = 1; i <= last; ++i) {
            const QString text = view->model()->index(0, i, view->rootIndex()).data().toString();
            EXPECT_GE(header->sectionSize(i), fm.horizontalAdvance(text)) << text.toStdString();
        }
        if (auto* places = dlg->findChild<QListView*>(QStringLiteral("sidebar"))) {
            EXPECT_LE(places->sizeHintForColumn(0), places->viewport()->width()) << "the places are whole";
        }
        const QString wm = qEnvironmentVariable("ZZ_WINDOW_MANAGER");
        EXPECT_TRUE(dlg->grab().save(QStringLiteral(ZZ_BINARY_DIR "/windows-backup-save-dialog-")
                                     + QGuiApplication::platformName()
                                     + (wm.isEmpty() ? QString() : QLatin1Char('-') + wm) + QStringLiteral(".png")));
        looked = true;
        dlg->reject();
    });
    const QString chosen = zz::chooseSaveFile(nullptr, QStringLiteral("バックアップ作成"),
                                              QStringLiteral("バックアップファイル(*.KTB)"), dir.path());
    if (japanese)
        QCoreApplication::removeTranslator(japanese.get());
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_TRUE(looked);
}
