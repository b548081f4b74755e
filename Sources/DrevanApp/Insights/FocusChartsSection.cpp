/*
 * Builds the two cards of the focus charts section and refills both from each input. The
 * constructor puts a FocusTimeChart and a column of per-project rows each in a stack behind an
 * empty note, then hands the two cards to a SideBySideLayout. setInput shows the notes when the
 * report credits no time. Otherwise it derives the chart's per-day series from a session timeline
 * and rebuilds one row per project total, each bar measured against the report's credited seconds.
 * setZone keeps the zone for the next setInput and passes it to the chart.
 */
#include "DrevanApp/Insights/FocusChartsSection.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Insights/FocusTimeChart.h"
#include "DrevanApp/Insights/SideBySideLayout.h"
#include "DrevanApp/Theme/DevaruzCard.h"
#include "DrevanApp/Theme/ProjectLabelView.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QBoxLayout>
#include <QPainter>

namespace drevan {

namespace {

// The same 170 as FocusTimeChart's fixed height, so a note or a short list of rows keeps the card
// as tall as the chart.
constexpr int kChartHeight = 170;

// Each call makes a new label because a widget has one parent, so each stack gets its own note;
// the minimum height keeps the card from shrinking while the note is shown.
QWidget* emptyNote() {
    auto* label = new ThemedLabel(QStringLiteral("Complete a focus session to see your charts."),
                                  IceSilver::secondaryInk, TypeScale::body);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumHeight(kChartHeight);
    return label;
}

// The bar of a "By project" row: a track 5 high with the project's capsule at its leading edge.
class ProjectBar final : public QWidget {
public:
    ProjectBar(AdaptiveColor color, double seconds, double total) : color_(color), seconds_(seconds), total_(total) {
        setFixedHeight(5);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // projectBarWidth gets the full width, the project's seconds and the report's total; the
        // result is capped at the widget's width so the capsule never runs past its track.
        const double width = std::min<double>(projectBarWidth(this->width(), seconds_, total_), this->width());
        painter.setBrush(Theme::color(color_, this));
        // A corner radius of half the height rounds both ends into a capsule.
        painter.drawRoundedRect(QRectF(0, 0, width, height()), height() / 2.0, height() / 2.0);
    }

private:
    AdaptiveColor color_;
    double seconds_;
    double total_;
};

// A null project (a total whose ID matches none of the projects) gets an empty label and the
// secondary ink for its bar.
QWidget* projectRow(const ProjectFocusTotal& total, const FocusProject* project, double reportSeconds) {
    auto* row = new QWidget;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    auto* label = new ProjectLabelView(project ? std::optional<FocusProject>(*project) : std::nullopt, std::nullopt);
    line->addWidget(label, 1);
    auto* duration = new ThemedLabel(focusDuration(total.creditedSeconds), IceSilver::secondaryInk, TypeScale::caption);
    line->addWidget(duration);
    column->addLayout(line);
    const AdaptiveColor color = project ? displayColor(project->color) : IceSilver::secondaryInk;
    column->addWidget(new ProjectBar(color, total.creditedSeconds, reportSeconds));
    // The row is read as one element: the label's text, a comma, then the duration's text.
    row->setAccessibleName(label->text() + QStringLiteral(", ") + duration->text());
    return row;
}

// The trailing stretch keeps the heading and the stack at the top when the layout makes this card
// taller than its content.
DevaruzCard* sectionCard(const QString& heading, QStackedWidget* stack) {
    auto* card = new DevaruzCard;
    card->contentLayout()->setSpacing(16);
    card->contentLayout()->addWidget(
        new ThemedLabel(heading, IceSilver::ink, TypeScale::headline, QFont::DemiBold));
    card->contentLayout()->addWidget(stack);
    card->contentLayout()->addStretch(1);
    return card;
}

} // namespace

FocusChartsSection::FocusChartsSection(const TimeZone& zone, const QLocale& locale, QWidget* parent)
    : QWidget(parent), zone_(zone), locale_(locale) {
    // Each card's minimum is its content's minimum plus the card's padding on both sides.
    const int padding = 2 * CardMetrics::padding;
    layout_ = new SideBySideLayout({kTimeMinimumWidth + padding, kProjectMinimumWidth + padding}, {3, 2}, kSpacing,
                                   this);

    chart_ = new FocusTimeChart(zone_, locale_);
    timeStack_ = new ContentStack;
    // Index 0 is the note and 1 the chart; setInput picks between them by these indices, so the
    // order of adding matters.
    timeStack_->addWidget(emptyNote());
    timeStack_->addWidget(chart_);
    timeCard_ = sectionCard(QStringLiteral("Focus over time"), timeStack_);

    rows_ = new QWidget;
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(14);
    // Keeps the project card as tall as the chart card when there are few rows.
    rows_->setMinimumHeight(kChartHeight);
    projectStack_ = new ContentStack;
    projectStack_->addWidget(emptyNote());
    projectStack_->addWidget(rows_);
    projectCard_ = sectionCard(QStringLiteral("By project"), projectStack_);

    layout_->addWidget(timeCard_);
    layout_->addWidget(projectCard_);
}

// zone_ is read by focusChartSeries only in the next setInput; nothing is rebuilt or repainted
// here.
void FocusChartsSection::setZone(const TimeZone& zone) {
    zone_ = zone;
    chart_->setZone(zone);
}

void FocusChartsSection::setInput(const FocusChartsInput& input) {
    // A null report is read as a default-constructed FocusReport, so the rest of the method takes
    // one path.
    static const FocusReport none;
    const FocusReport& report = input.report ? *input.report : none;
    // With no credited seconds both stacks show their note, and the chart below is given an empty
    // input, which drops its old columns and marks.
    const bool empty = report.creditedSeconds == 0;
    timeStack_->setCurrentIndex(empty ? 0 : 1);
    projectStack_->setCurrentIndex(empty ? 0 : 1);

    FocusChartInput chart;
    if (!empty) {
        std::optional<SessionTimeline> own;
        // A timeline is built from the sessions only when the caller passed none; the optional
        // keeps it alive until the end of this block, as long as the reference is used.
        const SessionTimeline& timeline = input.timeline ? *input.timeline : own.emplace(input.sessions);
        const auto series = focusChartSeries(timeline.candidates(input.interval.start, input.interval.end),
                                             input.interval, report, zone_);
        chart.domain = input.domain;
        chart.columns = chartColumns(series);
        // Colours and names are pushed in series order, so a segment's series index finds its
        // project's colour and name in the chart.
        for (const ProjectDaySeries& entry : series) {
            const FocusProject* project = projectWithID(input.projects, entry.projectID);
            chart.colors.push_back(project ? displayColor(project->color) : IceSilver::secondaryInk);
            chart.names.push_back(project ? QString::fromStdString(project->name) : QStringLiteral("No project"));
        }
    }
    chart_->setInput(std::move(chart));

    // takeAt(0) until it returns null removes every item, the previous stretch too; a stretch item
    // has a null widget, and deleting null does nothing.
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!empty) {
        // Rows follow the order of report.projects, each bar against the report's whole credited
        // time.
        for (const ProjectFocusTotal& total : report.projects)
            rowsLayout_->addWidget(projectRow(total, projectWithID(input.projects, total.projectID),
                                              report.creditedSeconds));
    }
    // The stretch goes last so the rows sit at the top of the rows' minimum height.
    rowsLayout_->addStretch(1);
    // The cards' heights follow the new rows at once, not at some later layout pass.
    rowsLayout_->invalidate();
    // Invalidated from the inside out (rows, stack, section layout, section), so each parent asks
    // its child for the new size hint.
    projectStack_->updateGeometry();
    layout_->invalidate();
    updateGeometry();
}

// Depends on the section's current width, so it is meaningful only after the section has been laid
// out.
bool FocusChartsSection::isSideBySide() const noexcept { return layout_->isRow(width()); }

} // namespace drevan
