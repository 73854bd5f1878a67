/*
 * Tests the TplButton widget by checking its default properties, then grabbing it to an image and
 * comparing pixels with the gradient, plain-colour, disabled-picture and caption rules. Other
 * tests cover the window mask of rounded styles and the keyboard, mouse and dialog behaviour, all
 * driven through QTest. The static helpers gradientRow, evenOffsets and disabledPixel are called
 * directly so their integer arithmetic can be checked without painting. Every case builds a fresh
 * button, so no setting carries over. Most pixel tests pick the bsFlatNoFrame style before
 * sampling.
 */
#include <gtest/gtest.h>

#include "ui/controls/TplButton.h"

#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Grabs the widget and converts the result to RGB32, so pixel() gives opaque colours that compare
// directly with QColor whatever format the platform's pixmap uses.
QImage render(TplButton& b)
{
    return b.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(TplButton, DefaultsAndNameAsFirstCaption)
{
    QWidget form;
    // The object name passed here is expected to become caption A, and the 75x26 size is the
    // default, since the test never resizes the button.
    TplButton b(QStringLiteral("plButton1"), &form);
    EXPECT_EQ(b.size(), QSize(75, 26));
    EXPECT_EQ(b.CaptionA().Caption(), QStringLiteral("plButton1"));
    EXPECT_TRUE(b.CaptionB().Caption().isEmpty());
    EXPECT_EQ(b.ButtonStyle(), TplButtonStyle::bsNormal);
    EXPECT_TRUE(b.Gradation());
    EXPECT_EQ(b.GradBeginColor(), QColor(255, 255, 255));
    EXPECT_EQ(b.GradEndColor(), QColor(192, 192, 192));
    EXPECT_TRUE(b.HasFocus());
    EXPECT_EQ(b.CaptionLineSpace(), 4);
    EXPECT_TRUE(b.CaptionVertCenter());
    EXPECT_EQ(b.RoundDiameter(), 7);
    EXPECT_EQ(b.Image().Left(), 10);
    EXPECT_TRUE(b.Image().VertCenter());
    EXPECT_FALSE(b.Image().HorzCenter());

    // A name given after construction shows when the button first gets a parent;
    // a later parent change keeps the caption.
    QWidget other;
    // Built with no name and no parent, so caption A can only pick up the name later, when
    // setParent runs.
    TplButton late;
    late.setObjectName(QStringLiteral("plLate"));
    late.setParent(&form);
    EXPECT_EQ(late.CaptionA().Caption(), QStringLiteral("plLate"));
    late.CaptionA().setCaption(QStringLiteral("x"));
    late.setParent(&other);
    EXPECT_EQ(late.CaptionA().Caption(), QStringLiteral("x"));
    late.setParent(nullptr);
}

TEST(TplButton, GradientRowsFollowTheTruncatingFormula)
{
    const QColor begin(238, 242, 248), end(168, 197, 248);
    struct Case { int height; };
    // Height 1 would make the divisor h - 1 zero, so its expected row is simply the begin colour.
    // Height 2 gives exactly begin on row 0 and end on row 1.
    for (int h : {1, 2, 26, 40}) {
        TplButton b;
        b.setButtonStyle(TplButtonStyle::bsFlatNoFrame);
        b.setHasFocus(false);
        b.setGradBeginColor(begin);
        b.setGradEndColor(end);
        b.resize(30, h);
        const QImage img = render(b);
        // Samples the middle column of every row. The expected channel uses C++ integer division,
        // which truncates toward zero; for h = 26 and y = 25 it gives begin + (end - begin) * 25 /
        // 25, which is the end colour exactly.
        for (int y = 0; y < h; ++y) {
            QColor want = h == 1 ? begin
                                 : QColor(begin.red() + (end.red() - begin.red()) * y / (h - 1),
                                          begin.green() + (end.green() - begin.green()) * y / (h - 1),
                                          begin.blue() + (end.blue() - begin.blue()) * y / (h - 1));
            EXPECT_EQ(QColor(img.pixel(15, y)), want) << "h=" << h << " y=" << y;
        }
    }
    // Truncation toward zero on a falling channel: 238 + (168-238)*1/25 = 238 - 2 = 236.
    EXPECT_EQ(TplButton::gradientRow(begin, end, 1, 26).red(), 236);
}

TEST(TplButton, PlainBackgroundWithoutGradation)
{
    TplButton b;
    b.setButtonStyle(TplButtonStyle::bsFlatNoFrame);
    b.setGradation(false);
    b.setColor(QColor(10, 200, 30));
    b.resize(20, 10);
    const QImage img = render(b);
    // Rows 1 and 8, near the top and bottom of the 10-pixel height, both carry the plain colour,
    // so no gradient is applied when Gradation is off.
    EXPECT_EQ(QColor(img.pixel(5, 1)), QColor(10, 200, 30));
    EXPECT_EQ(QColor(img.pixel(5, 8)), QColor(10, 200, 30));
}

TEST(TplButton, EvenAlignmentSpreadsTheSpareWidth)
{
    // Three characters of width 7: 10 spare pixels give gaps of 5 and 5,
    // 11 give 6 then 5; a negative spread narrows the first gaps.
    struct Case { int available; std::vector<int> offsets; };
    const Case cases[] = {
        {21 + 10, {0, 12, 24}},
        {21 + 11, {0, 13, 25}},
        {21 - 3, {0, 5, 11}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TplButton::evenOffsets({7, 7, 7}, c.available), c.offsets) << c.available;
    // A single glyph has no gap to widen and stays at 0, and an empty width list yields no
    // offsets.
    EXPECT_EQ(TplButton::evenOffsets({9}, 40), std::vector<int>{0});
    EXPECT_TRUE(TplButton::evenOffsets({}, 40).empty());
}

TEST(TplButton, DisabledLookDependsOnHasFocusAndDisableImage)
{
    QImage pic(6, 6, QImage::Format_RGB32);
    pic.fill(QColor(200, 40, 10));
    const QRgb grey = TplButton::disabledPixel(qRgb(200, 40, 10));
    // Only the red channel is checked. The three channels are averaged, halved and raised by 120:
    // (200+40+10)/3 = 83, 83/2 = 41, 41+120 = 161. Black gives 120 and white gives 255/2+120 =
    // 247, so results lie in 120..247.
    EXPECT_EQ(qRed(grey), ((200 + 40 + 10) / 3) / 2 + 120);
    EXPECT_EQ(qRed(TplButton::disabledPixel(qRgb(0, 0, 0))), 120);
    EXPECT_EQ(qRed(TplButton::disabledPixel(qRgb(255, 255, 255))), 247);

    struct Case { bool hasFocus; bool disableImage; bool greyed; };
    // In these cases the picture is greyed when HasFocus or DisableImage is on. With both off, the
    // disabled button keeps the picture's own colour.
    const Case cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const auto& c : cases) {
        TplButton b;
        b.setButtonStyle(TplButtonStyle::bsFlatNoFrame);
        b.CaptionA().setCaption(QString());
        b.resize(40, 20);
        b.Image().setPicture(pic, TplBtnImage::Bitmap);
        b.Image().setLeft(3);
        b.setHasFocus(c.hasFocus);
        b.setDisableImage(c.disableImage);
        b.setEnabled(false);
        const QImage img = render(b);
        // Vertically centred: top = (20 - 6) / 2 = 7.
        const QColor got(img.pixel(5, 9));
        EXPECT_EQ(got, c.greyed ? QColor(grey) : QColor(200, 40, 10))
            << c.hasFocus << c.disableImage;
        EXPECT_EQ(b.Image().Top(), 7);
    }
}

TEST(TplButton, CaptionTopAndVerticalCentring)
{
    TplButton b;
    b.resize(80, 40);
    b.CaptionA().setCaption(QStringLiteral("A"));
    (void)render(b);
    const int h = QFontMetrics(b.font()).height();
    // One caption is placed at (40 - h)/2 + 1. Two captions start at (40 - 2h - 4)/2, where 4
    // equals the default CaptionLineSpace. For h = 16 these give 13 and 2.
    EXPECT_EQ(b.CaptionTop(), (40 - h) / 2 + 1);
    b.CaptionB().setCaption(QStringLiteral("B"));
    (void)render(b);
    EXPECT_EQ(b.CaptionTop(), (40 - 2 * h - 4) / 2);
    // An explicit top turns centring off. Turning centring back on replaces the explicit 3 with
    // the centred value again.
    b.setCaptionTop(3);
    EXPECT_FALSE(b.CaptionVertCenter());
    (void)render(b);
    EXPECT_EQ(b.CaptionTop(), 3);
    b.setCaptionVertCenter(true);
    (void)render(b);
    EXPECT_EQ(b.CaptionTop(), (40 - 2 * h - 4) / 2);
}

TEST(TplButton, CaptionIsDrawnInTheFontColour)
{
    TplButton b;
    b.setButtonStyle(TplButtonStyle::bsFlatNoFrame);
    b.setGradation(false);
    b.setColor(Qt::white);
    b.resize(60, 30);
    const QImage blank = render(b);
    b.CaptionA().setCaption(QStringLiteral("MMMM"));
    b.setFontColor(QColor(255, 0, 0));
    const QImage withText = render(b);
    // Looks for any clearly red pixel (red above 150, green below 100), which tolerates
    // antialiased glyph edges; the white background can never match.
    bool red = false;
    for (int y = 0; y < 30 && !red; ++y)
        for (int x = 0; x < 60 && !red; ++x)
            red = QColor(withText.pixel(x, y)).red() > 150 && QColor(withText.pixel(x, y)).green() < 100;
    EXPECT_TRUE(red);
    EXPECT_NE(blank, withText);
}

TEST(TplButton, RoundedStylesGetAWindowRegion)
{
    TplButton b;
    b.resize(50, 30);
    // Square styles carry no mask. bsRoundRect sets one with cut corners, and going back to bsFlat
    // clears it again.
    EXPECT_TRUE(b.mask().isEmpty());
    b.setButtonStyle(TplButtonStyle::bsRoundRect);
    EXPECT_FALSE(b.mask().isEmpty());
    EXPECT_FALSE(b.mask().contains(QPoint(0, 0)));   // the corner is cut
    EXPECT_TRUE(b.mask().contains(QPoint(25, 15)));
    b.setButtonStyle(TplButtonStyle::bsFlat);
    EXPECT_TRUE(b.mask().isEmpty());
}

TEST(TplButton, EnterClicksOnceEscapeClicksTheCancelButtonShiftEnterDoesNothing)
{
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    auto* edit = new QLineEdit(&dlg);
    auto* ok = new TplButton(QStringLiteral("OK"), &dlg);
    auto* cancel = new TplButton(QStringLiteral("Cancel"), &dlg);
    layout->addWidget(edit);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    // Marks this button as the one Escape should click, even while another widget in the dialog
    // holds the focus.
    cancel->setCancel(true);
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));

    QSignalSpy okSpy(ok, &TplButton::clicked);
    QSignalSpy cancelSpy(cancel, &TplButton::clicked);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(okSpy.count(), 1);
    QTest::keyClick(ok, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(okSpy.count(), 1);

    edit->setFocus();
    // Escape is sent to the line edit, not to the button, so only the cancel button's Cancel
    // setting can turn it into a click.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(cancelSpy.count(), 1);
    EXPECT_EQ(okSpy.count(), 1);

    // Without HasFocus the button neither takes the focus nor answers Escape.
    cancel->setHasFocus(false);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(cancelSpy.count(), 1);
}

TEST(TplButton, ClickGivesTheModalResultToTheDialog)
{
    QDialog dlg;
    auto* b = new TplButton(QStringLiteral("plOK"), &dlg);
    b->setModalResult(QDialog::Accepted);
    dlg.show();
    QSignalSpy spy(b, &TplButton::clicked);
    // A left click inside the button is expected to hand Accepted to the owning dialog and close
    // it, leaving Pressed false afterwards.
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(b->Pressed());
}

TEST(TplButton, MousePressShowsThePressedLookAndReleaseOutsideDoesNotClick)
{
    QWidget form;
    auto* b = new TplButton(QStringLiteral("plB"), &form);
    b->resize(60, 30);
    form.show();
    QSignalSpy spy(b, &TplButton::clicked);
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(b->Pressed());
    // Focus is only required when the form is the active window, since an inactive window does not
    // hand out keyboard focus.
    EXPECT_TRUE(b->hasFocus() || !form.isActiveWindow());
    // The release at (200, 200) lies outside the 60x30 button. It clears Pressed but emits
    // nothing, while the full click at (5, 5) afterwards emits once.
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_FALSE(b->Pressed());
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(spy.count(), 1);
}

TEST(TplButton, EnterAndLeaveReportTheCursorPosition)
{
    QWidget form;
    auto* b = new TplButton(QStringLiteral("plB"), &form);
    QSignalSpy enter(b, &TplButton::mouseEnter);
    QSignalSpy leave(b, &TplButton::mouseLeave);
    // The event carries the same point (4, 6) as its local, scene and global position. The test
    // reads arguments 1 and 2 of mouseEnter as x and y.
    QEnterEvent ev(QPointF(4, 6), QPointF(4, 6), QPointF(4, 6));
    QApplication::sendEvent(b, &ev);
    ASSERT_EQ(enter.count(), 1);
    EXPECT_EQ(enter.at(0).at(1).toInt(), 4);
    EXPECT_EQ(enter.at(0).at(2).toInt(), 6);
    QEvent lv(QEvent::Leave);
    QApplication::sendEvent(b, &lv);
    EXPECT_EQ(leave.count(), 1);
}
