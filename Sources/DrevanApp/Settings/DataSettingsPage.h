#pragma once

#include "DrevanApp/Settings/ClearHistorySheet.h"
#include "DrevanApp/Settings/DataSettingsPresentation.h"
#include "DrevanApp/Settings/MCPSetupSheet.h"
#include "DrevanApp/Settings/MCPStatusRefreshLoop.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace drevan {

class AppModel;
class DestructiveButton;
class FileLocationRow;
class LinkButton;
class PrimaryButton;
class StatusPill;
class SymbolView;
class ThemedLabel;
class StatusDot;

// The "Data & MCP" settings page: whether an AI client is connected, the server's and the database's
// locations, the whole-history export, the setup prompt and guide, clearing the history and the privacy
// note. While it is on screen it refreshes the server status at once and then every five seconds on the
// model's scheduler; its two sheets are window-modal over the window that shows it.
class DataSettingsPage final : public QWidget {
    Q_OBJECT
public:
    explicit DataSettingsPage(AppModel& model, QWidget* parent = nullptr);
    ~DataSettingsPage() override;

    const DataSettingsPresentation& presentation() const noexcept { return presentation_; }
    // The open sheets (for tests): null while closed.
    ClearHistorySheet* clearHistorySheet() const { return clearHistorySheet_; }
    MCPSetupSheet* setupSheet() const { return setupSheet_; }

    void setShowingClearHistory(bool showing);
    void setShowingSetup(bool showing);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showPresentation();

    AppModel& model_;
    DataSettingsPresentation presentation_;
    MCPStatusRefreshLoop refreshLoop_;

    StatusDot* dot_;
    SymbolView* statusSymbol_;
    StatusPill* pill_;
    ThemedLabel* detail_;
    FileLocationRow* serverRow_;
    FileLocationRow* dataRow_;
    PrimaryButton* copyPrompt_;
    LinkButton* setupGuide_;
    QPointer<ClearHistorySheet> clearHistorySheet_;
    QPointer<MCPSetupSheet> setupSheet_;
};

} // namespace drevan
