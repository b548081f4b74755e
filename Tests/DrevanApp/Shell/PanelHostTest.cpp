#include "DrevanApp/Shell/PanelHost.h"
#include "DrevanApp/Theme/ContentScroller.h"

#include "Fakes/FakePanelStruts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

namespace drevan {
namespace {

// Where the panel opens and how its content changes height while it is open.
struct Growth final {
    const char* name;
    // The tray icon's top edge, as a share of the available area's height from its top: 1 is just below
    // the area, in a bottom tray.
    double iconAt;
    int openHeight;
    int grownHeight;
};

void PrintTo(const Growth& growth, std::ostream* out) {
    *out << growth.name;
}

class PanelHostGrowthTest : public ::testing::TestWithParam<Growth> {};

// However its content changes height while open, the panel stays inside the available area, on the same
// side of the icon as it opened.
TEST_P(PanelHostGrowthTest, StaysInsideTheAvailableArea) {
    const Growth& growth = GetParam();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const int iconTop = available.top() + int(growth.iconAt * available.height());
    const QRect icon(available.left() + 200, iconTop, 24, 24);

    testing::FakePanelStruts panels;
    PanelHost panel(panels);
    auto* content = new QWidget;
    content->setFixedSize(PanelHost::kWidth, growth.openHeight);
    panel.setContent(content);
    panel.showAt(icon);
    ASSERT_TRUE(panel.isVisible());
    const QRect opened = panel.geometry();
    ASSERT_TRUE(available.contains(opened));

    content->setFixedSize(PanelHost::kWidth, growth.grownHeight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.height() == growth.grownHeight; }));
    QTest::qWait(20);
    const QRect grown = panel.geometry();
    EXPECT_TRUE(available.contains(grown)) << "opened " << opened.y() << "+" << opened.height() << ", now "
                                           << grown.y() << "+" << grown.height();
    EXPECT_EQ(grown.x(), opened.x());
    if (opened.top() > icon.bottom()) {
        EXPECT_EQ(grown.top(), opened.top()) << "a panel under the icon keeps its top";
    } else if (opened.bottom() < icon.top()) {
        EXPECT_EQ(grown.bottom(), opened.bottom()) << "a panel above the icon keeps its bottom";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PanelHostGrowthTest,
    ::testing::Values(
        // A bottom tray: the panel opens above the icon and grows upwards (an error line of 28 px).
        Growth{"AboveABottomIconGrows", 1.0, 300, 328}, Growth{"AboveABottomIconShrinks", 1.0, 328, 300},
        // A top tray: under the icon, growing downwards where there is room.
        Growth{"UnderATopIconGrows", 0.0, 300, 328},
        // No room on either side of an icon halfway down: pushed up from the bottom edge, and again when
        // it grows.
        Growth{"NoRoomEitherSideGrows", 0.5, 500, 528}),
    [](const ::testing::TestParamInfo<Growth>& info) { return std::string(info.param.name); });

// Where the desktop's panels are is read from their struts each time the panel opens: it opens clear of
// the one the click came from, though Qt's available area (the whole monitor where there are several)
// takes no panel off; where none can be read (Wayland) Qt's area is all there is.
TEST(PanelHostTest, OpensClearOfTheDesktopsPanels) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen->availableGeometry();
    ASSERT_EQ(available, screen->geometry());
    // A click at the very top of the screen, in a panel 27 px tall.
    const QRect click(available.left() + 300, available.top() + 2, 1, 1);

    testing::FakePanelStruts panels;
    PanelHost panel(panels);
    auto* content = new QWidget;
    content->setFixedSize(PanelHost::kWidth, 200);
    panel.setContent(content);

    panel.showAt(click);
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.geometry().top(), click.top() + 5) << "without struts, under the click";
    panel.close();

    const QSize xScreen(available.right() + 1, available.bottom() + 1);
    panels.reading = PanelStruts::Reading{xScreen, {{PanelStrut::Edge::top, 27, 0, xScreen.width() - 1}}};
    panel.showAt(click);
    ASSERT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.geometry().top(), 27);
}

// A press outside keeps the panel, and its grab, until the button comes up, so that the release never
// reaches the tray item under the pointer; a press inside is the content's.
TEST(PanelHostTest, APressOutsideClosesThePanelWhenItsButtonComesUp) {
    testing::FakePanelStruts panels;
    PanelHost panel(panels);
    auto* content = new QWidget;
    content->setFixedSize(PanelHost::kWidth, 200);
    panel.setContent(content);
    panel.showAt(QRect(400, 0, 24, 24));
    ASSERT_TRUE(panel.isVisible());

    QTest::mousePress(&panel, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(panel.isVisible()) << "a click inside closed the panel";

    const QPoint outside(-30, -10);
    QTest::mousePress(&panel, Qt::LeftButton, {}, outside);
    EXPECT_TRUE(panel.isVisible()) << "the press closed the panel before its release";
    QTest::mouseRelease(&panel, Qt::LeftButton, {}, outside);
    EXPECT_FALSE(panel.isVisible());
}

// The panel opens with the keyboard on the first control of the part that scrolls (the timer, whose first
// control reads what runs and the time left), passing over a header's control above it, which would lead out
// of the panel; a content with no such part opens on its first control; Shift+Tab still reaches the header.
TEST(PanelHostTest, OpensOnTheFirstControlOfThePartThatScrolls) {
    for (const bool scrolls : {true, false}) {
        testing::FakePanelStruts panels;
        PanelHost panel(panels);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        auto* header = new QPushButton(QStringLiteral("3 days"), content);
        column->addWidget(header);
        auto* middle = new WholeContentScroller(content);
        auto* timer = new QPushButton(QStringLiteral("Edit focus duration, 25:00"), middle->widget());
        middle->column()->addWidget(timer);
        middle->column()->addWidget(new QPushButton(QStringLiteral("Start focus"), middle->widget()));
        column->addWidget(middle);
        panel.setContent(content, scrolls ? middle : nullptr);

        panel.showAt(QRect(400, 0, 24, 24));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        QApplication::setActiveWindow(&panel);
        EXPECT_EQ(panel.focusWidget(), scrolls ? timer : header) << (scrolls ? "scrolling" : "still");
        if (scrolls) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(panel.focusWidget(), header);
        }
        panel.close();
    }
}

} // namespace
} // namespace drevan
