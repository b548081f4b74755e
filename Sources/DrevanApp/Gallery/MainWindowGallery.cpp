// The main window's content over a model in each state the window shows.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/MainWindow/MainPages.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "Support/AppModelAccess.h"
#include "Support/AppTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QVBoxLayout>

namespace drevan {
namespace {

// Owns the model and its services for as long as the window content it shows.
class MainWindowGalleryHost final : public QWidget {
public:
    explicit MainWindowGalleryHost(const std::function<void(testing::AppTestEnvironment&)>& beforeModel = {},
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
            [&model, this](MainDestination destination) { return makeMainPage(model, env.time, destination); },
            MainWindowView::Links{QUrl(QStringLiteral("https://feedback.tarnwick.dev/")), [](const QUrl&) {}});
        layout->addWidget(view);
    }
    ~MainWindowGalleryHost() override { delete view; }

    testing::AppTestEnvironment env;
    MainWindowView* view = nullptr;
};

void registerMainWindowViews(GalleryRegistry& gallery) {
    const QSize window(1040, 720);
    gallery.add({QStringLiteral("main-window-focus-idle"),
                 [](GalleryFixture&) { return std::make_unique<MainWindowGalleryHost>(); }, window});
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
