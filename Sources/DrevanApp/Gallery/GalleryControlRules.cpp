// The gallery check's rules for controls: buttons and their marks, fields, combo boxes, tracks, menus,
// selections and segmented switches.

#include "DrevanApp/Gallery/GalleryWalk.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionProgressBar>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace drevan {

namespace {

constexpr int kButtonPadding = 6;
constexpr double kSameBackground = 1.1;

} // namespace

void GalleryWalk::checkable(const QAbstractButton* button, const QStyle::SubElement contents,
                            const QStyle::SubElement indicator) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(contents, &option, button);
    const QRect mark = boxOf(button, button->style()->subElementRect(indicator, &option, button));
    if (!button->text().isEmpty()) {
        fits(button, textOverflow(button->fontMetrics(), button->text(), room.width(), room.height(), false),
             QStringLiteral("check box"));
        text(button, room, button->font());
    }
    control(button, edgeContrast(image, mark, surroundingColor(image, mark), 3, 2),
            QStringLiteral("indicator"));
}

void GalleryWalk::button(const QAbstractButton* button) {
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
bool GalleryWalk::isOneOfMany(const QAbstractButton* button) {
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
double GalleryWalk::stateMark(const QAbstractButton* button) const {
    const QColor background = dominantColor(image, boxOf(button, button->rect()));
    auto* painted = const_cast<QAbstractButton*>(button);
    const TextAway away(painted);
    const QImage mark = paintedOver(painted, background);
    return strongestInk(mark, mark.rect(), background).contrast;
}

// The buttons of the exclusive set `button` is one of: its exclusive group's, or its parent's
// auto-exclusive buttons; empty when it is one of none.
std::vector<const QAbstractButton*> GalleryWalk::exclusiveSet(const QAbstractButton* button) {
    std::vector<const QAbstractButton*> set;
    if (button->group() && button->group()->exclusive()) {
        for (const QAbstractButton* member : button->group()->buttons())
            set.push_back(member);
    } else if (button->autoExclusive() && button->parentWidget()) {
        for (const auto* member :
             button->parentWidget()->findChildren<const QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (member->autoExclusive())
                set.push_back(member);
    }
    return set;
}

// The chosen segment of a segmented switch (the checked one of an exclusive set of buttons that paint
// themselves) shows it is chosen by what changes when it is: painted chosen and not, both without its
// text, so that a bolder word alone does not count, the strongest change between the two.
void GalleryWalk::chosenSegment(const QAbstractButton* button) {
    if (!button->isChecked() || typeid(*button) == typeid(QRadioButton) ||
        typeid(*button) == typeid(QCheckBox))
        return;
    const std::vector<const QAbstractButton*> set = exclusiveSet(button);
    if (std::count_if(set.begin(), set.end(), [](const QAbstractButton* b) { return b->isVisible(); }) < 2)
        return;
    control(button, choiceMark(const_cast<QAbstractButton*>(button)),
            QStringLiteral("chosen segment against unchosen"));
}

double GalleryWalk::choiceMark(QAbstractButton* segment) const {
    QButtonGroup* group = segment->group();
    const QColor background = surroundingColor(image, boxOf(segment, segment->rect()));
    const QSignalBlocker groupBlocker(group);
    const TextAway away(segment);
    const bool autoExclusive = segment->autoExclusive();
    const bool exclusive = group && group->exclusive();
    const QImage chosen = paintedOver(segment, background);
    segment->setAutoExclusive(false);
    if (group)
        group->setExclusive(false);
    segment->setChecked(false);
    const QImage unchosen = paintedOver(segment, background);
    segment->setChecked(true);
    if (group)
        group->setExclusive(exclusive);
    segment->setAutoExclusive(autoExclusive);
    return strongestChange(chosen, unchosen);
}

// A progress bar's unfilled part, beyond the chunk that fills its groove by the share done.
void GalleryWalk::progressBar(const QProgressBar* bar) {
    if (bar->maximum() <= bar->minimum() || bar->value() >= bar->maximum())
        return;
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    QStyleOptionProgressBar option;
    option.initFrom(bar);
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.progress = bar->value();
    option.invertedAppearance = bar->invertedAppearance();
    if (horizontal)
        option.state |= QStyle::State_Horizontal;
    const QRect groove = bar->style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, bar);
    const double done = static_cast<double>(std::max(bar->value(), bar->minimum()) - bar->minimum()) /
                        (bar->maximum() - bar->minimum());
    // Filled from the leading edge, or from the bottom; inverted from the other end.
    const bool fromEnd =
        bar->invertedAppearance() != (horizontal && bar->layoutDirection() == Qt::RightToLeft);
    const int filled = static_cast<int>(std::lround(done * (horizontal ? groove.width() : groove.height())));
    const QRect empty =
        horizontal ? (fromEnd ? groove.adjusted(0, 0, -filled, 0) : groove.adjusted(filled, 0, 0, 0))
                   : (fromEnd ? groove.adjusted(0, filled, 0, 0) : groove.adjusted(0, 0, 0, -filled));
    // A bar all but full leaves less than a pixel unfilled: no track shows to be measured.
    if (empty.isEmpty())
        return;
    control(bar,
            trackContrast(image, boxOf(bar, empty), bar->orientation(),
                          surroundingColor(image, boxOf(bar, bar->rect()))),
            QStringLiteral("unfilled track"));
}

// A slider's groove on the far side of its handle, which nothing fills.
void GalleryWalk::slider(const QSlider* slider) {
    const bool horizontal = slider->orientation() == Qt::Horizontal;
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    // As QSlider sets it: a horizontal slider runs from its leading edge, a vertical one from the bottom.
    option.upsideDown = horizontal ? slider->invertedAppearance() != (option.direction == Qt::RightToLeft)
                                   : !slider->invertedAppearance();
    if (horizontal)
        option.state |= QStyle::State_Horizontal;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    const QStyle* style = slider->style();
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, slider);
    const QRect handle = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    QRect empty = groove;
    if (horizontal && option.upsideDown)
        empty.setRight(handle.left() - 1);
    else if (horizontal)
        empty.setLeft(handle.right() + 1);
    else if (option.upsideDown)
        empty.setBottom(handle.top() - 1);
    else
        empty.setTop(handle.bottom() + 1);
    if (empty.isEmpty())
        return;
    control(slider,
            trackContrast(image, boxOf(slider, empty), slider->orientation(),
                          surroundingColor(image, boxOf(slider, slider->rect()))),
            QStringLiteral("empty groove"));
}

// A pop-up menu over the view: its edge (or shadow) against what lies under it.
void GalleryWalk::menu(const QMenu* menu) {
    if (menu == &root)
        return;
    const QRect box = shownBox(menu);
    control(menu, edgeContrast(image, box, surroundingColor(image, box)),
            QStringLiteral("menu edge against what lies under it"));
}

// `boxed` is the widget that draws the field's box: the field itself, or the box around a frameless one.
void GalleryWalk::field(const QWidget* widget, const QWidget* boxed) {
    const QRect box = shownBox(boxed ? boxed : widget);
    if (box.isEmpty())
        return;
    control(widget, edgeContrast(image, box, surroundingColor(image, box)), QStringLiteral("field edge"));
}

// A combo box shows where it is by its box, as a field does; one that cannot be typed in is a button too,
// its text naming it and its arrow marking it.
void GalleryWalk::comboBox(const QComboBox* combo) {
    field(combo);
    if (combo->isEditable())
        return;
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
const QWidget* GalleryWalk::fieldBox(const QLineEdit* edit) {
    const QWidget* parent = edit->parentWidget();
    if (parent && parent->height() <= edit->height() + 24 && parent->width() <= edit->width() + 80)
        return parent;
    return nullptr;
}

void GalleryWalk::lineEdit(const QLineEdit* edit) {
    // A screen reader reads a field's description after its name and its value: a placeholder there is heard
    // again after the name that already says what the field takes, and after what was typed over it.
    if (!edit->placeholderText().isEmpty())
        if (QAccessibleInterface* element = QAccessible::queryAccessibleInterface(const_cast<QLineEdit*>(edit));
            element && element->text(QAccessible::Description) == edit->placeholderText())
            report(edit, QStringLiteral("placeholder-description"),
                   QStringLiteral("described by its placeholder \u201c%1\u201d").arg(edit->placeholderText()));
    const QWidget* parent = edit->parentWidget();
    const bool inner =
        qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
    const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    if (!shown.isEmpty()) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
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

void GalleryWalk::selection(const QWidget* widget) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
    if (!element || !element->state().selected || widget == &root)
        return;
    // An unselected item of the same kind that shows its background (not a colour swatch, whose box may be
    // mostly the room around its circle but whose middle is its colour; a gradient behind it shifts a shade
    // across its box) shows what the selection must stand out from.
    const auto showsItsBackground = [this](const QWidget* other) {
        const QRect box = shownBox(other);
        const QColor around = surroundingColor(image, box);
        const QRect middle(box.left() + box.width() / 3, box.top() + box.height() / 3,
                           std::max(1, box.width() / 3), std::max(1, box.height() / 3));
        return contrastRatio(dominantColor(image, box), around) < kSameBackground &&
               contrastRatio(dominantColor(image, middle), around) < kSameBackground;
    };
    const QWidget* peer = nullptr;
    for (const QWidget* other : root.findChildren<const QWidget*>())
        if (other != widget && other->isVisible() && other->metaObject() == widget->metaObject() &&
            !shownBox(other).isEmpty())
            if (QAccessibleInterface* otherElement =
                    QAccessible::queryAccessibleInterface(const_cast<QWidget*>(other));
                otherElement && !otherElement->state().selected && showsItsBackground(other)) {
                peer = other;
                break;
            }
    if (!peer)
        return;
    const QColor unselected = dominantColor(image, shownBox(peer));
    double contrast = contrastRatio(dominantColor(image, shownBox(widget)), unselected);
    // A button that paints its own text keeps it clear of its edges, so a ring or a bar along them is
    // its selection mark too. An item made of labels may hold text right up to its edges: the row that
    // holds it draws its ring. A part that takes no room (a notice only screen readers hear) is no label.
    const auto takesRoom = [](const QWidget* part) { return !part->isHidden() && !part->size().isEmpty(); };
    const QList<const QWidget*> parts = widget->findChildren<const QWidget*>(Qt::FindDirectChildrenOnly);
    const bool composite = std::any_of(parts.begin(), parts.end(), takesRoom);
    const QWidget* ringed = composite ? widget->parentWidget() : widget;
    if ((composite || qobject_cast<const QAbstractButton*>(widget)) && ringed && ringed != &root)
        contrast = std::max(contrast, edgeContrast(image, shownBox(ringed), unselected));
    control(widget, contrast, QStringLiteral("selection against an unselected item"));
}

} // namespace drevan
