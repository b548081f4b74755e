// The tray panel in the gallery: each entry builds a model over a real store of its own (a fresh temporary
// HOME, the gallery clock in UTC) with the recording fakes for the desktop services, and puts the panel
// into the state its name says.
#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"
#include "Support/AppTestEnvironment.h"

#include <QDir>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace drevan {
namespace {

using Editor = ComposerEditor;
constexpr double kDay = 86400;

// Owns the model and its services for as long as the panel it shows.
class PanelGalleryHost final : public QWidget {
public:
    explicit PanelGalleryHost(std::function<void(testing::AppTestEnvironment&)> beforeModel = {}) {
        if (beforeModel) {
            beforeModel(env);
        }
        model = &env.makeModel();
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new TimerPopoverView(*model, env.windows, this);
        layout->addWidget(view);
    }
    ~PanelGalleryHost() override { delete view; }

    PopoverComposer& composer() const { return view->composer(); }

    // Holds the panel `room` high at most, as the tray panel's window does on a screen that low: fitted
    // again whenever its content asks for another height.
    void fitInto(int room) {
        room_ = room;
        fit();
    }

    std::optional<FocusGoal> goal(const char* title) const {
        for (const auto& g : model->goals()) {
            if (g.title == title) {
                return g;
            }
        }
        return std::nullopt;
    }

    // Projects "Research" (mint) and "Book"; five goals, the first two in Research, "Read paper" estimated
    // at four sessions.
    void seedPlanning() {
        const auto research = model->createProject(QStringLiteral("Research"), ProjectColor::mint);
        model->createProject(QStringLiteral("Book"), ProjectColor::blue);
        // A second apart, so that they list in this order.
        const auto add = [this](const char* title, std::optional<std::int64_t> estimate,
                                std::optional<UUID> project) {
            model->createGoal(QString::fromLatin1(title), estimate, project, false);
            env.time.advance(1);
        };
        add("Read paper", 4, research);
        add("Refactor parser", std::nullopt, research);
        add("Review PR", std::nullopt, std::nullopt);
        add("Write report", 2, std::nullopt);
        add("Plan week", std::nullopt, std::nullopt);
    }

    // A completed 25-minute focus session starting now.
    void completeFocus() {
        model->startFocus();
        env.advance(1500);
        model->refresh();
        if (model->timerStatus().isRunning()) {
            model->stop();
        }
    }

    testing::AppTestEnvironment env;
    AppModel* model = nullptr;
    TimerPopoverView* view = nullptr;

protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::LayoutRequest && room_)
            fit();
        return handled;
    }

private:
    void fit() {
        view->fitRoom(*room_);
        int asked = view->sizeHint().height();
        if (view->hasHeightForWidth())
            asked = std::max(asked, view->heightForWidth(TimerPopoverView::kWidth));
        WholeContentScroller* middle = view->middle();
        const bool scrolls = asked > *room_;
        middle->setMayScroll(scrolls);
        setFixedSize(TimerPopoverView::kWidth +
                         (scrolls ? middle->verticalScrollBar()->sizeHint().width() : 0),
                     std::min(asked, *room_));
    }

    std::optional<int> room_;
};

// Three earlier days met a one-session goal; today counts two of four, "Read paper" chosen.
std::unique_ptr<PanelGalleryHost> dayUnderWay() {
    auto host = std::make_unique<PanelGalleryHost>([](testing::AppTestEnvironment& env) {
        env.time.current = GalleryFixture::kGalleryNow - 3 * kDay - 7200;
    });
    host->model->setDailyGoal(true, 1, true);
    host->seedPlanning();
    for (int day = 3; day >= 1; --day) {
        host->env.time.current = GalleryFixture::kGalleryNow - day * kDay - 7200;
        host->completeFocus();
    }
    host->model->setDailyGoal(true, 4, std::nullopt);
    host->env.time.current = GalleryFixture::kGalleryNow - 7200;
    host->completeFocus();
    host->env.time.current = GalleryFixture::kGalleryNow - 3600;
    host->completeFocus();
    host->env.time.current = GalleryFixture::kGalleryNow;
    host->model->refresh();
    host->model->selectGoal(host->goal("Read paper"));
    return host;
}

std::unique_ptr<QWidget> planned() {
    return dayUnderWay();
}

// The panel on a screen lower than it is, as the tray panel's window fits it into `room`: its ring given up
// what the room lacks, down to its least size, and only then its middle scrolling under one bar, which
// widens it, shown from its start or, `end`, scrolled to its end.
std::unique_ptr<QWidget> shortRoom(std::unique_ptr<PanelGalleryHost> host, int room, bool end = false) {
    host->fitInto(room);
    if (end) {
        QScrollBar* bar = host->view->middle()->verticalScrollBar();
        // Once shown and laid out at that height.
        QTimer::singleShot(0, bar, [bar] { bar->setValue(bar->maximum()); });
    }
    return host;
}

// The daily goal on, and a goal with a long name in a project with a long name chosen.
std::unique_ptr<PanelGalleryHost> longNames() {
    auto host = std::make_unique<PanelGalleryHost>();
    host->model->setDailyGoal(true, 4, std::nullopt);
    const auto project =
        host->model->createProject(QStringLiteral("Quarterly accessibility review"), ProjectColor::lavender);
    host->model->createGoal(QStringLiteral("Outline the onboarding chapter of the contributor handbook"), 4,
                            project, false);
    host->model->selectGoal(host->goal("Outline the onboarding chapter of the contributor handbook"));
    return host;
}

std::unique_ptr<QWidget> seeded(const std::function<void(PanelGalleryHost&)>& prepare) {
    auto host = std::make_unique<PanelGalleryHost>();
    host->seedPlanning();
    prepare(*host);
    return host;
}

const GalleryRegistration registration{[](GalleryRegistry& gallery) {
    const auto add = [&gallery](const char* name, std::function<std::unique_ptr<QWidget>()> make) {
        gallery.add({QString::fromLatin1(name), [make](GalleryFixture&) { return make(); }, {}});
    };
    add("panel-idle-empty", [] { return std::make_unique<PanelGalleryHost>(); });
    add("panel-idle-planned", planned);
    add("panel-duration-error", [] {
        return seeded([](PanelGalleryHost& host) {
            host.composer().begin(Editor::duration);
            host.composer().setMinutes(QStringLiteral("1441"));
            host.composer().submit();
        });
    });
    add("panel-goal-chooser", [] {
        return seeded([](PanelGalleryHost& host) {
            host.composer().begin(Editor::goal);
            host.composer().setQuery(QStringLiteral("pa"));
            host.composer().handleSearchArrow(+1);
        });
    });
    add("panel-goal-chooser-upward",
        [] { return seeded([](PanelGalleryHost& host) { host.composer().begin(Editor::goal); }); });
    add("panel-goal-create", [] {
        return seeded([](PanelGalleryHost& host) {
            host.composer().begin(Editor::goal);
            host.composer().setQuery(QStringLiteral("Draft intro"));
            host.composer().setEstimate(QStringLiteral("2"));
        });
    });
    add("panel-project-create", [] {
        return seeded([](PanelGalleryHost& host) {
            host.composer().begin(Editor::project);
            host.composer().setQuery(QStringLiteral("Writing"));
            host.composer().setColor(ProjectColor::lavender);
        });
    });
    add("panel-edit-project", [] {
        return seeded([](PanelGalleryHost& host) {
            host.model->selectGoal(host.goal("Read paper"));
            host.composer().begin(Editor::editProject);
        });
    });
    add("panel-edit-goal", [] {
        return seeded([](PanelGalleryHost& host) {
            host.model->selectGoal(host.goal("Read paper"));
            host.composer().begin(Editor::editGoal);
        });
    });
    add("panel-running-focus", [] {
        return seeded([](PanelGalleryHost& host) {
            host.model->selectGoal(host.goal("Read paper"));
            host.completeFocus();
            host.model->startFocus();
            host.env.advance(300);
            host.model->refresh();
        });
    });
    // A title longer than the panel's three lines for it.
    add("panel-running-long-title", [] {
        return seeded([](PanelGalleryHost& host) {
            host.model->createGoal(QStringLiteral("Write the quarterly accessibility review for the "
                                                  "Northwind customer portal redesign project"),
                                   std::nullopt, std::nullopt, false);
            host.model->selectGoal(host.goal("Write the quarterly accessibility review for the Northwind "
                                             "customer portal redesign project"));
            host.model->startFocus();
            host.env.advance(300);
            host.model->refresh();
        });
    });
    add("panel-break", [] {
        return seeded([](PanelGalleryHost& host) {
            host.model->selectGoal(host.goal("Read paper"));
            host.model->startFocus();
            host.env.advance(1500);
            host.model->refresh();
            host.env.advance(60);
            host.model->refresh();
        });
    });
    // 515 units below the desktop's panel: 1280x800 at 150 %; 420 units, less than the least ring needs.
    add("panel-short-screen", [] { return shortRoom(dayUnderWay(), 515); });
    add("panel-short-screen-running", [] {
        auto host = dayUnderWay();
        host->model->startFocus();
        host->env.advance(300);
        host->model->refresh();
        return shortRoom(std::move(host), 515);
    });
    // The minutes in proportion to the smaller ring, refused with the error line under the rows.
    add("panel-short-screen-duration", [] {
        auto host = dayUnderWay();
        host->composer().begin(Editor::duration);
        host->composer().setMinutes(QStringLiteral("1441"));
        host->composer().submit();
        return shortRoom(std::move(host), 515);
    });
    add("panel-short-screen-least", [] { return shortRoom(longNames(), 420); });
    add("panel-short-screen-scrolled", [] { return shortRoom(longNames(), 420, true); });
    add("panel-storage-error", [] {
        return std::make_unique<PanelGalleryHost>([](testing::AppTestEnvironment& env) {
            std::filesystem::create_directories(env.databasePath());
        });
    });
    add("panel-alert", [] {
        return seeded([](PanelGalleryHost& host) {
            host.model->setLastError(QStringLiteral("Timer state changed (expected version 3, found 4)."));
        });
    });
}};

} // namespace
} // namespace drevan
