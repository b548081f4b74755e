#include "DrevanApp/Insights/InsightsView.h"

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/TabList.h"
#include "DrevanApp/Insights/AchievementDetailSheet.h"
#include "DrevanApp/Insights/AchievementsSection.h"
#include "DrevanApp/Insights/FocusActivityCard.h"
#include "DrevanApp/Insights/FocusChartsSection.h"
#include "DrevanApp/Insights/InsightsFilterPicker.h"
#include "DrevanApp/Insights/PageTabs.h"
#include "DrevanApp/Insights/RankBadgeView.h"
#include "DrevanApp/Insights/RankDetailSheet.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Platform/PlatformTexts.h"
#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Sessions/HistoryReadStatus.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/LoadErrorPanel.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanCore/Model/DrevanError.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace drevan {

namespace {

const QString kOverview = QStringLiteral("Overview");
const QString kAchievements = QStringLiteral("Achievements");

// The widest the filter row's menus grow.
constexpr int kRangeFilterWidth = 210;
constexpr int kProjectFilterWidth = 250;

// The project filter: "All projects" (the empty value), then each project by its id's filter value.
HistoryFilterMenu projectFilter(const std::vector<FocusProject>& projects) {
    HistoryFilterMenu menu{QStringLiteral("Project"), 0, {{QString(), QStringLiteral("All projects")}}};
    for (const FocusProject& project : projects)
        menu.options.append({projectFilterValue(project.id), projectPickerTitle(project)});
    return fittedInsightsFilter(std::move(menu), kProjectFilterWidth);
}

// The rank button: the current rank's badge, its name and a chevron, the whole rectangle clickable.
class RankButton final : public QAbstractButton {
public:
    RankButton(RankBadgeView*& badge, QLabel*& name) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(5, 8, 5, 8);
        row->setSpacing(9);
        badge = new RankBadgeView(0, 24);
        row->addWidget(badge);
        name = new ThemedLabel(QString(), IceSilver::ink, TypeScale::body);
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        name->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        row->addWidget(name);
        auto* chevron = new SymbolView("chevron.down", 10, IceSilver::ink);
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(chevron);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!isDown())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(IceSilver::selection, this));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// A summary tile: the value large over its title; read as one element.
QWidget* tile(const QString& title, QLabel*& value) {
    auto* widget = new QWidget;
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    value = new ThemedLabel(QStringLiteral("0"), IceSilver::ink, 27, QFont::Medium);
    column->addWidget(value);
    column->addWidget(new ThemedLabel(title, IceSilver::secondaryInk, TypeScale::body));
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    widget->setAccessibleName(title);
    return widget;
}

// The hairline between two tiles.
class Divider final : public QWidget {
public:
    Divider() { setFixedSize(1, 52); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::outline, this));
    }
};

QWidget* divider() {
    return new Divider;
}

QDate toDate(Instant instant, const TimeZone& zone) {
    try {
        const LocalDate local = localDate(instant, zone);
        return QDate(local.year, static_cast<int>(local.month), static_cast<int>(local.day));
    } catch (const DrevanError&) {
        return QDate(1970, 1, 1);
    }
}

std::optional<Instant> fromDate(QDate date, const TimeZone& zone) {
    try {
        return startOfDay(LocalDate{date.year(), static_cast<std::uint32_t>(date.month()),
                                    static_cast<std::uint32_t>(date.day())},
                          zone);
    } catch (const DrevanError&) {
        return std::nullopt;
    }
}

QDateEdit* datePicker(const QString& name, const QLocale& locale) {
    auto* picker = new QDateEdit;
    picker->setAccessibleName(name);
    picker->setCalendarPopup(true);
    picker->setLocale(locale);
    picker->setDisplayFormat(locale.dateFormat(QLocale::ShortFormat));
    picker->setDateRange(QDate(1, 1, 1),
                         QDate(kLatestPickableYear, kLatestPickableMonth, kLatestPickableDay));
    return picker;
}

} // namespace

InsightsView::InsightsView(AppModel& model, const QLocale& locale, QWidget* parent)
    : QWidget(parent), model_(model), locale_(locale) {
    const Instant now = model_.now();
    filter_.from = now;
    filter_.to = now;
    int year = 1970;
    try {
        year = localDate(now, model_.timeZone()).year;
    } catch (const DrevanError&) {
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    notice_ = new SpokenNotice(this);
    scroller_ = new QScrollArea;
    makeContentScroller(scroller_);
    outer->addWidget(scroller_);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(24);

    buildTitleRow(column);
    buildTabs(column);

    // Only the shown tab is in the layout's sums: a hidden widget takes no room.
    activity_ = new FocusActivityCard(model_.timeZone(), locale_, year);
    overview_ = buildOverview();
    column->addWidget(overview_);
    achievements_ = new AchievementsSection;
    column->addWidget(achievements_);
    connect(achievements_, &AchievementsSection::achievementOpened, this, &InsightsView::openAchievement);
    connect(achievements_, &AchievementsSection::openFocusRequested, this,
            [this] { model_.setDestination(MainDestination::focus); });
    connect(activity_, &FocusActivityCard::dayClicked, this,
            [this](Instant day) { model_.openContributingSessions(day, filter_.projectID); });

    footer_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption);
    column->addWidget(footer_);
    column->addStretch(1);
    scroller_->setWidget(content);

    connect(&model_, &AppModel::sessionRecordsChanged, this, &InsightsView::sessionsChanged);
    connect(&model_, &AppModel::projectsChanged, this, &InsightsView::projectsChanged);
    connect(&model_, &AppModel::focusProgressChanged, this, &InsightsView::progressChanged);
    connect(&model_, &AppModel::dailyGoalProgressChanged, this, [this] {
        activityStale_ = true;
        scheduleRecompute();
    });
    connect(&model_, &AppModel::calendarKeyChanged, this, [this] {
        if (calendarKey() != derivedCalendarKey_)
            scheduleRecompute();
    });
    connect(&model_, &AppModel::insightsTabChanged, this, &InsightsView::tabChanged);
    connect(&model_, &AppModel::dailyGoalInsightsRequestChanged, this, [this] {
        if (isVisible())
            scheduleScroll();
    });

    projectsChanged();
    progressChanged();
    tabChanged();
    // projectsChanged() asked for the first derivation; ensureDerived() makes it before the page is first
    // laid out or drawn, so a range set right after construction is the only one derived.
}

const FocusReport& InsightsView::report() const {
    // Read, the report is derived if it is due, shown or not.
    auto* self = const_cast<InsightsView*>(this);
    if (!derived_ || recomputePending_) {
        self->recomputePending_ = false;
        self->recompute();
    }
    return report_;
}

void InsightsView::ensureDerived() {
    if (derived_)
        return;
    recomputePending_ = false;
    recompute();
}

bool InsightsView::overviewShown() const {
    return overview_->isVisible();
}

bool InsightsView::event(QEvent* event) {
    // Polished as it is first shown, before it is laid out or drawn: its first values, where the Overview
    // is the tab it shows.
    if (event->type() == QEvent::Polish) {
        if (model_.insightsTab() == kOverview)
            ensureDerived();
        else
            showReadState();
    }
    return QWidget::event(event);
}

InsightsView::~InsightsView() = default;

void InsightsView::buildTitleRow(QVBoxLayout* column) {
    auto* row = new QHBoxLayout;
    auto* title =
        new ThemedLabel(QStringLiteral("Insights"), IceSilver::ink, TypeScale::largeTitle, QFont::DemiBold);
    row->addWidget(title);
    row->addSpacing(16);
    row->addStretch(1);
    auto* button = new RankButton(rankBadge_, rankName_);
    rankButton_ = button;
    connect(button, &QAbstractButton::clicked, this, &InsightsView::openRankSheet);
    row->addWidget(button);
    column->addLayout(row);
}

void InsightsView::buildTabs(QVBoxLayout* column) {
    // One tab is always chosen; the model follows the tab turning on, however it is chosen (a click, an
    // arrow, a screen reader's Press).
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    std::vector<PageTab*> tabs;
    for (int i = 0; i < 2; ++i) {
        auto* tab = new PageTab(i == 0 ? kOverview : kAchievements);
        tabButtons_[i] = tab;
        group->addButton(tab, i);
        tabs.push_back(tab);
    }
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            model_.setInsightsTab(id == 0 ? kOverview : kAchievements);
    });
    column->addWidget(makePageTabStrip(24, tabs));
}

QWidget* InsightsView::buildOverview() {
    auto* overview = new QWidget;
    auto* column = new QVBoxLayout(overview);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto* filters = new QHBoxLayout;
    auto* dateLabel = new ThemedLabel(QStringLiteral("Date"), IceSilver::ink, TypeScale::body);
    // The ranges' titles are the menu's values.
    rangePicker_ = new HistoryFilter(fittedInsightsFilter(dateFilterMenu(), kRangeFilterWidth));
    rangePicker_->setSelection(filter_.range.title());
    dateLabel->setBuddy(rangePicker_);
    auto* projectLabel = new ThemedLabel(QStringLiteral("Project"), IceSilver::ink, TypeScale::body);
    projectPicker_ = new HistoryFilter(projectFilter({}));
    projectPicker_->setSelection(QString());
    projectLabel->setBuddy(projectPicker_);
    filters->addWidget(dateLabel);
    filters->addWidget(rangePicker_);
    filters->addSpacing(12);
    filters->addWidget(projectLabel);
    filters->addWidget(projectPicker_);
    filters->addStretch(1);
    column->addLayout(filters);
    connect(rangePicker_, &HistoryFilter::chosen, this, [this](const QString& title) {
        const InsightsFilter before = filter_;
        for (const auto value : ReportRange::allCases())
            if (ReportRange(value).title() == title)
                setRange(ReportRange(value));
        tellFiguresOfChoice(before);
    });
    connect(projectPicker_, &HistoryFilter::chosen, this, [this](const QString& id) {
        const InsightsFilter before = filter_;
        setProjectID(id.isEmpty() ? std::nullopt : UUID::parse(id.toStdString()));
        tellFiguresOfChoice(before);
    });

    customRow_ = new QWidget;
    auto* custom = new QHBoxLayout(customRow_);
    custom->setContentsMargins(0, 0, 0, 0);
    const TimeZone zone = model_.timeZone();
    fromPicker_ = datePicker(QStringLiteral("From"), locale_);
    toPicker_ = datePicker(QStringLiteral("To"), locale_);
    fromPicker_->setDate(toDate(filter_.from, zone));
    toPicker_->setDate(toDate(filter_.to, zone));
    custom->addWidget(new ThemedLabel(QStringLiteral("From"), IceSilver::ink, TypeScale::body));
    custom->addWidget(fromPicker_);
    custom->addSpacing(12);
    custom->addWidget(new ThemedLabel(QStringLiteral("To"), IceSilver::ink, TypeScale::body));
    custom->addWidget(toPicker_);
    custom->addStretch(1);
    customRow_->hide();
    column->addWidget(customRow_);
    auto pickDates = [this] {
        const TimeZone zone = model_.timeZone();
        const auto from = fromDate(fromPicker_->date(), zone);
        const auto to = fromDate(toPicker_->date(), zone);
        const InsightsFilter before = filter_;
        if (from && to)
            setCustomDates(*from, *to);
        tellFiguresOfChoice(before);
    };
    connect(fromPicker_, &QDateEdit::dateChanged, this, pickDates);
    connect(toPicker_, &QDateEdit::dateChanged, this, pickDates);

    figures_ = new QWidget;
    auto* figures = new QVBoxLayout(figures_);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(column->spacing());
    column->addWidget(figures_);
    readStatus_ = new HistoryReadStatus(model_, this);
    column->addWidget(readStatus_->panel());
    connect(readStatus_, &HistoryReadStatus::failedChanged, this,
            [this] { readStatus_->panel()->setVisible(readStatus_->failed()); });

    auto* tiles = new QHBoxLayout;
    tiles->setContentsMargins(0, 12, 0, 12);
    tiles->setSpacing(12);
    tiles->addWidget(tile(kFocusTimeTileTitle, tileValues_[0]), 1);
    tiles->addWidget(divider());
    tiles->addWidget(tile(kSessionsTileTitle, tileValues_[1]), 1);
    tiles->addWidget(divider());
    tiles->addWidget(tile(kActiveDaysTileTitle, tileValues_[2]), 1);
    figures->addLayout(tiles);

    figures->addWidget(activity_);
    charts_ = new FocusChartsSection(model_.timeZone(), locale_);
    figures->addWidget(charts_);
    auto* note =
        new ThemedLabel(QStringLiteral("Focus time is split across local days. Sessions count on completion "
                                       "day. An active day has at least one completed focus minute."),
                        IceSilver::secondaryInk, TypeScale::caption);
    note->setWordWrap(true);
    figures->addWidget(note);
    return overview;
}

void InsightsView::tellFiguresOfChoice(const InsightsFilter& before) {
    // A choice that changed what the figures count: its figures are told as the tiles show them. One that
    // changed nothing (the range already chosen) is heard as the control it was made on, and that is all.
    if (filter_ != before && recomputePending_)
        figuresToTell_ = true;
}

void InsightsView::setRange(ReportRange range) {
    customRow_->setVisible(range == ReportRange::custom);
    rangePicker_->setSelection(range.title());
    if (filter_.range == range)
        return;
    filter_.range = range;
    scheduleRecompute();
}

void InsightsView::setCustomDates(Instant from, Instant to) {
    if (filter_.from == from && filter_.to == to)
        return;
    filter_.from = from;
    filter_.to = to;
    if (filter_.range == ReportRange::custom)
        scheduleRecompute();
}

void InsightsView::setProjectID(std::optional<UUID> projectID) {
    if (filter_.projectID == projectID)
        return;
    filter_.projectID = std::move(projectID);
    projectPicker_->setSelection(filter_.projectID ? projectFilterValue(*filter_.projectID) : QString());
    scheduleRecompute();
}

int InsightsView::year() const {
    return activity_->year();
}

bool InsightsView::discoveredOnly() const {
    return achievements_->discoveredOnly();
}

int InsightsView::shownTab() const {
    return overview_->isVisibleTo(this) ? 0 : 1;
}

void InsightsView::sessionsChanged() {
    // Indexed again with the rest, when the values are next derived.
    timelineStale_ = true;
    activityStale_ = true;
    scheduleRecompute();
}

void InsightsView::projectsChanged() {
    projectPicker_->setOptions(projectFilter(model_.projects()));
    // A project no longer listed shows as all of them, as its figures are.
    const auto& projects = model_.projects();
    const bool listed =
        filter_.projectID && std::any_of(projects.begin(), projects.end(),
                                         [&](const auto& p) { return p.id == *filter_.projectID; });
    projectPicker_->setSelection(listed ? projectFilterValue(*filter_.projectID) : QString());
    scheduleRecompute();
}

void InsightsView::progressChanged() {
    const auto& progress = model_.focusProgress();
    rankButton_->setVisible(progress.has_value());
    if (progress) {
        const FocusRank& rank = progress->rankProgress.currentRank;
        rankBadge_->setRankIndex(static_cast<int>(rank.index));
        rankName_->setText(QString::fromStdString(rank.name));
        rankButton_->setAccessibleName(rankButtonAccessibleName(QString::fromStdString(rank.name)));
        achievements_->setAchievements(progress->achievements);
    } else {
        achievements_->setAchievements({});
    }
}

void InsightsView::tabChanged() {
    const bool overview = model_.insightsTab() == kOverview;
    {
        const PageSwap swap(overview_->parentWidget());
        overview_->setVisible(overview);
        achievements_->setVisible(!overview);
    }
    static_cast<QAbstractButton*>(tabButtons_[overview ? 0 : 1])->setChecked(true);
    // Back on the Overview: what changed while it was hidden, before it is drawn.
    catchUp();
}

void InsightsView::catchUp() {
    if (recomputePending_ && overviewShown()) {
        recomputePending_ = false;
        recompute();
    }
}

void InsightsView::scheduleRecompute() {
    recomputePending_ = true;
    if (!flushQueued_) {
        flushQueued_ = true;
        QMetaObject::invokeMethod(this, &InsightsView::flush, Qt::QueuedConnection);
    }
}

void InsightsView::scheduleScroll() {
    scrollPending_ = true;
    if (!flushQueued_) {
        flushQueued_ = true;
        QMetaObject::invokeMethod(this, &InsightsView::flush, Qt::QueuedConnection);
    }
}

void InsightsView::flush() {
    flushQueued_ = false;
    // Hidden (the Achievements tab chosen, the storage error in the page's place), the Overview's values
    // wait: they are derived once it shows again. What the page says of the history's read does not.
    catchUp();
    if (recomputePending_)
        showReadState();
    if (scrollPending_) {
        scrollPending_ = false;
        // The layouts that this turn's changes (the tab, the values) asked for come first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scrollToActivity();
    }
}

QString InsightsView::calendarKey() const {
    const TimeZone zone = model_.timeZone();
    try {
        return QString::fromStdString(dayKey(model_.now(), zone) + zone.identifier());
    } catch (const DrevanError&) {
        return {};
    }
}

void InsightsView::recompute() {
    ++recomputations_;
    derived_ = true;
    const Instant now = model_.now();
    const TimeZone zone = model_.timeZone();
    derivedCalendarKey_ = calendarKey();
    const std::span<const SessionRecord> sessions = model_.sessionRecords();
    if (timelineStale_ || !timeline_) {
        timeline_.emplace(sessions);
        timelineStale_ = false;
    }
    // The year's activity always reaches before the latest sessions read first: the figures wait for the
    // whole history rather than show a part of it as the whole, and come with it (sessionRecordsChanged).
    const bool waiting = model_.historyReadFrom().has_value();
    figures_->setVisible(!waiting);
    showReadState();
    // Opened from the daily goal while it waited: it lands on the activity once it is there.
    if (!waiting && landingPending_) {
        landingPending_ = false;
        scheduleScroll();
    }
    DateInterval interval{};
    DateInterval domain{};
    try {
        interval = insightsInterval(filter_, now, zone);
        report_ = insightsReport(*timeline_, filter_, now, zone);
        domain = chartInterval(report_, filter_, now, zone);
    } catch (const DrevanError&) {
        report_ = FocusReport{};
    }
    const InsightsTiles tiles = insightsTiles(report_);
    tileValues_[0]->setText(tiles.focusTime);
    tileValues_[1]->setText(tiles.sessions);
    tileValues_[2]->setText(tiles.activeDays);
    for (int i = 0; i < 3; ++i) {
        QWidget* tileWidget = tileValues_[i]->parentWidget();
        const QString title = i == 0   ? kFocusTimeTileTitle
                              : i == 1 ? kSessionsTileTitle
                                       : kActiveDaysTileTitle;
        tileWidget->setAccessibleName(tileValues_[i]->text() + QLatin1Char(' ') + title);
    }
    // The figures a choice on the filter row gave, told once the tiles show them; while the figures wait for
    // the whole history there are none to tell, and the page says that it reads it.
    if (std::exchange(figuresToTell_, false) && !waiting) {
        const bool allProjects = projectPicker_->selection().isEmpty();
        notice_->tell(insightsFiguresLine(rangePicker_->label(),
                                          allProjects ? std::nullopt : std::optional(projectPicker_->label()),
                                          tiles));
    }
    // The zone may have changed since the cards were made: their days are today's zone's, as the tiles' are.
    charts_->setZone(zone);
    charts_->setInput({sessions, &report_, interval, domain, model_.projects(), &*timeline_});
    if (activityStale_ || activityCalendarKey_ != derivedCalendarKey_ ||
        activityProjectID_ != filter_.projectID) {
        activity_->setZone(zone);
        activity_->setInput({sessions, filter_.projectID, &model_.dailyGoalProgress(), interval, now});
        activityStale_ = false;
        activityCalendarKey_ = derivedCalendarKey_;
        activityProjectID_ = filter_.projectID;
    } else {
        activity_->setPeriod(interval, now);
    }
}

void InsightsView::showReadState() {
    // What the page says of the history's read, and the line that says what the figures count, which waits
    // with them for the whole history: under either tab, the Overview's values derived or not.
    const bool waiting = model_.historyReadFrom().has_value();
    readStatus_->setWaiting(waiting);
    readStatus_->panel()->setVisible(readStatus_->failed());
    footer_->setVisible(!waiting);
    footer_->setText(QString::fromStdString(model_.timeZone().identifier()) + QStringLiteral(" · ") +
                     PlatformText::thisComputer + QStringLiteral(" · Completed focus only"));
}

void InsightsView::scrollToActivity() {
    if (shownTab() != 0)
        return;
    if (!figures_->isVisibleTo(this)) {
        landingPending_ = true;
        return;
    }
    QWidget* content = scroller_->widget();
    content->layout()->activate();
    // The area sizes its content on its own next layout pass; the bar's range must be right now.
    const QSize viewport = scroller_->viewport()->size();
    const int height = content->layout()->hasHeightForWidth()
                           ? content->layout()->totalHeightForWidth(viewport.width())
                           : content->sizeHint().height();
    content->resize(viewport.width(), std::max(height, viewport.height()));
    const int top = activity_->mapTo(content, QPoint(0, 0)).y();
    scroller_->verticalScrollBar()->setValue(top);
}

void InsightsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
}

void InsightsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    catchUp();
    if (model_.dailyGoalInsightsRequest() >= 1)
        scheduleScroll();
}

void InsightsView::startAfresh() {
    const Instant now = model_.now();
    const TimeZone zone = model_.timeZone();
    setRange(ReportRange::week);
    setCustomDates(now, now);
    for (QDateEdit* picker : {fromPicker_, toPicker_}) {
        const QSignalBlocker blocker(picker);
        if (picker->date() != toDate(now, zone))
            picker->setDate(toDate(now, zone));
    }
    setProjectID(std::nullopt);
    // Hidden since another day or zone, the figures are still that day's, and the heatmap bounds the years it
    // offers by their today: they are brought to this day first, or New Year's Day would reopen last year.
    if (derived_ && derivedCalendarKey_ != calendarKey()) {
        recomputePending_ = false;
        recompute();
    }
    try {
        activity_->setYear(localDate(now, zone).year);
    } catch (const DrevanError&) {
    }
    achievements_->setDiscoveredOnly(false);
    scroller_->verticalScrollBar()->setValue(0);
}

void InsightsView::openRankSheet() {
    const auto& progress = model_.focusProgress();
    if (!progress)
        return;
    auto* sheet = new RankDetailSheet(progress->rankProgress, locale_, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    ranksSheet_ = true;
    connect(sheet, &QDialog::finished, this, [this] { ranksSheet_ = false; });
    openSheet(sheet);
}

void InsightsView::openAchievement(const AchievementProgress& achievement) {
    if (!achievement.isEarned())
        return;
    selectedAchievement_ = achievement;
    std::optional<QString> projectName;
    if (const FocusProject* project = projectWithID(model_.projects(), achievement.projectID))
        projectName = QString::fromStdString(project->name);
    auto* sheet = new AchievementDetailSheet(achievement, projectName, model_.timeZone(), locale_, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    achievementSheet_ = sheet;
    connect(sheet, &QDialog::finished, this, [this] {
        selectedAchievement_.reset();
        achievementSheet_ = nullptr;
    });
    openSheet(sheet);
}

} // namespace drevan
