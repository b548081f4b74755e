#pragma once

#include <QObject>

namespace drevan {

// Whether the app counts as a windowed app (a window of its own is open) or a tray-only one. Linux has no
// Dock icon to add or remove, so the state is recorded for the rest of the shell; bringing a window forward
// is the coordinator's.
class AppActivation final : public QObject {
    Q_OBJECT
public:
    enum class Policy { accessory, regular };

    using QObject::QObject;

    Policy policy() const noexcept { return policy_; }
    void setPolicy(Policy policy);

signals:
    void policyChanged(AppActivation::Policy policy);

private:
    Policy policy_ = Policy::accessory;
};

} // namespace drevan
