/*
 * Builds the modal sheet for one achievement: a fixed header with the title and close button over
 * a scroll area. In that area an unearned achievement gets only the unknown badge and one line. An
 * earned one gets its badge, title, requirement, detail, optional project and discovery line.
 * Every text is a centred label made reachable after the sheet's title, and
 * achievementSheetDescription turns the same lines into the dialog's accessible description, so
 * what is heard matches what is shown.
 */
#include "DrevanApp/Insights/AchievementDetailSheet.h"

#include "DrevanApp/Accessibility/SheetTitle.h"
#include "DrevanApp/History/AbbreviatedDate.h"
#include "DrevanApp/Insights/AchievementBadgeView.h"
#include "DrevanApp/Insights/AchievementListing.h"
#include "DrevanApp/Insights/UnknownBadgeView.h"
#include "DrevanApp/Theme/ContentScroller.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"
#include "DrevanCore/Model/DrevanError.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace drevan {

namespace {

// A centred text the keyboard reaches, so that each fact of the achievement can be heard on its own, after
// the sheet's title.
ThemedLabel* centred(const QString& text, QWidget* title, AdaptiveColor color, int size,
                     QFont::Weight weight = QFont::Normal) {
    auto* label = new ThemedLabel(text, color, size, weight);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setReachable(title);
    return label;
}

} // namespace

AchievementDetailSheet::AchievementDetailSheet(const AchievementProgress& achievement,
                                               std::optional<QString> projectName, const TimeZone& zone,
                                               const QLocale& locale, QWidget* parent)
    : QDialog(parent) {
    setModal(true);
    setFixedSize(kWidth, kHeight);
    titleSheet(*this, QStringLiteral("Achievement"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    auto* title =
        new ThemedLabel(QStringLiteral("Achievement"), IceSilver::ink, TypeScale::headline, QFont::DemiBold);
    header->addWidget(title);
    header->addStretch(1);
    auto* close = new QToolButton;
    close->setAutoRaise(true);
    close->setFixedSize(28, 28);
    close->setIcon(Symbols::icon("xmark", Theme::color(IceSilver::ink, this), 14));
    close->setAccessibleName(QStringLiteral("Close achievement details"));
    close->setToolTip(close->accessibleName());
    // QDialog's Escape key also calls reject, so the button and the key close the sheet the same
    // way.
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    header->addWidget(close);
    column->addLayout(header);
    column->addSpacing(18);

    auto* scroller = new QScrollArea;
    makeContentScroller(scroller);
    auto* content = new QWidget;
    // Left unfilled so the canvas colour painted by paintEvent shows behind the scrolled content.
    content->setAutoFillBackground(false);
    auto* body = new QVBoxLayout(content);
    body->setContentsMargins(0, 8, 0, 8);
    body->setSpacing(20);
    // Keeps a short column at the top of the scroller instead of spreading it over the height.
    body->setAlignment(Qt::AlignTop);
    // Stays empty unless the earned branch formats it. For an unearned achievement it is passed on
    // unused, because the description then is only "Unknown achievement".
    QString date;
    // An unearned achievement shows neither its title nor its requirement, only the generic badge
    // and line.
    if (!achievement.isEarned()) {
        body->addWidget(new UnknownBadgeView(92), 0, Qt::AlignHCenter);
        body->addWidget(centred(QStringLiteral("Unknown achievement"), title, IceSilver::ink,
                                TypeScale::title2, QFont::DemiBold));
    } else {
        body->addWidget(new AchievementBadgeView(QString::fromStdString(achievement.id), 92), 0, Qt::AlignHCenter);
        body->addWidget(centred(QString::fromStdString(achievement.title), title, IceSilver::ink,
                                TypeScale::title2, QFont::DemiBold));
        body->addWidget(centred(QString::fromStdString(achievement.requirement), title, IceSilver::ink,
                                TypeScale::callout));
        body->addWidget(centred(QString::fromStdString(achievement.detail), title, IceSilver::secondaryInk,
                                TypeScale::callout));
        // The project line appears only when the caller passed a name; the description below gets
        // the same optional.
        if (projectName)
            body->addWidget(centred(*projectName, title, IceSilver::secondaryInk, TypeScale::caption));
        // If converting the earned instant to a date in the zone throws a DrevanError, `date`
        // stays empty and the sheet still opens; the line then reads just "Discovered ".
        try {
            date = abbreviatedDate(qDate(*achievement.earnedAt, zone), locale);
        } catch (const DrevanError&) {
        }
        body->addWidget(centred(discoveredLine(date), title, IceSilver::secondaryInk, TypeScale::caption));
    }
    // Built after the branch so the description carries the same formatted date the label shows.
    setAccessibleDescription(achievementSheetDescription(achievement, projectName, date));
    scroller->setWidget(content);
    // Stretch 1 gives the scroller all the height left under the header, so a long detail scrolls
    // instead of growing the fixed-size sheet.
    column->addWidget(scroller, 1);
}

void AchievementDetailSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The sheet paints its own canvas colour under all its children, matching the current theme.
    painter.fillRect(rect(), Theme::color(IceSilver::canvas, this));
}

} // namespace drevan
