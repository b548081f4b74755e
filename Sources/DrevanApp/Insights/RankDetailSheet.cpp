#include "DrevanApp/Insights/RankDetailSheet.h"

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Accessibility/SheetTitle.h"
#include "DrevanApp/Insights/ItemGrid.h"
#include "DrevanApp/Insights/RankBadgeView.h"
#include "DrevanApp/Insights/UnknownBadgeView.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace drevan {

namespace {

constexpr int kCardSpacing = 10;
constexpr int kCheckmark = 11;

// A painted horizontal divider in the outline colour.
class Divider final : public QWidget {
public:
    Divider() { setFixedHeight(1); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Theme::color(IceSilver::outline, this));
    }
};

// One rank of the ladder: its badge (or the unknown one) over its name, the current rank highlighted with a
// check mark. One accessibility element with the presentation's label.
class RankCard final : public QWidget {
public:
    explicit RankCard(const RankPresentation& rank) : current_(rank.isCurrent) {
        setAccessibleName(rank.accessibilityLabel);
        setMinimumHeight(106 + 16);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(10);
        column->addStretch();
        QWidget* badge = rank.isUnknown ? static_cast<QWidget*>(new UnknownBadgeView(52))
                                        : static_cast<QWidget*>(new RankBadgeView(rank.index, 52));
        badge->setFixedSize(52, 52);
        column->addWidget(badge, 0, Qt::AlignHCenter);
        auto* name = new ThemedLabel(rank.name, rank.isUnknown ? IceSilver::secondaryInk : IceSilver::ink,
                                     TypeScale::callout);
        name->setAlignment(Qt::AlignHCenter);
        column->addWidget(name, 0, Qt::AlignHCenter);
        column->addStretch();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Theme::color(current_ ? IceSilver::selection : IceSilver::surface, this));
        painter.setPen(QPen(Theme::color(current_ ? IceSilver::secondaryInk : IceSilver::outline, this), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        if (current_)
            painter.drawPixmap(QRect(width() - 9 - kCheckmark, 9, kCheckmark, kCheckmark),
                               Symbols::pixmap("checkmark.circle.fill", Theme::color(IceSilver::ink, this),
                                               kCheckmark, devicePixelRatioF()));
    }

private:
    bool current_;
};

// The header of the rules: a click opens or closes them; screen readers hear an expandable button, expanded
// or collapsed as the rules are.
class RulesToggle final : public QToolButton, public Disclosure {
public:
    bool isExpanded() const override { return expanded; }
    void toggleExpanded() override { click(); }

    bool expanded = false;
};

// A rounded surface panel with an outline, for the rules.
class Panel final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Theme::color(IceSilver::surface, this));
        painter.setPen(QPen(Theme::color(IceSilver::outline, this), 1));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};

ThemedLabel* wrappedLabel(const QString& text, AdaptiveColor color, int size,
                          QFont::Weight weight = QFont::Normal) {
    auto* label = new ThemedLabel(text, color, size, weight);
    label->setWordWrap(true);
    return label;
}

} // namespace

RankDetailSheet::RankDetailSheet(const RankProgress& progress, const QLocale& locale, QWidget* parent)
    : QDialog(parent), sheet_(RankSheetPresentation::make(progress, locale)) {
    titleSheet(*this, kRankSheetTitle);
    setWindowModality(Qt::WindowModal);
    setFixedSize(570, 530);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Header.
    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 20, 24, 12);
    auto* title = new ThemedLabel(kRankSheetTitle, IceSilver::ink, TypeScale::headline, QFont::DemiBold);
    header->addWidget(title);
    header->addStretch();
    auto* close = new QToolButton;
    close->setAutoRaise(true);
    close->setFixedSize(28, 28);
    close->setIcon(Symbols::icon("xmark", Theme::color(IceSilver::ink, this), 14));
    close->setIconSize(QSize(14, 14));
    close->setAccessibleName(kRankSheetCloseName);
    close->setToolTip(kRankSheetCloseName);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    outer->addLayout(header);

    // The scrolling body.
    auto* scroll = scroll_ = new QScrollArea;
    makeContentScroller(scroll);
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(24, 0, 24, 24);
    column->setSpacing(24);

    // Current rank.
    auto* current = new QHBoxLayout;
    current->setContentsMargins(0, 6, 0, 6);
    current->setSpacing(24);
    current->addStretch();
    auto* badge = new RankBadgeView(sheet_.currentIndex, 100);
    badge->setFixedSize(100, 100);
    current->addWidget(badge);
    auto* facts = new QVBoxLayout;
    facts->setSpacing(9);
    auto* name = new ThemedLabel(sheet_.currentName, IceSilver::ink, TypeScale::title, QFont::DemiBold);
    auto* average = new ThemedLabel(sheet_.average, IceSilver::ink, TypeScale::callout);
    auto* highest = new ThemedLabel(sheet_.highest, IceSilver::secondaryInk, TypeScale::callout);
    for (ThemedLabel* fact : {name, average, highest})
        facts->addWidget(fact);
    current->addLayout(facts);
    current->addStretch();
    column->addLayout(current);

    column->addWidget(new Divider);

    // The ladder.
    auto* ladder = new QVBoxLayout;
    ladder->setSpacing(14);
    auto* discovered = new ThemedLabel(sheet_.discoveredLine, IceSilver::secondaryInk, TypeScale::body);
    ladder->addWidget(discovered);
    // The 18 cards are one stop, on the current rank's card at first; the arrow keys go through the ladder.
    QList<QWidget*> cards;
    int currentCard = 0;
    for (const RankPresentation& rank : sheet_.cards) {
        if (rank.isCurrent)
            currentCard = int(cards.size());
        cards << new RankCard(rank);
    }
    auto* grid = new ItemGrid(
        cards, kCardSpacing, [](int width) { return rankGridColumns(width, kCardSpacing); }, 3);
    grid->setAccessibleName(sheet_.discoveredLine);
    grid->setItemRadius(10);
    grid->setFocusedItem(currentCard);
    ladder->addWidget(grid);
    column->addLayout(ladder);

    // How ranks work.
    auto* panel = rulesPanel_ = new Panel;
    auto* panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(16, 16, 16, 16);
    panelColumn->setSpacing(0);
    rulesToggle_ = new RulesToggle;
    rulesToggle_->setText(kRankRulesTitle);
    rulesToggle_->setAutoRaise(true);
    rulesToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    rulesToggle_->setArrowType(Qt::RightArrow);
    rulesToggle_->setFont(Theme::font(TypeScale::body));
    rulesToggle_->setCursor(Qt::PointingHandCursor);
    rulesToggle_->setAccessibleName(kRankRulesTitle);
    connect(rulesToggle_, &QToolButton::clicked, this, [this] { setShowsRules(!showsRules_); });
    panelColumn->addWidget(rulesToggle_, 0, Qt::AlignLeft);

    rulesContent_ = new QWidget;
    auto* rules = new QVBoxLayout(rulesContent_);
    rules->setContentsMargins(0, 14, 0, 0);
    rules->setSpacing(14);
    // Once open, Tab reaches each of the rules' texts, read as itself: opened, they were heard only as
    // "expanded", and nothing could reach them.
    QList<ThemedLabel*> ruleTexts;
    for (const auto& rule : sheet_.rules)
        ruleTexts << wrappedLabel(rule, IceSilver::ink, TypeScale::callout);
    ruleTexts << wrappedLabel(sheet_.calendarLine, IceSilver::secondaryInk, TypeScale::callout);
    for (ThemedLabel* text : ruleTexts)
        rules->addWidget(text);
    rules->addWidget(new Divider);
    // The requirements' heading is a stop of its own too: the list it names was heard by its row alone.
    ruleTexts << new ThemedLabel(kRankRequirementsTitle, IceSilver::ink, TypeScale::headline,
                                 QFont::DemiBold);
    rules->addWidget(ruleTexts.back());
    // The requirements are one stop too, a row at a time, 14 apart as the rules around them.
    QList<QWidget*> rows;
    for (const auto& requirement : sheet_.requirements) {
        auto* row = new QWidget;
        row->setAccessibleName(requirement.name + QStringLiteral(", ") + requirement.minutes);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new ThemedLabel(requirement.name, IceSilver::ink, TypeScale::callout));
        line->addStretch();
        line->addWidget(new ThemedLabel(requirement.minutes, IceSilver::ink, TypeScale::callout));
        rows << row;
    }
    auto* requirements = new ItemGrid(
        rows, rules->spacing(), [](int) { return 1; }, 1);
    requirements->setAccessibleName(kRankRequirementsTitle);
    rules->addWidget(requirements);
    ruleTexts << wrappedLabel(kRankMilestonesNote, IceSilver::secondaryInk, TypeScale::callout);
    rules->addWidget(ruleTexts.back());
    rulesContent_->setVisible(false);
    panelColumn->addWidget(rulesContent_);
    column->addWidget(panel);
    column->addStretch();

    scroll->setWidget(body);
    outer->addWidget(scroll);
    // Tab reaches each fact, read after the title ("Your rank Maker"). Made reachable once placed in the
    // sheet: one made so before it was placed drew its text a pixel higher than before.
    for (ThemedLabel* fact : {name, average, highest, discovered})
        fact->setReachable(title);
    for (ThemedLabel* text : ruleTexts)
        text->setReachable();
    // Opening, the sheet is heard as its title and what it tells of the rank, then the close button, which
    // has the keyboard; Tab goes on through the facts, the ladder and the rules.
    setAccessibleDescription(sheet_.description);
}

void RankDetailSheet::setShowsRules(bool shows) {
    if (shows == showsRules_)
        return;
    showsRules_ = shows;
    rulesToggle_->setArrowType(shows ? Qt::DownArrow : Qt::RightArrow);
    static_cast<RulesToggle*>(rulesToggle_)->expanded = shows;
    rulesContent_->setVisible(shows);
    tellExpandedChanged(rulesToggle_);
    // The body takes its new height at once, also before the sheet is first shown, when a hidden parent
    // would otherwise keep the height it measured without the rules.
    rulesPanel_->layout()->invalidate();
    scroll_->widget()->layout()->invalidate();
    scroll_->widget()->layout()->activate();
    scroll_->setWidgetResizable(true);
    if (shows) {
        // Bring the rules that just opened into sight once the body has its new height.
        QTimer::singleShot(0, this, [this] {
            if (showsRules_)
                scroll_->verticalScrollBar()->setValue(rulesPanel_->y());
        });
    }
}

} // namespace drevan
