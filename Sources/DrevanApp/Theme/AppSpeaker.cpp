#include "DrevanApp/Theme/AppSpeaker.h"

#include "DrevanApp/Theme/AccessibleFactories.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>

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
    message_ = message;
    if (!QAccessible::isActive())
        return;
    // Appearing is what a screen reader speaks: it hides first, so that each message appears anew.
    QAccessibleEvent hidden(this, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&hidden);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace drevan
