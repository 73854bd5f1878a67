// The central object's window registration with the shell's window check installed.

#include "core/app/TZezozida.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Records each added window with its caption, in the order added. A removal drops only the first
// entry for that window.
struct RecordingHost : zz::WindowMenuHost {
    QList<QPair<QWidget*, QString>> items;
    void WndMenuAdd(QWidget* f, const QString& c) override { items.append({f, c}); }
    void WndMenuDel(QWidget* f) override
    {
        for (int i = 0; i < items.size(); ++i)
            if (items[i].first == f) {
                items.removeAt(i);
                return;
            }
    }
};

} // namespace

// Registering a window adds one menu entry with its caption, and closing it removes that entry.
// ChkWindowClosed is false while the window lives, and true after the window is deleted or for
// nullptr.
TEST(TZezozida, WindowRegistrationAndClosedCheck)
{
    TZezozida z(QString(), QStringLiteral("/nowhere"), QString(), QString());
    RecordingHost host;
    z.setWindowMenuHost(&host);
    auto* w = new QWidget;
    z.WindowCreate(w, QStringLiteral("献立ライブラリ"));
    ASSERT_EQ(host.items.size(), 1);
    EXPECT_EQ(host.items[0].second, QStringLiteral("献立ライブラリ"));
    EXPECT_FALSE(TZezozida::ChkWindowClosed(w));
    z.WindowClose(w);
    EXPECT_TRUE(host.items.isEmpty());
    // The pointer is kept so the check can be made after the object is deleted.
    const QWidget* gone = w;
    delete w;
    EXPECT_TRUE(TZezozida::ChkWindowClosed(gone));
    EXPECT_TRUE(TZezozida::ChkWindowClosed(nullptr));
}
