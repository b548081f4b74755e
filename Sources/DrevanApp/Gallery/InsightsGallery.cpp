// The Insights page and its parts: badges, charts, heatmap, achievements and the achievement sheet.

#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Insights/AchievementBadgeView.h"
#include "DrevanApp/Insights/AchievementDetailSheet.h"
#include "DrevanApp/Insights/AchievementListing.h"
#include "DrevanApp/Insights/AchievementsSection.h"
#include "DrevanApp/Insights/ActivityGrid.h"
#include "DrevanApp/Insights/FocusActivityCard.h"
#include "DrevanApp/Insights/FocusChartsSection.h"
#include "DrevanApp/Insights/FocusTimeChart.h"
#include "DrevanApp/Insights/InsightsFixture.h"
#include "DrevanApp/Insights/InsightsOverview.h"
#include "DrevanApp/Insights/InsightsView.h"
#include "DrevanApp/Insights/RankBadgeView.h"
#include "DrevanApp/Insights/UnknownBadgeView.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanCore/Progress/AchievementCatalogue.h"
#include "DrevanCore/Progress/FocusRank.h"
#include "DrevanCore/Progress/PersistedRank.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <map>

namespace drevan {

namespace {

// A canvas-coloured page.
class InsightsCanvas final : public QWidget {
protected:
    // Fills the whole widget with the theme's canvas colour, looked up for this widget, underneath
    // whatever its children paint.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
    }
};

QLabel* caption(const QString& text) {
    // Created without a parent; the layout it is added to gives it one.
    auto* label = new QLabel(text);
    label->setFont(Theme::font(TypeScale::caption));
    return label;
}

// The 18 ranks at 24 (high contrast), 52 and 100 points, one row per rank.
std::unique_ptr<QWidget> rankBadges() {
    auto page = std::make_unique<InsightsCanvas>();
    auto* grid = new QGridLayout(page.get());
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(6);
    const auto& ranks = FocusRank::allCases();
    for (int i = 0; i < static_cast<int>(ranks.size()); ++i) {
        // Ranks fill nine rows and then move over by four columns. Rank 10 goes to row 1, with its
        // caption in column 4 and its badges in columns 5 to 7.
        const int row = i % 9;
        const int column = (i / 9) * 4;
        grid->addWidget(caption(QString::number(i) + QLatin1Char(' ') + QString::fromStdString(ranks[static_cast<std::size_t>(i)].name)), row, column);
        // Each rank at the three sizes, found by its index i into FocusRank::allCases().
        grid->addWidget(new RankBadgeView(i, 24), row, column + 1, Qt::AlignCenter);
        grid->addWidget(new RankBadgeView(i, 52), row, column + 2, Qt::AlignCenter);
        grid->addWidget(new RankBadgeView(i, 100), row, column + 3, Qt::AlignCenter);
    }
    return page;
}

// Every achievement's badge at 48, an unknown id, and the unknown badge at 48 and 92.
std::unique_ptr<QWidget> achievementBadges() {
    // Thirty-one ids, the last of them not an achievement's.
    static const char* const ids[] = {
        "first_session", "not_a_meeting", "five_hours", "ten_hours", "skin_in_the_game", "compound_interest",
        "body_of_work", "long_game", "quiet_force", "four_digits", "showing_up", "working_rhythm", "repeatable",
        "twenty_days", "seasoned", "still_here", "first_stake", "project_dedication", "more_than_an_idea",
        "deep_roots", "signature_work", "back_in_the_chair", "second_wind", "unfinished_business", "full_circle",
        "clearer_signal", "new_territory", "top_of_the_dial", "on_your_terms", "built_to_repeat", "no_such_id"};
    auto page = std::make_unique<InsightsCanvas>();
    auto* grid = new QGridLayout(page.get());
    grid->setContentsMargins(16, 16, 16, 16);
    grid->setSpacing(8);
    int i = 0;
    for (const char* id : ids) {
        auto* badge = new AchievementBadgeView(QString::fromLatin1(id), 48);
        // Eight badges to each pair of rows, badge above caption. Id 30 lands in row 6, column 6,
        // with its caption in row 7, which leaves row 8 free for the badges below.
        grid->addWidget(badge, (i / 8) * 2, i % 8, Qt::AlignCenter);
        // The caption shows the symbol that the badge view reports for its id.
        grid->addWidget(caption(badge->symbol()), (i / 8) * 2 + 1, i % 8, Qt::AlignHCenter | Qt::AlignTop);
        ++i;
    }
    grid->addWidget(new UnknownBadgeView(48), 8, 0, Qt::AlignCenter);
    // Each 92-pixel badge spans two columns.
    grid->addWidget(new UnknownBadgeView(92), 8, 1, 1, 2, Qt::AlignCenter);
    grid->addWidget(new AchievementBadgeView(QStringLiteral("first_session"), 92), 8, 3, 1, 2, Qt::AlignCenter);
    return page;
}

// A generated year up to the gallery's clock: six projects (one archived), focus most days, a daily goal of
// three sessions.
struct YearFixture final {
    std::vector<FocusProject> projects;
    std::vector<SessionRecord> sessions;
    DailyGoalProgress progress;

    explicit YearFixture(Instant now) {
        // Six names for six projects, each project taking the project colour at the same index.
        const char* names[] = {"Writing", "Research", "Design", "Reading", "Admin", "Garden"};
        for (int i = 0; i < 6; ++i) {
            FocusProject project;
            project.id = UUID::random();
            project.name = names[i];
            project.color = kAllProjectColors[static_cast<std::size_t>(i)];
            if (i == 5)
                project.archivedAt = now - 30 * 86400.0;
            projects.push_back(project);
        }
        const TimeZone utc = TimeZone::utc();
        const Instant today = startOfDay(now, utc);
        std::uint32_t n = 0;
        progress.settings.enabled = true;
        progress.settings.sessions = 3;
        std::int64_t run = 0;
        // Days run oldest first, from 364 days back to today, so `run` builds forward to today's
        // streak.
        for (int back = 364; back >= 0; --back) {
            const Instant day = today - back * 86400.0;
            // Gives between 0 and 5 sessions, and none on every eleventh day back. Three days back
            // gives 21 % 6 = 3 and one day back gives 1. Today, 0 days back, gives -6, so it has
            // no session at all; a negative count gives the loop no turn.
            const int count = static_cast<int>((back * 7 + back / 5) % 6) - (back % 11 == 0 ? 6 : 0);
            int completed = 0;
            for (int k = 0; k < count; ++k) {
                SessionRecord s;
                s.id = UUID::random();
                s.timerId = UUID::random();
                s.phase = TimerPhase::focus;
                // Each session lasts 1500 seconds; the first starts 8 hours into the day and each
                // later one half an hour after the one before.
                s.startedAt = day + 8 * 3600.0 + k * 1800.0;
                s.plannedDurationSeconds = 1500;
                s.actualDurationSeconds = 1500;
                s.endedAt = s.startedAt + 1500;
                s.createdAt = s.endedAt;
                s.status = SessionStatus::completed;
                // A session that would end after `now` is left out, along with any later ones that
                // day.
                if (s.endedAt > now)
                    break;
                // n counts every session so far. Picks 0 to 2 go to Writing, 3 to 5 go to
                // Research, Design and Reading, and 6 to 8 go to no project, so Admin and the
                // archived Garden get no sessions.
                const auto pick = (n++ * 5 + static_cast<std::uint32_t>(back)) % 9;
                if (pick < 6)
                    s.projectID = projects[pick < 3 ? 0 : pick - 2].id;
                sessions.push_back(s);
                ++completed;
            }
            DailyGoalDay goal;
            goal.id = dayKey(day, utc);
            goal.timeZoneID = "UTC";
            goal.start = day;
            goal.end = day + 86400.0;
            goal.target = 3;
            goal.active = true;
            goal.completedSessions = completed;
            // The end of the third session: 8 hours, plus one hour for the two before it, plus
            // 1500 seconds.
            if (completed >= 3)
                goal.achievedAt = day + 8 * 3600.0 + 2 * 1800.0 + 1500;
            // An achieved day extends the run and a missed day resets it, except today, which
            // leaves the run standing.
            run = goal.achievedAt ? run + 1 : (back == 0 ? run : 0);
            progress.longestStreak = std::max(progress.longestStreak, run);
            progress.days.push_back(goal);
        }
        // The run left after today is the current streak.
        progress.currentStreak = run;
    }
};

std::unique_ptr<QWidget> activityCard(GalleryFixture& fixture, int year) {
    // Built once, from the gallery's fixed clock, and shared by every card view.
    static const YearFixture data(GalleryFixture::kGalleryNow);
    auto page = std::make_unique<InsightsCanvas>();
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(16, 16, 16, 16);
    auto* card = new FocusActivityCard(TimeZone::utc(), QLocale(), year);
    // A default filter; the card's interval is taken from it at the fixture's time.
    const InsightsFilter filter;
    card->setInput({data.sessions, std::nullopt, &data.progress,
                    insightsInterval(filter, fixture.now(), TimeZone::utc()), fixture.now()});
    column->addWidget(card);
    return page;
}

// The card reached with the keyboard: Tab put the focus on the grid's day, and Up moved it to the day before.
std::unique_ptr<QWidget> activityCardFromKeyboard(GalleryFixture& fixture) {
    auto page = activityCard(fixture, 2026);
    // The first ActivityGrid found among the page's children, found before the page is shown.
    ActivityGrid* grid = page->findChild<ActivityGrid*>();
    // Once the page is on screen: only a shown widget in the active window takes the focus, and the gallery's
    // windows are never on a screen to be activated there.
    QTimer::singleShot(0, grid, [grid] {
        QApplication::setActiveWindow(grid->window());
        grid->setFocus(Qt::TabFocusReason);
        // Sent straight to the grid, so it does not depend on which widget the application reports
        // as focused.
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(grid, &up);
    });
    return page;
}

// The charts of `range`; a custom range runs over the `customDays` days up to the gallery's day.
std::unique_ptr<QWidget> charts(GalleryFixture& fixture, ReportRange range, int customDays = 1) {
    static const YearFixture data(GalleryFixture::kGalleryNow);
    // Static because the section is handed its address, so the report must outlive this call. Each
    // call rebuilds it from the same year.
    static FocusReport report;
    auto page = std::make_unique<InsightsCanvas>();
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(16, 16, 16, 16);
    auto* section = new FocusChartsSection(TimeZone::utc(), QLocale());
    // The range starts customDays - 1 days before now: 9 gives a start eight days back, and the
    // default of 1 gives now itself.
    const InsightsFilter filter{range, fixture.now() - (customDays - 1) * 86400.0, fixture.now(),
                                std::nullopt};
    const TimeZone utc = TimeZone::utc();
    // A timeline over the static year's sessions, from which the report is derived.
    const SessionTimeline timeline(data.sessions);
    report = insightsReport(timeline, filter, fixture.now(), utc);
    section->setInput({data.sessions, &report, insightsInterval(filter, fixture.now(), utc),
                       chartInterval(report, filter, fixture.now(), utc), data.projects});
    column->addWidget(section);
    return page;
}

// The charts reached with the keyboard: Tab put the focus on the first bar of "Focus over time", and Right
// moved it on as many bars as `steps` says.
std::unique_ptr<QWidget> chartsFromKeyboard(GalleryFixture& fixture, ReportRange range, int steps) {
    auto page = charts(fixture, range);
    FocusTimeChart* chart = page->findChild<FocusTimeChart*>();
    QTimer::singleShot(0, chart, [chart, steps] {
        QApplication::setActiveWindow(chart->window());
        chart->setFocus(Qt::TabFocusReason);
        // Each Right press goes to the chart itself: 2 presses for the week view and 40 for the
        // all-time view.
        for (int n = 0; n < steps; ++n) {
            QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
            QApplication::sendEvent(chart, &right);
        }
    });
    return page;
}

// The catalogue with the first session, five hours and the first project stake earned.
std::vector<AchievementProgress> catalogue(Instant now, std::optional<UUID> projectID, int earned = 3) {
    std::vector<AchievementProgress> list;
    // Evaluated with empty inputs only to get the catalogue's specs in their order; each entry's
    // progress is filled in here.
    for (const AchievementSpec& spec : AchievementCatalogue::evaluate({}, FocusReport{}, RankProgress::initial(),
                                                                      PersistedRank{}, 0, TimeZone::utc())) {
        AchievementProgress progress;
        progress.id = spec.id;
        progress.title = spec.title;
        progress.requirement = spec.requirement;
        progress.detail = spec.detail;
        progress.target = spec.target;
        // Any positive `earned` marks the same three achievements, and its value beyond that does
        // not matter. They are earned 40 days before now, at their target.
        if (earned > 0 && (spec.id == "first_session" || spec.id == "five_hours" || spec.id == "first_stake")) {
            progress.earnedAt = now - 40 * 86400.0;
            progress.current = spec.target;
            if (spec.id == "first_stake")
                progress.projectID = projectID;
        }
        list.push_back(progress);
    }
    return list;
}

std::unique_ptr<QWidget> achievements(GalleryFixture& fixture, bool discoveredOnly, int earned) {
    auto page = std::make_unique<InsightsCanvas>();
    auto* column = new QVBoxLayout(page.get());
    column->setContentsMargins(16, 16, 16, 16);
    auto* section = new AchievementsSection;
    // No project id is given, so the first stake is earned without one.
    section->setAchievements(catalogue(fixture.now(), std::nullopt, earned));
    section->setDiscoveredOnly(discoveredOnly);
    column->addWidget(section);
    column->addStretch(1);
    return page;
}

// The longest name a project takes.
const QString kLongProjectName = QStringLiteral("Quarterly planning for the regional field office");

std::unique_ptr<QWidget> sheet(GalleryFixture& fixture, const char* id,
                               const QString& projectName = QStringLiteral("Writing")) {
    // Uses the catalogue with its three earned achievements; the sheet names `projectName` as the
    // project only when the achievement is earned.
    for (const AchievementProgress& achievement : catalogue(fixture.now(), std::nullopt)) {
        if (achievement.id == id) {
            std::optional<QString> project;
            if (achievement.isEarned())
                project = projectName;
            return std::make_unique<AchievementDetailSheet>(achievement, project, TimeZone::utc(), QLocale());
        }
    }
    // An id that is not in the catalogue gives no sheet.
    return nullptr;
}

// The earned achievement's sheet as Tab leaves it on the achievement's requirement, two stops after the close
// button.
std::unique_ptr<QWidget> sheetFromKeyboard(GalleryFixture& fixture) {
    // first_stake is one of the three earned achievements, so its sheet names a project.
    auto shown = sheet(fixture, "first_stake");
    QWidget* root = shown.get();
    QTimer::singleShot(0, root, [root] {
        QApplication::setActiveWindow(root);
        // The first button found among the sheet's children, focused as the close button.
        auto* close = root->findChild<QAbstractButton*>();
        close->setFocus(Qt::TabFocusReason);
        for (int n = 0; n < 2; ++n) {
            // Each Tab goes to whichever widget has the focus by then, so the two presses move on
            // two stops.
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget(), &tab);
        }
    });
    return shown;
}

// Models over seeded databases of the gallery's home, kept for the whole run: a page holds its model.
testing::InsightsModelHost& host(GalleryFixture& fixture, const QString& name, Instant now,
                                 const std::function<void(SQLiteStore&)>& seed) {
    // One host per name for the whole run. A later call with the same name returns the first host
    // and ignores its `now` and `seed`.
    static std::map<QString, std::unique_ptr<testing::InsightsModelHost>> hosts;
    auto& slot = hosts[name];
    if (!slot) {
        // The database lies in the fixture's home and is named after the data set: "week" gives
        // insights-week.sqlite3.
        const QString path = fixture.home() + QStringLiteral("/insights-") + name + QStringLiteral(".sqlite3");
        slot = std::make_unique<testing::InsightsModelHost>(path.toStdString(), now, seed);
    }
    return *slot;
}

testing::InsightsModelHost& fixtureHost(GalleryFixture& fixture, const QString& name) {
    if (name == QLatin1String("week"))
        return host(fixture, name, fixture.now(), testing::seedInsightsWeek);
    if (name == QLatin1String("year"))
        return host(fixture, name, fixture.now(),
                    [&](SQLiteStore& store) { testing::seedInsightsYear(store, fixture.now()); });
    if (name == QLatin1String("long"))
        return host(fixture, name, fixture.now(), [&](SQLiteStore& store) {
            // The week's data, plus one project with the longest name and one 1500-second session
            // starting three hours before now.
            testing::seedInsightsWeek(store);
            const FocusProject project = store.createProject(kLongProjectName.toStdString(),
                                                             ProjectColor::mint, fixture.now() - 86400.0);
            store.writeTransaction([&] {
                testing::insertSessionRecord(
                    store, testing::insightsSession(fixture.now() - 3 * 3600.0, 1500, project.id));
            });
        });
    if (name == QLatin1String("2040")) {
        // The seed and the host share this one clock, ten hours into that day, in place of the
        // fixture's.
        const Instant june2040 = startOfDay(LocalDate{2040, 6, 1}, TimeZone::utc()) + 10 * 3600.0;
        return host(fixture, name, june2040,
                    [june2040](SQLiteStore& store) { testing::seedInsightsYear(store, june2040); });
    }
    // Any other name, such as "empty", gets a database with nothing seeded.
    return host(fixture, name, fixture.now(), [](SQLiteStore&) {});
}

// The page over a fixture's model; `projectName` chooses that project in the Project menu.
std::unique_ptr<QWidget> insightsPage(GalleryFixture& fixture, const QString& data, const QString& tab,
                                      std::optional<ReportRange> range = std::nullopt,
                                      bool discoveredOnly = false, const QString& projectName = QString()) {
    // The host stays alive in the static map, so the page can keep its model.
    AppModel& model = *fixtureHost(fixture, data).model;
    // The tab is set on the model before the view is built from it.
    model.setInsightsTab(tab);
    auto page = std::make_unique<InsightsView>(model);
    if (range)
        page->setRange(*range);
    if (discoveredOnly)
        page->achievements()->setDiscoveredOnly(true);
    // Every project whose name equals `projectName` is chosen in turn, so the last match wins.
    for (const FocusProject& project : model.projects())
        if (QString::fromStdString(project.name) == projectName)
            page->setProjectID(project.id);
    // Lets queued work run before the page is returned.
    QCoreApplication::processEvents();
    return page;
}

void registerInsightsViews(GalleryRegistry& gallery) {
    // A width of 820.
    const QSize window(1040 - 220, 720);
    const QString overview = QStringLiteral("Overview");
    const QString achievementsTab = QStringLiteral("Achievements");
    // One overview per seeded data set, each 1000 pixels tall.
    for (const char* data : {"empty", "week", "year"}) {
        gallery.add({QStringLiteral("insights-overview-") + QLatin1String(data),
                     [data, overview](GalleryFixture& fixture) { return insightsPage(fixture, data, overview); },
                     QSize(window.width(), 1000)});
    }
    // Opened while a long history is still read: the filters, the figures waiting for it.
    gallery.add({QStringLiteral("insights-overview-reading"),
                 [overview](GalleryFixture& fixture) {
                     // Kept across calls in its own static, apart from the map of named hosts.
                     static testing::InsightsModelHost reading(
                         (fixture.home() + QStringLiteral("/insights-reading.sqlite3")).toStdString(),
                         fixture.now(), [&](SQLiteStore& store) { testing::seedInsightsYear(store, fixture.now()); },
                         TimeZone::utc(), true);
                     reading.model->setInsightsTab(overview);
                     auto page = std::make_unique<InsightsView>(*reading.model);
                     QCoreApplication::processEvents();
                     return page;
                 },
                 QSize(window.width(), 1000)});
    // The same when the rest of the history could not be read: the load error in place of the figures.
    gallery.add({QStringLiteral("insights-overview-unread"),
                 [overview](GalleryFixture& fixture) {
                     const std::string database =
                         (fixture.home() + QStringLiteral("/insights-unread.sqlite3")).toStdString();
                     static testing::InsightsModelHost unread(
                         database, fixture.now(),
                         [&](SQLiteStore& store) { testing::seedInsightsYear(store, fixture.now()); },
                         TimeZone::utc(), true);
                     unread.model->setInsightsTab(overview);
                     auto page = std::make_unique<InsightsView>(*unread.model);
                     // The page asks for the history as it is first derived, before it is first shown: here
                     // that read is the one to fail.
                     page->ensurePolished();
                     const std::string away = database + ".away";
                     // With the file moved away, the held read runs against a missing database.
                     // The file is moved back straight after, so later reads find it again.
                     std::rename(database.c_str(), away.c_str());
                     // Runs the most recent held read, the one the polish asked for; what it
                     // returns is applied only when it is non-empty.
                     HistoryHandOver handOver = unread.heldReads.back()();
                     std::rename(away.c_str(), database.c_str());
                     if (handOver)
                         handOver();
                     QCoreApplication::processEvents();
                     return page;
                 },
                 QSize(window.width(), 1000)});
    // A project of the longest name chosen: its menu, its chart and its list row.
    gallery.add({QStringLiteral("insights-overview-long-project"),
                 [overview](GalleryFixture& fixture) {
                     return insightsPage(fixture, QStringLiteral("long"), overview, std::nullopt, false,
                                         kLongProjectName);
                 },
                 QSize(window.width(), 1000)});
    gallery.add({QStringLiteral("insights-alltime-year"),
                 [overview](GalleryFixture& fixture) {
                     return insightsPage(fixture, QStringLiteral("year"), overview, ReportRange::all);
                 },
                 QSize(window.width(), 1000)});
    gallery.add({QStringLiteral("insights-heatmap-2040"),
                 [overview](GalleryFixture& fixture) {
                     return insightsPage(fixture, QStringLiteral("2040"), overview);
                 },
                 QSize(560, 1240)});
    gallery.add({QStringLiteral("insights-achievements-year"),
                 [achievementsTab](GalleryFixture& fixture) {
                     return insightsPage(fixture, QStringLiteral("year"), achievementsTab);
                 },
                 QSize(window.width(), 1200)});
    gallery.add({QStringLiteral("insights-discovered-empty"),
                 [achievementsTab](GalleryFixture& fixture) {
                     return insightsPage(fixture, QStringLiteral("empty"), achievementsTab, std::nullopt, true);
                 },
                 window});
    // The earned first stake, with the default project name.
    gallery.add({QStringLiteral("achievement-sheet-earned"),
                 [](GalleryFixture& fixture) { return sheet(fixture, "first_stake"); }});
    gallery.add({QStringLiteral("achievement-sheet-keyboard"),
                 [](GalleryFixture& fixture) { return sheetFromKeyboard(fixture); }});
    gallery.add({QStringLiteral("achievement-sheet-long-project"),
                 [](GalleryFixture& fixture) { return sheet(fixture, "first_stake", kLongProjectName); }});
    // deep_roots is not among the three earned achievements, so its sheet has no project.
    gallery.add({QStringLiteral("achievement-sheet-unknown"),
                 [](GalleryFixture& fixture) { return sheet(fixture, "deep_roots"); }});
    gallery.add({QStringLiteral("insights-achievements-section"),
                 [](GalleryFixture& fixture) { return achievements(fixture, false, 3); }, QSize(980, 0)});
    // Nothing earned, with only discovered achievements shown.
    gallery.add({QStringLiteral("insights-achievements-discovered-empty"),
                 [](GalleryFixture& fixture) { return achievements(fixture, true, 0); }, QSize(980, 0)});
    gallery.add({QStringLiteral("insights-activity-card-year"),
                 [](GalleryFixture& fixture) { return activityCard(fixture, 2026); }, QSize(760, 0)});
    gallery.add({QStringLiteral("insights-activity-card-keyboard"),
                 [](GalleryFixture& fixture) { return activityCardFromKeyboard(fixture); }, QSize(760, 0)});
    gallery.add({QStringLiteral("insights-activity-card-narrow"),
                 [](GalleryFixture& fixture) { return activityCard(fixture, 2026); }, QSize(480, 0)});
    // The card in the Insights page of the main window at 150 % on a 1280x800 screen (the page 664 wide,
    // the grid 562), and in the narrowest card the grid keeps its month labels apart in.
    gallery.add({QStringLiteral("insights-activity-card-at-150"),
                 [](GalleryFixture& fixture) { return activityCard(fixture, 2026); }, QSize(594, 0)});
    gallery.add({QStringLiteral("insights-activity-card-least"),
                 [](GalleryFixture& fixture) { return activityCard(fixture, 2026); }, QSize(340, 0)});
    gallery.add({QStringLiteral("insights-charts-week"),
                 [](GalleryFixture& fixture) { return charts(fixture, ReportRange::week); }, QSize(760, 0)});
    // Each range's date labels, each under its own day's bar: a month's Mondays, and custom ranges of many
    // days, side by side and stacked.
    gallery.add({QStringLiteral("insights-charts-month"),
                 [](GalleryFixture& fixture) { return charts(fixture, ReportRange::month); }, QSize(760, 0)});
    gallery.add({QStringLiteral("insights-charts-custom-9-days"),
                 [](GalleryFixture& fixture) { return charts(fixture, ReportRange::custom, 9); },
                 QSize(760, 0)});
    gallery.add({QStringLiteral("insights-charts-custom-60-days"),
                 [](GalleryFixture& fixture) { return charts(fixture, ReportRange::custom, 60); },
                 QSize(560, 0)});
    gallery.add({QStringLiteral("insights-charts-alltime-stacked"),
                 [](GalleryFixture& fixture) { return charts(fixture, ReportRange::all); }, QSize(560, 0)});
    gallery.add({QStringLiteral("insights-charts-week-keyboard"),
                 [](GalleryFixture& fixture) { return chartsFromKeyboard(fixture, ReportRange::week, 2); },
                 QSize(760, 0)});
    // Forty Right presses across the all-time range.
    gallery.add({QStringLiteral("insights-charts-alltime-keyboard"),
                 [](GalleryFixture& fixture) { return chartsFromKeyboard(fixture, ReportRange::all, 40); },
                 QSize(560, 0)});
    gallery.add({QStringLiteral("badges-ranks"), [](GalleryFixture&) { return rankBadges(); }});
    gallery.add({QStringLiteral("badges-achievements"), [](GalleryFixture&) { return achievementBadges(); }});
}

// A namespace-scope object, so it is constructed during static initialisation, with
// registerInsightsViews.
const GalleryRegistration registration{registerInsightsViews};

} // namespace

} // namespace drevan
