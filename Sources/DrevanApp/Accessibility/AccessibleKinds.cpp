#include "DrevanApp/Accessibility/AccessibleKinds.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace drevan {

namespace {

AccessibleStateRelay stateRelay = nullptr;

constexpr char kNoteProperty[] = "drevanNote";
constexpr char kValueProperty[] = "drevanValueLabelledBy";
constexpr char kGroupProperty[] = "drevanGroup";
constexpr char kShownChildrenProperty[] = "drevanShownChildrenOnly";

// A painted button's name is its accessible name, else its title, as Qt names its own buttons.
QString buttonName(const QWidget* widget) {
    if (!widget->accessibleName().isEmpty())
        return widget->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return {};
}

// A painted button heard as one kind of control or another, always by the button's own name.
class PaintedButtonAccessible : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name)
            return buttonName(widget());
        return QAccessibleWidget::text(kind);
    }
};

class ChoiceAccessible final : public PaintedButtonAccessible {
public:
    ChoiceAccessible(QWidget* widget, ExclusiveChoice* choice)
        : PaintedButtonAccessible(widget, QAccessible::RadioButton), choice_(choice) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = choice_->isChosen();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << toggleAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == toggleAction() || name == pressAction()) {
            if (widget()->isEnabled() && !choice_->isChosen())
                choice_->choose();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    ExclusiveChoice* choice_;
};

class DisclosureAccessible final : public PaintedButtonAccessible {
public:
    DisclosureAccessible(QWidget* widget, Disclosure* disclosure)
        : PaintedButtonAccessible(widget, QAccessible::Button), disclosure_(disclosure) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // A checkable button's checked state is no state of the section: only expanded or collapsed is told.
        state.checkable = false;
        state.checked = false;
        state.expandable = true;
        state.expanded = disclosure_->isExpanded();
        state.collapsed = !state.expanded;
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (widget()->isEnabled())
                disclosure_->toggleExpanded();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    Disclosure* disclosure_;
};

// A tab of a list of page tabs: selectable and selected rather than checkable and checked, chosen by Press.
class TabAccessible final : public PaintedButtonAccessible {
public:
    explicit TabAccessible(QAbstractButton* tab) : PaintedButtonAccessible(tab, QAccessible::PageTab) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description && tab()->accessibleDescription().isEmpty())
            return tab()->isChecked() ? QStringLiteral("selected") : QString();
        return PaintedButtonAccessible::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = false;
        state.checked = false;
        state.selectable = true;
        state.selected = tab()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (tab()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (tab()->isEnabled())
                tab()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* tab() const { return static_cast<QAbstractButton*>(widget()); }
};

// A label read as a note: its text, in the note's role.
class NoteAccessible final : public QAccessibleWidget {
public:
    explicit NoteAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Note) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

// A label read as a value: its text, labelled by the widget it was given as well as by a label whose buddy
// it is.
class ValueAccessible final : public QAccessibleWidget {
public:
    ValueAccessible(QLabel* label, QWidget* labelledBy)
        : QAccessibleWidget(label, QAccessible::StaticText), labelledBy_(labelledBy) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override {
        auto related = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Label) && labelledBy_)
            if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(labelledBy_.data()))
                related.append({label, QAccessible::Label});
        return related;
    }

private:
    QPointer<QWidget> labelledBy_;
};

// A box of choices: a group, named by its accessible name.
class GroupAccessible final : public QAccessibleWidget {
public:
    explicit GroupAccessible(QWidget* group) : QAccessibleWidget(group, QAccessible::Grouping) {}
};

// A host of pages of which one shows at a time: its children to a screen reader are the widgets it shows.
// The pages kept built while hidden were children too, a long Sessions list's thousands of rows among them,
// and a screen reader looking for the focus walked them all for minutes.
class ShownChildrenAccessible final : public QAccessibleWidget {
public:
    explicit ShownChildrenAccessible(QWidget* host) : QAccessibleWidget(host, QAccessible::Client) {}

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = shown();
        return index >= 0 && index < children.size() ? QAccessible::queryAccessibleInterface(children[index])
                                                     : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(shown().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    // In the order of the host's children, as Qt lists a widget's.
    QList<QWidget*> shown() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children())
            if (auto* child = qobject_cast<QWidget*>(object);
                child && !child->isWindow() && child->isVisibleTo(widget()))
                children << child;
        return children;
    }
};

// Drops the element already made for `widget` where it is not of the kind `Kind` it is now to be read as, so
// that the next look makes one that is: setting a widget's text or name may already have made one (with
// accessibility up), and a screen reader would meet that one for as long as the widget lives.
template <typename Kind> void dropElementOfAnotherKind(QWidget* widget) {
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && !dynamic_cast<Kind*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QAccessibleInterface* kindsFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (auto* choice = dynamic_cast<ExclusiveChoice*>(object))
        return new ChoiceAccessible(widget, choice);
    if (auto* disclosure = dynamic_cast<Disclosure*>(object))
        return new DisclosureAccessible(widget, disclosure);
    if (auto* tab = qobject_cast<QAbstractButton*>(object); tab && dynamic_cast<TabChoice*>(object))
        return new TabAccessible(tab);
    if (auto* label = qobject_cast<QLabel*>(object)) {
        if (label->property(kNoteProperty).toBool())
            return new NoteAccessible(label);
        if (const QVariant value = label->property(kValueProperty); value.isValid())
            return new ValueAccessible(label, qobject_cast<QWidget*>(value.value<QObject*>()));
    }
    if (widget->property(kGroupProperty).toBool())
        return new GroupAccessible(widget);
    if (className == QLatin1String("drevan::ContentStack") ||
        widget->property(kShownChildrenProperty).toBool())
        return new ShownChildrenAccessible(widget);
    if (className == QLatin1String("drevan::SpokenNotice"))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

// Installed before the first widget of a kind exists, so that no screen reader meets one as another element.
void installKinds() {
    installAccessibleFactory("accessible kinds", &kindsFactory);
}

} // namespace

ExclusiveChoice::ExclusiveChoice() {
    installKinds();
}

Disclosure::Disclosure() {
    installKinds();
}

TabChoice::TabChoice() {
    installKinds();
}

void readAsNote(QLabel* label) {
    installKinds();
    label->setProperty(kNoteProperty, true);
    dropElementOfAnotherKind<NoteAccessible>(label);
}

void readAsValue(QLabel* value, QWidget* labelledBy) {
    installKinds();
    value->setProperty(kValueProperty, QVariant::fromValue(static_cast<QObject*>(labelledBy)));
    // A label made with its text was already a plain text to a screen reader, labelled by nothing: one
    // opening the sheet read it as a remark of the sheet's own, besides the sheet's description.
    dropElementOfAnotherKind<ValueAccessible>(value);
}

void readAsGroup(QWidget* group) {
    installKinds();
    group->setProperty(kGroupProperty, true);
    dropElementOfAnotherKind<GroupAccessible>(group);
}

void readShownChildrenOnly(QWidget* host) {
    installKinds();
    host->setProperty(kShownChildrenProperty, true);
    dropElementOfAnotherKind<ShownChildrenAccessible>(host);
}

void tellExpandedChanged(QWidget* control) {
    QAccessible::State changed;
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
    const auto* disclosure = dynamic_cast<const Disclosure*>(control);
    if (!stateRelay || !disclosure || !QAccessible::isActive())
        return;
    if (QAccessibleInterface* element = QAccessible::queryAccessibleInterface(control)) {
        // Both: a screen reader keeps the states it was told, and one still collapsed would read as
        // collapsed. The expanded change last, as the one it speaks.
        stateRelay(element, "collapsed", !disclosure->isExpanded());
        stateRelay(element, "expanded", disclosure->isExpanded());
    }
}

void tellSelectedChanged(QWidget* control, bool selected) {
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
    // The description says "selected" with the state, and a screen reader keeps the one it was told.
    QAccessibleEvent described(control, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
    if (!stateRelay || !QAccessible::isActive())
        return;
    if (QAccessibleInterface* element = QAccessible::queryAccessibleInterface(control))
        stateRelay(element, "selected", selected);
}

void setAccessibleStateRelay(AccessibleStateRelay relay) {
    stateRelay = relay;
}

ContentStack::ContentStack(QWidget* parent) : QStackedWidget(parent) {
    installKinds();
}

SpokenNotice::SpokenNotice(QWidget* parent) : QWidget(parent) {
    installKinds();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void SpokenNotice::tell(const QString& message) {
    setAccessibleName(message);
    // Appearing is what a screen reader speaks; the notice is only told it appears and stays hidden. Shown,
    // it would be spoken again each time its view shows again, long after what it told.
    QAccessibleEvent hidden(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit told(message);
}

void SpokenNotice::tellOnceSettled(const QString& message) {
    QTimer::singleShot(0, this, [this, message] { tell(message); });
}

} // namespace drevan
