#include "DrevanApp/Theme/FieldError.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QVariant>

namespace drevan {

namespace {

constexpr char kErrorLine[] = "drevanErrorLine";
// The description a field had of its own before an error took its place.
constexpr char kOwnDescription[] = "drevanOwnDescription";

// A notification is what a screen reader speaks as it appears (Orca speaks an appearing notification
// wherever the focus is); its name is the message.
class ErrorLineAccessible final : public QAccessibleWidget {
public:
    explicit ErrorLineAccessible(QLabel* line) : QAccessibleWidget(line, QAccessible::Notification) {}
    QString text(QAccessible::Text t) const override {
        // Named by its message, unless it was given a name of its own.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* errorLineFactory(const QString&, QObject* object) {
    auto* line = qobject_cast<QLabel*>(object);
    if (line && line->property(kErrorLine).toBool())
        return new ErrorLineAccessible(line);
    return nullptr;
}

void describeField(QWidget* field, const std::optional<QString>& error) {
    const QVariant own = field->property(kOwnDescription);
    if (error) {
        if (!own.isValid())
            field->setProperty(kOwnDescription, field->accessibleDescription());
        field->setAccessibleDescription(*error);
    } else if (own.isValid()) {
        field->setAccessibleDescription(own.toString());
        field->setProperty(kOwnDescription, QVariant());
    }
}

} // namespace

void markErrorLine(QLabel* line) {
    static const bool installed = [] {
        QAccessible::installFactory(errorLineFactory);
        return true;
    }();
    (void)installed;
    line->setProperty(kErrorLine, true);
}

void showFieldError(QLabel* line, const std::optional<QString>& error, QWidget* field) {
    markErrorLine(line);
    const bool shows = error.has_value() && !error->isEmpty();
    const bool wasShowing = line->isVisible();
    const bool changed = line->text() != error.value_or(QString());
    if (field)
        describeField(field, shows ? error : std::nullopt);
    line->setText(error.value_or(QString()));
    line->setVisible(shows);
    // Qt tells of the line as it appears; a new message in a line already showing is told the same way.
    if (shows && wasShowing && changed && line->isVisible()) {
        QAccessibleEvent appeared(line, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&appeared);
    }
}

} // namespace drevan
