#pragma once

#include "DrevanApp/MainWindow/MainWindowPresentation.h"
#include "DrevanApp/Platform/MainDestination.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QMessageBox;
class QStackedLayout;

namespace drevan {

class AppModel;
class Bundle;
class Desktop;
class LoadErrorPanel;
class PageRow;
class RewardBanner;
class RunningCard;
class UpdateControls;

// The whole content of the main window: the sidebar (pages, feedback link, running card, footer) beside
// the page of `AppModel::destination`, the load-error panel in the page's place while the store is closed,
// the "tarnwick" alert of `lastError` and the reward banner. It keeps no state of its own but where the
// keyboard was in each of its regions, which F6 and Shift+F6 move between as in the desktop's own apps: the
// sidebar, the page and, while it shows, the banner, each arrival on the control the keyboard was on there
// last, else its first.
class MainWindowView final : public QWidget {
    Q_OBJECT
public:
    // Builds the page of a destination, the first time its destination is chosen; the window keeps it from
    // then on, and shows it again each time (RevisitedPage).
    using PageFactory = std::function<QWidget*(MainDestination)>;
    // What the window reaches outside itself.
    struct Links final {
        std::optional<QUrl> feedback;          // the build's feedback page; no link without one
        std::function<void(const QUrl&)> open; // opens a web page in the default browser
        // Says a message to screen readers wherever the keyboard is (the app's speaker); nothing without it.
        std::function<void(const QString&)> say;

        // The feedback page the bundle names, opened through the desktop.
        static Links from(const Bundle& bundle, Desktop& desktop);
    };

    MainWindowView(AppModel& model, PageFactory makePage, Links links, QWidget* parent = nullptr);
    ~MainWindowView() override;

    // The page shown now (for tests): null while the load-error panel stands in its place.
    QWidget* currentPage() const;
    // The alert of `lastError` while one is presented.
    QMessageBox* alert() const;
    // The sidebar footer's compact update row.
    UpdateControls* updateControls() const { return updates_; }

    static constexpr int kSidebarWidth = 188;
    static constexpr int kSidebarPadding = 14;
    static constexpr int kSidebarFooterInset = 8;
    // The room of the footer's update row.
    static constexpr int kSidebarFooterWidth = kSidebarWidth - 2 * kSidebarPadding - 2 * kSidebarFooterInset;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showDestination();
    void showStorageError();
    void retryStorage();
    // Tells screen readers the store's failure the panel shows, once the window is active and they can hear
    // it; until then it waits.
    void tellStorageError();
    void showLastError();
    void showReward();
    void showRunningCard();
    void placeBanner();
    void chainBannerLast();
    // F6, or Shift+F6 where `backwards` is set.
    void moveToRegion(bool backwards);
    std::optional<WindowRegion> regionOf(const QWidget* widget) const;
    // The control an arrival in `region` lands on; null where it has none to land on now.
    QWidget* landingIn(WindowRegion region) const;

    AppModel& model_;
    PageFactory makePage_;
    std::function<void(const QString&)> say_;
    // The reward last said, while its banner shows.
    std::optional<QString> rewardSaid_;
    std::vector<PageRow*> rows_;
    QWidget* sidebar_ = nullptr;
    // The page's place: the page shown, or the load-error panel.
    QWidget* detailHost_ = nullptr;
    RunningCard* card_ = nullptr;
    UpdateControls* updates_ = nullptr;
    QStackedLayout* detail_ = nullptr;
    LoadErrorPanel* errorPanel_ = nullptr;
    // The failure last told, while the panel shows it; whether it waits for the window, or the accessibility
    // bridge, to be told; whether "Try again" is being carried out.
    std::optional<QString> toldError_;
    bool errorUntold_ = false;
    bool retrying_ = false;
    QObject* accessibilityWatch_ = nullptr;
    // Every page built so far, by destination; the one shown is `page_`.
    std::array<QPointer<QWidget>, kAllMainDestinations.size()> pages_;
    QPointer<QWidget> page_;
    QPointer<QMessageBox> alert_;
    RewardBanner* banner_ = nullptr;
    // The control the keyboard was on last in each region, by WindowRegion; the page's is forgotten as
    // another page shows, or the same one again, afresh.
    std::array<QPointer<QWidget>, 3> regionFocus_;
    // Whether the page changes from its row in the list of pages.
    bool choosingInList_ = false;
};

} // namespace drevan
