// The title screen names the editions of the tables the program ships, whole.

#include "ui/shell/TfrmTitle.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

// Shows the title window and waits up to 3000 ms for it to be exposed. Line breaks are removed
// before the label text is compared, so wrapping the label does not change the expected value.
TEST(TitleScreen, NamesTheEditionsShippedWhole)
{
    TfrmTitle title;
    title.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&title, 3000));
    QLabel* notice = nullptr;
    // If more than one label ends with the suffix, the last one found is checked.
    for (QLabel* l : title.findChildren<QLabel*>())
        if (l->text().endsWith(QStringLiteral("準拠")))
            notice = l;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text().remove(QLatin1Char('\n')), QStringLiteral("日本食品標準成分表（八訂）増補2023年・日本人の食事摂取基準（2020年版）準拠"));
    // Every line of it in view.
    const int needed = notice->wordWrap() ? notice->heightForWidth(notice->contentsRect().width())
                                          : notice->sizeHint().height();
    // The label must be tall enough for the height its text needs at its current width, so no line
    // is cut off.
    EXPECT_LE(needed, notice->contentsRect().height());
    EXPECT_LE(notice->minimumSizeHint().width(), notice->contentsRect().width());
    const QString wm = qEnvironmentVariable("ZZ_WINDOW_MANAGER");
    // The screenshot name joins the platform name and, when the variable is set, a dash and its
    // value; for example, platform "offscreen" with no variable gives windows-title-offscreen.png.
    EXPECT_TRUE(title.grab().save(QStringLiteral(ZZ_BINARY_DIR "/windows-title-") + QGuiApplication::platformName()
                                  + (wm.isEmpty() ? QString() : QLatin1Char('-') + wm) + QStringLiteral(".png")));
}
