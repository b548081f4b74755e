// GoogleTest over one offscreen QApplication, set up as the app sets itself up: the app's style over
// Fusion, the 13 px application font, the light palette.

#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeStyle.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setStyle(new drevan::ThemeStyle);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QApplication::setPalette(drevan::Theme::palette(drevan::ColorScheme::light));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
