#include "DrevanApp/Theme/FocusFlow.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace drevan {
namespace {

// The names of the window's controls that Tab visits, in order, from the window on.
std::string tabOrder(QWidget* window) {
    QStringList names;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            names << w->objectName();
    return names.join(QLatin1Char(' ')).toStdString();
}

QWidget* row(const QString& name, QWidget* parent) {
    auto* part = new QWidget(parent);
    auto* button = new QPushButton(name, part);
    button->setObjectName(name);
    return part;
}

// Rows made while the window is open, above or below the ones it was built with, take their place in the
// list's Tab order, between the control before the list (where there is one) and the one after it.
TEST(FocusFlowTest, RowsMadeLaterTakeTheirPlaceInTheList) {
    struct Case {
        const char* name;
        bool controlBefore;
        bool newRowFirst;
        std::string expected;
    };
    for (const Case& c : {
             Case{"a new first row after a control", true, true, "before new one two after"},
             Case{"a new last row after a control", true, false, "before one two new after"},
             Case{"a new first row with nothing before", false, true, "new one two after"},
             Case{"a new last row with nothing before", false, false, "one two new after"},
         }) {
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        if (c.controlBefore) {
            auto* before = new QPushButton(QStringLiteral("Before"), window.get());
            before->setObjectName(QStringLiteral("before"));
            layout->addWidget(before);
        }
        auto* list = new QWidget(window.get());
        auto* rows = new QVBoxLayout(list);
        QWidget* one = row(QStringLiteral("one"), list);
        QWidget* two = row(QStringLiteral("two"), list);
        rows->addWidget(one);
        rows->addWidget(two);
        layout->addWidget(list);
        auto* after = new QPushButton(QStringLiteral("After"), window.get());
        after->setObjectName(QStringLiteral("after"));
        layout->addWidget(after);
        window->show();

        QWidget* made = row(QStringLiteral("new"), list);
        rows->insertWidget(c.newRowFirst ? 0 : 2, made);
        made->show();
        chainInOrder(list, c.newRowFirst ? std::vector<QWidget*>{made, one, two}
                                         : std::vector<QWidget*>{one, two, made});
        EXPECT_EQ(tabOrder(window.get()), c.expected) << c.name;
        // What a window or sheet that opens gives the focus to.
        const std::string first = c.expected.substr(0, c.expected.find(' '));
        EXPECT_EQ(firstControl(window.get())->objectName().toStdString(), first) << c.name;
    }
}

} // namespace
} // namespace drevan
