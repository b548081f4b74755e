// The main window's content over a model in each state the window shows.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Gallery/GalleryInput.h"
#include "DrevanApp/MainWindow/MainPages.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "Support/AppModelAccess.h"
#include "Support/AppTestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QVBoxLayout>

namespace drevan {
namespace {

// Owns the model and its services for as long as the window content it shows.
class MainWindowGalleryHost final : public QWidget {
public:
    explicit MainWindowGalleryHost(
        const std::function<void(testing::AppTestEnvironment&)>& beforeModel = {},
        const std::function<void(AppModel&, testing::AppTestEnvironment&)>& after = {}) {
        if (beforeModel)
            beforeModel(env);
        AppModel& model = env.makeModel();
        if (after)
            after(model, env);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new MainWindowView(
            model,
            [&model, this](MainDestination destination) {
                return makeMainPage(model, env.time, destination);
            },
            MainWindowView::Links{QUrl(QStringLiteral("https://feedback.tarnwick.dev/")),
                                  [](const QUrl&) {}, {}});
        layout->addWidget(view);
    }
    ~MainWindowGalleryHost() override { delete view; }

    testing::AppTestEnvironment env;
    MainWindowView* view = nullptr;
};

// A user past the first run (welcome, daily goal, notifications left as they are) who has planned the day.
void planDay(AppModel& model, testing::AppTestEnvironment& env) {
    model.completeWelcome();
    model.completeDailyGoalStep();
    model.finishNotificationStep(false);
    const auto writing = model.createProject(QStringLiteral("Writing"), ProjectColor::mint);
    const auto add = [&](const char* title, std::optional<std::int64_t> estimate,
                         std::optional<UUID> project) {
        model.createGoal(QString::fromLatin1(title), estimate, project, false);
        // A second apart, so that they list in this order.
        env.advance(1);
    };
    add("Draft chapter", 3, writing);
    add("Review notes", 1, writing);
    add("Plan next week", std::nullopt, std::nullopt);
}

// The planned day, its longest goal chosen for the next run in a project of a long name.
void planLongDay(AppModel& model, testing::AppTestEnvironment& env) {
    planDay(model, env);
    const auto project =
        model.createProject(QStringLiteral("Northwind customer portal redesign"), ProjectColor::lavender);
    model.createGoal(
        QStringLiteral("Write the quarterly accessibility review for the Northwind customer portal"), 2,
        project, false);
    for (const FocusGoal& goal : model.goals())
        if (goal.projectID == project)
            model.selectGoal(goal);
}

// A long day: 23 goals for today, every few of them in a project of a long name, their titles long enough to
// take both of a row's lines and be cut.
void planManyGoals(AppModel& model, testing::AppTestEnvironment& env) {
    planDay(model, env);
    const auto project =
        model.createProject(QStringLiteral("Northwind customer portal redesign"), ProjectColor::lavender);
    for (int n = 4; n <= 23; ++n) {
        const QString title =
            n % 5 == 0 ? QStringLiteral("Write the quarterly accessibility review for the Northwind customer "
                                        "portal and its partner dashboards, part %1")
                             .arg(n)
                       : QStringLiteral("Goal %1 of a long day").arg(n);
        model.createGoal(title, n % 3 == 0 ? std::optional<std::int64_t>(2) : std::nullopt,
                         n % 4 == 0 ? std::optional<UUID>(project) : std::nullopt, false);
        env.advance(1);
    }
}

// The window as it opens on the desktop: laid out at its size, shown and made the active window, so the
// keyboard focus lands where it does when the app opens it.
std::unique_ptr<MainWindowGalleryHost>
openedWindow(QSize size, const std::function<void(AppModel&, testing::AppTestEnvironment&)>& plan = planDay) {
    auto host = std::make_unique<MainWindowGalleryHost>(nullptr, plan);
    host->setAttribute(Qt::WA_DontShowOnScreen);
    host->resize(size);
    host->show();
    QApplication::setActiveWindow(host.get());
    QApplication::processEvents();
    return host;
}

void registerMainWindowViews(GalleryRegistry& gallery) {
    const QSize window(1040, 720);
    gallery.add({QStringLiteral("main-window-focus-idle"),
                 [](GalleryFixture&) { return std::make_unique<MainWindowGalleryHost>(); }, window});
    gallery.add({QStringLiteral("main-window-first-seen"),
                 [window](GalleryFixture&) -> std::unique_ptr<QWidget> { return openedWindow(window); },
                 window});
    // Maximized below Xfce's panel on 1280x800 at 150 % and on 1920x1080 at 200 % (in units): the timer's
    // ring gives way so that "Start focus" shows whole as the window opens.
    for (const auto& [name, size] : {std::pair{"main-window-focus-at-150", QSize(853, 496)},
                                     std::pair{"main-window-focus-at-200", QSize(960, 512)}})
        gallery.add({QString::fromLatin1(name),
                     [size = size](GalleryFixture&) -> std::unique_ptr<QWidget> {
                         return openedWindow(size, planLongDay);
                     },
                     size});
    // The goals by keyboard: Down from the first row's checkbox twice, then Tab to the third row's title,
    // ringed; the rows below scroll.
    gallery.add({QStringLiteral("main-window-focus-many-goals"),
                 [window](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     auto host = openedWindow(window, planManyGoals);
                     for (auto* box : host->findChildren<QCheckBox*>())
                         if (box->accessibleName() == QStringLiteral("Mark Draft chapter done")) {
                             box->setFocus(Qt::TabFocusReason);
                             break;
                         }
                     pressKey(*host, Qt::Key_Down, 2);
                     pressKey(*host, Qt::Key_Tab);
                     return host;
                 },
                 window});
    // F6 from the list of pages to the page, past a field, and on to the banner of the discovery the day's
    // first run earned, over the Sessions page, whose foot stays clear of the banner.
    gallery.add({QStringLiteral("main-window-sessions-reward-f6"),
                 [window](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     auto host = openedWindow(window, [](AppModel& model, testing::AppTestEnvironment& env) {
                         planDay(model, env);
                         model.startFocus();
                         env.advance(1500);
                         model.refresh();
                         model.setDestination(MainDestination::sessions);
                     });
                     pressKey(*host, Qt::Key_F6, 2);
                     return host;
                 },
                 window});
    gallery.add({QStringLiteral("main-window-insights-clicked"),
                 [window](GalleryFixture&) -> std::unique_ptr<QWidget> {
                     auto host = openedWindow(window);
                     clickPageRow(*host, QStringLiteral("Insights"));
                     return host;
                 },
                 window});
    gallery.add({QStringLiteral("main-window-sessions-running"),
                 [](GalleryFixture&) {
                     return std::make_unique<MainWindowGalleryHost>(
                         nullptr, [](AppModel& model, testing::AppTestEnvironment& env) {
                             model.createGoal(QStringLiteral("Draft chapter"), 3, std::nullopt, true);
                             model.startFocus();
                             env.advance(1);
                             model.refresh();
                             model.setDestination(MainDestination::sessions);
                         });
                 },
                 window});
    // The running card's two lines for a title that takes more.
    gallery.add({QStringLiteral("main-window-sessions-running-long-title"),
                 [](GalleryFixture&) {
                     return std::make_unique<MainWindowGalleryHost>(
                         nullptr, [](AppModel& model, testing::AppTestEnvironment& env) {
                             model.createGoal(
                                 QStringLiteral("Write the quarterly accessibility review for the Northwind "
                                                "customer portal redesign project"),
                                 std::nullopt, std::nullopt, true);
                             model.startFocus();
                             env.advance(1);
                             model.refresh();
                             model.setDestination(MainDestination::sessions);
                         });
                 },
                 window});
    gallery.add({QStringLiteral("main-window-storage-error"),
                 [](GalleryFixture&) {
                     return std::make_unique<MainWindowGalleryHost>([](testing::AppTestEnvironment& env) {
                         // A file where the data folder should be: the store cannot be opened.
                         const QString folder = QString::fromStdString(env.home.path().string()) +
                                                QStringLiteral("/.local/share");
                         QDir().mkpath(folder);
                         QFile file(folder + QStringLiteral("/tarnwick"));
                         file.open(QIODevice::WriteOnly);
                     });
                 },
                 window});
    gallery.add({QStringLiteral("main-window-alert"),
                 [](GalleryFixture&) {
                     return std::make_unique<MainWindowGalleryHost>(nullptr, [](AppModel& model, auto&) {
                         model.setLastError(QStringLiteral("There is no active timer to stop."));
                     });
                 },
                 window});
    gallery.add({QStringLiteral("main-window-reward"),
                 [](GalleryFixture&) {
                     return std::make_unique<MainWindowGalleryHost>(nullptr, [](AppModel& model, auto&) {
                         AppModelAccess::setReward(model, QStringLiteral("Builder · reached"), 2);
                     });
                 },
                 window});
}

const GalleryRegistration registration{&registerMainWindowViews};

} // namespace
} // namespace drevan
