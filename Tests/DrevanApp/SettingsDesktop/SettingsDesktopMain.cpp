// The settings pages on a desktop of their own (see DesktopSession): a private session bus and an Xvfb
// display, with Qt on that display so that other X clients share its clipboard.
#include "Linux/DesktopSession.h"

#include "DrevanApp/Theme/Theme.h"

#include <QApplication>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    std::unique_ptr<drevan::testing::DesktopSession> desktop;
    if (GTEST_FLAG_GET(list_tests)) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
        desktop = std::make_unique<drevan::testing::DesktopSession>();
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    }
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(drevan::Theme::palette(drevan::ColorScheme::light));
    return RUN_ALL_TESTS();
}
