// The title of a sheet's window: its own title, then the app's name; the app's name alone where that is all
// the sheet is titled with.
#include "DrevanApp/Accessibility/WindowTitle.h"

#include <gtest/gtest.h>

namespace drevan {
namespace {

TEST(WindowTitleTest, ASheetsWindowSaysTheSheetThenTheApp) {
    const struct {
        QString title;
        QString window;
    } cases[] = {
        {QStringLiteral("Session details"), QStringLiteral("Session details \u2014 tarnwick")},
        {QStringLiteral("Clear all focus history?"),
         QStringLiteral("Clear all focus history? \u2014 tarnwick")},
        {QStringLiteral("Couldn\u2019t update session"),
         QStringLiteral("Couldn\u2019t update session \u2014 tarnwick")},
        // The error alert, titled with the app's name: not "tarnwick — tarnwick".
        {QStringLiteral("tarnwick"), QStringLiteral("tarnwick")},
        // Untitled: never a window without a title.
        {QString(), QStringLiteral("tarnwick")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheetWindowTitle(c.title), c.window) << c.title.toStdString();
}

} // namespace
} // namespace drevan
