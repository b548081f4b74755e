// The Sessions page, the session details sheet and the rank detail sheet. Each page entry builds a model over
// a real store of its own (a fresh temporary HOME, the gallery clock in UTC, the tests' recording fakes); the
// fixture "250" is 250 completed focus sessions of 600 s back to back from 2026-08-31T00:00Z. A page can
// also be shown while the whole history's read is held, as it is while a long history is still read.
#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Insights/RankDetailSheet.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Sessions/SessionDetailsSheet.h"
#include "DrevanApp/Sessions/SessionTableView.h"
#include "DrevanApp/Sessions/SessionsView.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "Support/AppTestEnvironment.h"
#include "Support/HeavyGoals.h"
#include "Support/NumberedUUID.h"
#include "Support/SessionRecordRow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace drevan {
namespace {

constexpr Instant kMonday = 1788134400.0; // 2026-08-31T00:00:00Z

const QLocale& usEnglish() {
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

SessionRecord focusSession(std::uint32_t n, Instant start, std::int64_t planned, std::int64_t ran,
                           SessionStatus status) {
    SessionRecord session;
    session.id = testing::numberedUUID(0x5e, n);
    session.timerId = testing::numberedUUID(0x7e, n);
    session.phase = TimerPhase::focus;
    session.startedAt = start;
    session.plannedDurationSeconds = planned;
    session.actualDurationSeconds = ran;
    session.endedAt = start + static_cast<double>(ran);
    session.createdAt = session.endedAt;
    session.status = status;
    return session;
}

void seed250(testing::AppTestEnvironment& env) {
    auto store = env.openStore();
    store->writeTransaction([&] {
        for (std::uint32_t n = 0; n < 250; ++n)
            testing::insertSessionRecord(
                *store, focusSession(n, kMonday + n * 600.0, 600, 600, SessionStatus::completed));
    });
}

// Owns the model and its services for as long as the page it shows.
class SessionsGalleryHost final : public QWidget {
public:
    // `holdHistoryRead`: the whole history's read never hands over, as while a long history is still read.
    // `seed` writes to the store before the model reads it.
    explicit SessionsGalleryHost(bool with250, const std::function<void(AppModel&)>& prepare = {},
                                 bool holdHistoryRead = false,
                                 const std::function<void(SQLiteStore&)>& seed = {}) {
        if (holdHistoryRead)
            env.historyReader = [this](HistoryRead read) { heldReads.push_back(std::move(read)); };
        if (with250)
            seed250(env);
        if (seed)
            seed(*env.openStore());
        model = &env.makeModel();
        if (prepare)
            prepare(*model);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new SessionsView(*model, env.time, usEnglish(), this);
        layout->addWidget(view);
    }
    ~SessionsGalleryHost() override { delete view; }

    // Shows the goal menu of the first row open under its label, as a child so that the picture holds it,
    // kept inside the window as it is inside the screen.
    void openGoalMenu() {
        menu_ = view->makeGoalMenu(0, this);
        menu_->setWindowFlags(Qt::Widget);
        menu_->hide();
    }

    testing::AppTestEnvironment env;
    std::vector<HistoryRead> heldReads;
    AppModel* model = nullptr;
    SessionsView* view = nullptr;

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (!menu_)
            return;
        QTimer::singleShot(0, this, [this] {
            view->table()->doItemsLayout();
            const QRect label = view->table()->goalLabelRect(0);
            menu_->place(view->table()->viewport()->mapTo(this, label.bottomLeft()) + QPoint(0, 2), rect());
            menu_->show();
            menu_->raise();
        });
    }

private:
    SessionGoalMenu* menu_ = nullptr;
};

// Runs the held read while the database is away, as a read that cannot open it: it hands over its failure.
void failHeldRead(const std::string& database, std::vector<HistoryRead>& heldReads) {
    const std::string away = database + ".away";
    std::rename(database.c_str(), away.c_str());
    HistoryHandOver handOver = heldReads.back()();
    std::rename(away.c_str(), database.c_str());
    if (handOver)
        handOver();
    QCoreApplication::processEvents();
}

std::unique_ptr<QWidget> page(bool with250, const std::function<void(SessionsGalleryHost&)>& prepare = {},
                              bool holdHistoryRead = false) {
    auto host = std::make_unique<SessionsGalleryHost>(with250, std::function<void(AppModel&)>(), holdHistoryRead);
    if (prepare)
        prepare(*host);
    return host;
}

std::unique_ptr<QWidget> details(const SessionRecord& session) {
    return std::make_unique<SessionDetailsSheet>(session, TimeZone::utc(), usEnglish());
}

// `shown` as the keyboard leaves it: the focus on its first stop, then Tab pressed `tabs` times, and then
// `key`, if any.
std::unique_ptr<QWidget> fromKeyboard(std::unique_ptr<QWidget> shown, int tabs, Qt::Key key = Qt::Key_unknown) {
    QWidget* root = shown.get();
    // Once the view is on screen: only a shown widget in the active window takes the focus.
    QTimer::singleShot(0, root, [root, tabs, key] {
        QApplication::setActiveWindow(root);
        firstControl(root)->setFocus(Qt::TabFocusReason);
        const auto press = [](Qt::Key pressed) {
            QKeyEvent event(QEvent::KeyPress, pressed, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &event);
        };
        for (int n = 0; n < tabs; ++n)
            press(Qt::Key_Tab);
        if (key != Qt::Key_unknown)
            press(key);
    });
    return shown;
}

const FocusRank& rank(const char* id) {
    for (const auto& candidate : FocusRank::all())
        if (candidate.id == id)
            return candidate;
    return FocusRank::all().front();
}

void registerSessionsViews(GalleryRegistry& gallery) {
    const QSize window(1040, 720);
    gallery.add({QStringLiteral("sessions-page-empty"), [](GalleryFixture&) { return page(false); }, window});
    gallery.add({QStringLiteral("sessions-page-250"), [](GalleryFixture&) { return page(true); }, window});
    // The page in the main window at 200 % on a 1920x1080 screen: too low to keep room for five rows
    // between its heading, filters and footer, it scrolls as a whole, from its top and further down.
    const QSize lowPage(771, 500);
    gallery.add({QStringLiteral("sessions-page-low"), [](GalleryFixture&) { return page(true); }, lowPage});
    gallery.add({QStringLiteral("sessions-page-low-scrolled"),
                 [](GalleryFixture&) {
                     return page(true, [](SessionsGalleryHost& host) {
                         // The table's header at the top.
                         QTimer::singleShot(0, host.view, [view = host.view] {
                             QWidget* table = view->table()->parentWidget();
                             view->pageScroller()->verticalScrollBar()->setValue(
                                 table->mapTo(view->pageScroller()->widget(), QPoint(0, 0)).y());
                         });
                     });
                 },
                 lowPage});
    gallery.add({QStringLiteral("sessions-page-nomatch"),
                 [](GalleryFixture&) {
                     return page(true, [](SessionsGalleryHost& host) { host.view->page().setSearch("zzz"); });
                 },
                 window});
    gallery.add({QStringLiteral("sessions-page-drilldown"),
                 [](GalleryFixture&) {
                     return page(true, [](SessionsGalleryHost& host) {
                         host.model->openContributingSessions(kMonday + 86400, std::nullopt);
                     });
                 },
                 window});
    // "All time" chosen while the rest of the history is still read: a blank body, no footer yet.
    gallery.add({QStringLiteral("sessions-page-reading"),
                 [](GalleryFixture&) {
                     return page(
                         true, [](SessionsGalleryHost& host) { host.view->page().setRange(ReportRange::all); },
                         true);
                 },
                 window});
    // "All time" chosen and the rest of the history could not be read: the load error in place of the list.
    gallery.add({QStringLiteral("sessions-page-unread"),
                 [](GalleryFixture&) {
                     return page(
                         true,
                         [](SessionsGalleryHost& host) {
                             host.view->page().setRange(ReportRange::all);
                             failHeldRead(host.env.databasePath(), host.heldReads);
                         },
                         true);
                 },
                 window});
    gallery.add({QStringLiteral("sessions-page-compact"), [](GalleryFixture&) { return page(true); },
                 QSize(780, 720)});
    gallery.add({QStringLiteral("sessions-page-custom"),
                 [](GalleryFixture&) {
                     return page(true, [](SessionsGalleryHost& host) {
                         host.view->page().setRange(ReportRange::custom);
                         host.view->page().setFrom(kMonday + 86400 + 12 * 3600);
                         host.view->page().setTo(kMonday + 86400 + 12 * 3600);
                     });
                 },
                 window});
    gallery.add({QStringLiteral("sessions-goal-menu"),
                 [](GalleryFixture&) {
                     auto host = std::make_unique<SessionsGalleryHost>(true, [](AppModel& model) {
                         const auto writing =
                             model.createProject(QStringLiteral("Writing"), ProjectColor::mint);
                         model.createGoal(QStringLiteral("Outline part two"), std::nullopt, writing, false);
                         model.createGoal(QStringLiteral("Review notes"), std::nullopt, std::nullopt, false);
                         model.createGoal(QStringLiteral("Draft chapter"), std::nullopt, writing, false);
                         for (const auto& goal : model.goals())
                             if (goal.title == "Outline part two")
                                 model.setGoalDone(goal, true);
                     });
                     host->openGoalMenu();
                     return host;
                 },
                 window});

    // A heavy user's goals, the session's an older one still open: the menu scrolls inside the window, opened
    // on that goal in its middle; the newest goal's title, with an ampersand shown as one, is too long for the
    // column and ends in "…".
    gallery.add({QStringLiteral("sessions-goal-menu-long"),
                 [](GalleryFixture&) {
                     auto host = std::make_unique<SessionsGalleryHost>(
                         true, std::function<void(AppModel&)>(), false, [](SQLiteStore& store) {
                             const std::vector<FocusGoal> goals =
                                 testing::storeHeavyGoals(store, 60, kMonday - 86400);
                             store.createGoal("Write the Q&A accessibility review for the Northwind "
                                              "customer portal redesign, with the findings of the screen "
                                              "reader sessions",
                                              std::nullopt, goals.front().projectID, kMonday, false);
                             const FocusGoal& goal = goals[20];
                             using V = SQLiteStore::DatabaseValue;
                             store.runSQL("UPDATE sessions SET goal_id=?, goal_title=? WHERE id=?",
                                          {V::uuid(goal.id), V::text(goal.title),
                                           V::uuid(testing::numberedUUID(0x5e, 249))});
                         });
                     host->openGoalMenu();
                     return host;
                 },
                 window});

    gallery.add({QStringLiteral("session-details-completed90"), [](GalleryFixture&) {
                     auto session =
                         focusSession(1, kMonday + 86400 + 8.5 * 3600, 5400, 5400, SessionStatus::completed);
                     session.goalTitle = "Draft chapter";
                     session.projectLabel = "Writing";
                     return details(session);
                 }});
    // A goal title and a project name as long as they come, wrapped at words.
    gallery.add({QStringLiteral("session-details-long-names"), [](GalleryFixture&) {
                     auto session =
                         focusSession(3, kMonday + 86400 + 10 * 3600, 1500, 1500, SessionStatus::completed);
                     session.goalTitle =
                         "Write the quarterly accessibility review for the Northwind customer "
                         "portal redesign project, with the findings of the screen reader "
                         "sessions and the keyboard walk, before the design review on Friday";
                     session.projectLabel = "Northwind Community Health Resilience Programme";
                     return details(session);
                 }});
    // Tab from "Done" to the long goal: the ring goes round its wrapped lines.
    gallery.add({QStringLiteral("session-details-keyboard"), [](GalleryFixture&) {
                     auto session =
                         focusSession(3, kMonday + 86400 + 10 * 3600, 1500, 1500, SessionStatus::completed);
                     session.goalTitle = "Write the quarterly accessibility review for the Northwind customer "
                                         "portal redesign project";
                     session.projectLabel = "Northwind Community Health Resilience Programme";
                     auto sheet = details(session);
                     QWidget* done = sheet->focusWidget();
                     QTimer::singleShot(0, sheet.get(), [root = sheet.get(), done] {
                         QApplication::setActiveWindow(root);
                         done->setFocus(Qt::TabFocusReason);
                         QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                         QApplication::sendEvent(done, &tab);
                     });
                     return sheet;
                 }});
    gallery.add({QStringLiteral("session-details-stopped"), [](GalleryFixture&) {
                     return details(
                         focusSession(2, kMonday + 86400 + 14 * 3600, 1500, 630, SessionStatus::cancelled));
                 }});

    gallery.add({QStringLiteral("rank-sheet-newcomer"), [](GalleryFixture&) {
                     RankProgress progress;
                     progress.currentRank = rank("newcomer");
                     progress.highestRank = rank("newcomer");
                     progress.discoveredRankIDs = {"newcomer"};
                     progress.timeZoneID = "UTC";
                     return std::make_unique<RankDetailSheet>(progress, usEnglish());
                 }});
    // The ladder reached by Tab from the close button (past the rank's four facts), Right moving it from the
    // current rank's card to the next.
    gallery.add({QStringLiteral("rank-sheet-keyboard"), [](GalleryFixture&) {
                     RankProgress progress;
                     progress.currentRank = rank("maker");
                     progress.highestRank = rank("builder");
                     progress.discoveredRankIDs = {"newcomer",   "novice", "initiate",
                                                   "apprentice", "maker",  "builder"};
                     progress.dailyAverageMinutes = 30.46;
                     progress.timeZoneID = "Europe/Berlin";
                     return fromKeyboard(std::make_unique<RankDetailSheet>(progress, usEnglish()), 5, Qt::Key_Right);
                 }});
    gallery.add({QStringLiteral("rank-sheet-rules"), [](GalleryFixture&) {
                     RankProgress progress;
                     progress.currentRank = rank("maker");
                     progress.highestRank = rank("builder");
                     progress.discoveredRankIDs = {"newcomer",   "novice", "initiate",
                                                   "apprentice", "maker",  "builder"};
                     progress.dailyAverageMinutes = 30.46;
                     progress.timeZoneID = "Europe/Berlin";
                     auto sheet = std::make_unique<RankDetailSheet>(progress, usEnglish());
                     sheet->setShowsRules(true);
                     return sheet;
                 }});
}

const GalleryRegistration registration{&registerSessionsViews};

} // namespace
} // namespace drevan
