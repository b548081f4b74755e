#pragma once

#include "DrevanApp/Platform/WindowCoordinator.h"

#include <QString>
#include <QStringList>

namespace drevan::testing {

// Records each call as text: "showMain(insights)", "showMain()", "showOnboarding", "closeOnboarding".
class FakeWindowCoordinator final : public WindowCoordinator {
public:
    void showMain(std::optional<MainDestination> destination) override {
        calls.append(QStringLiteral("showMain(%1)").arg(destination ? rawValue(*destination) : QString()));
    }
    void showOnboarding() override { calls.append(QStringLiteral("showOnboarding")); }
    void closeOnboarding() override { calls.append(QStringLiteral("closeOnboarding")); }

    QStringList calls;
};

} // namespace drevan::testing
