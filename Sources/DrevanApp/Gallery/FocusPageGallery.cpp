// The Focus page in the gallery over the "focus-day" fixture: Berlin time, Saturday 2025-06-14 09:30, with
// goals in every list (today's, done today, from earlier days, planned ahead, done earlier and archived), two
// projects and a completed session. Each entry builds a model over a real store of its own with the tests'
// recording fakes and puts the page into the state its name says.
#include "DrevanApp/FocusPage/FocusPageWidgets.h"
#include "DrevanApp/FocusPage/FocusView.h"
#include "DrevanApp/FocusPage/GoalRow.h"
#include "DrevanApp/FocusPage/GoalsColumn.h"
#include "DrevanApp/FocusPage/SecondaryGoalsSheet.h"
#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Model/AppModel.h"
#include "Support/AppTestEnvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cstdlib>
#include <string>

namespace drevan {
namespace {

// Instants count seconds, so these are an hour and a day in them: kFocusDayNow - 2 * kHour is
// 07:30 the same morning, and kFocusDayNow - 8 * kDay is eight days earlier at 09:30.
constexpr Instant kFocusDayNow = 1749886200.0; // 2025-06-14 09:30 in Berlin
constexpr double kHour = 3600;
constexpr double kDay = 86400;

// Owns the process zone, the model and its services for as long as the view it shows. The store plans goals
// in the process's zone and the model reads the clock's, so both are Berlin while the host lives.
class FocusGalleryHost final : public QWidget {
public:
    // TZ is read before it is overwritten; when it was unset the destructor sets it to "UTC"
    // rather than leaving it unset.
    FocusGalleryHost() : previousZone_(std::getenv("TZ") ? std::getenv("TZ") : "UTC") {
        ::setenv("TZ", "Europe/Berlin", 1);
        // The clock's zone has to match the process zone set above, or the store and the model
        // would disagree about which day an instant falls on.
        env.time.zone = *TimeZone::named("Europe/Berlin");
        env.time.current = kFocusDayNow;
        // The model belongs to env, which the destructor resets; this pointer does not own it.
        model = &env.makeModel();
        layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        setAutoFillBackground(true);
    }
    // The model is reset while TZ is still Berlin, and the old zone comes back only after it is
    // gone.
    ~FocusGalleryHost() override {
        // The views go before the model they watch.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        env.model.reset();
        ::setenv("TZ", previousZone_.c_str(), 1);
    }

    // Returns the first goal whose title matches exactly, or nullopt; callers dereference the
    // result, so each title they pass must already have been created.
    std::optional<FocusGoal> goal(const char* title) const {
        for (const FocusGoal& g : model->goals()) {
            if (g.title == title) {
                return g;
            }
        }
        return std::nullopt;
    }

    // Creates a goal planned for the day of `at`.
    void plan(Instant at, const char* title, std::optional<std::int64_t> estimate,
              std::optional<UUID> project) {
        // The clock is left at `at` afterwards, so later steps set it again before anything that
        // depends on the current time.
        env.time.current = at;
        model->createGoal(QString::fromUtf8(title), estimate, project, false);
    }

    // The goals planned eight days back and the day before fall into the earlier lists, the five
    // planned at 07:30 onward are today's, and the one a day ahead is planned ahead. The minute
    // between today's plans gives each one its own creation instant, in this order.
    void seedDay() {
        const auto research = model->createProject(QStringLiteral("Research"), ProjectColor::mint);
        const auto writing = model->createProject(QStringLiteral("Writing"), ProjectColor::blue);
        const Instant morning = kFocusDayNow - 2 * kHour; // 07:30
        plan(kFocusDayNow - 8 * kDay, "Outline the conference talk", 2, writing);
        plan(kFocusDayNow - 8 * kDay, "Sort the old reading list", std::nullopt, std::nullopt);
        plan(kFocusDayNow - kDay - 3 * kHour, "Review chapter notes", 2, writing);
        plan(kFocusDayNow - kDay - 2 * kHour, "Email Lena about the figures", std::nullopt, std::nullopt);
        plan(kFocusDayNow - kDay - kHour, "Archive old drafts", std::nullopt, std::nullopt);
        plan(morning, "Draft the introduction section of the grant proposal for the autumn round", 3,
             writing);
        plan(morning + 60, "Read the Tanaka paper", 2, research);
        plan(morning + 120, "Refactor data loader", std::nullopt, research);
        plan(morning + 180, "Plan next sprint", 1, std::nullopt);
        plan(morning + 240, "Reply to reviewers", 1, std::nullopt);
        plan(kFocusDayNow + kDay, "Prepare slides for Monday", 2, std::nullopt);

        // Marking done and archiving at the day before's clock makes these two goals done earlier
        // (one of them also archived), not done today.
        env.time.current = kFocusDayNow - kDay;
        model->setGoalDone(*goal("Archive old drafts"), true);
        model->setGoalDone(*goal("Sort the old reading list"), true);
        model->archiveGoal(*goal("Sort the old reading list"));

        // One session on the introduction this morning, then two goals done.
        env.time.current = morning + 300;
        // The session starts at 07:35 and the clock then moves 1500 s, so it runs 25 minutes to
        // 08:00. It is stopped only if it is still running after the refresh.
        model->startGoal(*goal("Draft the introduction section of the grant proposal for the autumn round"));
        env.advance(1500);
        model->refresh();
        if (model->timerStatus().isRunning()) {
            model->stop();
        }
        // 600 s before 09:30 is 09:20, so these two goals count as done today.
        env.time.current = kFocusDayNow - 600;
        model->setGoalDone(*goal("Outline the conference talk"), true);
        model->setGoalDone(*goal("Reply to reviewers"), true);
        // The clock returns to 09:30 and the model refreshes before a goal is selected, so the
        // page opens at "now" with that goal chosen.
        env.time.current = kFocusDayNow;
        model->refresh();
        model->selectGoal(goal("Read the Tanaka paper"));
    }

    // Adding the view to the host's layout reparents it to the host, so the destructor's loop
    // deletes it.
    template <class View> View* add(View* view) {
        layout->addWidget(view);
        return view;
    }

    // Lays the host out at `size` off screen, so that rows have their frames before the gallery shows it.
    void layOut(QSize size) {
        // The host is shown without a window reaching the screen; processing events lets the
        // layout give each row its geometry.
        setAttribute(Qt::WA_DontShowOnScreen);
        resize(size);
        show();
        QApplication::processEvents();
    }

    testing::AppTestEnvironment env;
    AppModel* model = nullptr;
    QVBoxLayout* layout = nullptr;

private:
    std::string previousZone_;
};

// The locale is fixed to US English, so dates and numbers come out the same whatever the machine's
// locale is. `prepare` runs after the view exists, so it can act on the view's widgets.
std::unique_ptr<QWidget> page(bool seeded,
                              const std::function<void(FocusGalleryHost&, FocusView&)>& prepare = {}) {
    auto host = std::make_unique<FocusGalleryHost>();
    if (seeded) {
        host->seedDay();
    }
    auto* view = host->add(new FocusView(*host->model, QLocale(QLocale::English, QLocale::UnitedStates)));
    if (prepare) {
        prepare(*host, *view);
    }
    return host;
}

std::unique_ptr<QWidget> sheet(SecondaryGoalList list, bool seeded) {
    auto host = std::make_unique<FocusGalleryHost>();
    if (seeded) {
        host->seedDay();
    }
    auto* view = new SecondaryGoalsSheet(*host->model, list);
    // Clearing the window flags makes the sheet a plain child laid out inside the host instead of
    // a window of its own.
    view->setWindowFlags(Qt::Widget);
    host->add(view);
    return host;
}

// Only a press and a move are sent, with no release, so the picture shows the drag still in
// progress. `from` and `onto` index the column's current rows, and `at` throws if there are fewer
// rows.
void dragOnto(FocusGalleryHost& host, FocusView& view, int from, int onto) {
    host.layOut(QSize(1040, 720));
    const auto& rows = view.goalsColumn()->currentRows();
    DragHandle* handle = rows.at(static_cast<std::size_t>(from))->handle();
    GoalRow* target = rows.at(static_cast<std::size_t>(onto));
    const QPoint start = handle->rect().center();
    // The target row's centre is mapped through global coordinates into the handle's coordinates,
    // because the mouse events are delivered to the handle.
    const QPoint end = handle->mapFromGlobal(target->mapToGlobal(target->rect().center()));
    const auto send = [handle](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(handle->mapToGlobal(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(handle, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    send(QEvent::MouseMove, end, Qt::LeftButton);
}

// Each maker ignores the gallery fixture: every entry builds its own host, clock and store.
const GalleryRegistration registration{[](GalleryRegistry& gallery) {
    const auto add = [&gallery](const char* name, std::function<std::unique_ptr<QWidget>()> make,
                                QSize size) {
        gallery.add({QString::fromLatin1(name), [make](GalleryFixture&) { return make(); }, size});
    };
    add(
        "focus-wide", [] { return page(true); }, QSize(1040, 720));
    add(
        "focus-narrow", [] { return page(true); }, QSize(779, 1180));
    add(
        "focus-empty", [] { return page(false); }, QSize(1040, 720));
    add(
        "focus-running",
        [] {
            // Seven minutes (420 s) pass after the start, and the refresh makes the model read the
            // moved clock.
            return page(true, [](FocusGalleryHost& host, FocusView&) {
                host.model->startGoal(*host.goal("Review chapter notes"));
                host.env.advance(7 * 60);
                host.model->refresh();
            });
        },
        QSize(1040, 720));
    // A title longer than the timer pane's three lines for it.
    add(
        "focus-running-long-title",
        [] {
            return page(true, [](FocusGalleryHost& host, FocusView&) {
                // The goal is created at 09:30, while the clock stands at kFocusDayNow, so it is
                // one of today's goals.
                host.model->createGoal(QStringLiteral("Write the quarterly accessibility review for the "
                                                      "Northwind customer portal redesign project"),
                                       std::nullopt, std::nullopt, false);
                host.model->startGoal(*host.goal("Write the quarterly accessibility review for the Northwind "
                                                 "customer portal redesign project"));
                host.env.advance(7 * 60);
                host.model->refresh();
            });
        },
        QSize(1040, 720));
    add(
        "focus-drag",
        [] {
            return page(true, [](FocusGalleryHost& host, FocusView& view) { dragOnto(host, view, 0, 2); });
        },
        QSize(1040, 720));
    add(
        "focus-add-error",
        [] {
            // The estimate is not a number, so adding the goal through the column's own fields
            // leaves it in the error state this entry is named for.
            return page(true, [](FocusGalleryHost&, FocusView& view) {
                GoalsColumn* goals = view.goalsColumn();
                goals->titleField()->setText(QStringLiteral("Water the plants"));
                goals->estimateField()->setText(QStringLiteral("abc"));
                goals->addGoal();
            });
        },
        QSize(1040, 720));
    // Height 0: showGalleryView sets the height from what the sheet asks for at kWidth.
    add(
        "earlier-sheet", [] { return sheet(SecondaryGoalList::earlier, true); },
        QSize(SecondaryGoalsSheet::kWidth, 0));
    add(
        "archived-sheet-empty", [] { return sheet(SecondaryGoalList::archived, false); },
        QSize(SecondaryGoalsSheet::kWidth, 0));
}};

} // namespace
} // namespace drevan
