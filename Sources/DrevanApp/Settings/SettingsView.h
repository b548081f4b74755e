#pragma once

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Pages/RevisitedPage.h"
#include "DrevanApp/Settings/SettingsPages.h"
#include "DrevanApp/Theme/FocusRing.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>

class QVBoxLayout;

namespace drevan {

// One button of the settings tab strip: its title in the caption style, the selected one in the action ink on
// a rounded fill in the action colour. Screen readers hear "<title> settings", a page tab, and the selected
// state.
class SettingsTabButton final : public QAbstractButton, public FocusRingShape, public TabChoice {
    Q_OBJECT
public:
    explicit SettingsTabButton(SettingsTab tab, QWidget* parent = nullptr);

    SettingsTab tab() const noexcept { return tab_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void nextCheckState() override {}

private:
    SettingsTab tab_;
};

// The Settings destination: the fixed "Settings" header, the strip of four equal tabs (a TabList: one Tab
// stop, the arrows choosing) and, under a hairline, the page of the selected tab, which scrolls on its own.
// The Timer tab is selected each time the destination is entered. A tab's page is built the first time it is
// chosen and kept; shown again, its rows start from the stored values, as a page built anew would.
class SettingsView final : public QWidget, public RevisitedPage {
    Q_OBJECT
public:
    explicit SettingsView(SettingsContext context, QWidget* parent = nullptr);

    SettingsTab selection() const noexcept { return selection_; }
    // Selects a tab as its button does; selecting the shown tab again changes nothing.
    void select(SettingsTab tab);

    SettingsTabButton* tabButton(SettingsTab tab) const;
    QWidget* page() const noexcept { return page_; }

    // Back on the Timer tab, which the destination always opens on.
    void startAfresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage();

    SettingsContext context_;
    SettingsTab selection_ = SettingsTab::timer;
    std::array<SettingsTabButton*, 4> buttons_{};
    QVBoxLayout* column_;
    ContentStack* stack_ = nullptr;
    // Each tab's page once it is built, in the tabs' order; the one shown is `page_`.
    std::array<QWidget*, 4> pages_{};
    QWidget* page_ = nullptr;
};

} // namespace drevan
