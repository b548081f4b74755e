// The app's sheets on the offscreen screen (800x800 at scale 1) under a desktop the test makes up: a
// 300 px top panel, which leaves 800x500 below it, and the window manager's frame, 5 px borders and a 29 px
// title bar: 790x466 inside it.

#include "DrevanApp/Shell/SheetFit.h"

#include "Fakes/FakePanelStruts.h"
#include "Fakes/FakeWindowFrames.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace drevan {
namespace {

using testing::FakePanelStruts;
using testing::FakeWindowFrames;

struct SheetCase final {
    const char* name;
    int fixedHeight;    // a sheet 570 wide of this fixed height, with a scrolling body of its own; or 0
    int contentHeight;  // else a sheet as high as its layout: its content's least height
    int expectedHeight; // its height on the screen; 0 for as high as it asks
    bool scrolls;       // the fit put its content in a scroll area, which scrolls
};

void PrintTo(const SheetCase& c, std::ostream* out) {
    *out << c.name;
}

class SheetFitTest : public ::testing::TestWithParam<SheetCase> {
protected:
    SheetFitTest() {
        panels.reading = PanelStruts::Reading{QSize(800, 800), {{PanelStrut::Edge::top, 300, 0, 799}}};
        frames.frame = QMargins(5, 29, 5, 5);
        frames.seen = frames.frame;
    }

    FakePanelStruts panels;
    FakeWindowFrames frames;
};

// Its own size where it fits; else as high as the room with its body scrolling, the fixed sheet's own
// scroll area or one the fit puts its content in; its frame inside the screen below the panel, and its last
// control, "Done", in reach (by scrolling where it must).
TEST_P(SheetFitTest, TakesTheLargestSizeTheScreenHolds) {
    const SheetCase& c = GetParam();
    SheetFit fit(DesktopGeometry{&panels, &frames});
    QWidget owner;
    owner.setGeometry(100, 320, 600, 400);
    owner.show();
    auto* sheet = new QDialog(&owner);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    auto* body = new QWidget;
    if (c.fixedHeight) {
        body->setMinimumSize(400, 800);
        auto* own = new QScrollArea;
        own->setWidgetResizable(true);
        own->setWidget(body);
        layout->addWidget(own);
        sheet->setFixedSize(570, c.fixedHeight);
    } else {
        body->setMinimumSize(400, c.contentHeight);
        layout->addWidget(body);
    }
    auto* done = new QPushButton(QStringLiteral("Done"));
    layout->addWidget(done);
    const int asked = sheet->sizeHint().height();
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(sheet->height(), c.expectedHeight ? c.expectedHeight : asked);
    EXPECT_TRUE(QRect(0, 300, 800, 500).contains(sheet->geometry().marginsAdded(*frames.frame)))
        << "the frame on the screen below the panel";
    auto* added = sheet->findChild<QScrollArea*>(QStringLiteral("drevanSheetScroller"));
    ASSERT_EQ(added != nullptr, c.scrolls);
    if (added) {
        EXPECT_TRUE(added->verticalScrollBar()->isVisible());
        added->ensureWidgetVisible(done);
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(done->visibleRegion(), QRegion(done->rect())) << "\"Done\" out of reach";
}

INSTANTIATE_TEST_SUITE_P(Sheets, SheetFitTest,
                         ::testing::Values(SheetCase{"FixedFits", 400, 0, 400, false},
                                           SheetCase{"FixedTallerThanTheRoom", 530, 0, 466, false},
                                           SheetCase{"LaidOutFits", 0, 300, 0, false},
                                           SheetCase{"LaidOutTallerThanTheRoom", 0, 600, 466, true}),
                         [](const ::testing::TestParamInfo<SheetCase>& info) {
                             return std::string(info.param.name);
                         });

// A body that asks for more than it needs at least (a list that may be lower).
class GivingBody final : public QWidget {
public:
    QSize sizeHint() const override { return {700, 420}; }
    QSize minimumSizeHint() const override { return {300, 200}; }
};

// A sheet that Qt sizes itself as it shows, which holds a window to two thirds of its screen (533 px of the
// offscreen screen's 800), takes the whole size it asks for where the room below the panel holds it (790x466
// inside the frame), and the room where it does not: the size Qt gives is no size the sheet asked for.
TEST(SheetFitSizeTest, ASheetQtSizesItselfTakesAllItAsksForThatFits) {
    FakePanelStruts panels;
    panels.reading = PanelStruts::Reading{QSize(800, 800), {{PanelStrut::Edge::top, 300, 0, 799}}};
    FakeWindowFrames frames;
    frames.frame = frames.seen = QMargins(5, 29, 5, 5);
    SheetFit fit(DesktopGeometry{&panels, &frames});
    QWidget owner;
    owner.setGeometry(100, 320, 600, 400);
    owner.show();
    auto* sheet = new QDialog(&owner);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GivingBody);
    sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sheet->size(), QSize(700, 420));
    EXPECT_EQ(sheet->findChild<QScrollArea*>(QStringLiteral("drevanSheetScroller")), nullptr);
}

// A message box sizes itself to its text each time it shows: it keeps that size, as it has without the fit,
// also when it shows again with a longer text (the main window's alert, made once), and lies below the panel.
TEST(SheetFitMessageTest, AMessageBoxKeepsTheSizeItGivesItself) {
    FakePanelStruts panels;
    panels.reading = PanelStruts::Reading{QSize(800, 800), {{PanelStrut::Edge::top, 300, 0, 799}}};
    FakeWindowFrames frames;
    frames.frame = frames.seen = QMargins(5, 29, 5, 5);
    QWidget owner;
    owner.setGeometry(100, 320, 600, 400);
    owner.show();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("tarnwick"), QString(), QMessageBox::Ok, &owner);
    const auto show = [&box](const QString& text) {
        box.setText(text);
        box.open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        QCoreApplication::sendPostedEvents();
        const QSize size = box.size();
        box.close();
        return size;
    };
    const QString shortText = QStringLiteral("Couldn\u2019t update session.");
    const QString longText =
        QStringLiteral("Couldn\u2019t update session: the data store is busy with another program "
                       "of yours. Close it and try again.");
    const QSize ownShort = show(shortText);
    const QSize ownLong = show(longText);
    ASSERT_NE(ownShort, ownLong);

    SheetFit fit(DesktopGeometry{&panels, &frames});
    EXPECT_EQ(show(shortText), ownShort);
    box.setText(longText);
    box.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(box.size(), ownLong);
    EXPECT_TRUE(QRect(0, 300, 800, 500).contains(box.geometry().marginsAdded(*frames.frame)));
}

// A sheet laid out as the app's are, 440 wide: a title, three fields whose Tab order the sheet sets (C, B,
// A, as a sheet that names its last field first does), and a row with its buttons at the bottom.
struct FieldSheet final {
    explicit FieldSheet(QWidget& owner, int fieldHeight) : sheet(new QDialog(&owner)) {
        sheet->setWindowModality(Qt::WindowModal);
        sheet->setFixedWidth(440);
        auto* column = new QVBoxLayout(sheet);
        column->addWidget(new QLabel(QStringLiteral("Title"), sheet));
        for (const char* name : {"A", "B", "C"}) {
            auto* field = new QLineEdit(sheet);
            field->setObjectName(QString::fromLatin1(name));
            field->setMinimumHeight(fieldHeight);
            column->addWidget(field);
            fields.push_back(field);
        }
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        cancel = new QPushButton(QStringLiteral("Cancel"), sheet);
        save = new QPushButton(QStringLiteral("Save"), sheet);
        buttons->addWidget(cancel);
        buttons->addWidget(save);
        column->addLayout(buttons);
        QWidget::setTabOrder(fields[2], fields[1]);
        QWidget::setTabOrder(fields[1], fields[0]);
        QWidget::setTabOrder(fields[0], cancel);
        QWidget::setTabOrder(cancel, save);
    }

    // The names of the controls Tab stops at, from the first.
    QStringList tabOrder() const {
        QStringList names;
        for (QWidget* widget = sheet->nextInFocusChain(); widget != sheet;
             widget = widget->nextInFocusChain())
            if (widget->focusPolicy() & Qt::TabFocus)
                names << (widget->objectName().isEmpty() ? qobject_cast<QPushButton*>(widget)->text()
                                                         : widget->objectName());
        return names;
    }

    QScrollArea* scroller() const {
        return sheet->findChild<QScrollArea*>(QStringLiteral("drevanSheetScroller"));
    }

    QDialog* sheet;
    std::vector<QLineEdit*> fields;
    QPushButton* cancel = nullptr;
    QPushButton* save = nullptr;
};

void expectWhollyShown(QWidget* control, const char* what) {
    EXPECT_EQ(control->visibleRegion(), QRegion(control->rect())) << what << " is not wholly in view";
}

// Opened on the field B on a screen too small for it, the sheet's fields scroll and its buttons stay in
// place: the focus is still on B, shown whole, and Tab still goes C, B, A, Cancel, Save.
TEST(SheetFitFocusTest, ASheetThatScrollsKeepsItsFocusItsTabOrderAndItsButtons) {
    FakePanelStruts panels;
    panels.reading = PanelStruts::Reading{QSize(800, 800), {{PanelStrut::Edge::top, 300, 0, 799}}};
    FakeWindowFrames frames;
    frames.frame = frames.seen = QMargins(5, 29, 5, 5);
    SheetFit fit(DesktopGeometry{&panels, &frames});
    QWidget owner;
    owner.setGeometry(100, 320, 600, 400);
    owner.show();
    FieldSheet form(owner, 200);
    const QStringList order = form.tabOrder();
    ASSERT_EQ(order, QStringList({QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A"),
                                  QStringLiteral("Cancel"), QStringLiteral("Save")}));
    form.fields[1]->setFocus();
    form.sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.sheet));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();

    ASSERT_NE(form.scroller(), nullptr) << "the fields never scrolled";
    EXPECT_LE(form.sheet->height(), 466);
    EXPECT_EQ(form.sheet->focusWidget(), form.fields[1]);
    EXPECT_EQ(form.tabOrder(), order);
    for (QLineEdit* field : form.fields)
        EXPECT_TRUE(form.scroller()->widget()->isAncestorOf(field));
    EXPECT_FALSE(form.scroller()->isAncestorOf(form.save)) << "the buttons scroll away";
    expectWhollyShown(form.fields[1], "the focused field");
    expectWhollyShown(form.save, "\"Save\"");
    expectWhollyShown(form.cancel, "\"Cancel\"");
}

// Fitted again while open, as when the desktop's scale rises and the room shrinks, a sheet that then has
// to scroll keeps the focus where the user left it (on C, the first field Tab reaches) and shows it.
TEST(SheetFitFocusTest, ASheetFittedWhileOpenKeepsItsFocus) {
    FakePanelStruts panels;
    panels.reading = PanelStruts::Reading{QSize(800, 800), {{PanelStrut::Edge::top, 30, 0, 799}}};
    FakeWindowFrames frames;
    frames.frame = frames.seen = QMargins(5, 29, 5, 5);
    SheetFit fit(DesktopGeometry{&panels, &frames});
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    FieldSheet form(owner, 150);
    form.fields[2]->setFocus();
    form.sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.sheet));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(form.scroller(), nullptr) << "the sheet fits, and scrolls nothing";
    QApplication::setActiveWindow(form.sheet);
    ASSERT_TRUE(form.fields[2]->hasFocus());

    panels.reading->struts = {{PanelStrut::Edge::top, 400, 0, 799}};
    fit.fit(*form.sheet);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();

    ASSERT_NE(form.scroller(), nullptr);
    EXPECT_LE(form.sheet->height(), 366);
    EXPECT_TRUE(form.fields[2]->hasFocus())
        << "the focus is on "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : std::string("nothing"));
    EXPECT_EQ(form.tabOrder(), QStringList({QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A"),
                                            QStringLiteral("Cancel"), QStringLiteral("Save")}));
    expectWhollyShown(form.fields[2], "the focused field");
    expectWhollyShown(form.save, "\"Save\"");
}

// A sheet that grows after it opens (a message under its fields, then adjustSize(), as the goal editor after
// a refused save) is fitted again: no taller than the room, its fields scrolling, its buttons in place.
TEST(SheetFitFocusTest, ASheetThatGrowsWhileOpenIsFittedAgain) {
    FakePanelStruts panels;
    panels.reading = PanelStruts::Reading{QSize(800, 800), {{PanelStrut::Edge::top, 300, 0, 799}}};
    FakeWindowFrames frames;
    frames.frame = frames.seen = QMargins(5, 29, 5, 5);
    SheetFit fit(DesktopGeometry{&panels, &frames});
    QWidget owner;
    owner.setGeometry(100, 320, 600, 400);
    owner.show();
    FieldSheet form(owner, 40);
    form.sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.sheet));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(form.scroller(), nullptr);

    auto* message = new QLabel(QStringLiteral("Refused"), form.sheet);
    message->setMinimumHeight(400);
    static_cast<QBoxLayout*>(form.sheet->layout())->insertWidget(4, message);
    form.sheet->adjustSize();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();

    EXPECT_LE(form.sheet->height(), 466);
    EXPECT_TRUE(QRect(0, 300, 800, 500).contains(form.sheet->geometry().marginsAdded(*frames.frame)));
    ASSERT_NE(form.scroller(), nullptr);
    EXPECT_TRUE(form.scroller()->widget()->isAncestorOf(message));
    expectWhollyShown(form.save, "\"Save\"");
}

// Fitted as it opens with the frame last seen round another window (a title bar drawn before the desktop's
// DPI rose), the sheet is fitted again once the window manager says it frames it with a taller one.
TEST(SheetFitFocusTest, ASheetFramedOtherwiseThanGuessedIsFittedAgain) {
    FakePanelStruts panels;
    panels.reading = PanelStruts::Reading{QSize(800, 800), {{PanelStrut::Edge::top, 300, 0, 799}}};
    FakeWindowFrames frames;
    frames.seen = QMargins(5, 18, 5, 5);
    SheetFit fit(DesktopGeometry{&panels, &frames});
    QWidget owner;
    owner.setGeometry(100, 320, 600, 400);
    owner.show();
    FieldSheet form(owner, 200);
    form.sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.sheet));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(form.sheet->height(), 500 - 23) << "fitted with the frame guessed";

    frames.frame = QMargins(5, 29, 5, 5);
    frames.announce();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(form.sheet->height(), 500 - 34);
    EXPECT_TRUE(QRect(0, 300, 800, 500).contains(form.sheet->geometry().marginsAdded(*frames.frame)))
        << "the framed sheet runs past the screen";
    expectWhollyShown(form.save, "\"Save\"");
}

// The frame is read from the window manager as the sheet is framed, and not again as it moves: a sheet
// dragged about asks it nothing, where each move was a round trip to the X server.
TEST(SheetFitFocusTest, AMovingSheetAsksTheWindowManagerNothing) {
    FakePanelStruts panels;
    panels.reading = PanelStruts::Reading{QSize(800, 800), {{PanelStrut::Edge::top, 300, 0, 799}}};
    FakeWindowFrames frames;
    frames.frame = frames.seen = QMargins(5, 29, 5, 5);
    SheetFit fit(DesktopGeometry{&panels, &frames});
    QWidget owner;
    owner.setGeometry(100, 320, 600, 400);
    owner.show();
    FieldSheet form(owner, 100);
    form.sheet->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.sheet));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(frames.reads, 1) << "the frame was never read";
    EXPECT_EQ(frames.watchers.size(), 1u) << "the sheet's frame is not followed";
    const int reads = frames.reads;
    const QRect before = form.sheet->geometry();
    for (int step = 1; step <= 30; ++step) {
        form.sheet->move(before.topLeft() + QPoint(step, step % 5));
        QCoreApplication::sendPostedEvents();
    }
    EXPECT_EQ(frames.reads, reads) << "a move asked for the frame";
    EXPECT_EQ(form.sheet->size(), before.size());
}

} // namespace
} // namespace drevan
