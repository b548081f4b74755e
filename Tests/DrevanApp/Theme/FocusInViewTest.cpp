#include "DrevanApp/Theme/FocusInView.h"
#include "DrevanApp/Theme/FocusRingGeometry.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace drevan {
namespace {

// A window of 300x200 whose page scrolls: twenty controls 60 apart, a text field among them, the last
// inside an inner area of its own that scrolls too.
class ScrolledPage final {
public:
    ScrolledPage() {
        window->resize(300, 200);
        auto* outer = new QVBoxLayout(window.get());
        outer->setContentsMargins(0, 0, 0, 0);
        area = new QScrollArea;
        area->setWidgetResizable(true);
        area->setFocusPolicy(Qt::NoFocus);
        outer->addWidget(area);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setSpacing(30);
        for (int i = 0; i < 20; ++i) {
            QWidget* control = i == 12 ? static_cast<QWidget*>(new QLineEdit) : new QPushButton(QString::number(i));
            control->setFixedHeight(30);
            controls.push_back(control);
            column->addWidget(control);
        }
        inner = new QScrollArea;
        inner->setFixedHeight(80);
        inner->setFocusPolicy(Qt::NoFocus);
        inner->setWidgetResizable(true);
        auto* innerContent = new QWidget;
        auto* innerColumn = new QVBoxLayout(innerContent);
        innerColumn->addSpacing(300);
        deep = new QPushButton(QStringLiteral("deep"));
        innerColumn->addWidget(deep);
        inner->setWidget(innerContent);
        column->addWidget(inner);
        area->setWidget(content);
    }

    // Whether `control` shows whole, with its ring's room, in the viewport of `in`.
    static bool wholeIn(QWidget* control, QScrollArea* in) {
        const int room = kFocusRingOutset;
        const QRect box = QRect(control->mapTo(in->viewport(), QPoint(0, 0)), control->size())
                              .marginsAdded(QMargins(room, room, room, room));
        return in->viewport()->rect().contains(box);
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QScrollArea* area;
    QScrollArea* inner;
    QPushButton* deep;
    std::vector<QWidget*> controls;
};

class FocusInViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        keepFocusInView();
        page.window->show();
        page.window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page.window.get()));
    }
    ScrolledPage page;
};

// The focus moved by the program, a click or a shortcut (not Tab, which Qt scrolls for) brings its control
// whole into view, with the least scrolling, down and back up; a text field shows whole, not just its caret.
TEST_F(FocusInViewTest, TheFocusedControlShowsWholeWhereverTheFocusGoes) {
    QScrollBar* bar = page.area->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    for (int index : {7, 12, 19, 2, 0}) {
        SCOPED_TRACE(index);
        page.controls[std::size_t(index)]->setFocus(Qt::OtherFocusReason);
        EXPECT_TRUE(ScrolledPage::wholeIn(page.controls[std::size_t(index)], page.area));
    }
    // Already in view: nothing scrolls.
    page.controls[3]->setFocus(Qt::OtherFocusReason);
    const int value = bar->value();
    page.controls[2]->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(bar->value(), value);
}

// In an area inside another, both scroll: the inner one to the control, then the page to the inner area.
TEST_F(FocusInViewTest, EveryAreaAroundTheControlScrolls) {
    page.deep->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(ScrolledPage::wholeIn(page.deep, page.inner));
    EXPECT_TRUE(ScrolledPage::wholeIn(page.deep, page.area));
}

// A window that opens with its focus below the fold shows that control once laid out.
TEST(FocusInViewOpeningTest, AWindowOpensWithItsFocusInView) {
    keepFocusInView();
    ScrolledPage page;
    page.controls[15]->setFocus(Qt::OtherFocusReason);
    page.window->show();
    page.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.window.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return ScrolledPage::wholeIn(page.controls[15], page.area); }));
}

} // namespace
} // namespace drevan
