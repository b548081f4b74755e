#include "DrevanApp/Accessibility/AccessibleFactories.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace drevan {

namespace {

// In the order installed.
std::vector<std::pair<const char*, QAccessible::InterfaceFactory>>& installed() {
    static std::vector<std::pair<const char*, QAccessible::InterfaceFactory>> factories;
    return factories;
}

} // namespace

void installAccessibleFactory(const char* name, QAccessible::InterfaceFactory factory) {
    auto& factories = installed();
    if (std::any_of(factories.begin(), factories.end(),
                    [factory](const auto& f) { return f.second == factory; }))
        return;
    factories.emplace_back(name, factory);
    QAccessible::installFactory(factory);
}

QStringList installedAccessibleFactories() {
    QStringList names;
    const auto& factories = installed();
    for (auto f = factories.rbegin(); f != factories.rend(); ++f)
        names << QString::fromLatin1(f->first);
    return names;
}

} // namespace drevan
