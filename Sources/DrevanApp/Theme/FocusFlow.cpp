#include "DrevanApp/Theme/FocusFlow.h"

#include "DrevanApp/Theme/FocusRing.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVariant>

#include <algorithm>
#include <unordered_map>

namespace drevan {

namespace {

bool takesTab(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool reachable(const QWidget* widget, const QWidget* view) {
    return takesTab(widget) && widget->isEnabled() && widget->isVisibleTo(view->window());
}

// The widgets of `view` in the order Tab visits them.
std::vector<QWidget*> inTabOrder(QWidget* view) {
    std::vector<QWidget*> widgets;
    QWidget* start = view->window();
    for (QWidget* widget = start->nextInFocusChain(); widget && widget != start;
         widget = widget->nextInFocusChain())
        if (view->isAncestorOf(widget))
            widgets.push_back(widget);
    return widgets;
}

// Chains each part's controls after `previous`, in the order they have now.
void chainParts(QWidget* previous, QWidget* window, const std::vector<QWidget*>& parts) {
    std::unordered_map<const QWidget*, std::size_t> place;
    for (QWidget* widget : inTabOrder(window))
        place.emplace(widget, place.size());
    for (QWidget* part : parts) {
        std::vector<QWidget*> controls;
        if (takesTab(part))
            controls.push_back(part);
        for (QWidget* child : part->findChildren<QWidget*>())
            if (takesTab(child) && child->window() == window)
                controls.push_back(child);
        std::stable_sort(controls.begin(), controls.end(), [&place](const QWidget* a, const QWidget* b) {
            const auto at = [&place](const QWidget* w) {
                const auto found = place.find(w);
                return found == place.end() ? place.size() : found->second;
            };
            return at(a) < at(b);
        });
        for (QWidget* control : controls) {
            if (previous)
                QWidget::setTabOrder(previous, control);
            previous = control;
        }
    }
}

} // namespace

void chainInOrder(QWidget* container, const std::vector<QWidget*>& parts) {
    // The control before the container as the window is built (a row list's heading, a sheet's scroll
    // area), wherever the Tab order has it now; not its place in the Tab order, as the controls around a
    // container that takes no focus itself may have been moved away from it.
    QWidget* previous = nullptr;
    for (QWidget* widget : container->window()->findChildren<QWidget*>()) {
        if (widget == container)
            break;
        if (takesTab(widget) && !container->isAncestorOf(widget))
            previous = widget;
    }
    QWidget* window = container->window();
    // A window's focus policy passes on to its focus proxy, so one with a proxy is left as it is.
    if (previous || window->focusProxy()) {
        chainParts(previous, window, parts);
        return;
    }
    // Nothing before the container takes the focus, so its controls come first. The Tab order is a ring
    // through the window, and Qt takes a control as already after another when only the window stands between
    // them: left unanchored, a first row made later stays at the end where Qt put it, the window keeping its
    // place before the old first row. The window anchors the chain instead, taking Tab only while Qt moves
    // the controls, as Qt moves a control only after one that takes the focus.
    const Qt::FocusPolicy policy = window->focusPolicy();
    window->setFocusPolicy(Qt::FocusPolicy(policy | Qt::TabFocus));
    chainParts(window, window, parts);
    window->setFocusPolicy(policy);
}

void chainAfter(QWidget* anchor, const std::vector<QWidget*>& parts) {
    QWidget* last = takesTab(anchor) ? anchor : nullptr;
    for (QWidget* widget : inTabOrder(anchor))
        if (takesTab(widget))
            last = widget;
    chainParts(last, anchor->window(), parts);
}

QWidget* firstControl(QWidget* view) {
    for (QWidget* widget : inTabOrder(view))
        if (reachable(widget, view))
            return widget;
    return nullptr;
}

bool focusFirstControl(QWidget* view) {
    QWidget* first = firstControl(view);
    if (!first)
        return false;
    first->setFocus(Qt::OtherFocusReason);
    return true;
}

void focusFirstField(QWidget* sheet) {
    for (QWidget* widget : inTabOrder(sheet))
        if (reachable(widget, sheet) && takesTyping(widget)) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
}

bool giveFocusBack(QWidget* opener) {
    if (!opener || !opener->isVisible() || !opener->isEnabled() || opener->focusPolicy() == Qt::NoFocus)
        return false;
    opener->setFocus(Qt::OtherFocusReason);
    return true;
}

void returnFocusWhenClosed(QDialog* sheet, QWidget* opener) {
    if (!opener || opener->window() == sheet)
        return;
    // Tied to the opener, so the connection goes with it.
    QObject::connect(sheet, &QDialog::finished, opener, [opener] { giveFocusBack(opener); });
}

void openSheet(QDialog* sheet, QWidget* opener) {
    focusFirstField(sheet);
    returnFocusWhenClosed(sheet, opener);
    sheet->open();
}

void openSheet(QDialog* sheet) {
    openSheet(sheet, QApplication::focusWidget());
}

namespace {

// Whether a button of a group made one stop took the focus on a click before: a swatch under a field being
// typed in leaves the keyboard in the field when clicked, and keeps doing so as one stop.
constexpr char kClickFocus[] = "drevanChoiceClickFocus";

} // namespace

void letTabReachOnlyTheChosen(const QButtonGroup& group) {
    for (QAbstractButton* choice : group.buttons()) {
        const QVariant clicks = choice->property(kClickFocus);
        const Qt::FocusPolicy click =
            !clicks.isValid() || clicks.toBool() ? Qt::ClickFocus : Qt::NoFocus;
        choice->setFocusPolicy(choice->isChecked() ? Qt::FocusPolicy(click | Qt::TabFocus) : click);
    }
}

namespace {

// The arrow keys of a group made one Tab stop. Qt's own arrow handling in a button group looks for the next
// button among those Tab reaches, which here is the focused one alone, so it moved one way and not back.
class ChoiceArrows final : public QObject {
public:
    explicit ChoiceArrows(QButtonGroup* group) : QObject(group), group_(group) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        const bool reversed = button->layoutDirection() == Qt::RightToLeft;
        int step = 0;
        switch (key->key()) {
        case Qt::Key_Up:
            step = -1;
            break;
        case Qt::Key_Down:
            step = 1;
            break;
        case Qt::Key_Left:
            step = reversed ? 1 : -1;
            break;
        case Qt::Key_Right:
            step = reversed ? -1 : 1;
            break;
        default:
            return false;
        }
        const QList<QAbstractButton*> buttons = group_->buttons();
        for (qsizetype i = buttons.indexOf(button) + step; i >= 0 && i < buttons.size(); i += step) {
            QAbstractButton* next = buttons[i];
            if (!next->isEnabled() || next->isHidden())
                continue;
            next->setFocus(Qt::TabFocusReason);
            if (!next->isChecked())
                next->click();
            break;
        }
        // At either end the choice stays, as in a group of radio buttons.
        return true;
    }

private:
    QButtonGroup* group_;
};

} // namespace

void makeOneTabStop(QButtonGroup* group) {
    auto* arrows = new ChoiceArrows(group);
    for (QAbstractButton* choice : group->buttons()) {
        choice->setProperty(kClickFocus, bool(choice->focusPolicy() & Qt::ClickFocus));
        choice->installEventFilter(arrows);
    }
    QObject::connect(group, &QButtonGroup::idToggled, arrows, [group](int, bool checked) {
        if (checked)
            letTabReachOnlyTheChosen(*group);
    });
    letTabReachOnlyTheChosen(*group);
}

} // namespace drevan
