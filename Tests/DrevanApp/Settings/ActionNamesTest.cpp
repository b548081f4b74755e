// Settings' Copy and Clear buttons as a screen reader reads them, offscreen: each named with what it acts
// on, in the words shown beside it, its face unchanged. Heard alone, "Copy" and "Clear" said nothing of
// what they copy or clear.
#include "DrevanApp/Settings/ClearHistorySheet.h"
#include "DrevanApp/Settings/DataSettingsPage.h"
#include "DrevanApp/Settings/GeneralSettingsPage.h"
#include "Support/AppTestEnvironment.h"

#include <QAbstractButton>
#include <QAccessible>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace drevan::testing {
namespace {

class ActionNamesTest : public ::testing::Test, public AppTestEnvironment {};

TEST_F(ActionNamesTest, CopyAndClearSayWhatTheyActOn) {
    makeModel();
    struct Case final {
        const char* where;
        std::function<std::unique_ptr<QWidget>(AppModel&)> make;
        const char* face;
        const char* heard;
    };
    const auto dataPage = [](AppModel& model) { return std::make_unique<DataSettingsPage>(model); };
    const Case cases[] = {
        {"Data & MCP, the server path", dataPage, "Copy", "Copy server path"},
        {"Data & MCP, the history", dataPage, "Clear history\u2026", "Clear session history\u2026"},
        {"the clear-history sheet",
         [](AppModel&) { return std::make_unique<ClearHistorySheet>([] {}, [] {}, [] {}); }, "Clear history",
         "Clear session history"},
        {"General, the start/stop shortcut",
         [](AppModel& model) { return std::make_unique<GeneralSettingsPage>(model); }, "Clear",
         "Clear Start / Stop shortcut"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::unique_ptr<QWidget> view = c.make(*model);
        QAbstractButton* found = nullptr;
        for (QAbstractButton* button : view->findChildren<QAbstractButton*>())
            if (button->text() == QString::fromUtf8(c.face))
                found = button;
        ASSERT_NE(found, nullptr) << "no button shows " << c.face;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(found)->text(QAccessible::Name).toStdString(),
                  c.heard);
    }
}

} // namespace
} // namespace drevan::testing
