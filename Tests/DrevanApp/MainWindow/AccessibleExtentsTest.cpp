// Where assistive technologies are told an element lies: a magnifier follows it, a click-by-position tool
// aims at its middle, a screen reader's mouse review finds it there. Every element's extents, as the AT-SPI
// bridge hands them on, must hold all that the element draws.

#include "DrevanApp/MainWindow/MainPages.h"
#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/TimerPanel/OptionChooser.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"
#include "DrevanApp/TimerPanel/TimerPopoverView.h"

#include "Support/AppTestEnvironment.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <ostream>
#include <vector>

namespace drevan {
namespace {

// The smallest rectangle holding every pixel of `image` that is not fully transparent; empty for none.
QRect inkBox(const QImage& image) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The smallest rectangle holding the patch of painted pixels that `start` lies in (pixels side by side
// whose alpha is above zero); empty when nothing is painted at `start`.
QRect patchAround(const QImage& image, QPoint start) {
    if (!image.rect().contains(start) || qAlpha(image.pixel(start)) == 0)
        return {};
    std::vector<bool> seen(std::size_t(image.width() * image.height()), false);
    const auto index = [&image](QPoint p) { return std::size_t(p.y() * image.width() + p.x()); };
    std::deque<QPoint> queue{start};
    seen[index(start)] = true;
    QRect box;
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop_front();
        box |= QRect(p, QSize(1, 1));
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint next = p + step;
            if (image.rect().contains(next) && !seen[index(next)] && qAlpha(image.pixel(next)) > 0) {
                seen[index(next)] = true;
                queue.push_back(next);
            }
        }
    }
    return box;
}

QImage transparentImage(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// What an element draws, on the screen. A widget's element: all the widget paints (without the window
// background behind it). A row of an item view: all its delegate paints for it. A painted item of a widget
// that paints many (a heatmap's day): the patch of paint at the middle of its extents, which must be there.
QRect paintedRect(QAccessibleInterface* element) {
    if (auto* widget = qobject_cast<QWidget*>(element->object())) {
        QImage image = transparentImage(widget->size());
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return inkBox(image).translated(widget->mapToGlobal(QPoint(0, 0)));
    }
    QAccessibleInterface* owner = element->parent();
    if (auto* view = qobject_cast<QAbstractItemView*>(owner->object())) {
        QAccessibleTableCellInterface* cell = element->tableCellInterface();
        // A list's row that is no table cell of Qt's (the chooser's) is its place among the list's items.
        const QModelIndex index = cell ? view->model()->index(cell->rowIndex(), cell->columnIndex())
                                       : view->model()->index(owner->indexOfChild(element), 0);
        QWidget* viewport = view->viewport();
        QImage image = transparentImage(viewport->size());
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(viewport);
        option.rect = view->visualRect(index);
        option.widget = view;
        view->itemDelegateForIndex(index)->paint(&painter, option, index);
        painter.end();
        return inkBox(image).translated(viewport->mapToGlobal(QPoint(0, 0)));
    }
    auto* widget = static_cast<QWidget*>(owner->object());
    QImage image = transparentImage(widget->size());
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QPoint middle = widget->mapFromGlobal(element->rect().center());
    return patchAround(image, middle).translated(widget->mapToGlobal(QPoint(0, 0)));
}

// Every showing element below `root` whose name `wanted` accepts, in the order a screen reader browses them.
std::vector<QAccessibleInterface*> elements(QWidget* root,
                                            const std::function<bool(const QString&)>& wanted) {
    std::vector<QAccessibleInterface*> found;
    std::deque<QAccessibleInterface*> queue{QAccessible::queryAccessibleInterface(root)};
    while (!queue.empty()) {
        QAccessibleInterface* element = queue.front();
        queue.pop_front();
        if (!element || element->state().invisible)
            continue;
        if (wanted(element->text(QAccessible::Name)))
            found.push_back(element);
        for (int i = 0; i < element->childCount(); ++i)
            queue.push_back(element->child(i));
    }
    return found;
}

// Which view to show, and which of its elements to measure.
struct ExtentsCase final {
    const char* name;
    enum class View { sidebar, insightsOverview, insightsAchievements, goalChooser } view;
    std::function<bool(const QString&)> element;
};

void PrintTo(const ExtentsCase& c, std::ostream* out) {
    *out << c.name;
}

std::function<bool(const QString&)> named(const char* name) {
    return [name = QString::fromUtf8(name)](const QString& n) { return n == name; };
}

class AccessibleExtentsTest : public ::testing::TestWithParam<ExtentsCase> {
protected:
    void SetUp() override {
        model = &env.makeModel();
        model->createGoal(QStringLiteral("Read paper"), std::nullopt, std::nullopt, false);
    }

    // The view the case names, shown as the app shows it.
    QWidget* show(ExtentsCase::View view) {
        if (view == ExtentsCase::View::goalChooser) {
            panel = std::make_unique<TimerPopoverView>(*model, env.windows);
            panel->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
            panel->composer().begin(ComposerEditor::goal);
            settle();
            return panel.get();
        }
        model->setDestination(view == ExtentsCase::View::sidebar ? MainDestination::focus
                                                                 : MainDestination::insights);
        model->setInsightsTab(view == ExtentsCase::View::insightsAchievements ? QStringLiteral("Achievements")
                                                                              : QStringLiteral("Overview"));
        window = std::make_unique<MainWindowView>(
            *model, [this](MainDestination d) { return makeMainPage(*model, env.time, d); },
            MainWindowView::Links{});
        window->resize(1040, 720);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
        return window.get();
    }

    static void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    testing::AppTestEnvironment env;
    AppModel* model = nullptr;
    std::unique_ptr<MainWindowView> window;
    std::unique_ptr<TimerPopoverView> panel;
};

TEST_P(AccessibleExtentsTest, ExtentsHoldWhatTheElementDraws) {
    const ExtentsCase& c = GetParam();
    const std::vector<QAccessibleInterface*> found = elements(show(c.view), c.element);
    ASSERT_FALSE(found.empty()) << "no such element";
    for (QAccessibleInterface* element : found) {
        const QRect extents = element->rect();
        const QRect painted = paintedRect(element);
        const QString name = element->text(QAccessible::Name);
        EXPECT_FALSE(painted.isEmpty()) << name.toStdString() << ": nothing drawn within its extents";
        EXPECT_TRUE(extents.contains(painted))
            << name.toStdString() << ": extents " << extents.x() << "," << extents.y() << " "
            << extents.width() << "x" << extents.height() << ", drawn " << painted.x() << "," << painted.y()
            << " " << painted.width() << "x" << painted.height();
    }
}

using View = ExtentsCase::View;

INSTANTIATE_TEST_SUITE_P(
    Elements, AccessibleExtentsTest,
    ::testing::Values(
        // The page shown and a page not shown.
        ExtentsCase{
            "SidebarRows", View::sidebar,
            [](const QString& n) { return n == QLatin1String("Focus") || n == QLatin1String("Insights"); }},
        ExtentsCase{"InsightsTabs", View::insightsOverview,
                    [](const QString& n) {
                        return n == QLatin1String("Overview") || n == QLatin1String("Achievements");
                    }},
        ExtentsCase{"AchievementFilterAll", View::insightsAchievements, named("All")},
        ExtentsCase{"AchievementFilterDiscovered", View::insightsAchievements, named("Discovered")},
        // The day of the year a screen reader is given, the one the keyboard is on.
        ExtentsCase{"HeatmapDays", View::insightsOverview,
                    [](const QString& n) { return n.endsWith(QLatin1String(" of completed focus")); }},
        ExtentsCase{
            "ChooserRows", View::goalChooser,
            [](const QString& n) { return n == QLatin1String("None") || n == QLatin1String("Read paper"); }}),
    [](const ::testing::TestParamInfo<ExtentsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace drevan
