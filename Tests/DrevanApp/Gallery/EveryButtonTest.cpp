// Every button of every view the gallery shows, pressed the three ways users press one. For each view (the
// sheets open over it, where it has any), each button that shows, is enabled and can take the focus is
// pressed in a fresh copy of the view by a click, by Return and by Space, the focus on it each time, and the
// three presses must have done the same: the same buttons clicked or toggled, the same menus opened, the same
// rows stored and settings written, the same state published by the model, the same asks of the desktop's
// services, the same windows shown with the same texts and the focus in the same place. A step's or a
// sheet's own Return that ran in place of the focused button, or a button that Return passed over, shows
// as a difference. One window is the exception: in the clear-history sheet Return presses nothing, so there
// Return on each button must leave everything (the stored sessions, the sheet, the focus) as the focus on
// it left them, while Space still does what the click does.

#include "DrevanApp/Accessibility/AccessibleAnnouncements.h"
#include "DrevanApp/Accessibility/KeyboardActivation.h"
#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Platform/ShortcutKeyNames.h"
#include "DrevanApp/Settings/ClearHistorySheet.h"
#include "DrevanApp/Theme/ThemeStyle.h"

#include "Support/AppTestEnvironment.h"
#include "Support/OpenedPopups.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace drevan {
namespace {

QString galleryHome;

const GalleryEntry* entryNamed(const QString& name) {
    for (const GalleryEntry& entry : GalleryRegistry::program().entries())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// A widget as the findings name it: its class and what a screen reader calls it.
QString describe(const QWidget* widget) {
    if (!widget)
        return QStringLiteral("nothing");
    QString name = widget->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && name.isEmpty())
        name = button->text();
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" '") + name +
           QLatin1Char('\'');
}

QString text(const QVariant& value) {
    QString shown;
    QDebug(&shown).noquote() << value;
    return shown;
}

// The windows the keyboard reaches in a view as made: the sheets open over it, which hold the keyboard, or
// else the view.
QList<QWidget*> keyboardWindows(QWidget& view) {
    QList<QWidget*> windows;
    for (QDialog* sheet : gallerySheets(view))
        windows << sheet;
    if (windows.isEmpty())
        windows << &view;
    return windows;
}

// A menu button whose menu the gallery shows in place, as it drops down, a widget of the view rather than a
// popup: it opens no menu of its own.
bool opensAMenuShownInPlace(const QAbstractButton* button) {
    const auto* tool = qobject_cast<const QToolButton*>(button);
    return tool && tool->menu() && !tool->menu()->isWindow();
}

// The buttons a user can press there by keyboard and by mouse alike.
std::vector<QAbstractButton*> pressableButtons(const QList<QWidget*>& windows) {
    std::vector<QAbstractButton*> buttons;
    for (QWidget* window : windows)
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->window() == window && button->isVisibleTo(window) && button->isEnabled() &&
                button->focusPolicy() != Qt::NoFocus && !opensAMenuShownInPlace(button))
                buttons.push_back(button);
    return buttons;
}

// Where a click presses the button: its middle, or where its middle does not (a check box's wide box beyond
// its label), the first point along its middle line that does, else down its rows.
QPoint clickPoint(QAbstractButton* button) {
    struct Hit : QAbstractButton {
        using QAbstractButton::hitButton;
    };
    const auto hits = [button](QPoint point) { return (button->*(&Hit::hitButton))(point); };
    const QPoint middle = button->rect().center();
    if (hits(middle))
        return middle;
    for (int x = 0; x < button->width(); ++x)
        if (hits(QPoint(x, middle.y())))
            return QPoint(x, middle.y());
    for (int y = 0; y < button->height(); ++y)
        for (int x = 0; x < button->width(); ++x)
            if (hits(QPoint(x, y)))
                return QPoint(x, y);
    return middle;
}

bool holds(const QWidget& view, const QWidget* window) {
    for (const QObject* up = window; up; up = up->parent())
        if (up == &view)
            return true;
    return false;
}

// Every row of every table of the store at `path`, a line each, table by table.
QStringList storedRows(const std::string& path) {
    QStringList rows;
    sqlite3* store = nullptr;
    if (sqlite3_open_v2(path.c_str(), &store, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(store);
        return {QStringLiteral("no store")};
    }
    const auto query = [store](const QString& sql, const auto& row) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(store, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            return;
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(statement);
        sqlite3_finalize(statement);
    };
    QStringList tables;
    query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
          [&tables](sqlite3_stmt* statement) {
              tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
          });
    // In the order they were written, which the press repeats: their identifiers are drawn at random.
    for (const QString& table : tables)
        query(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table), [&](sqlite3_stmt* statement) {
            QStringList columns;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                columns << (value ? QString::fromUtf8(value) : QStringLiteral("NULL"));
            }
            rows << table + QStringLiteral(": ") + columns.join(QLatin1Char('|'));
        });
    sqlite3_close(store);
    return rows;
}

// What an environment's model published and stored, and what its fakes were asked.
QStringList environmentState(testing::AppTestEnvironment& env) {
    QStringList lines;
    for (auto value = env.defaults.values.cbegin(); value != env.defaults.values.cend(); ++value)
        lines << QStringLiteral("default %1 = %2").arg(value.key(), text(value.value()));
    lines << QStringLiteral("notifier: %1 permission asks, %2 settings opened, %3 posted")
                 .arg(env.notifier.permissionRequests)
                 .arg(env.notifier.settingsOpened)
                 .arg(env.notifier.posted.size());
    lines << QStringLiteral("clipboard: ") + env.desktop.clipboard.value_or(QStringLiteral("untouched"));
    for (const QUrl& url : env.desktop.openedUrls)
        lines << QStringLiteral("opened ") + url.toString();
    for (const QString& path : env.desktop.revealed)
        lines << QStringLiteral("revealed ") + path;
    for (const QString& title : env.desktop.saveTitles)
        lines << QStringLiteral("asked where to save: ") + title;
    for (const QString& call : env.windows.calls)
        lines << QStringLiteral("windows: ") + call;
    lines << QStringLiteral("login item %1 after %2 asks")
                 .arg(env.loginItem.enabled)
                 .arg(env.loginItem.requests.size());
    lines
        << QStringLiteral("sounds: %1 played, %2 beeps").arg(env.sounds.played.size()).arg(env.sounds.beeps);
    lines << QStringLiteral("shortcut: ") + env.shortcut.combination;
    lines << QStringLiteral("appearance applied %1 times").arg(env.appearance.applied.size());
    if (AppModel* model = env.model.get()) {
        lines << QStringLiteral("step %1").arg(int(model->onboardingStep()));
        lines << QStringLiteral("destination ") + rawValue(model->destination());
        lines << QStringLiteral("insights tab ") + model->insightsTab();
        const std::optional<FocusGoal> selected = model->selectedGoal();
        lines << QStringLiteral("selected goal ") +
                     (selected ? QString::fromStdString(selected->title) : QStringLiteral("none"));
        lines << QStringLiteral("timer %1, phase %2")
                     .arg(int(model->timerStatus().state))
                     .arg(model->timerStatus().phase ? int(*model->timerStatus().phase) : -1);
        lines << QStringLiteral("last error ") + model->lastError().value_or(QString());
        lines << QStringLiteral("planning error ") + model->planningError().value_or(QString());
        lines << QStringLiteral("contribution day %1, project %2")
                     .arg(model->contributionDay().value_or(-1))
                     .arg(model->contributionProjectID().has_value());
        lines
            << QStringLiteral("daily goal in insights asked %1 times").arg(model->dailyGoalInsightsRequest());
        lines << QStringLiteral("reward ") + model->rewardMessage().value_or(QString());
    }
    lines << storedRows(env.databasePath());
    return lines;
}

// Runs what a press left to the next turns of the event loop, and brings every animation it started to its
// end, as the user would see it once they are over.
void settle() {
    for (int turn = 0; turn < 20; ++turn) {
        QApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets())
            for (QAbstractAnimation* animation : window->findChildren<QAbstractAnimation*>())
                if (!animation->group() && animation->state() == QAbstractAnimation::Running &&
                    animation->totalDuration() >= 0)
                    animation->setCurrentTime(animation->totalDuration());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The identifiers in `lines` by the order they first come in (the store draws its own at random), so that
// two copies of a view that did the same read the same.
QStringList numberedIdentifiers(QStringList lines) {
    static const QRegularExpression identifier(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList seen;
    for (QString& line : lines) {
        QString numbered;
        qsizetype from = 0;
        for (QRegularExpressionMatchIterator found = identifier.globalMatch(line); found.hasNext();) {
            const QRegularExpressionMatch match = found.next();
            const QString id = match.captured().toLower();
            if (!seen.contains(id))
                seen << id;
            numbered += line.mid(from, match.capturedStart() - from) +
                        QStringLiteral("<id %1>").arg(seen.indexOf(id) + 1);
            from = match.capturedEnd();
        }
        line = numbered + line.mid(from);
    }
    return lines;
}

enum class Way { untouched, click, returnKey, space };

const char* name(Way way) {
    switch (way) {
    case Way::untouched:
        return "no key";
    case Way::click:
        return "a click";
    case Way::returnKey:
        return "Return";
    case Way::space:
        return "Space";
    }
    return "";
}

// A view made afresh, as the gallery shows it, whose button `index` (of the pressable ones) is pressed `way`,
// the focus on it first; what the press did, a line each. A line naming the view's buttons only where the
// view made is not the one that was looked at.
QStringList pressed(const GalleryEntry& entry, std::size_t index, const QString& button, Way way) {
    GalleryFixture fixture(galleryHome);
    std::unique_ptr<QWidget> view = showGalleryView(entry, fixture, ColorScheme::light);
    const std::vector<QAbstractButton*> buttons = pressableButtons(keyboardWindows(*view));
    if (index >= buttons.size() || describe(buttons[index]) != button)
        return {QStringLiteral("made another view: button %1 is not ").arg(index) + button};
    QAbstractButton* target = buttons[index];
    QWidget* window = target->window();
    // Drawn offscreen, the window is made the active one by the app, as the gallery's walk makes it.
    QApplication::setActiveWindow(window);
    target->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();

    QSet<QWidget*> before;
    for (QWidget* top : QApplication::topLevelWidgets())
        before.insert(top);
    QStringList done;
    QObject watcher;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (holds(*view, top))
            for (QAbstractButton* each : top->findChildren<QAbstractButton*>()) {
                QObject::connect(each, &QAbstractButton::clicked, &watcher,
                                 [&done, each] { done << QStringLiteral("clicked ") + describe(each); });
                QObject::connect(each, &QAbstractButton::toggled, &watcher, [&done, each](bool on) {
                    done << QStringLiteral("toggled %1 ").arg(on ? "on" : "off") + describe(each);
                });
            }
    {
        testing::OpenedPopups popups;
        switch (way) {
        case Way::untouched:
            break;
        case Way::click:
            QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, clickPoint(target));
            break;
        case Way::returnKey:
            QTest::keyClick(window->windowHandle(), Qt::Key_Return);
            break;
        case Way::space:
            QTest::keyClick(window->windowHandle(), Qt::Key_Space);
            break;
        }
        popups.close();
        done << popups.opened;
    }
    settle();
    QObject::disconnect(&watcher, nullptr, nullptr, nullptr);

    int environment = 0;
    QStringList homes;
    for (testing::AppTestEnvironment* env : testing::AppTestEnvironment::living()) {
        const QString prefix = QStringLiteral("environment %1: ").arg(environment++);
        for (const QString& line : environmentState(*env))
            done << prefix + line;
        homes << QString::fromStdString(env->home.path().string());
    }
    QStringList shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || !(holds(*view, top) || !before.contains(top)))
            continue;
        const QString prefix = describe(top) + QStringLiteral(": ");
        shown << prefix + QStringLiteral("focus on ") + describe(top->focusWidget());
        for (const QString& line : galleryTexts(top))
            shown << prefix + line;
    }
    // Top-level widgets come in no set order.
    shown.sort();
    done << shown;

    for (QWidget* top : QApplication::topLevelWidgets())
        if (!before.contains(top) && !holds(*view, top))
            top->deleteLater();
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each copy has a home of its own, which paths shown or stored name.
    for (QString& line : done)
        for (const QString& home : homes)
            line.replace(home, QStringLiteral("~"));
    return numberedIdentifiers(done);
}

// Where Return presses no button: the sheet that deletes the whole history.
bool returnPressesNothingIn(const GalleryEntry& entry, std::size_t index, const QString& button) {
    GalleryFixture fixture(galleryHome);
    std::unique_ptr<QWidget> view = showGalleryView(entry, fixture, ColorScheme::light);
    const std::vector<QAbstractButton*> buttons = pressableButtons(keyboardWindows(*view));
    const bool inSheet = index < buttons.size() && describe(buttons[index]) == button &&
                         qobject_cast<ClearHistorySheet*>(buttons[index]->window());
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return inSheet;
}

// The lines of `one` that `other` lacks, each once.
QStringList missingFrom(const QStringList& one, const QStringList& other) {
    QStringList missing;
    QStringList left = other;
    for (const QString& line : one)
        if (!left.removeOne(line))
            missing << line;
    return missing;
}

class EveryButtonTest : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryButtonTest, ReturnAndSpaceOnEachButtonDoWhatItsClickDoes) {
    const GalleryEntry* entry = entryNamed(QString::fromStdString(GetParam()));
    ASSERT_NE(entry, nullptr);
    // The buttons, from a copy made to look at them.
    QStringList buttons;
    try {
        GalleryFixture fixture(galleryHome);
        std::unique_ptr<QWidget> view = showGalleryView(*entry, fixture, ColorScheme::light);
        if (QApplication::activePopupWidget())
            GTEST_SKIP() << "a menu shown open holds the keyboard";
        for (const QAbstractButton* button : pressableButtons(keyboardWindows(*view)))
            buttons << describe(button);
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } catch (const std::exception& failure) {
        FAIL() << "the view could not be made: " << failure.what();
    }
    for (qsizetype index = 0; index < buttons.size(); ++index) {
        SCOPED_TRACE(buttons[index].toStdString());
        const QStringList click = pressed(*entry, std::size_t(index), buttons[index], Way::click);
        const bool returnIsIdle = returnPressesNothingIn(*entry, std::size_t(index), buttons[index]);
        const QStringList untouched =
            returnIsIdle ? pressed(*entry, std::size_t(index), buttons[index], Way::untouched)
                         : QStringList();
        for (const Way way : {Way::returnKey, Way::space}) {
            const QStringList keyed = pressed(*entry, std::size_t(index), buttons[index], way);
            const bool idle = returnIsIdle && way == Way::returnKey;
            const QStringList& expected = idle ? untouched : click;
            EXPECT_TRUE(keyed == expected)
                << name(way) << " did what " << (idle ? "no key" : "a click") << " did not:\n  "
                << missingFrom(keyed, expected).join(QStringLiteral("\n  ")).toStdString()
                << "\nand not what it did:\n  "
                << missingFrom(expected, keyed).join(QStringLiteral("\n  ")).toStdString();
        }
    }
}

std::vector<std::string> galleryViews() {
    std::vector<std::string> names;
    for (const GalleryEntry& entry : GalleryRegistry::program().entries())
        names.push_back(entry.name.toStdString());
    return names;
}

INSTANTIATE_TEST_SUITE_P(Gallery, EveryButtonTest, ::testing::ValuesIn(galleryViews()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

} // namespace
} // namespace drevan

// The app's setup, as the gallery makes it: offscreen at a device pixel ratio of 1, in a fresh HOME, the UTC
// zone and the en_US locale, with the app's style and font and what screen readers are told.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    drevan::galleryHome = home.path();
    drevan::GalleryFixture::prepareProcess(home.path());
    QApplication app(argc, argv);
    drevan::ShortcutKeyNames keyNames;
    QApplication::installTranslator(&keyNames);
    QApplication::setStyle(new drevan::ThemeStyle);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    drevan::AccessibleAnnouncements::install();
    drevan::pressFocusedButtonsByReturn();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
