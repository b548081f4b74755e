// The Data & MCP page offscreen over a real store in a temporary HOME, the platform services faked, its
// status loop driven through the model's scheduler; the connection test runs the built DrevanMCP.
#include "DrevanApp/Settings/DataSettingsPage.h"
#include "DrevanApp/Settings/ClearHistorySheet.h"
#include "DrevanApp/Settings/FileLocationRow.h"
#include "DrevanApp/Settings/MCPSetupSheet.h"
#include "ServerProcess.h"
#include "Support/AppTestEnvironment.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace drevan::testing {
namespace {

// An MCP initialize request as one JSON-RPC message, ended with a newline so it goes out as one
// complete line.
const std::string initialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18","capabilities":{},)"
    R"("clientInfo":{"name":"test","version":"1"}}})"
    "\n";

// Finds a button by its accessible name, as the tests address buttons by what a screen reader
// hears; returns the first match, or null if none.
QAbstractButton* button(QWidget* root, const QString& name) {
    for (QAbstractButton* candidate : root->findChildren<QAbstractButton*>())
        if (candidate->accessibleName() == name)
            return candidate;
    return nullptr;
}

// The status pill is taken to be the first non-empty label whose accessible name equals its text;
// an empty result means no such label was found.
QString pillText(QWidget* root) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->accessibleName() == label->text() && !label->text().isEmpty())
            return label->text();
    return {};
}

class DataSettingsPageTest : public ::testing::Test, public AppTestEnvironment {
protected:
    // The page is a child of window, so resetting window deletes it; page is cleared first so the
    // pointer does not outlive its widget.
    void TearDown() override {
        page = nullptr;
        window.reset();
    }

    // Puts the page in a shown top-level window, because coming on screen is what gives the page
    // its first status refresh and starts its passes.
    DataSettingsPage& open() {
        window = std::make_unique<QWidget>();
        window->resize(760, 900);
        page = new DataSettingsPage(*model, window.get());
        page->resize(window->size());
        window->show();
        return *page;
    }
    void click(const QString& name) {
        QAbstractButton* target = button(page, name);
        // ASSERT inside a void helper only returns from the helper, and the calling test carries
        // on.
        ASSERT_NE(target, nullptr) << name.toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // Five seconds pass on the model's clock and its scheduler: the page's next status pass runs.
    void nextPass() { advance(5); }

    std::unique_ptr<QWidget> window;
    DataSettingsPage* page = nullptr;
};

TEST_F(DataSettingsPageTest, WithoutTheServerTheStatusIsUnavailableAndCopyReportsIt) {
    makeModel();
    open();
    EXPECT_EQ(pillText(page), QStringLiteral("Unavailable")) << "refreshed as the page came on screen";
    EXPECT_EQ(page->presentation().statusDetail, QStringLiteral("The local MCP helper is missing."));
    const FileLocationRow* server = page->findChildren<FileLocationRow*>().at(0);
    EXPECT_EQ(server->path(), QStringLiteral("Not bundled in this build"));
    EXPECT_TRUE(button(page, "Copy server path")->isEnabled());
    EXPECT_FALSE(button(page, "Copy setup prompt")->isEnabled());
    EXPECT_FALSE(button(page, "MCP setup guide")->isEnabled());
    EXPECT_TRUE(button(page, "Clear session history\u2026")->isEnabled());

    // Copy server path stays enabled without a server, so clicking it reports the missing
    // executable as the model's last error instead of writing to the clipboard.
    click("Copy server path");
    EXPECT_EQ(model->lastError(),
              QStringLiteral("The tarnwick MCP executable is not bundled in this build."));
    EXPECT_EQ(desktop.clipboardWrites, 0);

    // The executable arrives while the page is open: the next pass shows it.
    bundle.mcpPath = QStringLiteral("/opt/tarnwick/bin/DrevanMCP");
    // Setting the bundle path alone changes nothing on screen; the next status pass picks it up.
    nextPass();
    EXPECT_EQ(server->path(), QStringLiteral("/opt/tarnwick/bin/DrevanMCP"));
    EXPECT_TRUE(button(page, "Copy setup prompt")->isEnabled());
    EXPECT_TRUE(button(page, "MCP setup guide")->isEnabled());
}

TEST_F(DataSettingsPageTest, ALiveDrevanMCPIsConnectedAtTheNextPassAndReadyOnceItsInputCloses) {
    // Uses the built DrevanMCP and sets the fake clock to the system time, since a real server
    // process runs beside the page.
    bundle.mcpPath = QStringLiteral(DREVAN_MCP_BINARY);
    time.current = systemNow();
    makeModel();
    open();
    EXPECT_EQ(pillText(page), QStringLiteral("Ready"));

    ServerProcess server({home.path().string(), {}, false});
    server.send(initialize);
    // readLine returns once the server has answered initialize; the page learns of this only at
    // its next pass.
    ASSERT_TRUE(server.readLine()) << "initialized: its presence file is written";
    EXPECT_EQ(pillText(page), QStringLiteral("Ready")) << "nothing is read between passes";
    nextPass();
    EXPECT_EQ(pillText(page), QStringLiteral("Connected"));
    EXPECT_EQ(page->presentation().statusDetail,
              QStringLiteral("Read-only \u00b7 Initialized local connection"));

    // finish closes the server's input and waits for it to exit; after that, the next pass falls
    // back to Ready.
    EXPECT_EQ(server.finish(), 0); // its standard input closes and it ends
    nextPass();
    EXPECT_EQ(pillText(page), QStringLiteral("Ready"));
    EXPECT_EQ(page->presentation().statusDetail, QStringLiteral("Waiting for a client"));

    // Hidden, the page reads nothing more.
    window->hide();
    // No delay is left queued on the scheduler once the window is hidden, so no further pass will
    // run.
    EXPECT_TRUE(scheduler.delays.empty());
}

TEST_F(DataSettingsPageTest, ClearHistorySheetIgnoresReturnExportsFirstAndClearsOnlySessions) {
    makeModel();
    // Two goals and one stopped 60-second focus session give the sheet something to keep and
    // something to clear.
    ASSERT_TRUE(model->createGoal(QStringLiteral("Draft chapter"), 3, std::nullopt, true));
    ASSERT_TRUE(model->createGoal(QStringLiteral("Review notes"), std::nullopt, std::nullopt, false));
    model->startFocus();
    advance(60);
    model->stop();
    ASSERT_EQ(model->sessionRecords().size(), 1u);
    open();

    click("Clear session history\u2026");
    ClearHistorySheet* sheet = page->clearHistorySheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet is parented to the window, not to the page.
    EXPECT_EQ(sheet->parentWidget(), window.get());
    QTest::keyClick(sheet, Qt::Key_Return);
    // Return is ignored: the sheet stays open and the one session remains.
    EXPECT_EQ(page->clearHistorySheet(), sheet) << "Return neither clears nor closes";
    EXPECT_EQ(model->sessionRecords().size(), 1u);

    QTest::mouseClick(button(sheet, "Export first"), Qt::LeftButton);
    EXPECT_EQ(desktop.proposedNames, QStringList({"tarnwick-sessions.json"}));
    EXPECT_EQ(page->clearHistorySheet(), sheet) << "open behind the save dialog and after it";

    QTest::mouseClick(button(sheet, "Clear session history"), Qt::LeftButton);
    EXPECT_EQ(page->clearHistorySheet(), nullptr);
    EXPECT_TRUE(model->sessionRecords().empty());
    auto store = openStore();
    EXPECT_TRUE(store->allSessions().empty());
    // Clearing removes every session from both the model and the store, while both goals survive.
    EXPECT_EQ(store->goals(true).size(), 2u);
}

TEST_F(DataSettingsPageTest, EscapeClosesTheClearHistorySheetWithoutClearing) {
    makeModel();
    model->startFocus();
    advance(60);
    model->stop();
    open();
    click("Clear session history\u2026");
    QTest::keyClick(page->clearHistorySheet(), Qt::Key_Escape);
    EXPECT_EQ(page->clearHistorySheet(), nullptr);
    EXPECT_EQ(model->sessionRecords().size(), 1u);
}

TEST_F(DataSettingsPageTest, ReturnInTheSetupSheetCopiesTheConfigurationAndClosesIt) {
    bundle.mcpPath = QStringLiteral("/opt/tarnwick/bin/DrevanMCP");
    makeModel();
    open();
    click("MCP setup guide");
    ASSERT_NE(page->setupSheet(), nullptr);
    // Escape closes the setup sheet without copying anything.
    QTest::keyClick(page->setupSheet(), Qt::Key_Escape);
    EXPECT_EQ(page->setupSheet(), nullptr);
    EXPECT_EQ(desktop.clipboardWrites, 0);

    click("MCP setup guide");
    QTest::keyClick(page->setupSheet(), Qt::Key_Return);
    EXPECT_EQ(page->setupSheet(), nullptr);
    // Return copies the configuration, with the server path under mcpServers, tarnwick, command
    // and its slashes escaped, and closes the sheet.
    EXPECT_EQ(desktop.clipboard,
              QStringLiteral("{\n"
                             "  \"mcpServers\" : {\n"
                             "    \"tarnwick\" : {\n"
                             "      \"command\" : \"\\/opt\\/tarnwick\\/bin\\/DrevanMCP\"\n"
                             "    }\n"
                             "  }\n"
                             "}"));
    // Seven lines, because the configuration is pretty-printed with one key or brace per line.
    EXPECT_EQ(desktop.clipboard->split(QLatin1Char('\n')).size(), 7);
}

TEST_F(DataSettingsPageTest, ExportsTheWholeHistoryAndRevealsTheDatabase) {
    makeModel();
    open();
    click("Export JSON");
    click("Export CSV");
    // Each export proposes its own file name to the save dialog, in click order.
    EXPECT_EQ(desktop.proposedNames, QStringList({"tarnwick-sessions.json", "tarnwick-sessions.csv"}));
    click("Show in Files");
    EXPECT_EQ(desktop.revealed, QStringList({QString::fromStdString(databasePath())}));
    // Row 0 shows the server path and row 1 the database path.
    const FileLocationRow* data = page->findChildren<FileLocationRow*>().at(1);
    EXPECT_EQ(data->path(), QString::fromStdString(databasePath()));
}

} // namespace
} // namespace drevan::testing
