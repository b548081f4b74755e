#include "DrevanApp/Sessions/SessionsView.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/SheetTitle.h"
#include "DrevanApp/History/AbbreviatedDate.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Platform/TimeSource.h"
#include "DrevanApp/Sessions/HistoryDateField.h"
#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Sessions/HistoryReadStatus.h"
#include "DrevanApp/Sessions/SessionDetailsSheet.h"
#include "DrevanApp/Sessions/SessionGoalMenu.h"
#include "DrevanApp/Sessions/SessionTableView.h"
#include "DrevanApp/Sessions/SessionsPresentation.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/FocusFlow.h"
#include "DrevanApp/Theme/LoadErrorPanel.h"
#include "DrevanApp/Theme/PrimaryButton.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanCore/Model/DrevanError.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <utility>

namespace drevan {

namespace {

constexpr int kFieldInset = 10;

// A 1-point line in the outline colour.
class Divider final : public QWidget {
public:
    Divider() {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::outline, this));
    }
};

// The search field's frame, drawn like the filter menus.
// The search field's frame: the ring goes around it while typing goes to the field inside.
class SearchFrame final : public QWidget, public FocusRingShape {
public:
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override {
        if (!qobject_cast<const QLineEdit*>(focused))
            return std::nullopt;
        return FocusRingBox{QRectF(rect()), 7, std::nullopt};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintHistoryFieldChrome(painter, rect(), this);
    }
};

// The drill-down banner's rounded selection fill.
class BannerFrame final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::color(IceSilver::selection, this));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// A text-only button in the secondary ink.
class PlainButton final : public QPushButton {
public:
    explicit PlainButton(const QString& text) : QPushButton(text) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setFont(Theme::font(TypeScale::body));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(Theme::color(isDown() ? IceSilver::ink : IceSilver::secondaryInk, this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    QSize sizeHint() const override {
        return QSize(fontMetrics().horizontalAdvance(text()) + 8, fontMetrics().height() + 8);
    }
};

// The export menu's button, drawn like the filter menus: the share symbol, "Export" and a chevron.
class ExportButton final : public QToolButton {
public:
    ExportButton() {
        setText(QStringLiteral("Export"));
        setAccessibleName(QStringLiteral("Export"));
        setPopupMode(QToolButton::InstantPopup);
        setFont(Theme::font(TypeScale::body));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        return QSize(kFieldInset + 14 + 6 + fontMetrics().horizontalAdvance(text()) + 8 + 9 + kFieldInset,
                     fontMetrics().height() + 2 * kFieldInset);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (!isEnabled())
            painter.setOpacity(0.45);
        paintHistoryFieldChrome(painter, rect(), this);
        const QColor ink = Theme::color(IceSilver::ink, this);
        int x = kFieldInset;
        painter.drawPixmap(QRect(x, (height() - 14) / 2, 14, 14),
                           Symbols::pixmap("square.and.arrow.up", ink, 14, devicePixelRatioF()));
        x += 14 + 6;
        painter.setFont(font());
        painter.setPen(ink);
        const int textWidth = fontMetrics().horizontalAdvance(text());
        painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        painter.drawPixmap(QRect(width() - kFieldInset - 9, (height() - 9) / 2, 9, 9),
                           Symbols::pixmap("chevron.down", Theme::color(IceSilver::secondaryInk, this), 9,
                                           devicePixelRatioF()));
    }
};

// The empty state's symbol in its ring.
class RingedSymbol final : public QWidget {
public:
    RingedSymbol() { setFixedSize(76, 76); }
    void setSymbol(const QString& name) {
        name_ = name.toStdString();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor secondary = Theme::color(IceSilver::secondaryInk, this);
        painter.setPen(QPen(secondary, 1));
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        const int side = 28;
        painter.drawPixmap(
            QRect((width() - side) / 2, (height() - side) / 2, side, side),
            Symbols::pixmap(name_, Theme::color(IceSilver::ink, this), side, devicePixelRatioF()));
    }

private:
    std::string name_;
};

HistoryExtent historyExtent(const AppModel& model) {
    return {model.historyReadFrom(), model.hasStoredSessions()};
}

QDate dateOf(Instant instant, const TimeZone& zone) {
    try {
        return qDate(instant, zone);
    } catch (const DrevanError&) {
        return QDate(9999, 12, 30);
    }
}

} // namespace

SessionsView::SessionsView(AppModel& model, TimeSource& time, QLocale locale, QWidget* parent)
    : QWidget(parent), model_(model), time_(time), locale_(std::move(locale)) {
    const std::vector<SessionRecord>& history = model_.sessionRecords();
    page_ = std::make_unique<SessionsPageModel>(
        history, SessionsDrillDown{model_.contributionDay(), model_.contributionProjectID()},
        [this] { return time_.now(); }, [this] { return time_.timeZone(); }, locale_, historyExtent(model_));
    tableModel_ = new SessionTableModel(*page_, model_.projects(), this);
    midnight_ = new QTimer(this);
    midnight_->setSingleShot(true);
    connect(midnight_, &QTimer::timeout, this, [this] { page_->calendarMaybeChanged(); });

    build();
    notice_ = new SpokenNotice(this);
    resultTimer_ = new QTimer(this);
    resultTimer_->setSingleShot(true);
    resultTimer_->setInterval(0);
    connect(resultTimer_, &QTimer::timeout, this, &SessionsView::tellResult);

    connect(&model_, &AppModel::sessionRecordsChanged, this,
            [this] { page_->historyChanged(historyExtent(model_)); });
    connect(&model_, &AppModel::projectsChanged, this, &SessionsView::showProjects);
    // The model notices a new day or zone on its tick, shown or not; the midnight timer alone misses a zone
    // that changed while the app runs.
    connect(&model_, &AppModel::calendarKeyChanged, page_.get(), &SessionsPageModel::calendarMaybeChanged);
    const auto followDrillDown = [this] {
        page_->setDrillDown({model_.contributionDay(), model_.contributionProjectID()});
    };
    connect(&model_, &AppModel::contributionDayChanged, this, followDrillDown);
    connect(&model_, &AppModel::contributionProjectIDChanged, this, followDrillDown);
    connect(page_.get(), &SessionsPageModel::drillDownEnded, this, [this] {
        model_.setContributionDay(std::nullopt);
        model_.setContributionProjectID(std::nullopt);
    });
    connect(page_.get(), &SessionsPageModel::shownChanged, this, &SessionsView::showShown);
    connect(page_.get(), &SessionsPageModel::filtersChanged, this, [this] {
        showFilters();
        list_->scrollToTop();
    });
    connect(page_.get(), &SessionsPageModel::pagingChanged, this, &SessionsView::showShown);
    connect(list_, &SessionListView::loadMoreRequested, this, &SessionsView::loadMore);
    connect(list_, &SessionListView::detailsRequested, this, [this](int row) {
        if (const SessionRecord* session = tableModel_->session(row))
            showDetails(*session);
    });
    connect(list_, &SessionListView::goalMenuRequested, this, &SessionsView::openGoalMenu);

    showFilters();
    showShown();
    setCompact(isCompactSessionsPage(width()));
}

SessionsView::~SessionsView() = default;

void SessionsView::build() {
    setAutoFillBackground(false);
    // The page scrolls as a whole only where it is too low to keep room for the least rows between its
    // fixed parts; otherwise it fits its area and only the table scrolls.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    scroller_ = new QScrollArea;
    makeContentScroller(scroller_);
    frame->addWidget(scroller_);
    pageContent_ = new QWidget;
    auto* outer = new QHBoxLayout(pageContent_);
    outer->setContentsMargins(28, 28, 28, 28);
    outer->setSpacing(0);
    auto* content = new QWidget;
    content->setMaximumWidth(1120);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    outer->addStretch(0);
    outer->addWidget(content, 1);
    outer->addStretch(0);

    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(20);

    // Heading.
    auto* heading = new QVBoxLayout;
    heading->setSpacing(5);
    heading->addWidget(new ThemedLabel(QStringLiteral("Sessions"), IceSilver::ink, 30, QFont::DemiBold));
    heading->addWidget(
        new ThemedLabel(QStringLiteral("Your focus history"), IceSilver::secondaryInk, TypeScale::body));
    stack->addLayout(heading);

    stack->addWidget(filterArea_ = buildFilterArea());
    stack->addWidget(banner_ = buildBanner());

    bodyHolder_ = new QWidget;
    body_ = new QStackedLayout(bodyHolder_);
    body_->addWidget(tableArea_ = buildTable());
    body_->addWidget(emptyState_ = buildEmptyState());
    body_->addWidget(waitingArea_ = new QWidget);
    readStatus_ = new HistoryReadStatus(model_, this);
    body_->addWidget(readStatus_->panel());
    connect(readStatus_, &HistoryReadStatus::failedChanged, this, &SessionsView::showShown);
    stack->addWidget(bodyHolder_, 1);

    stack->addWidget(new Divider);

    auto* footer = new QVBoxLayout;
    footer->setSpacing(6);
    footerSummary_ = new ThemedLabel(QString(), IceSilver::ink, TypeScale::callout);
    footerRecords_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption);
    footerNote_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption);
    footerNote_->setAlignment(Qt::AlignHCenter);
    footer->addWidget(footerSummary_);
    footer->addWidget(footerRecords_);
    footer->addWidget(footerNote_);
    stack->addLayout(footer);

    scroller_->setWidget(pageContent_);
    // After setWidget, which fills the content's background: the page's canvas shows through.
    pageContent_->setAutoFillBackground(false);
    pageContent_->installEventFilter(this);
}

QWidget* SessionsView::buildFilterArea() {
    auto* area = new QWidget;
    auto* rows = new QVBoxLayout(area);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(12);

    // Row 1: date, project, search, export.
    auto* first = new QHBoxLayout;
    dateFilter_ = new HistoryFilter(dateFilterMenu());
    projectFilter_ = new HistoryFilter(projectFilterMenu(model_.projects()));
    connect(dateFilter_, &HistoryFilter::chosen, this, [this](const QString& title) {
        if (const auto range = ReportRange::fromTitle(title))
            changeFilters(false, [&] { page_->setRange(*range); });
    });
    connect(projectFilter_, &HistoryFilter::chosen, this,
            [this](const QString& project) { changeFilters(false, [&] { page_->setProject(project); }); });
    first->addWidget(dateFilter_);
    first->addWidget(projectFilter_);

    auto* searchFrame = new SearchFrame;
    auto* searchRow = new QHBoxLayout(searchFrame);
    searchRow->setContentsMargins(kFieldInset, kFieldInset, kFieldInset, kFieldInset);
    searchRow->setSpacing(8);
    searchRow->addWidget(new SymbolView("magnifyingglass", 14, IceSilver::secondaryInk));
    search_ = new QLineEdit;
    search_->setFrame(false);
    search_->setPlaceholderText(QStringLiteral("Search goals or projects"));
    search_->setAccessibleName(QStringLiteral("Search goals or projects"));
    search_->setFont(Theme::font(TypeScale::body));
    search_->setAttribute(Qt::WA_MacShowFocusRect, false);
    search_->setStyleSheet(
        QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& search) { changeFilters(true, [&] { page_->setSearch(search); }); });
    searchRow->addWidget(search_, 1);
    searchFrame->setFixedHeight(dateFilter_->sizeHint().height());
    searchRow->setContentsMargins(kFieldInset, 0, kFieldInset, 0);
    first->addWidget(searchFrame, 1);

    export_ = new ExportButton;
    auto* menu = new QMenu(export_);
    auto* header = menu->addAction(QString());
    header->setEnabled(false);
    connect(menu->addAction(QStringLiteral("Export JSON")), &QAction::triggered, this,
            [this] { exportShown(true); });
    connect(menu->addAction(QStringLiteral("Export CSV")), &QAction::triggered, this,
            [this] { exportShown(false); });
    export_->setMenu(menu);
    first->addWidget(export_);
    rows->addLayout(first);

    // Row 2: the custom dates.
    customRow_ = new QWidget;
    auto* dates = new QHBoxLayout(customRow_);
    dates->setContentsMargins(0, 0, 0, 0);
    const auto picker = [this](const QString& name, Instant value) {
        // As tall and as drawn as the menus of the rows above and below.
        auto* edit = new HistoryDateField(dateOf(value, time_.timeZone()), dateFilter_->sizeHint().height());
        // The locale's short date with the whole year: a two-digit year cannot tell 1926 from 2026.
        QString format = locale_.dateFormat(QLocale::ShortFormat);
        if (!format.contains(QStringLiteral("yyyy")))
            format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
        edit->setDisplayFormat(format);
        edit->setMinimumWidth(130);
        // The day after the last one must still be a date: a range ending on 9999-12-31 could not be drawn.
        edit->setMaximumDate(QDate(9999, 12, 30));
        edit->setAccessibleName(name);
        return edit;
    };
    fromPicker_ = picker(QStringLiteral("From"), page_->state().from);
    toPicker_ = picker(QStringLiteral("To"), page_->state().to);
    const auto instantOf = [this](QDate date) {
        return startOfDay(LocalDate{date.year(), static_cast<std::uint32_t>(date.month()),
                                    static_cast<std::uint32_t>(date.day())},
                          time_.timeZone());
    };
    connect(fromPicker_, &QDateEdit::dateChanged, this, [this, instantOf](QDate date) {
        try {
            const Instant from = instantOf(date);
            changeFilters(false, [&] { page_->setFrom(from); });
        } catch (const DrevanError&) {
        }
    });
    connect(toPicker_, &QDateEdit::dateChanged, this, [this, instantOf](QDate date) {
        try {
            const Instant to = instantOf(date);
            changeFilters(false, [&] { page_->setTo(to); });
        } catch (const DrevanError&) {
        }
    });
    dates->addWidget(new ThemedLabel(QStringLiteral("From"), IceSilver::ink, TypeScale::body));
    dates->addWidget(fromPicker_);
    dates->addSpacing(12);
    dates->addWidget(new ThemedLabel(QStringLiteral("To"), IceSilver::ink, TypeScale::body));
    dates->addWidget(toPicker_);
    dates->addStretch();
    rows->addWidget(customRow_);

    // Row 3: status, phase, clear.
    auto* third = new QHBoxLayout;
    statusFilter_ = new HistoryFilter(statusFilterMenu());
    phaseFilter_ = new HistoryFilter(phaseFilterMenu());
    connect(statusFilter_, &HistoryFilter::chosen, this,
            [this](const QString& status) { changeFilters(false, [&] { page_->setStatus(status); }); });
    connect(phaseFilter_, &HistoryFilter::chosen, this,
            [this](const QString& phase) { changeFilters(false, [&] { page_->setPhase(phase); }); });
    third->addWidget(statusFilter_);
    third->addWidget(phaseFilter_);
    third->addStretch();
    auto* clear = new PlainButton(QStringLiteral("Clear filters"));
    connect(clear, &QPushButton::clicked, this,
            [this] { changeFilters(false, [this] { page_->clearFilters(); }); });
    third->addWidget(clear);
    rows->addLayout(third);
    return area;
}

QWidget* SessionsView::buildBanner() {
    auto* banner = new BannerFrame;
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(12, 12, 12, 12);
    bannerText_ = new ThemedLabel(QString(), IceSilver::ink, TypeScale::callout);
    row->addWidget(bannerText_);
    row->addStretch();
    auto* clear = new QPushButton(QStringLiteral("Clear day filter"));
    clearDayFilter_ = clear;
    clear->setCursor(Qt::PointingHandCursor);
    clear->setMinimumWidth(clear->sizeHint().width() + 20);
    // The banner goes with its button, and the focus with it: the list the page shows now is told, as a
    // change on the filter row is.
    connect(clear, &QPushButton::clicked, this, [this] {
        changeFilters(false, [this] {
            model_.setContributionDay(std::nullopt);
            model_.setContributionProjectID(std::nullopt);
        });
    });
    row->addWidget(clear);
    return banner;
}

QWidget* SessionsView::buildTable() {
    auto* area = new QWidget;
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new SessionTableHeader;
    list_ = new SessionListView(tableModel_);
    connect(list_, &SessionListView::viewportWidthChanged, header_, &SessionTableHeader::setRowWidth);
    column->addWidget(header_);
    column->addWidget(new Divider);
    column->addWidget(list_, 1);
    // Listing every row, the list is only as tall as they are: what the page has beyond lies under it.
    column->addStretch(0);
    return area;
}

QWidget* SessionsView::buildEmptyState() {
    auto* area = new QWidget;
    auto* column = new QVBoxLayout(area);
    column->setSpacing(18);
    column->addStretch();
    auto* symbol = new RingedSymbol;
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addSpacing(4 - 0);
    auto* title = new ThemedLabel(QString(), IceSilver::ink, 18, QFont::Medium);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* message = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::body);
    message->setAlignment(Qt::AlignHCenter);
    column->addWidget(message);
    column->addSpacing(8);
    auto* button = new PrimaryButton(QString());
    button->setFixedWidth(150);
    column->addWidget(button, 0, Qt::AlignHCenter);
    column->addStretch();

    const auto update = [this, symbol, title, message, button] {
        const auto empty = emptyHistory(page_->hasHistory());
        symbol->setSymbol(empty.symbol);
        title->setText(empty.title);
        message->setText(empty.message);
        button->setText(empty.button);
        button->setAccessibleName(empty.button);
    };
    connect(page_.get(), &SessionsPageModel::shownChanged, area, update);
    update();
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (emptyHistory(page_->hasHistory()).action == EmptyHistory::Action::clearFilters)
            changeFilters(false, [this] { page_->clearFilters(); });
        else
            model_.setDestination(MainDestination::focus);
    });
    return area;
}

void SessionsView::showFilters() {
    const auto& state = page_->state();
    dateFilter_->setSelection(state.range.title());
    projectFilter_->setSelection(state.project);
    statusFilter_->setSelection(state.status);
    phaseFilter_->setSelection(state.phase);
    if (search_->text() != state.search)
        search_->setText(state.search);
    customRow_->setVisible(state.range == ReportRange::custom);
    for (auto [picker, value] : {std::pair{fromPicker_, state.from}, std::pair{toPicker_, state.to}}) {
        const QDate date = dateOf(value, page_->zone());
        if (picker->date() != date) {
            const QSignalBlocker blocker(picker);
            picker->setDate(date);
        }
    }
}

void SessionsView::showProjects() {
    projectFilter_->setOptions(projectFilterMenu(model_.projects()));
    tableModel_->projectsChanged();
}

void SessionsView::showShown() {
    const auto& shown = page_->shown();
    const bool hasHistory = page_->hasHistory();
    const auto& drillDown = page_->drillDown();
    filterArea_->setVisible(hasHistory);
    dateFilter_->setEnabled(!drillDown.day.has_value());
    export_->setEnabled(!shown.empty());
    export_->menu()->actions().front()->setText(exportHeader(static_cast<std::int64_t>(shown.size())));

    banner_->setVisible(drillDown.day.has_value());
    if (drillDown.day) {
        try {
            bannerText_->setText(
                drillDownBannerText(*drillDown.day, HistoryDateText(locale_), page_->zone()));
        } catch (const DrevanError&) {
            bannerText_->setText(QStringLiteral("Contributing to "));
        }
        // Heard with the button, which takes the focus as the page opens on the day.
        clearDayFilter_->setAccessibleDescription(drillDownFocusDescription(bannerText_->text()));
    }

    // A list waiting for the rest of the history is no empty list: the body stays blank, with no stop for
    // the keyboard, and the footer has nothing to count yet.
    const bool waiting = page_->waiting();
    readStatus_->setWaiting(waiting);
    body_->setCurrentWidget(waiting         ? (readStatus_->failed() ? readStatus_->panel() : waitingArea_)
                            : shown.empty() ? emptyState_
                                            : tableArea_);

    const auto footer = sessionsFooter(hasHistory, shown, QString::fromStdString(page_->zone().identifier()));
    footerSummary_->setVisible(footer.hasHistory && !waiting);
    footerRecords_->setVisible(footer.hasHistory && !waiting);
    footerNote_->setVisible(!footer.hasHistory && !waiting);
    if (footer.hasHistory) {
        footerSummary_->setText(footer.summary);
        footerRecords_->setText(footer.records);
    } else {
        footerNote_->setText(footer.summary);
    }
    scheduleMidnight();
}

void SessionsView::scheduleMidnight() {
    // The list follows a new calendar day (ranges move at midnight) without listening to the clock's tick.
    try {
        const Instant now = time_.now();
        const Instant next = startOfNextDay(now, time_.timeZone());
        const auto wait = std::chrono::milliseconds(static_cast<long long>((next - now) * 1000.0) + 500);
        midnight_->start(std::max(wait, std::chrono::milliseconds(1000)));
    } catch (const DrevanError&) {
        midnight_->stop();
    }
}

void SessionsView::setCompact(bool compact) {
    compact_ = compact;
    list_->setCompact(compact);
    header_->setCompact(compact);
}

void SessionsView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setCompact(isCompactSessionsPage(width()));
    // The page's area is laid out at its new size by now.
    if (isVisible())
        fitTable();
}

void SessionsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitTable();
}

bool SessionsView::eventFilter(QObject* watched, QEvent* event) {
    // The parts around the table were laid out again (the banner, the custom dates, the empty state came or
    // went): once that is done, whether the table keeps room for its least rows.
    if (watched == pageContent_ && event->type() == QEvent::LayoutRequest)
        fitTableLater();
    return QWidget::eventFilter(watched, event);
}

void SessionsView::fitTableLater() {
    if (fitQueued_)
        return;
    fitQueued_ = true;
    QMetaObject::invokeMethod(this, &SessionsView::fitTable, Qt::QueuedConnection);
}

void SessionsView::fitTable() {
    fitQueued_ = false;
    // The room the rows would get in the page's area, whatever the table does now: the area's height less
    // the parts around the body (which alone takes what the page has to spare) and the table's header and
    // divider.
    const int around = pageContent_->height() - bodyHolder_->height();
    const int rowsRoom = scroller_->viewport()->height() - around - header_->height() - 1;
    const bool table = body_->currentWidget() == tableArea_;
    const bool whole = table && sessionsPageScrollsWhole(rowsRoom, list_->rowDelegate()->rowHeight());
    if (whole == list_->showsAllRows())
        return;
    list_->setShowsAllRows(whole);
    // Laid out again at once, each layout from the list's up to the page's, and the page's area told: the
    // page shows its new height in this same turn, not a turn per layout later.
    for (QWidget* widget = list_->parentWidget(); widget && widget != scroller_->viewport();
         widget = widget->parentWidget())
        if (widget->layout())
            widget->layout()->invalidate();
    pageContent_->layout()->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroller_, &request);
}

void SessionsView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The zone may have changed while the window was in the background.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        page_->calendarMaybeChanged();
}

void SessionsView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
}

void SessionsView::startAfresh() {
    if (goalMenu_)
        goalMenu_->close();
    setAssignmentError(std::nullopt);
    page_->startAfresh({model_.contributionDay(), model_.contributionProjectID()});
    // The list's place too, which the page's state does not hold: its current row, selection and scroll went
    // back only where the filters had changed, or the clock had moved and changed the custom dates.
    list_->startAfresh();
    scroller_->verticalScrollBar()->setValue(0);
    typedResult_.clear();
}

void SessionsView::changeFilters(bool typed, const std::function<void()>& change) {
    const std::int64_t derived = page_->derivationCount();
    change();
    // A choice that changed nothing is heard as the control it was made on, and that is all.
    if (page_->derivationCount() == derived)
        return;
    resultTyped_ = typed;
    if (!resultTimer_->isActive())
        resultTimer_->start();
}

void SessionsView::tellResult() {
    // A list that waits for the rest of the history has no result yet; the page says that it reads it.
    if (page_->waiting()) {
        typedResult_.clear();
        return;
    }
    const QString result =
        sessionsResultText(page_->hasHistory(), static_cast<std::int64_t>(page_->shown().size()));
    // Typing on, a key that leaves the result as it was is heard as its echo alone: "zzz" typed is told once
    // as matching nothing, not three times.
    if (resultTyped_ && result == typedResult_)
        return;
    typedResult_ = resultTyped_ ? result : QString();
    notice_->tell(result);
}

void SessionsView::loadMore() {
    const std::int64_t listed = page_->listedCount();
    page_->loadMore();
    // Told after the row the keyboard goes on with (SessionListView::loadMore), as that move is.
    if (const std::int64_t added = page_->listedCount() - listed; added > 0)
        notice_->tellOnceSettled(moreSessionsText(added));
}

QWidget* SessionsView::arrivalFocus() const {
    return page_->drillDown().day ? clearDayFilter_ : nullptr;
}

QMenu* SessionsView::exportMenu() const {
    return export_->menu();
}

void SessionsView::exportShown(bool json) {
    model_.exportSessions(json ? ExportFormat::json : ExportFormat::csv, page_->shown().records());
}

void SessionsView::showDetails(const SessionRecord& session) {
    detail_ = session;
    if (detailsSheet_)
        detailsSheet_->close();
    auto* sheet = new SessionDetailsSheet(session, page_->zone(), locale_, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &QDialog::finished, this, [this] { detail_.reset(); });
    detailsSheet_ = sheet;
    openSheet(sheet);
}

SessionGoalMenu* SessionsView::makeGoalMenu(int row, QWidget* parent) {
    const SessionRecord* shown = tableModel_->session(row);
    if (!shown || shown->phase != TimerPhase::focus)
        return nullptr;
    auto* menu =
        new SessionGoalMenu(sessionGoalChoices(*shown, model_.goals(), model_.projects()), locale_, parent);
    connect(menu, &SessionGoalMenu::chosen, this, [this, session = *shown](const SessionGoalChoice& choice) {
        assignGoal(choice.goalID, session);
    });
    return menu;
}

SessionGoalMenu* SessionsView::openGoalMenu(int row, const QRect& anchor) {
    if (goalMenu_)
        goalMenu_->close();
    SessionGoalMenu* menu = makeGoalMenu(row, this);
    if (!menu)
        return nullptr;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    goalMenu_ = menu;
    menu->popup(anchor.bottomLeft());
    return menu;
}

void SessionsView::assignGoal(std::optional<UUID> goalID, const SessionRecord& session) {
    if (model_.assignSessionGoal(session, goalID))
        return;
    // The alert takes the keyboard from the menu, not from under it.
    if (goalMenu_)
        goalMenu_->close();
    setAssignmentError(model_.planningError().value_or(QStringLiteral("Try again.")));
}

void SessionsView::setAssignmentError(std::optional<QString> message) {
    assignmentError_ = std::move(message);
    if (!assignmentError_) {
        if (alert_)
            alert_->close();
        return;
    }
    if (alert_)
        alert_->close();
    // The title leads the alert; the message follows it, or "Try again." when there is none.
    const QString title = QStringLiteral("Couldn\u2019t update session");
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(), title, QMessageBox::Ok, this);
    titleSheet(*alert, title);
    alert->setInformativeText(assignmentError_->isEmpty() ? QStringLiteral("Try again.") : *assignmentError_);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Any way of closing the alert clears the message.
    connect(alert, &QMessageBox::finished, this, [this, alert] {
        if (alert_ == alert)
            assignmentError_.reset();
    });
    alert_ = alert;
    alert->open();
}

} // namespace drevan
