#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace drevan::testing {

// An app's controls as a screen reader reaches them (with FakeAccessibilityRegistry on the bus): the app
// announces each control it shows, and a control still showing is found by its accessible name, with its
// place on the screen. Menus and other popups are no children of the application's accessible (the tray
// panel alone is), so the announcements are the way to their controls. Elements that no widget backs (a
// list's rows and their parts) never announce themselves: those are found by browsing the tree below the
// roots, as a screen reader does.
class AccessibleControls final : public QObject {
    Q_OBJECT
public:
    // `busAddress`: a real accessibility bus (see OrcaScreenReader.h); by default the session bus, which
    // FakeAccessibilityRegistry names as the accessibility bus.
    explicit AccessibleControls(const QString& busAddress = {})
        : bus_(busAddress.isEmpty()
                   ? QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                                   QStringLiteral("accessible-controls"))
                   : QDBusConnection::connectToBus(busAddress, QStringLiteral("accessible-controls"))) {
        bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                     QStringLiteral("StateChanged"), this, SLOT(stateChanged(QDBusMessage)));
        bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                     QStringLiteral("PropertyChange"), this, SLOT(propertyChanged(QDBusMessage)));
        for (const char* text : {"TextCaretMoved", "TextSelectionChanged"})
            bus_.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                         QString::fromLatin1(text), this, SLOT(textChanged(QDBusMessage)));
    }
    ~AccessibleControls() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("accessible-controls"));
    }

    // The screen rectangle of a showing element called `name`, if there is one; with `controlsOnly`, a text
    // label of that name is passed over. Looked up among the elements that told they appeared, then in the
    // tree: what appears with the page it is on (a page chosen again) tells nothing of its own.
    std::optional<QRect> find(const QString& name, bool controlsOnly = false) {
        std::vector<std::pair<QString, QString>> candidates(shown_.begin(), shown_.end());
        if (controlsOnly)
            candidates.clear();
        if (const auto object = controlsOnly ? showingObject(name) : address(name, false))
            candidates.push_back(*object);
        for (const auto& [service, path] : candidates) {
            if (!showing(service, path) || this->name(service, path) != name)
                continue;
            QDBusMessage extents = call(service, path, QStringLiteral("org.a11y.atspi.Component"),
                                        QStringLiteral("GetExtents"), {QVariant::fromValue(uint(0))});
            if (extents.type() != QDBusMessage::ReplyMessage || extents.arguments().isEmpty())
                continue;
            const auto argument = qvariant_cast<QDBusArgument>(extents.arguments().constFirst());
            int x = 0, y = 0, w = 0, h = 0;
            argument.beginStructure();
            argument >> x >> y >> w >> h;
            argument.endStructure();
            return QRect(x, y, w, h);
        }
        return std::nullopt;
    }

    // Whether a showing element called `name` is found from the app's root alone, by its children, as a
    // screen reader browses an app.
    bool underApplication(const QString& wanted) {
        for (const QString& service : services()) {
            std::vector<QString> queue{QStringLiteral("/org/a11y/atspi/accessible/root")};
            std::set<QString> seen;
            for (std::size_t next = 0; next < queue.size(); ++next) {
                const QString path = queue[next];
                if (!seen.insert(path).second || (next > 0 && !showing(service, path)))
                    continue;
                if (next > 0 && name(service, path) == wanted)
                    return true;
                for (const QString& child : children(service, path))
                    queue.push_back(child);
            }
        }
        return false;
    }

    // Runs the accessibility action called `action` ("Press", "Toggle", "SetFocus"...) of the showing
    // control called `name`, as a screen reader does; false when there is no such control or action.
    bool act(const QString& name, const QString& action) {
        const auto object = showingObject(name);
        return object && act(*object, action);
    }

    // The names of the accessibility actions the showing control called `name` answers.
    QStringList actions(const QString& name) {
        QStringList names;
        const auto object = showingObject(name);
        if (!object)
            return names;
        const auto& [service, path] = *object;
        const QDBusMessage count =
            call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("NActions")});
        if (count.type() != QDBusMessage::ReplyMessage || count.arguments().isEmpty())
            return names;
        const int n = qvariant_cast<QDBusVariant>(count.arguments().constFirst()).variant().toInt();
        for (int i = 0; i < n; ++i) {
            const QDBusMessage actionName =
                call(service, path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetName"), {i});
            if (actionName.type() == QDBusMessage::ReplyMessage && !actionName.arguments().isEmpty())
                names.append(actionName.arguments().constFirst().toString());
        }
        return names;
    }

    // Whether the showing control called `name` is in the given AT-SPI state (checked 4, focused 12,
    // selected 23...); none when there is no such control.
    std::optional<bool> inState(const QString& name, int state) {
        const auto object = showingObject(name);
        if (!object)
            return std::nullopt;
        const QList<uint> words = stateWords(object->first, object->second);
        const int word = state / 32;
        return words.size() > word && (words.at(word) & (1u << (state % 32))) != 0;
    }

    // The name of the nth showing element (in the order a screen reader browses the tree) whose name starts
    // with `prefix`; empty when there is none.
    QString lookUpStartingWith(const QString& prefix, int nth = 0) {
        QString found;
        walk([&](const QString&, const QString&, const QString& name) {
            if (!name.startsWith(prefix) || nth-- > 0)
                return false;
            found = name;
            return true;
        });
        return found;
    }

    // Whether a showing element called `name`, a text label included, is anywhere in the tree.
    bool shows(const QString& name) { return address(name, false).has_value(); }

    // The screen rectangles of the showing vertical scroll bars (taller than wide) that lie inside `area`.
    std::vector<QRect> verticalScrollBarsIn(const QRect& area) { return scrollBarsIn(area, Qt::Vertical); }

    // The screen rectangles of the showing scroll bars of `orientation` (a vertical one taller than wide, a
    // horizontal one wider than tall) that lie inside `area`.
    std::vector<QRect> scrollBarsIn(const QRect& area, Qt::Orientation orientation) {
        std::vector<QRect> bars;
        walk([&](const QString& service, const QString& path, const QString&) {
            if (role(service, path) != kScrollBarRole)
                return false;
            const std::optional<QRect> bar = extentsOf(service, path);
            if (bar &&
                (orientation == Qt::Vertical ? bar->height() > bar->width() : bar->width() > bar->height()) &&
                area.contains(*bar))
                bars.push_back(*bar);
            return false;
        });
        return bars;
    }

    // A text label that shows in the window whose screen rectangle is `area` (to a unit): its name, its
    // rectangle, the part of the screen it may show in (the rectangles of the elements above it, one inside
    // the other, clip it, as a scroll area's view clips what it scrolls) and the rectangles of its lines, as
    // the app gives them to a screen reader that reads a line at a time; none where it gives none.
    struct ShownText final {
        QString name;
        QRect extents;
        QRect shownIn;
        std::vector<QRect> lines;
    };
    std::vector<ShownText> textsIn(const QRect& area) {
        std::vector<ShownText> texts;
        walk([&](const QString& service, const QString& path, const QString& name) {
            if (role(service, path) != kLabelRole || name.isEmpty())
                return false;
            const std::optional<QRect> extents = extentsOf(service, path);
            if (!extents || !area.intersects(*extents))
                return false;
            ShownText text{name, *extents, area, linesOf(service, path)};
            QRect window;
            for (auto up = parentOf(service, path); up; up = parentOf(up->first, up->second))
                if (const std::optional<QRect> above = extentsOf(up->first, up->second);
                    above && !above->isEmpty()) {
                    text.shownIn &= *above;
                    window = *above;
                }
            const QMargins unit(1, 1, 1, 1);
            if (area.marginsAdded(unit).contains(window) && window.marginsAdded(unit).contains(area))
                texts.push_back(text);
            return false;
        });
        return texts;
    }

    // The names and screen rectangles of the showing elements whose names start with `prefix`, in the order
    // a screen reader browses the tree, in one walk of it.
    std::vector<std::pair<QString, QRect>> extentsStartingWith(const QString& prefix) {
        std::vector<std::pair<QString, QRect>> found;
        walk([&](const QString& service, const QString& path, const QString& name) {
            if (name.startsWith(prefix))
                if (const std::optional<QRect> rect = extentsOf(service, path))
                    found.emplace_back(name, *rect);
            return false;
        });
        return found;
    }

    // The name of the innermost showing element that has the keyboard focus and a name: a nameless part
    // inside a control that holds the focus for it (a shortcut field's own text field) is the control's.
    QString focusedName() {
        QString found;
        walk([&](const QString& service, const QString& path, const QString& name) {
            const QList<uint> words = stateWords(service, path);
            if (!name.isEmpty() && !words.isEmpty() && (words.constFirst() & (1u << focused)) != 0)
                found = name;
            return false;
        });
        return found;
    }

    // The description of a showing element called `name` that has one (where a value label keeps its
    // text, the label beside it having the same name and none).
    QString descriptionOf(const QString& name) {
        QString found;
        walk([&](const QString& service, const QString& path, const QString& elementName) {
            if (elementName != name)
                return false;
            const QDBusMessage reply =
                call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                     {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Description")});
            if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
                found = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString();
            return !found.isEmpty();
        });
        return found;
    }

    // The AT-SPI role (GetRole) of the showing control called `name`, and that of its parent; 0 when there
    // is no such control.
    uint roleOf(const QString& name) {
        const auto object = showingObject(name);
        return object ? role(object->first, object->second) : 0;
    }
    uint parentRoleOf(const QString& name) {
        const auto object = showingObject(name);
        if (!object)
            return 0;
        const QDBusMessage reply = call(
            object->first, object->second, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"), {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Parent")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return 0;
        const auto argument = qvariant_cast<QDBusArgument>(
            qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant());
        QString parentService;
        QDBusObjectPath parentPath;
        argument.beginStructure();
        argument >> parentService >> parentPath;
        argument.endStructure();
        return role(parentService, parentPath.path());
    }

    // The roles of the elements above the showing control called `name`, its parent first, up to the
    // application; empty when there is no such control.
    std::vector<uint> ancestorRolesOf(const QString& name) {
        std::vector<uint> roles;
        auto object = showingObject(name);
        for (int depth = 0; object && depth < 64; ++depth) {
            object = parentOf(object->first, object->second);
            if (!object || object->second == QLatin1String("/org/a11y/atspi/accessible/root"))
                break;
            roles.push_back(role(object->first, object->second));
        }
        return roles;
    }

    // The changes of state the apps told of elements called `name`, in order, from the `from`th on, each as
    // the state, "=" and 1 or 0 ("expanded=1"); stateChangeCount() marks where the next one will be.
    QStringList stateChangesOf(const QString& name, std::size_t from = 0) {
        QStringList changes;
        for (std::size_t i = from; i < stateChanges_.size(); ++i) {
            const auto& [service, path, change] = stateChanges_[i];
            if (this->name(service, path) == name)
                changes << change;
        }
        return changes;
    }
    std::size_t stateChangeCount() const { return stateChanges_.size(); }

    // The name of the element the app last announced as taking the focus (the event a screen reader follows);
    // empty before any.
    QString lastAnnouncedFocus() {
        return focusAnnouncements_.empty()
                   ? QString()
                   : name(focusAnnouncements_.back().first, focusAnnouncements_.back().second);
    }

    // The AT-SPI role of the element the app last announced as taking the focus; 0 before any.
    uint lastAnnouncedFocusRole() {
        return focusAnnouncements_.empty()
                   ? 0
                   : role(focusAnnouncements_.back().first, focusAnnouncements_.back().second);
    }

    // The element the app last announced as taking the focus, as a screen reader reads it: its name, its role
    // by the bus's name for it ("spin button"), its text where it is a field one types in (empty when none is
    // typed: what it holds, it says), its description, the element it sits in, which tells a tab's list, and
    // the names of the elements above it, its parent's first, up to its window (a screen reader says those it
    // enters before the element: "Sessions. List with 4 items."). None before any.
    struct Stop final {
        QString name;
        QString role;
        QString value;
        QString parent;
        QString description;
        QStringList within;
    };
    std::optional<Stop> lastAnnouncedStop() {
        if (focusAnnouncements_.empty())
            return std::nullopt;
        const auto& [service, path] = focusAnnouncements_.back();
        Stop stop{name(service, path), {}, {}, {}, description(service, path), {}};
        const QDBusMessage role =
            call(service, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRoleName"));
        if (role.type() == QDBusMessage::ReplyMessage && !role.arguments().isEmpty())
            stop.role = role.arguments().constFirst().toString();
        const QDBusMessage interfaces =
            call(service, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetInterfaces"));
        if (interfaces.type() == QDBusMessage::ReplyMessage && !interfaces.arguments().isEmpty() &&
            interfaces.arguments().constFirst().toStringList().contains(
                QStringLiteral("org.a11y.atspi.EditableText"))) {
            const QDBusMessage text = call(service, path, QStringLiteral("org.a11y.atspi.Text"),
                                           QStringLiteral("GetText"), {0, -1});
            if (text.type() == QDBusMessage::ReplyMessage && !text.arguments().isEmpty())
                stop.value = text.arguments().constFirst().toString();
        }
        if (const auto parent = parentOf(service, path))
            stop.parent = parent->second;
        auto above = parentOf(service, path);
        for (int depth = 0; above && depth < 64; ++depth) {
            if (above->second == QLatin1String("/org/a11y/atspi/accessible/root"))
                break;
            if (const QString aboveName = name(above->first, above->second); !aboveName.isEmpty())
                stop.within << aboveName;
            above = parentOf(above->first, above->second);
        }
        return stop;
    }

    // Whether the element the app last announced as taking the focus is now in the given AT-SPI state (a tab
    // selected 23...); none before any announcement.
    std::optional<bool> lastAnnouncedInState(int state) {
        if (focusAnnouncements_.empty())
            return std::nullopt;
        const QList<uint> words =
            stateWords(focusAnnouncements_.back().first, focusAnnouncements_.back().second);
        const int word = state / 32;
        return words.size() > word && (words.at(word) & (1u << (state % 32))) != 0;
    }

    // The names of the elements the app announced as taking the focus, in order, from the `from`th
    // announcement on; announcementCount() marks where the next one will be.
    QStringList announcedFocus(std::size_t from = 0) {
        QStringList names;
        for (std::size_t i = from; i < focusAnnouncements_.size(); ++i)
            names << name(focusAnnouncements_[i].first, focusAnnouncements_[i].second);
        return names;
    }
    std::size_t announcementCount() const { return focusAnnouncements_.size(); }

    // How many times the apps announced an element called `name` appearing (a notification's way to be
    // spoken), from the `from`th appearance on; appearanceCount() marks where the next one will be.
    int appearancesOf(const QString& name, std::size_t from = 0) {
        int count = 0;
        for (std::size_t i = from; i < appearances_.size(); ++i)
            count += appearances_[i] == name;
        return count;
    }
    std::size_t appearanceCount() const { return appearances_.size(); }

    // The changes of properties ("accessible-name", "accessible-description", "accessible-value"...) the
    // apps announced, in order, from the `from`th on, each as the property, " of " and the element's name;
    // propertyChangeCount() marks where the next one will be.
    QStringList changedProperties(std::size_t from = 0) {
        QStringList changes;
        for (std::size_t i = from; i < propertyChanges_.size(); ++i) {
            const auto& [service, path, property] = propertyChanges_[i];
            changes << property + QStringLiteral(" of ") + name(service, path);
        }
        return changes;
    }
    std::size_t propertyChangeCount() const { return propertyChanges_.size(); }

    // What the apps told of elements called `name`, in order, from the `from`th event on: "focused" (took
    // the focus), "caret" (the caret moved) and "selection" (the text selection changed); eventCount()
    // marks where the next one will be.
    QStringList eventsOf(const QString& name, std::size_t from = 0) {
        QStringList kinds;
        for (std::size_t i = from; i < events_.size(); ++i) {
            const auto& [service, path, kind] = events_[i];
            if (this->name(service, path) == name)
                kinds << kind;
        }
        return kinds;
    }
    std::size_t eventCount() const { return events_.size(); }

    // The current value (org.a11y.atspi.Value) of the showing element called `name` in AT-SPI role `role`;
    // none when there is no such element or it holds no value.
    std::optional<double> valueOf(const QString& name, uint role) {
        const auto object = withRole(name, role);
        if (!object)
            return std::nullopt;
        const QDBusMessage reply = call(
            object->first, object->second, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"), {QStringLiteral("org.a11y.atspi.Value"), QStringLiteral("CurrentValue")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toDouble();
    }

    // Runs the accessibility action `action` of the showing element called `name` in role `role`.
    bool act(const QString& name, uint role, const QString& action) {
        const auto object = withRole(name, role);
        return object && act(*object, action);
    }

    static constexpr uint checkBoxRole = 7;
    static constexpr uint comboBoxRole = 11;
    static constexpr uint listRole = 31;
    static constexpr uint listItemRole = 32;
    static constexpr uint frameRole = 23;
    static constexpr uint layeredPaneRole = 30;
    static constexpr uint pushButtonRole = 43;
    static constexpr uint pageTabRole = 37;
    static constexpr uint pageTabListRole = 38;
    static constexpr uint progressBarRole = 42;
    static constexpr uint notificationRole = 101;
    static constexpr uint radioButtonRole = 44;
    static constexpr uint sliderRole = 51;
    static constexpr uint spinButtonRole = 52;
    static constexpr uint textRole = 61;

    static constexpr int checked = 4;
    static constexpr int collapsed = 5;
    static constexpr int expandable = 9;
    static constexpr int expanded = 10;
    static constexpr int focused = 12;
    static constexpr int selected = 23;

private slots:
    void stateChanged(const QDBusMessage& message) {
        const QVariantList arguments = message.arguments();
        if (arguments.size() >= 2)
            stateChanges_.push_back(
                {message.service(), message.path(),
                 arguments.at(0).toString() + QLatin1Char('=') + QString::number(arguments.at(1).toInt())});
        if (arguments.size() >= 2 && arguments.at(0).toString() == QLatin1String("showing") &&
            arguments.at(1).toInt() == 1) {
            shown_.emplace(message.service(), message.path());
            // Named as it appears: a sheet's element is gone once the sheet closes.
            appearances_.push_back(name(message.service(), message.path()));
        }
        if (arguments.size() >= 2 && arguments.at(0).toString() == QLatin1String("focused") &&
            arguments.at(1).toInt() == 1) {
            focusAnnouncements_.emplace_back(message.service(), message.path());
            events_.push_back({message.service(), message.path(), QStringLiteral("focused")});
        }
    }

    void textChanged(const QDBusMessage& message) {
        events_.push_back({message.service(), message.path(),
                           message.member() == QLatin1String("TextCaretMoved")
                               ? QStringLiteral("caret")
                               : QStringLiteral("selection")});
    }

    void propertyChanged(const QDBusMessage& message) {
        if (!message.arguments().isEmpty())
            propertyChanges_.push_back(
                {message.service(), message.path(), message.arguments().constFirst().toString()});
    }

private:
    bool act(const std::pair<QString, QString>& object, const QString& action) {
        const auto& [service, path] = object;
        const QString actions = QStringLiteral("org.a11y.atspi.Action");
        const QDBusMessage count = call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {actions, QStringLiteral("NActions")});
        if (count.type() != QDBusMessage::ReplyMessage || count.arguments().isEmpty())
            return false;
        const int n = qvariant_cast<QDBusVariant>(count.arguments().constFirst()).variant().toInt();
        for (int i = 0; i < n; ++i) {
            const QDBusMessage actionName = call(service, path, actions, QStringLiteral("GetName"), {i});
            if (actionName.type() != QDBusMessage::ReplyMessage || actionName.arguments().isEmpty() ||
                actionName.arguments().constFirst().toString() != action)
                continue;
            const QDBusMessage done = call(service, path, actions, QStringLiteral("DoAction"), {i});
            return done.type() == QDBusMessage::ReplyMessage && !done.arguments().isEmpty() &&
                   done.arguments().constFirst().toBool();
        }
        return false;
    }

    // The apps that told of an element, by their names on the bus.
    std::set<QString> services() const {
        std::set<QString> names;
        for (const auto& object : shown_)
            names.insert(object.first);
        for (const auto& object : focusAnnouncements_)
            names.insert(object.first);
        return names;
    }

    // A showing element called `name` in role `role`, looked up in the tree.
    std::optional<std::pair<QString, QString>> withRole(const QString& wanted, uint wantedRole) {
        std::optional<std::pair<QString, QString>> found;
        walk([&](const QString& service, const QString& path, const QString& name) {
            if (name != wanted || role(service, path) != wantedRole)
                return false;
            found.emplace(service, path);
            return true;
        });
        return found;
    }

    QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                      const QString& member, const QVariantList& arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
        message.setArguments(arguments);
        return bus_.call(message, QDBus::Block, 5000);
    }

    // The element's parent (the Parent property, a (so) in a variant), if it has one.
    std::optional<std::pair<QString, QString>> parentOf(const QString& service, const QString& path) {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Parent")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        const auto argument = qvariant_cast<QDBusArgument>(
            qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant());
        QString parentService;
        QDBusObjectPath parentPath;
        argument.beginStructure();
        argument >> parentService >> parentPath;
        argument.endStructure();
        if (parentPath.path().isEmpty() || parentPath.path() == QLatin1String("/org/a11y/atspi/null"))
            return std::nullopt;
        return std::make_pair(parentService, parentPath.path());
    }

    QString description(const QString& service, const QString& path) {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Description")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString();
    }

    QString name(const QString& service, const QString& path) {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toString();
    }

    QList<uint> stateWords(const QString& service, const QString& path) {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        const QVariant value = reply.arguments().constFirst();
        QList<uint> words;
        if (value.canConvert<QDBusArgument>())
            qvariant_cast<QDBusArgument>(value) >> words;
        else
            words = value.value<QList<uint>>();
        return words;
    }

    // The showing state: bit 25 of the state set's first word.
    bool showing(const QString& service, const QString& path) {
        const QList<uint> words = stateWords(service, path);
        return !words.isEmpty() && (words.constFirst() & (1u << 25)) != 0;
    }

    // A showing control called `name`; a text label of the same name is no control. Controls that never
    // announce themselves are looked up in the tree.
    std::optional<std::pair<QString, QString>> showingObject(const QString& name) {
        for (const auto& object : shown_)
            if (showing(object.first, object.second) && this->name(object.first, object.second) == name &&
                role(object.first, object.second) != kLabelRole)
                return object;
        return address(name, true);
    }

    // Visits every showing element of the apps that announced a control, breadth first from each app's root
    // and from each announced control (menus are no children of the root), until `visit` returns true.
    template <typename Visit> void walk(const Visit& visit) {
        std::map<QString, std::vector<QString>> starts;
        for (const auto& [service, path] : shown_) {
            auto& queue = starts[service];
            if (queue.empty())
                queue.push_back(QStringLiteral("/org/a11y/atspi/accessible/root"));
            queue.push_back(path);
        }
        for (auto& [service, queue] : starts) {
            std::set<QString> seen;
            for (std::size_t next = 0; next < queue.size(); ++next) {
                const QString path = queue[next];
                const bool root = next == 0;
                if (!seen.insert(path).second || (!root && !showing(service, path)))
                    continue;
                if (!root && visit(service, path, name(service, path)))
                    return;
                for (const QString& child : children(service, path))
                    queue.push_back(child);
            }
        }
    }

    // A showing element called `wanted` anywhere in the tree; with `controlsOnly`, a text label of that name
    // is passed over.
    std::optional<std::pair<QString, QString>> address(const QString& wanted, bool controlsOnly) {
        std::optional<std::pair<QString, QString>> found;
        walk([&](const QString& service, const QString& path, const QString& name) {
            if (name != wanted || (controlsOnly && role(service, path) == kLabelRole))
                return false;
            found.emplace(service, path);
            return true;
        });
        return found;
    }

    // The paths of an element's children (GetChildren: an array of (so)).
    QStringList children(const QString& service, const QString& path) {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        QStringList paths;
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return paths;
        const auto argument = qvariant_cast<QDBusArgument>(reply.arguments().constFirst());
        argument.beginArray();
        while (!argument.atEnd()) {
            QString childService;
            QDBusObjectPath childPath;
            argument.beginStructure();
            argument >> childService >> childPath;
            argument.endStructure();
            paths << childPath.path();
        }
        argument.endArray();
        return paths;
    }

    // The screen rectangles of an element's lines of text (Text.GetTextAtOffset by line, then
    // GetRangeExtents), where it has the Text interface.
    std::vector<QRect> linesOf(const QString& service, const QString& path) {
        const QString text = QStringLiteral("org.a11y.atspi.Text");
        const QDBusMessage count = call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {text, QStringLiteral("CharacterCount")});
        if (count.type() != QDBusMessage::ReplyMessage || count.arguments().isEmpty())
            return {};
        const int characters = qvariant_cast<QDBusVariant>(count.arguments().constFirst()).variant().toInt();
        constexpr uint kLineStart = 5;
        std::vector<QRect> lines;
        for (int offset = 0; offset < characters;) {
            const QDBusMessage line =
                call(service, path, text, QStringLiteral("GetTextAtOffset"), {offset, kLineStart});
            if (line.type() != QDBusMessage::ReplyMessage || line.arguments().size() < 3)
                break;
            const int start = line.arguments().at(1).toInt();
            const int end = line.arguments().at(2).toInt();
            if (end <= offset)
                break;
            const QDBusMessage box =
                call(service, path, text, QStringLiteral("GetRangeExtents"), {start, end, uint(0)});
            if (box.type() == QDBusMessage::ReplyMessage && box.arguments().size() >= 4)
                lines.emplace_back(box.arguments().at(0).toInt(), box.arguments().at(1).toInt(),
                                   box.arguments().at(2).toInt(), box.arguments().at(3).toInt());
            offset = end;
        }
        return lines;
    }

    // An element's rectangle on the screen (GetExtents in screen coordinates).
    std::optional<QRect> extentsOf(const QString& service, const QString& path) {
        const QDBusMessage reply = call(service, path, QStringLiteral("org.a11y.atspi.Component"),
                                        QStringLiteral("GetExtents"), {QVariant::fromValue(uint(0))});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        int x = 0, y = 0, w = 0, h = 0;
        const QDBusArgument extents = reply.arguments().constFirst().value<QDBusArgument>();
        extents.beginStructure();
        extents >> x >> y >> w >> h;
        extents.endStructure();
        return QRect(x, y, w, h);
    }

    static constexpr uint kLabelRole = 29;
    static constexpr uint kScrollBarRole = 48;

    uint role(const QString& service, const QString& path) {
        const QDBusMessage reply =
            call(service, path, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRole"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return 0;
        return reply.arguments().constFirst().toUInt();
    }

    QDBusConnection bus_;
    std::set<std::pair<QString, QString>> shown_;
    std::vector<std::pair<QString, QString>> focusAnnouncements_;
    std::vector<QString> appearances_;
    std::vector<std::tuple<QString, QString, QString>> propertyChanges_;
    std::vector<std::tuple<QString, QString, QString>> events_;
    std::vector<std::tuple<QString, QString, QString>> stateChanges_;
};

} // namespace drevan::testing
