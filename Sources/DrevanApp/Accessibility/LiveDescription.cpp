#include "DrevanApp/Accessibility/LiveDescription.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace drevan {

namespace {

// Holds a button's description, as the button's child, for its element to find.
class LiveDescriber final : public QObject {
    Q_OBJECT
public:
    LiveDescriber(QAbstractButton* button, std::function<QString()> describe)
        : QObject(button), describe_(std::move(describe)) {}

    QString description() const { return describe_ ? describe_() : QString(); }

private:
    std::function<QString()> describe_;
};

class LiveDescribedButton final : public QAccessibleWidget {
public:
    LiveDescribedButton(QAbstractButton* button, const LiveDescriber* describer)
        : QAccessibleWidget(button, QAccessible::Button), describer_(describer) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Description)
            return describer_ ? describer_->description() : QString();
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override {
        QStringList names;
        if (button()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) {
            if (button()->isEnabled())
                button()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    // A child of the button, which goes before the button's element does as the button is destroyed, and
    // could go sooner: the element asked meanwhile describes nothing.
    QPointer<const LiveDescriber> describer_;
};

QAccessibleInterface* liveDescriptionFactory(const QString&, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (!button)
        return nullptr;
    if (const auto* describer = button->findChild<LiveDescriber*>(QString(), Qt::FindDirectChildrenOnly))
        return new LiveDescribedButton(button, describer);
    return nullptr;
}

} // namespace

void describeLive(QAbstractButton* button, std::function<QString()> describe) {
    installAccessibleFactory("live description", &liveDescriptionFactory);
    new LiveDescriber(button, std::move(describe));
    // An element made before (its text set with accessibility up) would be the one screen readers meet.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(button);
        made && !dynamic_cast<LiveDescribedButton*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace drevan

#include "LiveDescription.moc"
