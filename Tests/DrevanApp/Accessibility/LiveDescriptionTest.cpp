#include "DrevanApp/Accessibility/LiveDescription.h"

#include <QAccessible>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace drevan {
namespace {

// The element reads the description of the moment; once what describes the button has gone, before the
// button itself, the element still answers and describes nothing.
TEST(LiveDescriptionTest, TheDescriptionIsReadAsAskedAndOutlivedByTheElement) {
    auto button = std::make_unique<QPushButton>(QStringLiteral("Open Focus"));
    QString time = QStringLiteral("24:59 left");
    describeLive(button.get(), [&time] { return time; });
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(button.get());
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Open Focus"));
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("24:59 left"));
    time = QStringLiteral("24:58 left");
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("24:58 left"));

    for (QObject* child : button->findChildren<QObject*>(QString(), Qt::FindDirectChildrenOnly))
        if (QByteArray(child->metaObject()->className()).endsWith("LiveDescriber"))
            delete child;
    time = QStringLiteral("gone");
    EXPECT_EQ(element->text(QAccessible::Description), QString());
}

} // namespace
} // namespace drevan
