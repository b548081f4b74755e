#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace drevan {

// The keys the app keeps outside the database.
namespace DefaultsKey {
inline const QString didShowWelcome = QStringLiteral("tarnwick.didShowWelcome");
inline const QString didShowNotificationIntro = QStringLiteral("tarnwick.didShowNotificationIntro");
inline const QString dailyGoalOnboardingPending = QStringLiteral("tarnwick.dailyGoalOnboardingPending");
inline const QString consumedCompletionIDs = QStringLiteral("tarnwick.consumedCompletionIDs");
inline const QString toggleTimerShortcut = QStringLiteral("tarnwick.toggleTimer");
} // namespace DefaultsKey

// A small persistent key-value store for interface flags (not the user's records, which live in the
// database). A write is durable when the call returns.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // An invalid QVariant when the key is absent.
    virtual QVariant value(const QString& key) const = 0;
    virtual void setValue(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    // An absent key, or one that holds no boolean, reads as false.
    bool boolValue(const QString& key) const {
        QVariant stored = value(key);
        return stored.isValid() && stored.toBool();
    }
    void setBool(const QString& key, bool flag) { setValue(key, flag); }
    // An absent key reads as an empty list.
    QStringList stringList(const QString& key) const {
        QVariant stored = value(key);
        return stored.isValid() ? stored.toStringList() : QStringList{};
    }
    void setStringList(const QString& key, const QStringList& list) { setValue(key, list); }
};

} // namespace drevan
