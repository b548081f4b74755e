#include "DrevanApp/Accessibility/AccessibleFactories.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

namespace drevan {
namespace {

// Two factories that both take a widget marked as a probe, each giving it a role of its own.
constexpr char kProbe[] = "drevanFactoryProbe";

QAccessibleInterface* earlierFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->property(kProbe).toBool() ? new QAccessibleWidget(widget, QAccessible::Chart)
                                                       : nullptr;
}

QAccessibleInterface* laterFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->property(kProbe).toBool() ? new QAccessibleWidget(widget, QAccessible::Clock)
                                                       : nullptr;
}

// The order the list shows is the order Qt asks the factories in: where two take the same widget, the one
// installed later gives its element, and installing a factory again changes nothing.
TEST(AccessibleFactoriesTest, TheLastInstalledIsAskedFirstAndEachIsInstalledOnce) {
    installAccessibleFactory("earlier probe", earlierFactory);
    installAccessibleFactory("later probe", laterFactory);
    installAccessibleFactory("earlier probe", earlierFactory);
    const QStringList order = installedAccessibleFactories();
    ASSERT_GE(order.size(), 2);
    EXPECT_EQ(order.mid(0, 2), (QStringList{QStringLiteral("later probe"), QStringLiteral("earlier probe")}));
    EXPECT_EQ(order.count(QStringLiteral("earlier probe")), 1);

    QWidget probe;
    probe.setProperty(kProbe, true);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&probe);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Clock);
}

} // namespace
} // namespace drevan
