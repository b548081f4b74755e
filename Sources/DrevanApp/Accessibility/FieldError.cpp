#include "DrevanApp/Accessibility/FieldError.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/ErrorLinesTold.h"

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

bool isErrorLine(const QLabel* line) {
    return line->property(kErrorLine).toBool();
}

void markErrorLine(QLabel* line) {
    installAccessibleFactory("error line", errorLineFactory);
    line->setProperty(kErrorLine, true);
}

bool holdsBackShowing(const QAccessibleEvent& event) {
    return event.type() == QAccessible::ObjectShow && !tellingErrorLine() && event.object() &&
           event.object()->property(kErrorLine).toBool();
}

void showFieldError(QLabel* line, const std::optional<QString>& error, QWidget* field) {
    markErrorLine(line);
    const bool shows = error.has_value() && !error->isEmpty();
    if (field)
        describeField(field, shows ? error : std::nullopt);
    line->setText(error.value_or(QString()));
    line->setVisible(shows);
    tellErrorLineOnceSettled(line);
}

void showToldFieldError(QLabel* line, const std::optional<QString>& error, QWidget* field) {
    showFieldError(line, error, field);
    noteErrorLineTold(line);
}

void tellRefusal(QLabel* line) {
    tellRefusalOnceSettled(line);
}

} // namespace drevan
