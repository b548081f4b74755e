// The first-run window at each step and with the load-error panel, over a real store in a fresh HOME.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/MainWindow/FirstRunFlowView.h"
#include "DrevanApp/Model/AppModel.h"
#include "Support/AppTestEnvironment.h"

#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

namespace drevan {

namespace {

// Owns the model the flow watches; the flow goes first.
class FirstRunGalleryHost final : public QWidget {
public:
    explicit FirstRunGalleryHost(std::optional<OnboardingStep> step) {
        if (!step) {
            // A file where the data folder should be: the store cannot open.
            const std::filesystem::path folder = env.home.path() / ".local/share";
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "tarnwick") << "not a folder";
        }
        AppModel& model = env.makeModel();
        if (step && *step != OnboardingStep::welcome)
            model.setOnboardingStep(*step);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        flow_ = new FirstRunFlowView(model, this);
        layout->addWidget(flow_);
    }
    ~FirstRunGalleryHost() override { delete flow_; }

private:
    testing::AppTestEnvironment env;
    FirstRunFlowView* flow_;
};

void registerFirstRunViews(GalleryRegistry& gallery) {
    const QSize window(540, 620);
    // The window below Xfce's panel, framed, where the screen is lower than it (in units): 1280x800 at 150 %
    // and 1920x1080 at 200 %. Each step keeps its text whole, its artwork smaller.
    const std::pair<const char*, QSize> lowWindows[] = {{"150", QSize(537, 492)}, {"200", QSize(540, 509)}};
    for (const auto& [scale, size] : lowWindows) {
        const QString suffix = QStringLiteral("-at-") + QString::fromLatin1(scale);
        for (const auto& [name, step] : {std::pair{"welcome", OnboardingStep::welcome},
                                         std::pair{"daily-goal", OnboardingStep::dailyGoal},
                                         std::pair{"notifications", OnboardingStep::notifications}})
            gallery.add(
                {QStringLiteral("first-run-") + QString::fromLatin1(name) + suffix,
                 [step = step](GalleryFixture&) { return std::make_unique<FirstRunGalleryHost>(step); },
                 size});
    }
    gallery.add(
        {QStringLiteral("first-run-welcome"),
         [](GalleryFixture&) { return std::make_unique<FirstRunGalleryHost>(OnboardingStep::welcome); },
         window});
    gallery.add(
        {QStringLiteral("first-run-daily-goal"),
         [](GalleryFixture&) { return std::make_unique<FirstRunGalleryHost>(OnboardingStep::dailyGoal); },
         window});
    gallery.add(
        {QStringLiteral("first-run-notifications"),
         [](GalleryFixture&) { return std::make_unique<FirstRunGalleryHost>(OnboardingStep::notifications); },
         window});
    gallery.add({QStringLiteral("first-run-storage-error"),
                 [](GalleryFixture&) { return std::make_unique<FirstRunGalleryHost>(std::nullopt); },
                 window});
}

const GalleryRegistration registration{&registerFirstRunViews};

} // namespace

} // namespace drevan
