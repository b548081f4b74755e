/*
 * Builds and refreshes the focus-activity card: a header with year buttons, the heatmap grid, a
 * legend of painted swatches, a daily-goal summary and a footer. setInput stores the page's
 * figures, works out the earliest year of history and calls rebuild, which redraws the grid for
 * year_ and refreshes every label. setPeriod only moves the grid's clock and the summary. The year
 * buttons go through setYear, which clamps to the span from the earliest history year to the
 * current local year and rebuilds only on a change. The input's spans and progress pointer are
 * held as views between calls.
 */
#include "DrevanApp/Insights/FocusActivityCard.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Insights/ActivityGrid.h"
#include "DrevanApp/Theme/DevaruzCard.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanCore/Model/DrevanError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace drevan {

namespace {

constexpr AdaptiveColor kHeatBlue = IceSilver::adaptive(0x2D64A9, 0x6DAAFF);

// A small painted square or dot of the legend.
class Swatch final : public QWidget {
public:
    // A dot is 4 by 4 pixels and a square 10 by 10; neither takes mouse events, so clicks pass to
    // the widget beneath.
    Swatch(double seconds, bool dot) : seconds_(seconds), dot_(dot) {
        setFixedSize(dot ? 4 : 10, dot ? 4 : 10);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        if (dot_) {
            painter.setBrush(Theme::color(IceSilver::ink, this));
            painter.drawEllipse(QRectF(rect()));
            return;
        }
        // An opacity of zero marks an empty day: it is drawn in the elevated surface colour at
        // full alpha rather than as a fully transparent heat colour.
        const double opacity = heatmapOpacity(seconds_);
        QColor fill = Theme::color(opacity > 0 ? kHeatBlue : IceSilver::elevated, this);
        if (opacity > 0)
            fill.setAlphaF(static_cast<float>(opacity));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 2, 2);
    }

private:
    double seconds_;
    bool dot_;
};

// The symbol name is kept as a property so tintYearButtons can make the icon again in a new ink;
// the button starts with no icon.
QToolButton* yearButton(const char* symbol, const QString& name) {
    auto* button = new QToolButton;
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setProperty("symbol", QString::fromLatin1(symbol));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

FocusActivityCard::FocusActivityCard(const TimeZone& zone, const QLocale& locale, int year, QWidget* parent)
    : QWidget(parent), zone_(zone), locale_(locale), year_(year) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    card_ = new DevaruzCard(this);
    outer->addWidget(card_);
    QVBoxLayout* column = card_->contentLayout();
    column->setSpacing(16);

    auto* header = new QHBoxLayout;
    header->addWidget(new ThemedLabel(QStringLiteral("Focus activity"), IceSilver::ink, TypeScale::headline,
                                      QFont::DemiBold));
    header->addStretch(1);
    previous_ = yearButton("chevron.left", QStringLiteral("Previous year"));
    next_ = yearButton("chevron.right", QStringLiteral("Next year"));
    yearLabel_ = new ThemedLabel(QString(), IceSilver::ink, TypeScale::body);
    header->addWidget(previous_);
    header->addWidget(yearLabel_);
    header->addWidget(next_);
    column->addLayout(header);
    // Called only once both buttons exist, since it reads both.
    tintYearButtons();
    // The year shown is beside the button, not on it: the focus staying on "Previous year", or going on from
    // a button that greyed out at the end of the years, a screen reader hears nothing of the year it chose.
    notice_ = new SpokenNotice(this);
    // Reads year_ only when it runs, after setYear, so the spoken number is the clamped year
    // shown, not the one asked for.
    const auto tellYear = [this] { notice_->tellOnceSettled(QString::number(year_)); };
    connect(previous_, &QToolButton::clicked, this, [this, tellYear] {
        setYear(year_ - 1);
        tellYear();
    });
    connect(next_, &QToolButton::clicked, this, [this, tellYear] {
        setYear(year_ + 1);
        tellYear();
    });

    // The grid takes the card's width, its cells smaller in a narrow card: the whole year shows, with no
    // scroll bar of its own beside the page's.
    grid_ = new ActivityGrid(zone_, locale_);
    // Re-emitted as the card's own signal, so the page connects only to the card.
    connect(grid_, &ActivityGrid::dayClicked, this, &FocusActivityCard::dayClicked);
    column->addWidget(grid_);

    auto* legend = new QHBoxLayout;
    legend->setSpacing(5);
    legendDot_ = new Swatch(0, true);
    legend->addWidget(legendDot_);
    legendText_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption);
    legend->addWidget(legendText_);
    legend->addStretch(1);
    legend->addWidget(new ThemedLabel(QStringLiteral("Less"), IceSilver::secondaryInk, TypeScale::caption));
    // One swatch per entry of kLegendSwatchSeconds, each at the opacity the grid gives that many
    // seconds.
    for (const double seconds : kLegendSwatchSeconds)
        legend->addWidget(new Swatch(seconds, false));
    legend->addWidget(new ThemedLabel(QStringLiteral("More"), IceSilver::secondaryInk, TypeScale::caption));
    column->addLayout(legend);

    auto* summaryBlock = new QVBoxLayout;
    summaryBlock->setSpacing(4);
    summary_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption);
    summary_->setToolTip(
        QStringLiteral("Daily goals cover completed days in the selected period. Streaks span all "
                       "recorded days and projects."));
    summaryNote_ = new ThemedLabel(QStringLiteral("Daily goals and streaks include all projects."),
                                   IceSilver::secondaryInk, TypeScale::caption2);
    summaryBlock->addWidget(summary_);
    summaryBlock->addWidget(summaryNote_);
    column->addLayout(summaryBlock);

    footer_ = new ThemedLabel(QString(), IceSilver::secondaryInk, TypeScale::caption2);
    // In a card as narrow as the grid goes, the summary and the footer take a second line, not a cut.
    summary_->setWordWrap(true);
    summaryNote_->setWordWrap(true);
    footer_->setWordWrap(true);
    column->addWidget(footer_);
}

// earliestYear_ is found before rebuild, which uses it to enable the previous-year button. From
// here on setYear clamps, but year_ itself is not clamped here.
void FocusActivityCard::setInput(const FocusActivityInput& input) {
    input_ = input;
    hasInput_ = true;
    earliestYear_ = earliestHeatmapYear(input_.sessions, zone_);
    rebuild();
}

void FocusActivityCard::setPeriod(DateInterval period, Instant now) {
    // The grid keeps its year and data; only its clock moves.
    input_.period = period;
    input_.now = now;
    grid_->setNow(now);
    showSummary();
}

void FocusActivityCard::setYear(int year) {
    // Before the first input there is no today and no history to bound the year by: a page shown again
    // before its figures were ever read asks for this year, which the clamp would have made 1970.
    if (!hasInput_) {
        year_ = year;
        yearLabel_->setText(QString::number(year_));
        return;
    }
    // If today's local date cannot be worked out, the upper bound falls back to the year already
    // shown.
    int latest = year_;
    try {
        latest = localDate(input_.now, zone_).year;
    } catch (const DrevanError&) {
    }
    // The upper bound is at least earliestYear_, so std::clamp always gets lo ≤ hi. With history
    // from year E and today in year T, a request below E gives E and one above T gives T; if T is
    // before E, the only year left is E.
    year = std::clamp(year, earliestYear_, std::max(latest, earliestYear_));
    // No rebuild when the clamp leaves the year as it was.
    if (year == year_)
        return;
    year_ = year;
    rebuild();
}

void FocusActivityCard::rebuild() {
    int latest = year_;
    try {
        latest = localDate(input_.now, zone_).year;
    } catch (const DrevanError&) {
    }
    yearLabel_->setText(QString::number(year_));
    // The buttons grey out exactly where setYear's clamp would stop them.
    previous_->setEnabled(year_ > earliestYear_);
    next_->setEnabled(year_ < latest);

    // A missing progress pointer reads as no progress days, so the legend and summary still build.
    static const DailyGoalProgress none;
    const DailyGoalProgress& progress = input_.progress ? *input_.progress : none;
    // The grid is replaced only when both layout and data succeed; a throw from either leaves the
    // old grid.
    try {
        HeatmapYear layout = heatmapYear(year_, zone_);
        const SessionTimeline timeline(input_.sessions);
        HeatmapData data = heatmapData(layout, timeline, input_.projectID, progress.days, zone_);
        grid_->setYear(std::move(layout), std::move(data), input_.now);
    } catch (const DrevanError&) {
        // A year the calendar cannot lay out keeps the grid it had.
    }

    const bool met = legendShowsGoalMet(progress.days);
    legendDot_->setVisible(met);
    legendText_->setText(met ? QStringLiteral("Daily goal met")
                             : QStringLiteral("Select a day to see its sessions."));
    showSummary();
    footer_->setText(heatmapFooter(input_.projectID.has_value()));
    // The new year's layout may want another size, so the layout is asked to read the grid's size
    // hint again.
    grid_->updateGeometry();
}

void FocusActivityCard::showSummary() {
    static const DailyGoalProgress none;
    const DailyGoalProgress& progress = input_.progress ? *input_.progress : none;
    QString summary;
    try {
        // A failure leaves the summary empty, which hides it and its note instead of showing stale
        // text.
        summary = dailySummary(progress, input_.period, input_.now, zone_);
    } catch (const DrevanError&) {
    }
    summary_->setText(summary);
    summary_->setVisible(!summary.isEmpty());
    summaryNote_->setVisible(!summary.isEmpty() && input_.projectID.has_value());
}

void FocusActivityCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The icons hold the ink they were made in, so a palette change needs them made again.
    if (event->type() == QEvent::PaletteChange)
        tintYearButtons();
}

void FocusActivityCard::tintYearButtons() {
    const QColor ink = Theme::color(IceSilver::ink, this);
    for (QToolButton* button : {previous_, next_}) {
        // The Latin-1 bytes live in `name` until the icon is made, so the string_view never
        // outlives its data.
        const QByteArray name = button->property("symbol").toString().toLatin1();
        button->setIcon(Symbols::icon(
            std::string_view(name.constData(), static_cast<std::size_t>(name.size())), ink, 12));
    }
}

} // namespace drevan
