#include "DrevanApp/Accessibility/AppSpeaker.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace drevan {

namespace {

// The speaker to screen readers: a notification with the message as its name and nothing below it. Its
// parent is the application, which lists its windows only, so a screen reader browsing the app never meets
// an old message; what it speaks is the element appearing.
class SpeakerAccessible final : public QAccessibleObject {
public:
    explicit SpeakerAccessible(AppSpeaker* speaker) : QAccessibleObject(speaker) {}

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? static_cast<const AppSpeaker*>(object())->message() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
};

QAccessibleInterface* speakerFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("drevan::AppSpeaker"))
        return new SpeakerAccessible(static_cast<AppSpeaker*>(object));
    return nullptr;
}

} // namespace

AppSpeaker::AppSpeaker(QObject* parent) : QObject(parent) {
    installAccessibleFactory("app speaker", &speakerFactory);
}

AppSpeaker::~AppSpeaker() = default;

void AppSpeaker::say(const QString& message) {
    if (message.isEmpty())
        return;
    if (pending_.isEmpty()) {
        pending_ = message;
        QTimer::singleShot(0, this, &AppSpeaker::speak);
        return;
    }
    const QChar last = pending_.back();
    pending_ += (last == QLatin1Char('.') || last == QLatin1Char('!') || last == QLatin1Char('?'))
                    ? QStringLiteral(" ")
                    : QStringLiteral(". ");
    pending_ += message;
}

void AppSpeaker::speak() {
    message_ = std::exchange(pending_, QString());
    if (!QAccessible::isActive())
        return;
    // Appearing is what a screen reader speaks: it hides first, so that each message appears anew.
    QAccessibleEvent hidden(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace drevan
