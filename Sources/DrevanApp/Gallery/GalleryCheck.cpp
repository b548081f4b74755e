#include "DrevanApp/Gallery/GalleryCheck.h"

#include "DrevanApp/Gallery/GalleryMeasure.h"
#include "DrevanApp/Theme/Theme.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QToolButton>

#include <map>
#include <typeinfo>

namespace drevan {

bool GalleryException::matches(const GalleryFinding& finding) const {
    const auto field = [](const QString& pattern, const QString& value) {
        return pattern == QLatin1String("*") || pattern == value;
    };
    return field(view, finding.view) && field(scheme, finding.scheme) && field(widget, finding.widget) &&
           rule == finding.rule;
}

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

constexpr int kColumnTolerance = 2;
constexpr double kControlContrast = 3.0;
constexpr int kButtonPadding = 6;
constexpr double kSameBackground = 1.1;

QString plainLabelText(const QLabel* label) {
    if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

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

QString identity(const QWidget* widget) {
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    const QString text = ownText(widget).trimmed();
    if (!text.isEmpty())
        return text.section(QLatin1Char('\n'), 0, 0);
    return QString::fromLatin1(widget->metaObject()->className());
}

QString ratio(double contrast) {
    return QString::number(contrast, 'f', 2) + QStringLiteral(":1");
}

QString colorName(const QColor& color) {
    return color.isValid() ? color.name() : QStringLiteral("none");
}

bool isBold(const QFont& font) {
    return font.weight() >= QFont::DemiBold;
}

} // namespace

// The walk of one view over its picture; widget boxes are in the picture's (the root's) coordinates.
struct GalleryWalk final {
    GalleryChecker& checker;
    const QString& view;
    const QString& scheme;
    const QWidget& root;
    const QImage& image;

    QRect boxOf(const QWidget* widget, const QRect& local) const {
        return local.translated(widget->mapTo(&root, QPoint(0, 0)));
    }

    // The widget's box cut to what its ancestors show of it.
    QRect shownBox(const QWidget* widget) const {
        QRect box = boxOf(widget, widget->rect());
        for (const QWidget* ancestor = widget == &root ? nullptr : widget->parentWidget();
             ancestor && ancestor != &root; ancestor = ancestor->parentWidget())
            box &= boxOf(ancestor, ancestor->rect());
        return box & image.rect();
    }

    // Under a widget stacked above it that takes its clicks (an alert over a panel, a sheet's scrim): not
    // meant to be read or used. An overlay that lets clicks through (a measuring layer) covers nothing.
    bool covered(const QWidget* widget) const {
        const QRect box = boxOf(widget, widget->rect());
        for (const QWidget* level = widget; level && level != &root; level = level->parentWidget()) {
            const QObjectList& siblings = level->parentWidget()->children();
            for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(level)) + 1; i < siblings.size(); ++i) {
                const auto* above = qobject_cast<const QWidget*>(siblings[i]);
                if (above && !above->isHidden() && !above->isWindow() &&
                    !above->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                    boxOf(above, above->rect()).contains(box))
                    return true;
            }
        }
        return false;
    }

    bool scrolledOutOfSight(const QWidget* widget) const {
        for (const QWidget* ancestor = widget == &root ? nullptr : widget->parentWidget();
             ancestor && ancestor != &root; ancestor = ancestor->parentWidget()) {
            const auto* area = qobject_cast<const QAbstractScrollArea*>(ancestor->parentWidget());
            if (area && area->viewport() == ancestor &&
                !QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size()).intersects(ancestor->rect()))
                return true;
        }
        return false;
    }

    GalleryFinding finding(const QWidget* widget, const QString& rule, const QString& detail) const {
        return {view, scheme, identity(widget), rule, detail};
    }

    void report(const QWidget* widget, const QString& rule, const QString& detail) {
        checker.add(finding(widget, rule, detail));
    }

    void text(const QWidget* widget, const QRect& localBox, const QFont& font) {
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
        const GalleryFinding measured = finding(
            widget, QStringLiteral("text-contrast"),
            QStringLiteral("%1 (%2 on %3, needs %4)")
                .arg(ratio(ink.contrast), colorName(ink.ink), colorName(background), ratio(required)));
        checker.noteText(measured, ink.contrast);
        if (ink.contrast < required)
            checker.add(measured);
    }

    void control(const QWidget* widget, double contrast, const QString& what) {
        if (!widget->isEnabled())
            return;
        const GalleryFinding measured = finding(widget, QStringLiteral("control-contrast"),
                                                QStringLiteral("%1 %2").arg(what, ratio(contrast)));
        checker.noteControl(measured, contrast);
        if (contrast < kControlContrast)
            checker.add(measured);
    }

    void fits(const QWidget* widget, const TextOverflow& overflow, const QString& where) {
        if (overflow.fits())
            return;
        ++checker.clipped_;
        report(widget, QStringLiteral("clipped"),
               QStringLiteral("%1: %2 px too wide, %3 px too tall")
                   .arg(where)
                   .arg(std::max(overflow.horizontal, 0))
                   .arg(std::max(overflow.vertical, 0)));
    }

    void elided(const QWidget* widget, const QString& shown) {
        for (const QString& full : {widget->accessibleName(), widget->toolTip()})
            if (isElided(shown, full)) {
                ++checker.clipped_;
                report(widget, QStringLiteral("clipped"), QStringLiteral("shown cut with an ellipsis"));
                return;
            }
    }

    void blank(const QWidget* widget) {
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

    void label(const QLabel* label) {
        const QString shown = plainLabelText(label);
        if (shown.trimmed().isEmpty())
            return;
        QRect room = label->contentsRect();
        room.adjust(label->margin(), label->margin(), -label->margin(), -label->margin());
        if (label->textFormat() != Qt::PlainText && Qt::mightBeRichText(label->text())) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            if (label->wordWrap())
                document.setTextWidth(room.width());
            const QSizeF size(label->wordWrap() ? document.size().width() : document.idealWidth(),
                              document.size().height());
            fits(label,
                 {static_cast<int>(std::ceil(size.width())) - room.width(),
                  static_cast<int>(std::ceil(size.height())) - room.height()},
                 QStringLiteral("label"));
        } else {
            fits(label,
                 textOverflow(label->fontMetrics(), shown, room.width(), room.height(), label->wordWrap()),
                 QStringLiteral("label"));
        }
        elided(label, shown);
        text(label, room, label->font());
    }

    void checkable(const QAbstractButton* button, const QStyle::SubElement contents,
                   const QStyle::SubElement indicator) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QRect room = button->style()->subElementRect(contents, &option, button);
        const QRect mark = boxOf(button, button->style()->subElementRect(indicator, &option, button));
        if (!button->text().isEmpty()) {
            fits(button,
                 textOverflow(button->fontMetrics(), button->text(), room.width(), room.height(), false),
                 QStringLiteral("check box"));
            text(button, room, button->font());
        }
        control(button, edgeContrast(image, mark, surroundingColor(image, mark), 3, 2),
                QStringLiteral("indicator"));
    }

    void button(const QAbstractButton* button) {
        // The style draws these two, where it says; a subclass that paints itself (a segment of a
        // segmented control) is measured as any painted button.
        if (typeid(*button) == typeid(QCheckBox))
            return checkable(button, QStyle::SE_CheckBoxContents, QStyle::SE_CheckBoxIndicator);
        if (typeid(*button) == typeid(QRadioButton))
            return checkable(button, QStyle::SE_RadioButtonContents, QStyle::SE_RadioButtonIndicator);
        const QString shown = button->text();
        const QRect whole = button->rect();
        if (shown.trimmed().isEmpty()) {
            // A symbol, chevron or painted mark is all the button shows.
            const QRect box = shownBox(button);
            control(button, strongestInk(image, box, dominantColor(image, box)).contrast,
                    QStringLiteral("symbol"));
            return;
        }
        const QFontMetrics metrics = button->fontMetrics();
        QRect room = whole;
        if (qobject_cast<const QPushButton*>(button) || qobject_cast<const QToolButton*>(button)) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = shown;
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            if (const auto* push = qobject_cast<const QPushButton*>(button); push && push->isFlat())
                option.features |= QStyleOptionButton::Flat;
            room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
            const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            const TextOverflow overflow =
                textOverflow(metrics, shown, room.width() - iconWidth, room.height(), false);
            fits(button, overflow, QStringLiteral("button"));
            // A label pressed against its button's frame reads as cut off even where it fits; a flat button
            // has no frame to press against.
            const int padding = (button->width() - iconWidth - metrics.horizontalAdvance(shown)) / 2;
            const auto* push = qobject_cast<const QPushButton*>(button);
            if (overflow.fits() && padding < kButtonPadding && !(push && push->isFlat()))
                report(button, QStringLiteral("padding"),
                       QStringLiteral("%1 px between its text and its edge").arg(padding));
        } else {
            // A button that paints itself may draw in a font of its own: the room it asks for is the
            // measure of its text, padding and symbol.
            // One that wraps its label asks for its longest word across and its lines' height down.
            const QSize wanted = button->hasHeightForWidth() ? QSize(button->minimumSizeHint().width(),
                                                                     button->heightForWidth(whole.width()))
                                                             : button->sizeHint();
            fits(button, {wanted.width() - whole.width(), wanted.height() - whole.height()},
                 QStringLiteral("narrower than the text it paints asks for"));
        }
        text(button, room, button->font());
        if (button->isCheckable() && !qobject_cast<const QPushButton*>(button) &&
            !qobject_cast<const QToolButton*>(button) && !isOneOfMany(button))
            control(button, stateMark(button), QStringLiteral("state mark"));
    }

    // Tabs, page links and choices of one group show which one is on by the one that is on; the others
    // carry no mark of their own, only their text.
    static bool isOneOfMany(const QAbstractButton* button) {
        if (button->autoExclusive() || (button->group() && button->group()->exclusive()))
            return true;
        QAccessibleInterface* element =
            QAccessible::queryAccessibleInterface(const_cast<QAbstractButton*>(button));
        return element &&
               (element->role() == QAccessible::PageTab || element->role() == QAccessible::RadioButton ||
                element->state().selectable || element->state().selected);
    }

    // A checkable button that paints itself (a switch, a disclosure) shows its state by a mark beside its
    // text: painted again without the text over the colour behind it, what is left is the mark.
    double stateMark(const QAbstractButton* button) const {
        const QRect box = boxOf(button, button->rect());
        const QColor background = dominantColor(image, box);
        QImage mark(button->size(), QImage::Format_RGB32);
        mark.fill(background);
        auto* painted = const_cast<QAbstractButton*>(button);
        const QString text = painted->text();
        const QString name = painted->accessibleName();
        {
            const QSignalBlocker blocker(painted);
            painted->setText(QString());
            painted->render(&mark, QPoint(), QRegion(), QWidget::DrawChildren);
            painted->setText(text);
            painted->setAccessibleName(name);
        }
        return strongestInk(mark, mark.rect(), background).contrast;
    }

    // `boxed` is the widget that draws the field's box: the field itself, or the box around a frameless one.
    void field(const QWidget* widget, const QWidget* boxed = nullptr) {
        const QRect box = shownBox(boxed ? boxed : widget);
        if (box.isEmpty())
            return;
        control(widget, edgeContrast(image, box, surroundingColor(image, box)), QStringLiteral("field edge"));
    }

    // A combo box that cannot be typed in is a button: its text names it and its arrow marks it.
    void comboBox(const QComboBox* combo) {
        if (combo->isEditable())
            return field(combo);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.currentText = combo->currentText();
        const QRect arrow = boxOf(combo, combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                        QStyle::SC_ComboBoxArrow, combo)) &
                            shownBox(combo);
        if (!arrow.isEmpty())
            control(combo, strongestInk(image, arrow, dominantColor(image, arrow)).contrast,
                    QStringLiteral("arrow"));
    }

    // A frameless line edit sits in a box its parent draws when the parent is barely larger than it.
    static const QWidget* fieldBox(const QLineEdit* edit) {
        const QWidget* parent = edit->parentWidget();
        if (parent && parent->height() <= edit->height() + 24 && parent->width() <= edit->width() + 80)
            return parent;
        return nullptr;
    }

    void lineEdit(const QLineEdit* edit) {
        const QWidget* parent = edit->parentWidget();
        const bool inner =
            qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
        const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
        if (!shown.isEmpty()) {
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.lineWidth =
                edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
            const QMargins margins = edit->textMargins();
            // QLineEdit keeps 2 px on either side and 1 px above and below its text.
            const QRect room = edit->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(margins)
                                   .adjusted(2, 1, -2, -1);
            fits(edit, textOverflow(edit->fontMetrics(), shown, room.width(), room.height(), false),
                 QStringLiteral("field"));
            if (!edit->text().isEmpty())
                text(edit, room, edit->font());
        }
        if (edit->hasFrame() && !inner)
            field(edit);
        else if (!inner)
            if (const QWidget* box = fieldBox(edit))
                field(edit, box);
    }

    void selection(const QWidget* widget) {
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
        if (!element || !element->state().selected || widget == &root)
            return;
        // An unselected item of the same kind that shows its background (not a colour swatch; a gradient
        // behind it shifts a shade across its box) shows what the selection must stand out from.
        const QWidget* peer = nullptr;
        for (const QWidget* other : root.findChildren<const QWidget*>())
            if (other != widget && other->isVisible() && other->metaObject() == widget->metaObject() &&
                !shownBox(other).isEmpty())
                if (QAccessibleInterface* otherElement =
                        QAccessible::queryAccessibleInterface(const_cast<QWidget*>(other));
                    otherElement && !otherElement->state().selected &&
                    contrastRatio(dominantColor(image, shownBox(other)),
                                  surroundingColor(image, shownBox(other))) < kSameBackground) {
                    peer = other;
                    break;
                }
        if (!peer)
            return;
        const QColor unselected = dominantColor(image, shownBox(peer));
        double contrast = contrastRatio(dominantColor(image, shownBox(widget)), unselected);
        // A button that paints its own text keeps it clear of its edges, so a ring or a bar along them is
        // its selection mark too. An item made of labels may hold text right up to its edges: the row that
        // holds it draws its ring.
        const bool composite = !widget->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
        const QWidget* ringed = composite ? widget->parentWidget() : widget;
        if ((composite || qobject_cast<const QAbstractButton*>(widget)) && ringed && ringed != &root)
            contrast = std::max(contrast, edgeContrast(image, shownBox(ringed), unselected));
        control(widget, contrast, QStringLiteral("selection against an unselected item"));
    }

    void widget(const QWidget* widget) {
        if (scrolledOutOfSight(widget) || covered(widget))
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
        selection(widget);
    }

    // Cells of one fixed width in different rows that share most of a column must share its edges.
    void fixedColumns(const std::vector<const QWidget*>& shown) {
        std::map<int, std::vector<const QWidget*>> byWidth;
        for (const QWidget* widget : shown)
            if (widget != &root && widget->minimumWidth() == widget->maximumWidth() && widget->width() > 0 &&
                !scrolledOutOfSight(widget))
                byWidth[widget->width()].push_back(widget);
        for (const auto& [width, cells] : byWidth)
            for (std::size_t i = 0; i < cells.size(); ++i)
                for (std::size_t j = i + 1; j < cells.size(); ++j) {
                    const QRect a = boxOf(cells[i], cells[i]->rect());
                    const QRect b = boxOf(cells[j], cells[j]->rect());
                    const int overlap = std::min(a.right(), b.right()) - std::max(a.left(), b.left()) + 1;
                    const bool otherRow = a.bottom() < b.top() || b.bottom() < a.top();
                    if (!otherRow || cells[i]->parentWidget() == cells[j]->parentWidget() ||
                        overlap * 2 < width)
                        continue;
                    const std::vector<ColumnOffset> offsets = misalignedColumns({{a}, {b}}, kColumnTolerance);
                    if (!offsets.empty())
                        report(cells[j], QStringLiteral("columns"),
                               QStringLiteral("%1 px off the column of \"%2\"")
                                   .arg(offsets.front().offset)
                                   .arg(identity(cells[i])));
                }
    }
};

GalleryChecker::GalleryChecker(std::vector<GalleryException> exceptions)
    : exceptions_(std::move(exceptions)), used_(exceptions_.size(), false) {}

bool GalleryChecker::isExcused(const GalleryFinding& finding) {
    for (std::size_t i = 0; i < exceptions_.size(); ++i)
        if (exceptions_[i].matches(finding)) {
            used_[i] = true;
            return true;
        }
    return false;
}

void GalleryChecker::add(GalleryFinding finding) {
    if (isExcused(finding))
        excused_.push_back(std::move(finding));
    else
        findings_.push_back(std::move(finding));
}

void GalleryChecker::noteText(const GalleryFinding& finding, double contrast) {
    if (contrast < lowestText_ && !isExcused(finding)) {
        lowestText_ = contrast;
        lowestTextWhere_ = finding.view + QLatin1Char(' ') + finding.scheme + QStringLiteral(" \"") +
                           finding.widget + QLatin1Char('"');
    }
}

void GalleryChecker::noteControl(const GalleryFinding& finding, double contrast) {
    if (contrast < lowestControl_ && !isExcused(finding)) {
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
}

} // namespace drevan
