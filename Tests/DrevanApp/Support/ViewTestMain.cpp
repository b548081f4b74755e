// GoogleTest over one offscreen QApplication, set up as the app sets itself up: the app's style over
// Fusion, the 13 px application font, the light palette, and what screen readers are told (which also
// opens a menu from the keyboard on its first item). Each test starts as the app does, out of keyboard use,
// whichever tests ran before it in the process.

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Accessibility/KeyboardActivation.h"
#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeStyle.h"

#include "Support/SentAccessibleEvents.h"

#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>

namespace {

class KeyboardUseAtStart final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { drevan::setKeyboardInUse(false); }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setStyle(new drevan::ThemeStyle);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    QApplication::setPalette(drevan::Theme::palette(drevan::ColorScheme::light));
    // Beneath the app's announcements, as the platform's bridge is in the app.
    QAccessible::installUpdateHandler(&drevan::testing::recordSentAccessibleEvent);
    drevan::AccessibleAnnouncements::install();
    drevan::pressFocusedButtonsByReturn();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new KeyboardUseAtStart);
    return RUN_ALL_TESTS();
}
