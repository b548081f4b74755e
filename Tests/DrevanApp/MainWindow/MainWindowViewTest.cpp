#include "DrevanApp/MainWindow/MainWindowView.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/MainWindow/MainPages.h"
#include "DrevanApp/MainWindow/MainWindowPresentation.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Pages/ArrivalFocus.h"
#include "DrevanApp/Pages/RevisitedPage.h"
#include "DrevanApp/Settings/SettingsView.h"
#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/LoadErrorPanel.h"
#include "DrevanApp/Theme/Theme.h"

#include "Support/AppModelAccess.h"
#include "Support/AppTestEnvironment.h"
#include "Support/NoticeWords.h"
#include "Support/Pixels.h"
#include "Support/SentAccessibleEvents.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace drevan {
namespace {

using MainWindowPresentation::runningCardLine;

TEST(MainWindowPresentationTest, RunningCardLine) {
    struct Case {
        std::int64_t remaining;
        std::optional<PresentedTimerPhase> phase;
        const char* line;
    };
    const Case cases[] = {
        {1499, PresentedTimerPhase::focus, "24:59 · Focus"},
        {0, PresentedTimerPhase::focus, "00:00 · Focus"},
        {-3, PresentedTimerPhase::focus, "00:00 · Focus"},
        {6000, PresentedTimerPhase::focus, "100:00 · Focus"},
        {65, std::nullopt, "01:05 · Focus"},
        {300, PresentedTimerPhase::shortBreak, "05:00 · Short break"},
        {900, PresentedTimerPhase::longBreak, "15:00 · Long break"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runningCardLine(c.remaining, c.phase), QString::fromUtf8(c.line)) << c.remaining;
}

TEST(MainWindowPresentationTest, PageTitlesAndCardPlacement) {
    EXPECT_EQ(MainWindowPresentation::pageTitle(MainDestination::focus), QStringLiteral("Focus"));
    EXPECT_EQ(MainWindowPresentation::pageTitle(MainDestination::settings), QStringLiteral("Settings"));
    EXPECT_FALSE(MainWindowPresentation::showsRunningCard(true, MainDestination::focus));
    EXPECT_TRUE(MainWindowPresentation::showsRunningCard(true, MainDestination::insights));
    EXPECT_FALSE(MainWindowPresentation::showsRunningCard(false, MainDestination::sessions));
}

// What "Open Focus" is heard with after its name: the card's lines above it.
TEST(MainWindowPresentationTest, TheRunningCardIsDescribedByItsLines) {
    EXPECT_EQ(MainWindowPresentation::runningCardDescription(QStringLiteral("24:59 · Focus"),
                                                             QStringLiteral("Draft chapter")),
              QStringLiteral("24:59 · Focus, Draft chapter"));
    EXPECT_EQ(
        MainWindowPresentation::runningCardDescription(QStringLiteral("05:00 · Short break"), std::nullopt),
        QStringLiteral("05:00 · Short break"));
}

// F6 goes on through the regions that are open in reading order and round from the last to the first,
// Shift+F6 back; from outside every region it starts at the first (or the last); with none open it goes
// nowhere.
TEST(MainWindowPresentationTest, F6GoesRoundTheOpenRegionsInReadingOrder) {
    using R = WindowRegion;
    const std::vector<R> all{R::sidebar, R::page, R::banner};
    const std::vector<R> noBanner{R::sidebar, R::page};
    struct Case {
        std::optional<R> from;
        bool backwards;
        std::vector<R> open;
        std::optional<R> to;
    };
    const Case cases[] = {
        {R::sidebar, false, all, R::page},
        {R::page, false, all, R::banner},
        {R::banner, false, all, R::sidebar},
        {R::page, false, noBanner, R::sidebar},
        {R::sidebar, true, all, R::banner},
        {R::sidebar, true, noBanner, R::page},
        {R::banner, true, all, R::page},
        {R::page, true, all, R::sidebar},
        {std::nullopt, false, all, R::sidebar},
        {std::nullopt, true, all, R::banner},
        {std::nullopt, true, noBanner, R::page},
        // A page with nothing to land on (a region not open) is passed over, also from inside it.
        {R::sidebar, false, {R::sidebar, R::banner}, R::banner},
        {R::page, false, {R::sidebar}, R::sidebar},
        {R::sidebar, false, {R::sidebar}, R::sidebar},
        {std::nullopt, false, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainWindowPresentation::nextRegion(c.from, c.backwards, c.open), c.to)
            << (c.from ? int(*c.from) : -1) << (c.backwards ? " back" : " on") << " with " << c.open.size()
            << " open";
}

// The window over a real store in a temporary HOME; each page is a labelled stand-in, made on its first
// visit.
class MainWindowViewTest : public ::testing::Test, public testing::AppTestEnvironment {
protected:
    std::unique_ptr<MainWindowView> makeView() {
        auto view = std::make_unique<MainWindowView>(
            *model,
            [this](MainDestination destination) {
                ++pagesMade;
                auto* page = new QLabel(rawValue(destination));
                page->setObjectName(rawValue(destination));
                return page;
            },
            MainWindowView::Links{QUrl(QStringLiteral("https://feedback.example/")),
                                  [this](const QUrl& url) { opened.push_back(url); }, {}});
        view->resize(1040, 720);
        view->show();
        return view;
    }

    // The window over the pages `makePage` makes, shown and active, as the app opens it.
    std::unique_ptr<MainWindowView> openWindow(MainWindowView::PageFactory makePage,
                                               MainWindowView::Links links = {}) {
        auto view = std::make_unique<MainWindowView>(*model, std::move(makePage), std::move(links));
        view->resize(1040, 720);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }

    template <typename T = QAbstractButton> T* byText(QWidget& root, const QString& text) {
        for (auto* button : root.findChildren<T*>())
            if (button->text() == text && button->isVisibleTo(&root))
                return button;
        return nullptr;
    }
    bool cardShown(QWidget& root) { return byText(root, QStringLiteral("Open Focus")) != nullptr; }

    AppModel* model = &makeModel();
    int pagesMade = 0;
    std::vector<QUrl> opened;
};

TEST_F(MainWindowViewTest, RowsChooseThePageAndExactlyOneIsSelected) {
    auto view = makeView();
    ASSERT_EQ(view->currentPage()->objectName(), QStringLiteral("focus"));
    QTest::mouseClick(byText(*view, QStringLiteral("Insights")), Qt::LeftButton);
    EXPECT_EQ(model->destination(), MainDestination::insights);
    EXPECT_EQ(view->currentPage()->objectName(), QStringLiteral("insights"));

    int selected = 0;
    for (const char* title : {"Focus", "Sessions", "Insights", "Settings"}) {
        QAbstractButton* row = byText(*view, QString::fromLatin1(title));
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(row);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromLatin1(title));
        selected += accessible->state().selected ? 1 : 0;
        EXPECT_EQ(accessible->state().selected, QString::fromLatin1(title) == QStringLiteral("Insights"));
    }
    EXPECT_EQ(selected, 1);

    // Back to a page shows the page built before.
    QWidget* focusPage = nullptr;
    model->setDestination(MainDestination::focus);
    focusPage = view->currentPage();
    const int before = pagesMade;
    model->setDestination(MainDestination::insights);
    model->setDestination(MainDestination::focus);
    EXPECT_EQ(pagesMade, before);
    EXPECT_EQ(view->currentPage(), focusPage);
}

// A page that keeps view state of its own, with a control to type in, a sheet it can open and a crowd of
// texts, as the app's pages have.
class RevisitedStandIn final : public QWidget, public RevisitedPage {
public:
    explicit RevisitedStandIn(MainDestination destination) {
        auto* column = new QVBoxLayout(this);
        field = new QLineEdit;
        field->setAccessibleName(rawValue(destination));
        column->addWidget(field);
        for (int i = 0; i < 30; ++i) {
            auto* row = new QWidget;
            auto* line = new QHBoxLayout(row);
            line->addWidget(new QLabel(QStringLiteral("Line %1").arg(i)));
            line->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i)));
            column->addWidget(row);
        }
    }
    void startAfresh() override {
        ++starts;
        field->clear();
    }
    QLineEdit* field;
    int starts = 0;
};

TEST_F(MainWindowViewTest, APageChosenAgainIsShownAgainAndToldAsOnePage) {
    std::map<MainDestination, RevisitedStandIn*> built;
    MainWindowView view(
        *model,
        [&](MainDestination destination) {
            auto* page = new RevisitedStandIn(destination);
            built[destination] = page;
            return page;
        },
        MainWindowView::Links{});
    view.resize(1040, 720);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    model->setDestination(MainDestination::insights);
    RevisitedStandIn* insights = built.at(MainDestination::insights);
    insights->field->setText(QStringLiteral("typed"));
    auto* sheet = new QDialog(insights);
    sheet->show();
    model->setDestination(MainDestination::focus);
    EXPECT_FALSE(sheet->isVisible()) << "the sheet stayed over the page left";
    EXPECT_EQ(built.size(), 2u);

    model->setDestination(MainDestination::insights);
    EXPECT_EQ(built.size(), 2u) << "a page was built again";
    EXPECT_EQ(view.currentPage(), insights);
    EXPECT_EQ(insights->starts, 1);
    EXPECT_EQ(insights->field->text(), QString()) << "the page kept what was typed on the last visit";

    insights->field->setFocus(Qt::TabFocusReason);
    QWidget* focusRow = byText(view, QStringLiteral("Focus"));
    std::vector<QWidget*> focusTaken;
    const QMetaObject::Connection watch = QObject::connect(
        qApp, &QApplication::focusChanged, &view, [&](QWidget*, QWidget* now) { focusTaken.push_back(now); });
    const testing::ShowsTold told(&view);
    model->setDestination(MainDestination::focus);
    QObject::disconnect(watch);
    std::vector<const QObject*> shown, hidden;
    for (const testing::SentAccessibleEvent& event : testing::sentAccessibleEvents()) {
        if (event.type == QAccessible::ObjectShow)
            shown.push_back(event.object);
        if (event.type == QAccessible::ObjectHide)
            hidden.push_back(event.object);
    }
    EXPECT_EQ(shown, std::vector<const QObject*>{built.at(MainDestination::focus)});
    EXPECT_EQ(hidden, std::vector<const QObject*>{insights});
    // Outside a change of page, a widget's own showing is told as ever.
    testing::sentAccessibleEvents().clear();
    QWidget* line = built.at(MainDestination::focus)->findChild<QLabel*>();
    line->hide();
    line->show();
    EXPECT_EQ(testing::sentAccessibleEvents().size(), 2u);
    EXPECT_EQ(focusTaken, std::vector<QWidget*>{focusRow}) << "the focus passed through another control";
}

// Every element a screen reader meets walking the window by its children, as Orca does looking for the focus,
// each checked to be where its parent says it is (the index it asks for as it walks back up).
std::vector<QAccessibleInterface*> walkedElements(QWidget& window) {
    std::vector<QAccessibleInterface*> met;
    std::vector<QAccessibleInterface*> queue{QAccessible::queryAccessibleInterface(&window)};
    while (!queue.empty()) {
        QAccessibleInterface* element = queue.back();
        queue.pop_back();
        met.push_back(element);
        for (int i = 0; i < element->childCount(); ++i) {
            QAccessibleInterface* child = element->child(i);
            if (!child)
                continue;
            EXPECT_EQ(element->indexOfChild(child), i) << child->text(QAccessible::Name).toStdString();
            queue.push_back(child);
        }
    }
    return met;
}

// A screen reader walking the window meets the page shown and nothing of the pages kept built while hidden,
// whichever were visited before and in whatever order. Orca, looking for the focus after a click on Insights,
// walked the thousands of rows of the hidden Sessions page's list for minutes and said nothing meanwhile.
TEST_F(MainWindowViewTest, AWalkOfTheWindowMeetsOnlyThePageShown) {
    std::map<MainDestination, RevisitedStandIn*> built;
    const auto view = openWindow([&](MainDestination destination) {
        auto* page = new RevisitedStandIn(destination);
        built[destination] = page;
        return page;
    });
    using D = MainDestination;
    for (const D shown : {D::sessions, D::insights, D::focus, D::settings, D::sessions}) {
        model->setDestination(shown);
        std::set<D> pagesMet;
        for (QAccessibleInterface* element : walkedElements(*view))
            for (const auto& [destination, page] : built)
                if (auto* widget = qobject_cast<QWidget*>(element->object());
                    widget && (widget == page || page->isAncestorOf(widget)))
                    pagesMet.insert(destination);
        EXPECT_EQ(pagesMet, std::set<D>{shown}) << rawValue(shown).toStdString() << " shown";
    }
    EXPECT_EQ(built.size(), 4u);
}

// Return on a focused page's row chooses the page as Space does, and the row is heard as selected; Return on
// the row of the page shown changes nothing.
TEST_F(MainWindowViewTest, ReturnOnARowChoosesItsPageAndTellsItSelected) {
    auto view = makeView();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    const auto saidSelected = [](QWidget* row) {
        return QAccessible::queryAccessibleInterface(row)->text(QAccessible::Description) ==
               QStringLiteral("selected");
    };
    QAbstractButton* insights = byText(*view, QStringLiteral("Insights"));
    EXPECT_FALSE(saidSelected(insights));
    insights->setFocus(Qt::TabFocusReason);
    QTest::keyClick(insights, Qt::Key_Return);
    EXPECT_EQ(model->destination(), MainDestination::insights);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(insights)->state().selected);
    EXPECT_TRUE(saidSelected(insights));
    EXPECT_EQ(QApplication::focusWidget(), insights);

    QAbstractButton* focus = byText(*view, QStringLiteral("Focus"));
    model->setDestination(MainDestination::focus);
    const int made = pagesMade;
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_EQ(model->destination(), MainDestination::focus);
    EXPECT_EQ(pagesMade, made);
}

// A page with a control of its own in it, which takes the focus itself on arrival when it is the Sessions
// page (as the Sessions page opened on a day does).
class PageWithControl final : public QWidget, public ArrivalFocus {
public:
    explicit PageWithControl(MainDestination destination) : destination_(destination) {
        control = new QPushButton(rawValue(destination), this);
    }
    QWidget* arrivalFocus() const override {
        return destination_ == MainDestination::sessions ? control : nullptr;
    }
    QPushButton* control;

private:
    MainDestination destination_;
};

// Whatever changes the page (the model's destination: a shortcut, the tray, a link, a screen reader's Press),
// the focus goes with the selection: from the old page's row or from inside the old page to the new page's
// row, or to the control a page names for its arrival.
TEST_F(MainWindowViewTest, TheFocusGoesWithTheSelection) {
    const auto view =
        openWindow([](MainDestination destination) { return new PageWithControl(destination); });
    const auto row = [&](const char* title) { return byText(*view, QString::fromLatin1(title)); };
    EXPECT_EQ(QApplication::focusWidget(), row("Focus")) << "the window opens on its page's row";

    model->setDestination(MainDestination::settings);
    EXPECT_EQ(QApplication::focusWidget(), row("Settings"));

    static_cast<PageWithControl*>(view->currentPage())->control->setFocus(Qt::TabFocusReason);
    model->setDestination(MainDestination::insights);
    EXPECT_EQ(QApplication::focusWidget(), row("Insights")) << "the page that had the focus is gone";

    model->setDestination(MainDestination::sessions);
    EXPECT_EQ(QApplication::focusWidget(), static_cast<PageWithControl*>(view->currentPage())->control);
    EXPECT_TRUE(row("Sessions")->isChecked());
}

// A page chosen in the list of pages (by an arrow here) leaves the focus on its row, even a page that takes
// the focus on arrival from elsewhere; a page chosen elsewhere (Ctrl+, and the tray's "Settings…" set the
// destination) moves the list's one Tab stop to its row with the focus.
TEST_F(MainWindowViewTest, APageChosenInTheListLeavesTheFocusOnItsRow) {
    const auto view =
        openWindow([](MainDestination destination) { return new PageWithControl(destination); });
    const auto row = [&](const char* title) { return byText(*view, QString::fromLatin1(title)); };
    ASSERT_EQ(QApplication::focusWidget(), row("Focus"));
    QTest::keyClick(row("Focus"), Qt::Key_Down);
    EXPECT_EQ(model->destination(), MainDestination::sessions);
    EXPECT_EQ(QApplication::focusWidget(), row("Sessions")) << "the page took the focus from the list";

    model->setDestination(MainDestination::settings);
    EXPECT_EQ(QApplication::focusWidget(), row("Settings"));
    for (const char* title : {"Focus", "Sessions", "Insights", "Settings"})
        EXPECT_EQ(bool(row(title)->focusPolicy() & Qt::TabFocus), QByteArray(title) == "Settings") << title;
}

// The running card is one leading-aligned stack: the status line, the goal and "Open Focus" start their ink
// at the same x, in both schemes; Space on the focused button opens Focus.
TEST_F(MainWindowViewTest, TheRunningCardsLinesStartOnOneEdge) {
    model->createGoal(QStringLiteral("Draft chapter"), 2, std::nullopt, true);
    model->startFocus();
    model->setDestination(MainDestination::sessions);
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        SCOPED_TRACE(scheme == ColorScheme::light ? "light" : "dark");
        auto view = makeView();
        view->setPalette(Theme::palette(scheme));
        QApplication::processEvents();
        QAbstractButton* open = byText(*view, QStringLiteral("Open Focus"));
        ASSERT_NE(open, nullptr);
        QWidget* card = open->parentWidget();
        const QImage image = card->grab().toImage();
        const QColor surface = Theme::color(IceSilver::surface, scheme);
        // The first column, from the left, where a part of the card draws ink.
        const auto inkStart = [&](const QWidget* part) {
            const QRect band(part->mapTo(card, QPoint(0, 0)), part->size());
            for (int x = 0; x < image.width(); ++x)
                for (int y = band.top(); y <= band.bottom(); ++y)
                    if (std::abs(image.pixelColor(x, y).lightness() - surface.lightness()) > 60)
                        return x;
            return -1;
        };
        const int openStart = inkStart(open);
        ASSERT_GE(openStart, 0);
        for (const char* line : {"25:00 · Focus", "Draft chapter"}) {
            QLabel* label = byText<QLabel>(*view, QString::fromUtf8(line));
            ASSERT_NE(label, nullptr) << line;
            EXPECT_NEAR(inkStart(label), openStart, 1) << line;
        }
    }
    auto view = makeView();
    QAbstractButton* open = byText(*view, QStringLiteral("Open Focus"));
    ASSERT_NE(open, nullptr);
    open->setFocus(Qt::TabFocusReason);
    QTest::keyClick(open, Qt::Key_Space);
    EXPECT_EQ(model->destination(), MainDestination::focus);
}

// The selected page's row stands out from the sidebar in both schemes, not by its bold title alone: the
// selection fill is within a shade of the sidebar in the dark scheme.
TEST_F(MainWindowViewTest, TheSelectedRowStandsOutFromTheSidebarInBothSchemes) {
    auto view = makeView();
    for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
        view->setPalette(Theme::palette(scheme));
        QAbstractButton* row = byText(*view, QStringLiteral("Focus"));
        ASSERT_TRUE(row && row->isChecked());
        const QImage image = view->grab().toImage();
        const QRect shown(row->mapTo(view.get(), QPoint(0, 0)), row->size());
        const QColor sidebar = image.pixelColor(shown.center().x(), shown.top() - 2);
        // The row's upper rim, clear of its symbol and title.
        const QRect rim(shown.left() + shown.width() / 3, shown.top(), shown.width() / 3, 2);
        EXPECT_GE(testing::strongestContrast(image, rim, sidebar), 3)
            << (scheme == ColorScheme::dark ? "dark" : "light");
    }
}

TEST_F(MainWindowViewTest, RunningCardShowsOffTheFocusPageAndOpenFocusHidesIt) {
    auto view = makeView();
    model->createGoal(QStringLiteral("Draft chapter"), 2, std::nullopt, true);
    model->startFocus();
    EXPECT_FALSE(cardShown(*view)); // on Focus the page's own timer shows the run

    model->setDestination(MainDestination::sessions);
    ASSERT_TRUE(cardShown(*view));
    EXPECT_NE(byText<QLabel>(*view, QStringLiteral("25:00 · Focus")), nullptr);
    EXPECT_NE(byText<QLabel>(*view, QStringLiteral("Draft chapter")), nullptr);

    tick();
    EXPECT_NE(byText<QLabel>(*view, QStringLiteral("24:59 · Focus")), nullptr);

    QTest::mouseClick(byText(*view, QStringLiteral("Open Focus")), Qt::LeftButton);
    EXPECT_EQ(model->destination(), MainDestination::focus);
    EXPECT_FALSE(cardShown(*view));

    model->stop();
    model->setDestination(MainDestination::insights);
    EXPECT_FALSE(cardShown(*view)); // idle: no card anywhere
}

// "Open Focus" is heard with what the card shows, read as a screen reader asks: the time then and the goal
// ("Open Focus" button, "24:59 · Focus, Draft chapter"); Press opens Focus. Telling it only as the keyboard
// lands on it, never at a tick, is heard with Orca (RegionsHeardDesktopTest.cpp): offscreen nothing is told.
TEST_F(MainWindowViewTest, OpenFocusIsReadWithTheCardsTimeAndGoal) {
    model->createGoal(QStringLiteral("Draft chapter"), 2, std::nullopt, true);
    model->startFocus();
    model->setDestination(MainDestination::sessions);
    auto view = makeView();
    QAbstractButton* open = byText(*view, QStringLiteral("Open Focus"));
    ASSERT_NE(open, nullptr);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(open);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Button);
    EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Open Focus"));
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("25:00 \u00b7 Focus, Draft chapter"));
    for (int i = 0; i < 3; ++i)
        tick();
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("24:57 \u00b7 Focus, Draft chapter"));
    // A run without a goal: the status line alone.
    model->stop();
    model->selectGoal(std::nullopt);
    model->startFocus();
    ASSERT_EQ(model->currentGoalTitle(), std::nullopt);
    EXPECT_EQ(element->text(QAccessible::Description), QStringLiteral("25:00 \u00b7 Focus"));

    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(model->destination(), MainDestination::focus);
}

TEST_F(MainWindowViewTest, TicksDuringARunLeaveThePageAlone) {
    auto view = makeView();
    model->setDestination(MainDestination::sessions);
    model->startFocus();
    QWidget* page = view->currentPage();
    const int made = pagesMade;
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ(view->currentPage(), page);
    EXPECT_EQ(pagesMade, made);
}

TEST_F(MainWindowViewTest, AnyDismissalOfTheAlertClearsTheError) {
    auto view = makeView();
    model->setLastError(QStringLiteral("There is no active timer to stop."));
    QMessageBox* alert = view->alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("tarnwick"));
    EXPECT_EQ(alert->text(), QStringLiteral("There is no active timer to stop."));
    alert->reject(); // Escape or the window's close button
    EXPECT_FALSE(model->lastError().has_value());

    // The same text again presents it again.
    model->setLastError(QStringLiteral("There is no active timer to stop."));
    ASSERT_NE(view->alert(), nullptr);
    QTest::mouseClick(view->alert()->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(model->lastError().has_value());
}

TEST_F(MainWindowViewTest, BannerFollowsTheRewardAndItsButtonsAskTheModel) {
    auto view = makeView();
    AppModelAccess::setReward(*model, std::nullopt, 3);
    EXPECT_EQ(byText(*view, QStringLiteral("View")), nullptr); // a rank without a message shows nothing

    AppModelAccess::setReward(*model, QStringLiteral("Builder · reached"), 3);
    QAbstractButton* viewButton = byText(*view, QStringLiteral("View"));
    ASSERT_NE(viewButton, nullptr);
    EXPECT_EQ(viewButton->accessibleName(), QStringLiteral("View discovery in Insights"));
    const QRect banner = viewButton->parentWidget()->geometry();
    EXPECT_LE(banner.width(), 430);
    EXPECT_EQ(view->width() - banner.right() - 1, 20);
    EXPECT_EQ(view->height() - banner.bottom() - 1, 20);

    for (auto* button : view->findChildren<QAbstractButton*>())
        if (button->accessibleName() == QStringLiteral("Dismiss discovery"))
            QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(model->rewardMessage().has_value());
    EXPECT_FALSE(model->rewardRankIndex().has_value());
    EXPECT_EQ(byText(*view, QStringLiteral("View")), nullptr);
}

// While the banner shows, the page ends above it, so that the banner hides nothing of the page's foot; once
// it goes, the page reaches the window's foot again. The sidebar keeps its place.
TEST_F(MainWindowViewTest, ThePageEndsAboveTheBannerWhileItShows) {
    auto view = makeView();
    QWidget* page = view->currentPage();
    ASSERT_NE(page, nullptr);
    const auto pageBottom = [&] { return page->mapTo(view.get(), QPoint(0, page->height())).y(); };
    QAbstractButton* focusRow = byText(*view, QStringLiteral("Focus"));
    const QPoint rowAt = focusRow->mapTo(view.get(), QPoint(0, 0));
    ASSERT_EQ(pageBottom(), view->height());

    AppModelAccess::setReward(*model, QStringLiteral("Builder \u00b7 reached"), 3);
    QApplication::processEvents();
    QWidget* banner = byText(*view, QStringLiteral("View"))->parentWidget();
    EXPECT_LE(pageBottom(), banner->geometry().top()) << "the banner lies over the page's foot";
    EXPECT_GT(pageBottom(), banner->geometry().top() - 24) << "the page left more room than the banner takes";
    EXPECT_EQ(focusRow->mapTo(view.get(), QPoint(0, 0)), rowAt);

    // In a wider window the banner is as high, and so is the room.
    view->resize(1300, 720);
    QApplication::processEvents();
    EXPECT_LE(pageBottom(), banner->geometry().top());

    AppModelAccess::setReward(*model, std::nullopt, std::nullopt);
    QApplication::processEvents();
    EXPECT_EQ(pageBottom(), view->height()) << "the room stayed after the banner went";
}

// A discovery is said once as its banner shows, in the banner's own words, and again only for a new one;
// while it shows, Shift+Tab from the list of pages reaches its "View" and then its close button, last in the
// window's order as the banner is last on it, also after a page built meanwhile; when it goes, the keyboard
// on it goes back to the row of the page shown.
TEST_F(MainWindowViewTest, ADiscoveryIsSaidOnceAndItsBannerIsReachedByShiftTab) {
    QStringList said;
    const auto view = openWindow(
        [](MainDestination destination) { return new PageWithControl(destination); },
        MainWindowView::Links{std::nullopt, {}, [&said](const QString& message) { said << message; }});
    QWidget* focusRow = byText(*view, QStringLiteral("Focus"));
    ASSERT_EQ(QApplication::focusWidget(), focusRow);

    AppModelAccess::setReward(*model, QStringLiteral("First move \u00b7 discovered"), std::nullopt);
    AppModelAccess::setReward(*model, QStringLiteral("First move \u00b7 discovered"), 0);
    EXPECT_EQ(said, QStringList{QStringLiteral("First move \u00b7 discovered")});
    model->setDestination(MainDestination::sessions);
    model->setDestination(MainDestination::focus);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Dismiss discovery"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("View discovery in Insights"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(model->destination(), MainDestination::insights) << "Return on View opened nothing";
    EXPECT_FALSE(model->rewardMessage().has_value());
    model->setDestination(MainDestination::focus);

    AppModelAccess::setReward(*model, QStringLiteral("Builder \u00b7 reached"), 3);
    EXPECT_EQ(said.size(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Dismiss discovery"));
    AppModelAccess::setReward(*model, std::nullopt, std::nullopt);
    EXPECT_EQ(QApplication::focusWidget(), focusRow) << "the keyboard went with the banner";
    AppModelAccess::setReward(*model, QStringLiteral("Builder \u00b7 reached"), 3);
    EXPECT_EQ(said.size(), 3) << "a banner shown again is a discovery said again";
}

// The keyboard on the banner goes to another window, and the banner goes meanwhile: the focus the window
// keeps for the keyboard's return moves to the row of the page shown, without taking the keyboard from where
// it is; the window taken back has it there, and Tab goes on from it. Kept on the hidden button, the focus
// came back onto it: nameless to a screen reader, with Tab going nowhere.
TEST_F(MainWindowViewTest, TheFocusKeptOnTheBannerAsItGoesIsTheRowsOnTheWindowsReturn) {
    struct Case {
        const char* away;
        Qt::WindowType flags;
    };
    // A popup of the app's own (the tray's panel), for which the window stays the active one, and another
    // window, which takes the activation.
    for (const Case c : {Case{"a popup", Qt::Popup}, Case{"another window", Qt::Window}}) {
        SCOPED_TRACE(c.away);
        const auto view =
            openWindow([](MainDestination destination) { return new PageWithControl(destination); });
        QWidget* focusRow = byText(*view, QStringLiteral("Focus"));
        ASSERT_EQ(QApplication::focusWidget(), focusRow);
        AppModelAccess::setReward(*model, QStringLiteral("First move \u00b7 discovered"), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Dismiss discovery"));

        QWidget away(nullptr, c.flags);
        auto* control = new QPushButton(QStringLiteral("Start focus"), &away);
        away.setGeometry(100, 100, 340, 200);
        away.show();
        away.activateWindow();
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(c.flags == Qt::Popup || QTest::qWaitForWindowActive(&away));
        ASSERT_EQ(QApplication::focusWidget(), control);

        AppModelAccess::setReward(*model, std::nullopt, std::nullopt);
        EXPECT_EQ(QApplication::focusWidget(), control) << "the window took the keyboard as the banner went";
        away.close();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        EXPECT_EQ(QApplication::focusWidget(), focusRow)
            << "the window taken back has its focus on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString()
                                            : std::string("nothing"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->isVisible()) << "Tab from the row went to a hidden control";
        EXPECT_NE(next, focusRow) << "Tab from the row went nowhere";
    }
}

// F6 and Shift+F6 go round the sidebar, the page and, while it shows, the discovery banner, ringed where they
// land and from any control, a field typed in too: each region on the control the keyboard was on there last,
// else its first (the sidebar's on the row of the page shown); the page's last control is forgotten as
// another page shows, so a page shown again starts from its first.
TEST_F(MainWindowViewTest, F6MovesBetweenTheSidebarThePageAndTheBanner) {
    const auto view = openWindow(
        [](MainDestination destination) { return new RevisitedStandIn(destination); },
        MainWindowView::Links{QUrl(QStringLiteral("https://feedback.example/")), [](const QUrl&) {}, {}});
    const auto named = [](QWidget* widget) {
        if (!widget)
            return std::string("nothing");
        if (auto* button = qobject_cast<QAbstractButton*>(widget);
            button && button->accessibleName().isEmpty())
            return button->text().toStdString();
        return widget->accessibleName().toStdString();
    };
    // Presses `keys` and answers the name of the control the keyboard lands on, which shows the ring.
    const auto press = [&](Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, modifiers);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_TRUE(focus && showsFocusRing(focus)) << named(focus) << " shows no ring";
        return named(focus);
    };
    const Qt::KeyboardModifiers back = Qt::ShiftModifier;
    ASSERT_EQ(named(QApplication::focusWidget()), "Focus");

    EXPECT_EQ(press(), "focus") << "the page's first control, its field";
    EXPECT_EQ(press(), "Focus") << "the row of the page shown";
    EXPECT_EQ(press(back), "focus");
    EXPECT_EQ(press(back), "Focus");

    // The last control the keyboard was on in each region, the field it was typing in too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(named(QApplication::focusWidget()), "Feedback");
    EXPECT_EQ(press(), "focus");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(named(QApplication::focusWidget()), "Button 0");
    EXPECT_EQ(press(), "Feedback");
    EXPECT_EQ(press(), "Button 0");

    AppModelAccess::setReward(*model, QStringLiteral("First move \u00b7 discovered"), 0);
    EXPECT_EQ(press(), "View discovery in Insights");
    EXPECT_EQ(press(), "Feedback");
    EXPECT_EQ(press(back), "View discovery in Insights");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(named(QApplication::focusWidget()), "Dismiss discovery");
    EXPECT_EQ(press(back), "Button 0");
    EXPECT_EQ(press(), "Dismiss discovery");
    AppModelAccess::setReward(*model, std::nullopt, std::nullopt);
    ASSERT_EQ(named(QApplication::focusWidget()), "Focus") << "the keyboard went with the banner";

    // Another page and back: the page starts from its first control again, not from where the keyboard was.
    model->setDestination(MainDestination::insights);
    model->setDestination(MainDestination::focus);
    EXPECT_EQ(press(), "focus");
    EXPECT_EQ(press(), "Focus");
    model->setDestination(MainDestination::insights);
    EXPECT_EQ(press(), "insights");
    model->setDestination(MainDestination::focus);
    EXPECT_EQ(press(), "focus");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    EXPECT_EQ(press(back), "Focus") << "F6 went into the field typed in";
}

// F6 goes back to the control the keyboard was on last in a region only while the keyboard could go there by
// Tab: one hidden, disabled or taken out of the Tab order since has F6 land on the region's first control.
TEST_F(MainWindowViewTest, F6PassesOverALastControlTheKeyboardCanNoLongerReach) {
    const struct Case {
        const char* name;
        std::function<void(QWidget*)> change;
    } cases[] = {
        {"hidden", [](QWidget* control) { control->hide(); }},
        {"disabled", [](QWidget* control) { control->setEnabled(false); }},
        {"out of the Tab order", [](QWidget* control) { control->setFocusPolicy(Qt::ClickFocus); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto view =
            openWindow([](MainDestination destination) { return new RevisitedStandIn(destination); });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* last = QApplication::focusWidget();
        ASSERT_TRUE(last && qobject_cast<QAbstractButton*>(last));
        ASSERT_EQ(qobject_cast<QAbstractButton*>(last)->text(), QStringLiteral("Button 0"));
        QTest::keyClick(last, Qt::Key_F6);
        ASSERT_FALSE(last->hasFocus());
        c.change(last);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("focus"))
            << "F6 did not land on the page's first control, its field";
    }
}

// While the keyboard is on the banner, reached by Shift+Tab from the list of pages or by Shift+F6, the banner
// stays past its 8 seconds; once the keyboard leaves it, it goes 8 seconds later.
TEST_F(MainWindowViewTest, TheKeyboardOnTheBannerHoldsItPastItsEightSeconds) {
    model->refresh();
    const auto view =
        openWindow([](MainDestination destination) { return new PageWithControl(destination); });
    QWidget* row = QApplication::focusWidget();
    ASSERT_EQ(row, byText(*view, QStringLiteral("Focus")));
    // The day's first completed run is a discovery, shown for 8 seconds.
    model->startFocus();
    advance(1500);
    scheduler.tick();
    ASSERT_TRUE(model->rewardMessage());
    const auto name = [] { return QApplication::focusWidget()->accessibleName(); };

    QTest::keyClick(row, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(name(), QStringLiteral("Dismiss discovery"));
    advance(60);
    EXPECT_TRUE(model->rewardMessage()) << "the banner went from under the keyboard Shift+Tab put on it";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), row);
    advance(7.5);
    ASSERT_TRUE(model->rewardMessage()) << "the banner went at once as the keyboard left it";

    // Back where the keyboard was on the banner.
    QTest::keyClick(row, Qt::Key_F6, Qt::ShiftModifier);
    ASSERT_EQ(name(), QStringLiteral("Dismiss discovery"));
    advance(60);
    EXPECT_TRUE(model->rewardMessage()) << "the banner went from under the keyboard Shift+F6 put on it";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    ASSERT_EQ(QApplication::focusWidget(), row);
    advance(7.5);
    EXPECT_TRUE(model->rewardMessage());
    advance(1);
    EXPECT_FALSE(model->rewardMessage()) << "the banner stayed past its 8 seconds after the keyboard left it";
}

// A page first chosen while the banner shows comes before the banner in the Tab order, as any other page:
// Tab from the page's row goes through the page, then the banner's "View" and close button, and back to the
// row; Shift+Tab from the row reaches the close button. The new page came last, after the banner.
TEST_F(MainWindowViewTest, APageFirstBuiltWhileTheBannerShowsComesBeforeItInTabOrder) {
    const auto view =
        openWindow([](MainDestination destination) { return new PageWithControl(destination); });
    AppModelAccess::setReward(*model, QStringLiteral("First move \u00b7 discovered"), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(model->destination(), MainDestination::insights);
    QWidget* row = QApplication::focusWidget();
    ASSERT_EQ(row, byText(*view, QStringLiteral("Insights")));

    std::vector<std::string> stops;
    for (int tab = 0; tab < 4; ++tab) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        stops.push_back(focus == row ? "row"
                        : focus->accessibleName().isEmpty()
                            ? static_cast<QAbstractButton*>(focus)->text().toStdString()
                            : focus->accessibleName().toStdString());
    }
    EXPECT_EQ(stops, (std::vector<std::string>{"insights", "View discovery in Insights", "Dismiss discovery",
                                               "row"}));
    QTest::keyClick(row, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Dismiss discovery"));
}

TEST_F(MainWindowViewTest, FeedbackOpensTheBuildsAddress) {
    auto view = makeView();
    QAbstractButton* feedback = byText(*view, QStringLiteral("Feedback"));
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->toolTip(), QStringLiteral("Share ideas or report a bug in your browser"));
    QTest::mouseClick(feedback, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QUrl(QStringLiteral("https://feedback.example/")));
}

// The app's wiring: the bundle's feedback address, opened through the desktop; no address, no link.
TEST_F(MainWindowViewTest, TheBundlesFeedbackAddressOpensThroughTheDesktop) {
    const auto makeWindow = [this] {
        auto view = std::make_unique<MainWindowView>(
            *model, [](MainDestination d) { return new QLabel(rawValue(d)); },
            MainWindowView::Links::from(bundle, desktop));
        view->resize(1040, 720);
        view->show();
        return view;
    };
    EXPECT_EQ(byText(*makeWindow(), QStringLiteral("Feedback")), nullptr);

    bundle.feedback = QStringLiteral("https://feedback.tarnwick.dev/new?from=app");
    auto view = makeWindow();
    QAbstractButton* feedback = byText(*view, QStringLiteral("Feedback"));
    ASSERT_NE(feedback, nullptr);
    QTest::mouseClick(feedback, Qt::LeftButton);
    ASSERT_EQ(desktop.openedUrls.size(), 1u);
    EXPECT_EQ(desktop.openedUrls.front(), QUrl(QStringLiteral("https://feedback.tarnwick.dev/new?from=app")));
}

// A HOME whose tarnwick folder is a file: the model made over it cannot open the store until the file goes.
class MainWindowStorageTest : public ::testing::Test, public testing::AppTestEnvironment {
protected:
    void SetUp() override {
        QDir().mkpath(share);
        {
            QFile blocker(share + QStringLiteral("/tarnwick"));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        makeModel();
        ASSERT_TRUE(model->storageError().has_value());
    }
    // Takes the file away: the store can be made again.
    bool unblock() { return QFile::remove(share + QStringLiteral("/tarnwick")); }

    const QString share = QString::fromStdString(home.path().string()) + QStringLiteral("/.local/share");
};

// A HOME whose tarnwick folder is a file cannot open the store: the panel stands in for every page, the
// sidebar stays live, and once the file is gone "Try again" shows the page chosen meanwhile.
TEST_F(MainWindowStorageTest, LoadErrorPanelOnEveryPageUntilARetrySucceeds) {
    MainWindowView view(
        *model, [](MainDestination d) { return new QLabel(rawValue(d)); }, MainWindowView::Links{});
    view.resize(1040, 720);
    view.show();
    EXPECT_EQ(view.currentPage(), nullptr);
    model->setDestination(MainDestination::sessions);
    EXPECT_EQ(view.currentPage(), nullptr);

    // The alert is presented over the panel.
    model->setLastError(QStringLiteral("Couldn’t load your data. Try again before making changes."));
    ASSERT_NE(view.alert(), nullptr);
    view.alert()->accept();

    ASSERT_TRUE(unblock());
    QAbstractButton* retry = nullptr;
    for (auto* button : view.findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Try again"))
            retry = button;
    ASSERT_NE(retry, nullptr);
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_FALSE(model->storageError().has_value());
    ASSERT_NE(view.currentPage(), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(view.currentPage())->text(), QStringLiteral("sessions"));
}

// What a screen reader is told of a store that cannot be read: the panel's title and the store's message.
TEST(MainWindowPresentationTest, AStorageFailureIsToldByTitleAndReason) {
    struct Case final {
        const char* message;
        const char* words;
    };
    for (const Case& c :
         {Case{"file is not a database", "Couldn\u2019t load your data. file is not a database"},
          Case{" attempt to write a readonly database\n",
               "Couldn\u2019t load your data. attempt to write a readonly database"},
          Case{"", "Couldn\u2019t load your data."}})
        EXPECT_EQ(MainWindowPresentation::storageFailureNotice(QString::fromUtf8(c.message)),
                  QString::fromUtf8(c.words))
            << c.message;
}

// The window that opens on a store it cannot read tells its failure once it is active, and not again as
// another page is chosen behind the panel; "Try again" that fails tells it again, and one that loads the
// store takes the keyboard from the button into the page that takes the panel's place.
TEST_F(MainWindowStorageTest, AFailureIsToldAndTryAgainTellsItsResult) {
    const QString told = MainWindowPresentation::storageFailureNotice(*model->storageError());
    MainWindowView view(
        *model,
        [](MainDestination d) {
            auto* page = new QWidget;
            (new QPushButton(rawValue(d), page))->setObjectName(QStringLiteral("first"));
            return page;
        },
        MainWindowView::Links{});
    auto* notice = view.findChild<LoadErrorPanel*>()->findChild<SpokenNotice*>();
    ASSERT_NE(notice, nullptr);
    testing::NoticeWords heard(notice);
    const auto said = [&heard] { return heard.take(3); };
    view.resize(1040, 720);
    EXPECT_EQ(said(), QStringList{}) << "told before the window showed";
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    EXPECT_EQ(said(), QStringList{told});
    model->setDestination(MainDestination::sessions);
    EXPECT_EQ(said(), QStringList{});

    QAbstractButton* retry = view.findChild<LoadErrorPanel*>()->retryButton();
    EXPECT_EQ(retry->accessibleDescription(), *model->storageError());
    retry->setFocus(Qt::TabFocusReason);
    QTest::keyClick(retry, Qt::Key_Space);
    EXPECT_EQ(said(), QStringList{told}) << "a failed retry said nothing";

    ASSERT_TRUE(unblock());
    QTest::keyClick(retry, Qt::Key_Space);
    EXPECT_FALSE(model->storageError().has_value());
    EXPECT_EQ(said(), QStringList{});
    ASSERT_NE(view.currentPage(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), view.currentPage()->findChild<QWidget*>(QStringLiteral("first")));
}

// The window with its real pages over an empty store.
class MainWindowPagesTest : public ::testing::Test, public testing::AppTestEnvironment {
protected:
    std::unique_ptr<MainWindowView> makeView(QSize size) {
        auto view = std::make_unique<MainWindowView>(
            *model, [this](MainDestination destination) { return makeMainPage(*model, time, destination); },
            MainWindowView::Links{QUrl(QStringLiteral("https://feedback.example/")), [](const QUrl&) {}, {}});
        view->resize(size);
        view->show();
        settle();
        return view;
    }
    static void settle() {
        for (int pass = 0; pass < 3; ++pass)
            QApplication::processEvents();
    }

    AppModel* model = &makeModel();
};

// A vertical scroll bar of a shown page: whether it shows, and whether there is anything to scroll.
struct VerticalBar final {
    QString area;
    bool shown;
    bool scrolls;
};

std::vector<VerticalBar> verticalBars(QWidget& window, QWidget* page) {
    std::vector<VerticalBar> bars;
    QList<QAbstractScrollArea*> areas = page->findChildren<QAbstractScrollArea*>();
    if (auto* itself = qobject_cast<QAbstractScrollArea*>(page))
        areas.prepend(itself);
    for (QAbstractScrollArea* area : areas) {
        // Strips that only scroll sideways have no vertical bar to judge.
        if (!area->isVisibleTo(&window) || area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            continue;
        QScrollBar* bar = area->verticalScrollBar();
        bars.push_back({QString::fromLatin1(area->metaObject()->className()), bar->isVisibleTo(&window),
                        bar->maximum() > bar->minimum()});
    }
    return bars;
}

// Every page at the window's least size, its first size and a maximised one: a vertical bar shows exactly
// when there is something to scroll, never as an empty track with a handle that fills it.
TEST_F(MainWindowPagesTest, AScrollBarShowsOnlyWhenThePageIsTallerThanItsView) {
    struct Page final {
        MainDestination destination;
        std::optional<SettingsTab> tab;
    };
    const Page pages[] = {
        {MainDestination::focus, std::nullopt},           {MainDestination::sessions, std::nullopt},
        {MainDestination::insights, std::nullopt},        {MainDestination::settings, SettingsTab::timer},
        {MainDestination::settings, SettingsTab::alerts}, {MainDestination::settings, SettingsTab::general},
        {MainDestination::settings, SettingsTab::data}};
    for (const QSize size : {QSize(820, 600), QSize(1040, 720), QSize(1280, 800), QSize(1440, 870)}) {
        auto view = makeView(size);
        for (const Page& page : pages) {
            model->setDestination(page.destination);
            settle();
            if (page.tab) {
                auto* settings = qobject_cast<SettingsView*>(view->currentPage());
                ASSERT_NE(settings, nullptr);
                QTest::mouseClick(settings->tabButton(*page.tab), Qt::LeftButton);
                settle();
            }
            for (const VerticalBar& bar : verticalBars(*view, view->currentPage()))
                EXPECT_EQ(bar.shown, bar.scrolls)
                    << rawValue(page.destination).toStdString() << " " << bar.area.toStdString() << " at "
                    << size.width() << "x" << size.height();
        }
    }
}

TEST_F(MainWindowPagesTest, TheFocusPageScrollsOnlyWhenTheWindowIsTooSmallForIt) {
    struct Case final {
        QSize size;
        bool scrolls;
    };
    for (const Case& c : {Case{QSize(1040, 720), false}, Case{QSize(1280, 800), false},
                          Case{QSize(1440, 870), false}, Case{QSize(820, 600), true}}) {
        auto view = makeView(c.size);
        const std::vector<VerticalBar> bars = verticalBars(*view, view->currentPage());
        ASSERT_FALSE(bars.empty());
        EXPECT_EQ(bars.front().shown, c.scrolls) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(bars.front().scrolls, c.scrolls) << c.size.width() << "x" << c.size.height();
    }
}

} // namespace
} // namespace drevan
