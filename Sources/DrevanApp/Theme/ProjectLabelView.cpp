/*
 * Draws a colour dot followed by a caption-sized label, and keeps only the project and fallback as
 * state. text(), both size hints and paintEvent each work out the label again through
 * projectLabelContent. So setProject has only to store the new pair, refresh the accessible name,
 * and ask for relayout and repaint. The size hint asks for the whole label, the minimum only for
 * an ellipsis, and painting elides the label to whatever width the layout gives.
 */
#include "DrevanApp/Theme/ProjectLabelView.h"

#include "DrevanApp/Theme/Theme.h"

#include <QPainter>

namespace drevan {

namespace M = ProjectLabelMetrics;

ProjectLabelView::ProjectLabelView(std::optional<FocusProject> project, std::optional<QString> fallback,
                                   QWidget* parent)
    : QWidget(parent) {
    // The height is fixed at the size hint's, the greater of the caption line height and the dot
    // diameter.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    project_ = std::move(project);
    fallback_ = std::move(fallback);
    setAccessibleName(text());
}

void ProjectLabelView::setProject(std::optional<FocusProject> project, std::optional<QString> fallback) {
    // Views present their state again as a whole (every goal row as a run starts or stops): the same project
    // again asks no layout of the rows around.
    if (project == project_ && fallback == fallback_)
        return;
    project_ = std::move(project);
    fallback_ = std::move(fallback);
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString ProjectLabelView::text() const {
    // Passes a pointer into the optional project, or null when there is none.
    return projectLabelContent(project_ ? &*project_ : nullptr, fallback_).text;
}

QSize ProjectLabelView::sizeHint() const {
    const QFontMetrics metrics(Theme::font(TypeScale::caption));
    return QSize(M::dotDiameter + M::spacing + metrics.horizontalAdvance(text()) + 1,
                 std::max(metrics.height(), M::dotDiameter));
}

QSize ProjectLabelView::minimumSizeHint() const {
    const QFontMetrics metrics(Theme::font(TypeScale::caption));
    // Room for the dot, the gap and a lone ellipsis; below the full size hint, paintEvent elides
    // the label.
    return QSize(M::dotDiameter + M::spacing + metrics.horizontalAdvance(QStringLiteral("…")),
                 sizeHint().height());
}

void ProjectLabelView::paintEvent(QPaintEvent*) {
    const ProjectLabelContent content = projectLabelContent(project_ ? &*project_ : nullptr, fallback_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The dot is centred on the widget's vertical middle, the same line the text is centred on.
    const double middle = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(content.dot, this));
    painter.drawEllipse(QRectF(0, middle - M::dotDiameter / 2.0, M::dotDiameter, M::dotDiameter));
    const QFont font = Theme::font(TypeScale::caption);
    painter.setFont(font);
    painter.setPen(Theme::color(IceSilver::secondaryInk, this));
    const int left = M::dotDiameter + M::spacing;
    // The label gets only the width right of the dot and gap, so at the minimum size just the
    // ellipsis shows.
    const QString shown = QFontMetrics(font).elidedText(content.text, Qt::ElideRight, width() - left);
    painter.drawText(QRect(left, 0, width() - left, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace drevan
