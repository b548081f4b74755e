#include "DrevanApp/Accessibility/FieldError.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QTimer>
#include <QVariant>

namespace drevan {

namespace {

constexpr char kErrorLine[] = "drevanErrorLine";
// The description a field had of its own before an error took its place.
constexpr char kOwnDescription[] = "drevanOwnDescription";
// A turn's announcement is on its way; the message last told.
constexpr char kPending[] = "drevanErrorPending";
constexpr char kAnnounced[] = "drevanErrorAnnounced";

bool announcing = false;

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

// Tells of the line once the turn of the event loop that changed it is over, and only when it shows a
// message it did not show at the end of the last: a view that hides and shows its line again as it
// refreshes (a save refused, then the field set again) has it spoken once.
void announceLater(QLabel* line) {
    if (line->property(kPending).toBool())
        return;
    line->setProperty(kPending, true);
    QTimer::singleShot(0, line, [line] {
        line->setProperty(kPending, false);
        const QString shown = line->isVisible() ? line->text() : QString();
        if (shown == line->property(kAnnounced).toString())
            return;
        line->setProperty(kAnnounced, shown);
        // A line in a window behind the one in use (the page under a sheet showing the same message) is
        // left to be read there.
        if (shown.isEmpty() || !line->window()->isActiveWindow())
            return;
        announcing = true;
        QAccessibleEvent appeared(line, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&appeared);
        announcing = false;
    });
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
    return event.type() == QAccessible::ObjectShow && !announcing && event.object() &&
           event.object()->property(kErrorLine).toBool();
}

void showFieldError(QLabel* line, const std::optional<QString>& error, QWidget* field) {
    markErrorLine(line);
    const bool shows = error.has_value() && !error->isEmpty();
    if (field)
        describeField(field, shows ? error : std::nullopt);
    line->setText(error.value_or(QString()));
    line->setVisible(shows);
    announceLater(line);
}

void showToldFieldError(QLabel* line, const std::optional<QString>& error, QWidget* field) {
    showFieldError(line, error, field);
    line->setProperty(kAnnounced, line->isVisible() ? line->text() : QString());
}

} // namespace drevan
