/*
 * Checks a rendered gallery view for faults: text and control contrast measured in its picture,
 * clipped or elided text, blank boxes, and further checks over the whole view.
 * GalleryChecker::check gathers the shown widgets depth-first and hands each to a GalleryWalk,
 * which measures against the image and reports through the checker. Every finding is matched
 * against an exceptions table parsed from text: a matched finding is kept apart as excused and
 * marks its rows used, so unusedExceptions can list rows that no longer match anything. The
 * checker also tracks the lowest text and control contrast measured without an excuse, and where
 * it was. A widget is named by its accessible name, else the first line of its text, else its
 * demangled type.
 */
#include "DrevanApp/Gallery/GalleryCheck.h"

#include "DrevanApp/Gallery/GalleryMeasure.h"
#include "DrevanApp/Gallery/GalleryWalk.h"
#include "DrevanApp/Theme/Theme.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QTextDocument>

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace drevan {

bool GalleryException::matches(const GalleryFinding& finding) const {
    // A pattern ending in '*' matches by prefix ("focus-*" matches "focus-wide"); any other
    // pattern must be equal. The rule field has no wildcard.
    const auto field = [](const QString& pattern, const QString& value) {
        if (pattern.endsWith(QLatin1Char('*')))
            return value.startsWith(QStringView(pattern).chopped(1));
        return pattern == value;
    };
    return field(view, finding.view) && field(scheme, finding.scheme) && field(widget, finding.widget) &&
           rule == finding.rule;
}

// Empty lines and lines starting with '#' are skipped. A line that does not split into exactly
// five fields on " | " is added to `errors` when that list is given and dropped in every case;
// fields are trimmed after the split.
std::vector<GalleryException> parseGalleryExceptions(const QString& table, QStringList* errors) {
    std::vector<GalleryException> exceptions;
    for (const QString& line : table.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = trimmed.split(QStringLiteral(" | "));
        if (fields.size() != 5) {
            if (errors)
                *errors << trimmed;
            continue;
        }
        for (QString& field : fields)
            field = field.trimmed();
        exceptions.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
    }
    return exceptions;
}

namespace {

// The lowest contrast ratio a control passes with, 3:1.
constexpr double kControlContrast = 3.0;

// Rich text is passed through a QTextDocument so that markup is not measured or matched as if it
// were shown text.
QString plainLabelText(const QLabel* label) {
    if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Text read here comes from labels, buttons, line edits (the placeholder when the field is empty)
// and combo boxes only; any other widget gives an empty string.
QString ownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return plainLabelText(label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    return QString();
}

// Two decimals and a ":1" suffix: 4.5 becomes "4.50:1".
QString ratio(double contrast) {
    return QString::number(contrast, 'f', 2) + QStringLiteral(":1");
}

QString colorName(const QColor& color) {
    return color.isValid() ? color.name() : QStringLiteral("none");
}

// DemiBold and heavier count as bold when choosing the required text contrast.
bool isBold(const QFont& font) {
    return font.weight() >= QFont::DemiBold;
}

} // namespace

// Widgets without an accessible name or text are named by type: __cxa_demangle returns a malloc'ed
// string, hence free as the deleter. On a demangling failure the meta-object class name is used
// instead.
QString GalleryWalk::identity(const QWidget* widget) {
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    const QString text = ownText(widget).trimmed();
    if (!text.isEmpty())
        return text.section(QLatin1Char('\n'), 0, 0);
    // A class without Q_OBJECT answers with its Qt base class's name; the name of its own type says more.
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> type(
        abi::__cxa_demangle(typeid(*widget).name(), nullptr, nullptr, &status), &std::free);
    if (status != 0)
        return QString::fromLatin1(widget->metaObject()->className());
    return QString::fromLatin1(type.get()).remove(QStringLiteral("(anonymous namespace)::"));
}

// The widget and its children are drawn over a filled background into an RGB32 image of the
// widget's size.
QImage GalleryWalk::paintedOver(QWidget* widget, const QColor& background) {
    QImage picture(widget->size(), QImage::Format_RGB32);
    picture.fill(background);
    widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}

// The button's text is cleared here and its text and accessible name are put back in the
// destructor, both as they were at construction.
GalleryWalk::TextAway::TextAway(QAbstractButton* button)
    : button_(button), blocker_(button), text_(button->text()), name_(button->accessibleName()) {
    button_->setText(QString());
}

GalleryWalk::TextAway::~TextAway() {
    button_->setText(text_);
    button_->setAccessibleName(name_);
}

// Moves a rectangle from the widget's own coordinates into the root's, which are the picture's.
QRect GalleryWalk::boxOf(const QWidget* widget, const QRect& local) const {
    return local.translated(widget->mapTo(&root, QPoint(0, 0)));
}

// The widget's box cut to what its ancestors show of it.
QRect GalleryWalk::shownBox(const QWidget* widget) const {
    // Each ancestor below the root clips the box, then the picture's edges do; for the root itself
    // the loop does not run.
    QRect box = boxOf(widget, widget->rect());
    for (const QWidget* ancestor = widget == &root ? nullptr : widget->parentWidget();
         ancestor && ancestor != &root; ancestor = ancestor->parentWidget())
        box &= boxOf(ancestor, ancestor->rect());
    return box & image.rect();
}

// The widgets stacked above `widget` that take clicks: its later siblings and those of its ancestors. An
// overlay that lets clicks through (a measuring layer) lies over nothing.
std::vector<const QWidget*> GalleryWalk::stackedAbove(const QWidget* widget) const {
    std::vector<const QWidget*> found;
    for (const QWidget* level = widget; level && level != &root; level = level->parentWidget()) {
        // Among siblings, later children are drawn over earlier ones, so only those after `level`
        // can cover it, at each level up to the root.
        const QObjectList& siblings = level->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(level)) + 1; i < siblings.size(); ++i) {
            const auto* above = qobject_cast<const QWidget*>(siblings[i]);
            if (above && !above->isHidden() && !above->isWindow() &&
                !above->testAttribute(Qt::WA_TransparentForMouseEvents))
                found.push_back(above);
        }
    }
    return found;
}

// Under a widget stacked above it (an alert over a panel, a sheet's scrim): not meant to be read or used.
bool GalleryWalk::covered(const QWidget* widget) const {
    // A widget counts as covered only when a single widget above it holds its whole box; partial
    // overlaps do not count.
    const QRect box = boxOf(widget, widget->rect());
    for (const QWidget* above : stackedAbove(widget))
        if (boxOf(above, above->rect()).contains(box))
            return true;
    return false;
}

// The viewports of the scroll areas `widget` lies in: each shows only what lies in its sight.
std::vector<const QWidget*> GalleryWalk::sights(const QWidget* widget) const {
    // An ancestor is a sight when its parent is a scroll area whose viewport it is.
    std::vector<const QWidget*> found;
    for (const QWidget* ancestor = widget == &root ? nullptr : widget->parentWidget();
         ancestor && ancestor != &root; ancestor = ancestor->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget());
            area && area->viewport() == ancestor)
            found.push_back(ancestor);
    return found;
}

bool GalleryWalk::scrolledOutOfSight(const QWidget* widget) const {
    // Lying outside any one enclosing viewport is enough, even if the widget sits inside another.
    for (const QWidget* sight : sights(widget))
        if (!QRect(widget->mapTo(sight, QPoint(0, 0)), widget->size()).intersects(sight->rect()))
            return true;
    return false;
}

GalleryFinding GalleryWalk::finding(const QWidget* widget, const QString& rule, const QString& detail) const {
    return {view, scheme, identity(widget), rule, detail};
}

void GalleryWalk::report(const QWidget* widget, const QString& rule, const QString& detail) {
    checker.add(finding(widget, rule, detail));
}

// Disabled widgets are not measured. The box is cut to what shows; a cut box that is all one
// colour is skipped. The background is the box's dominant colour and the ink its strongest
// contrast against it. Every measurement is noted for the lowest-contrast record, but only one
// below the required ratio becomes a finding.
void GalleryWalk::text(const QWidget* widget, const QRect& localBox, const QFont& font) {
    if (!widget->isEnabled())
        return;
    const QRect whole = boxOf(widget, localBox);
    const QRect box = whole & shownBox(widget);
    // What a scroll area shows of a text may be the space between its lines.
    if (box.isEmpty() || (box != whole && isFlat(image, box)))
        return;
    const QColor background = dominantColor(image, box);
    const InkMeasure ink = strongestInk(image, box, background);
    const double required = requiredTextContrast(QFontInfo(font).pixelSize(), isBold(font));
    const GalleryFinding measured =
        finding(widget, QStringLiteral("text-contrast"),
                QStringLiteral("%1 (%2 on %3, needs %4)")
                    .arg(ratio(ink.contrast), colorName(ink.ink), colorName(background), ratio(required)));
    checker.noteText(measured, ink.contrast);
    if (ink.contrast < required)
        checker.add(measured);
}

// As with text, every measurement is noted, and one below 3:1 is also reported.
void GalleryWalk::control(const QWidget* widget, double contrast, const QString& what) {
    if (!widget->isEnabled())
        return;
    const GalleryFinding measured = finding(widget, QStringLiteral("control-contrast"),
                                            QStringLiteral("%1 %2").arg(what, ratio(contrast)));
    checker.noteControl(measured, contrast);
    if (contrast < kControlContrast)
        checker.add(measured);
}

// Negative overflow means room to spare and is reported as 0: overflow {12, -3} reads "12 px too
// wide, 0 px too tall".
void GalleryWalk::fits(const QWidget* widget, const TextOverflow& overflow, const QString& where) {
    if (overflow.fits())
        return;
    ++checker.clipped_;
    report(widget, QStringLiteral("clipped"),
           QStringLiteral("%1: %2 px too wide, %3 px too tall")
               .arg(where)
               .arg(std::max(overflow.horizontal, 0))
               .arg(std::max(overflow.vertical, 0)));
}

void GalleryWalk::elided(const QWidget* widget, const QString& shown) {
    // The accessible name and then the tooltip serve as the full text; the first that shows the
    // text was elided reports it, once.
    for (const QString& full : {widget->accessibleName(), widget->toolTip()})
        if (isElided(shown, full)) {
            ++checker.clipped_;
            report(widget, QStringLiteral("clipped"), QStringLiteral("shown cut with an ellipsis"));
            return;
        }
}

// Only widgets with text of their own or painted texts are checked. An empty shown box or an empty
// visible region means nothing of the text can show; a box that is fully shown but all one colour
// means it painted nothing. A partly shown flat box is not reported.
void GalleryWalk::blank(const QWidget* widget) {
    if (widget == &root)
        return;
    const QStringList painted = widget->property(Theme::kPaintedTextsProperty).toStringList();
    if (ownText(widget).trimmed().isEmpty() && painted.isEmpty())
        return;
    const QRect box = shownBox(widget);
    if (box.isEmpty() || widget->visibleRegion().isEmpty())
        report(widget, QStringLiteral("blank"), QStringLiteral("outside the picture or covered"));
    else if (box == boxOf(widget, widget->rect()) && isFlat(image, box))
        report(widget, QStringLiteral("blank"),
               QStringLiteral("its box (%1,%2 %3x%4) is flat %5")
                   .arg(box.x())
                   .arg(box.y())
                   .arg(box.width())
                   .arg(box.height())
                   .arg(colorName(dominantColor(image, box))));
}

void GalleryWalk::label(const QLabel* label) {
    const QString whole = plainLabelText(label);
    if (whole.trimmed().isEmpty())
        return;
    // The room is the contents rectangle with the label's margin taken off every side.
    QRect room = label->contentsRect();
    room.adjust(label->margin(), label->margin(), -label->margin(), -label->margin());
    const bool rich = label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text());
    // A label under a line limit lays out its own lines: what it shows is those, one under another.
    const QVariant published = label->property(Theme::kShownLinesProperty);
    const std::optional<QStringList> ownLines =
        published.isValid() ? std::optional<QStringList>(published.toStringList()) : std::nullopt;
    const QString shown = ownLines ? ownLines->join(QLatin1Char('\n')) : whole;
    TextOverflow overflow;
    // Published lines are measured without wrapping, since the label has already broken them; rich
    // text is laid out by a QTextDocument at the room's width when the label wraps, at its ideal
    // width otherwise; plain text is measured with the label's own wrapping.
    if (ownLines) {
        overflow = textOverflow(label->fontMetrics(), shown, room.width(), room.height(), false);
    } else if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap())
            document.setTextWidth(room.width());
        const QSizeF size(label->wordWrap() ? document.size().width() : document.idealWidth(),
                          document.size().height());
        overflow = {static_cast<int>(std::ceil(size.width())) - room.width(),
                    static_cast<int>(std::ceil(size.height())) - room.height()};
    } else {
        overflow = textOverflow(label->fontMetrics(), shown, room.width(), room.height(), label->wordWrap());
        wraps(label, shown, room);
    }
    fits(label, overflow, QStringLiteral("label"));
    // Cutting to its limit is what a line limit is for; the rule below holds it to marking the cut.
    if (!ownLines)
        elided(label, shown);
    lineLimit(label, whole, ownLines, room);
    text(label, room, label->font());
    // Where the text lies in the label's box, as its alignment places it.
    const QSize size = QSize(room.width() + overflow.horizontal, room.height() + overflow.vertical);
    const Qt::LayoutDirection direction = label->layoutDirection();
    cut(label,
        boxOf(label, QStyle::alignedRect(direction, QStyle::visualAlignment(direction, label->alignment()),
                                         size.boundedTo(room.size()), room)));
}

// Out-of-sight widgets are skipped entirely. The reach and floating checks run before the covered
// test, so they also apply to covered widgets. Only the first matching class in the chain below is
// measured, while every button also goes through the chosen-segment check and every widget through
// the selection check.
void GalleryWalk::widget(const QWidget* widget) {
    if (scrolledOutOfSight(widget))
        return;
    reachesPast(widget);
    floating(widget);
    if (covered(widget))
        return;
    // The edge of a scroll area's sight may show only the space around a widget.
    const QRect box = shownBox(widget);
    if (!box.isEmpty() && box != boxOf(widget, widget->rect()) && isFlat(image, box))
        return;
    blank(widget);
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        this->label(label);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        this->button(button);
    else if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        lineEdit(edit);
    else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        comboBox(combo);
    else if (qobject_cast<const QAbstractSpinBox*>(widget))
        field(widget);
    else if (const auto* bar = qobject_cast<const QProgressBar*>(widget))
        progressBar(bar);
    else if (const auto* slider = qobject_cast<const QSlider*>(widget))
        this->slider(slider);
    else if (const auto* menu = qobject_cast<const QMenu*>(widget))
        this->menu(menu);
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        chosenSegment(button);
    selection(widget);
}

// used_ runs parallel to exceptions_, one flag per row, all starting false.
GalleryChecker::GalleryChecker(std::vector<GalleryException> exceptions)
    : exceptions_(std::move(exceptions)), used_(exceptions_.size(), false) {}

// Answers without marking anything used; the contrast notes rely on this, so that a passing
// measurement leaves rows stale.
bool GalleryChecker::excuses(const GalleryFinding& finding) const {
    return std::any_of(exceptions_.begin(), exceptions_.end(),
                       [&finding](const GalleryException& exception) { return exception.matches(finding); });
}

// Only a finding marks its exceptions used: a measurement that passes excuses nothing, so a row whose fault
// has been mended goes stale. Every row matching the finding is in use, not only the first: a row for one
// scheme under a row for both is not stale while the fault is there.
bool GalleryChecker::isExcused(const GalleryFinding& finding) {
    bool excused = false;
    for (std::size_t i = 0; i < exceptions_.size(); ++i)
        if (exceptions_[i].matches(finding)) {
            used_[i] = true;
            excused = true;
        }
    return excused;
}

// Excused findings are kept apart from the rest rather than dropped.
void GalleryChecker::add(GalleryFinding finding) {
    if (isExcused(finding))
        excused_.push_back(std::move(finding));
    else
        findings_.push_back(std::move(finding));
}

// Keeps the lowest text contrast that no row excuses, and where it was, as view, scheme and quoted
// widget: `focus-wide <scheme> "Plan next sprint"`.
void GalleryChecker::noteText(const GalleryFinding& finding, double contrast) {
    if (contrast < lowestText_ && !excuses(finding)) {
        lowestText_ = contrast;
        lowestTextWhere_ = finding.view + QLatin1Char(' ') + finding.scheme + QStringLiteral(" \"") +
                           finding.widget + QLatin1Char('"');
    }
}

// The same record as for text, kept for controls.
void GalleryChecker::noteControl(const GalleryFinding& finding, double contrast) {
    if (contrast < lowestControl_ && !excuses(finding)) {
        lowestControl_ = contrast;
        lowestControlWhere_ = finding.view + QLatin1Char(' ') + finding.scheme + QStringLiteral(" \"") +
                              finding.widget + QLatin1Char('"');
    }
}

std::vector<GalleryException> GalleryChecker::unusedExceptions() const {
    std::vector<GalleryException> unused;
    for (std::size_t i = 0; i < exceptions_.size(); ++i)
        if (!used_[i])
            unused.push_back(exceptions_[i]);
    return unused;
}

// The root is always collected, even if it is hidden or a window; any other hidden or
// separate-window widget is skipped along with everything under it. The per-widget pass then runs
// first, and the whole-view passes follow over the same list in the same order.
void GalleryChecker::check(const QString& view, const QString& scheme, const QWidget& root,
                           const QImage& image) {
    GalleryWalk walk{*this, view, scheme, root, image};
    std::vector<const QWidget*> shown;
    const auto collect = [&shown, &root](const QWidget* widget, const auto& self) -> void {
        if (widget != &root && (widget->isHidden() || widget->isWindow()))
            return;
        shown.push_back(widget);
        for (const QObject* child : widget->children())
            if (const auto* childWidget = qobject_cast<const QWidget*>(child))
                self(childWidget, self);
    };
    collect(&root, collect);
    for (const QWidget* widget : shown)
        walk.widget(widget);
    walk.fixedColumns(shown);
    walk.tabRows(shown);
    walk.buttonFaces(shown);
}

} // namespace drevan
