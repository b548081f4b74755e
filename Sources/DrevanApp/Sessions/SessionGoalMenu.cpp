#include "DrevanApp/Sessions/SessionGoalMenu.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/AccessibleLeaf.h"
#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/Theme/ThemeStyle.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace drevan {

namespace {

// The widest a goal menu grows; a longer title ends in "…".
constexpr int kMaximumWidth = 480;
// How many of the longest texts are measured for the menu's width.
constexpr int kMeasuredTexts = 24;

// A menu item's text is drawn with mnemonics shown: a goal's own "&" is doubled to stay one.
QString literal(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

SessionGoalMenu::SessionGoalMenu(QList<SessionGoalChoice> choices, const QLocale& locale, QWidget* parent)
    : QWidget(parent, Qt::Popup), state_(std::move(choices), locale, QApplication::keyboardInputInterval()),
      bar_(new QScrollBar(Qt::Vertical, this)) {
    installSessionGoalMenuAccessibility();
    drawAsMenu(this);
    setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu);
    setMouseTracking(true);
    bar_->setFocusPolicy(Qt::NoFocus);
    bar_->hide();
    connect(bar_, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    checkable_ = state_.checked() >= 0;
    layOutItems();
}

SessionGoalMenu::~SessionGoalMenu() = default;

QStyleOptionMenuItem SessionGoalMenu::itemOption(int index) const {
    QStyleOptionMenuItem option;
    option.initFrom(this);
    option.palette = palette();
    option.state = QStyle::State_None;
    if (window()->isActiveWindow())
        option.state |= QStyle::State_Active;
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    else
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    option.font = font();
    option.fontMetrics = QFontMetrics(option.font);
    option.menuHasCheckableItems = checkable_;
    option.maxIconWidth = 0;
    option.reservedShortcutWidth = 0;
    option.menuRect = rect();
    if (index < 0 || index >= state_.count()) {
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType = QStyleOptionMenuItem::NotCheckable;
        return option;
    }
    const SessionGoalChoice& choice = state_.choices()[index];
    if (choice.kind == SessionGoalChoice::Kind::separator) {
        option.menuItemType = QStyleOptionMenuItem::Separator;
        option.checkType = QStyleOptionMenuItem::NotCheckable;
    } else {
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.checkType =
            choice.checked ? QStyleOptionMenuItem::NonExclusive : QStyleOptionMenuItem::NotCheckable;
        option.checked = choice.checked;
        option.text = literal(choice.text);
        if (index == state_.current())
            option.state |= QStyle::State_Selected;
    }
    option.rect = itemRect(index);
    return option;
}

void SessionGoalMenu::layOutItems() {
    const QFontMetrics metrics = fontMetrics();
    QStyleOptionMenuItem item = itemOption(-1);
    const auto itemSize = [&](int textWidth) {
        return style()->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(textWidth, metrics.height()),
                                         this);
    };
    rowHeight_ = itemSize(0).height();
    // What the style adds to a text wider than any least width it gives an item.
    constexpr int wide = 1000;
    itemExtra_ = itemSize(wide).width() - wide;
    item.menuItemType = QStyleOptionMenuItem::Separator;
    separatorHeight_ = style()->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(2, 2), this).height();

    tops_.assign(std::size_t(state_.count()), 0);
    int top = 0;
    for (int i = 0; i < state_.count(); ++i) {
        tops_[std::size_t(i)] = top;
        top += state_.isChoice(i) ? rowHeight_ : separatorHeight_;
    }
    columnHeight_ = top;

    // The longest texts by their characters, measured: measuring thousands is what made a QMenu slow, and
    // among texts of one font the widest is all but always among the longest.
    std::vector<int> longest(std::size_t(state_.count()));
    std::iota(longest.begin(), longest.end(), 0);
    const auto length = [this](int i) { return state_.choices()[i].text.size(); };
    const auto measured = std::min<std::size_t>(longest.size(), kMeasuredTexts);
    std::partial_sort(longest.begin(), longest.begin() + std::ptrdiff_t(measured), longest.end(),
                      [&](int a, int b) { return length(a) > length(b); });
    int widest = 0;
    for (std::size_t i = 0; i < measured; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(state_.choices()[longest[i]].text));
    item.menuItemType = QStyleOptionMenuItem::Normal;
    itemWidth_ = std::min(itemSize(widest).width(), kMaximumWidth);
}

QSize SessionGoalMenu::sizeHint() const {
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    const int across = frame + style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, this);
    const int down = frame + style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, this);
    return {itemWidth_ + 2 * across, columnHeight_ + 2 * down};
}

QRect SessionGoalMenu::itemArea() const {
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    const int across = frame + style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, this);
    const int down = frame + style()->pixelMetric(QStyle::PM_MenuVMargin, nullptr, this);
    QRect area = rect().adjusted(across, down, -across, -down);
    if (bar_->isVisibleTo(this))
        area.setRight(bar_->geometry().left() - 1);
    return area;
}

QRect SessionGoalMenu::itemRect(int index) const {
    if (index < 0 || index >= state_.count())
        return {};
    const QRect area = itemArea();
    const int height = state_.isChoice(index) ? rowHeight_ : separatorHeight_;
    return {area.left(), area.top() + tops_[std::size_t(index)] - bar_->value(), area.width(), height};
}

int SessionGoalMenu::itemAt(const QPoint& point) const {
    const QRect area = itemArea();
    if (!area.contains(point) || tops_.empty())
        return -1;
    const int y = point.y() - area.top() + bar_->value();
    if (y < 0 || y >= columnHeight_)
        return -1;
    const auto after = std::upper_bound(tops_.begin(), tops_.end(), y);
    return int(after - tops_.begin()) - 1;
}

QScrollBar* SessionGoalMenu::scrollBar() const {
    return bar_;
}

int SessionGoalMenu::visibleRows() const {
    return std::max(1, itemArea().height() / std::max(rowHeight_, 1));
}

std::optional<FocusRingBox> SessionGoalMenu::focusRingBox(const QWidget*) const {
    return FocusRingBox{};
}

void SessionGoalMenu::popup(const QPoint& at) {
    const QScreen* screen = QGuiApplication::screenAt(at);
    place(at, (screen ? screen : this->screen())->availableGeometry());
    pointerAtOpening_ = QCursor::pos();
    pointerMoved_ = false;
    // The menu takes the keyboard as it shows, and gives it back as it closes, so a screen reader is told of
    // the highlighted item and then of the row again (AccessibleAnnouncements tells of a widget taking the
    // focus as the item the keyboard is on in it).
    setFocus(Qt::PopupFocusReason);
    show();
}

void SessionGoalMenu::place(const QPoint& at, const QRect& area) {
    // On the session's goal, as a choice list opens on its choice, so Return keeps it and the arrows move
    // from it; without one listed, as any menu of the app opens.
    if (const int checked = state_.checked(); checked >= 0)
        state_.setCurrent(checked);
    else if (keyboardInUse())
        state_.first();
    else
        state_.setCurrent(-1);

    QSize wanted = sizeHint();
    const bool scrolls = wanted.height() > area.height();
    if (scrolls)
        wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar_);
    setGeometry(sessionGoalMenuGeometry(at, wanted, area));
    bar_->setVisible(scrolls);
    resizeEvent(nullptr);
    keepInSight(state_.current(), true);
}

void SessionGoalMenu::resizeEvent(QResizeEvent*) {
    const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar_);
    // Inside the menu's edge, which the app's style draws a pixel in.
    const int edge = std::max(frame, 1);
    bar_->setGeometry(width() - edge - extent, edge, extent, height() - 2 * edge);
    const int page = itemArea().height();
    bar_->setRange(0, std::max(0, columnHeight_ - page));
    bar_->setPageStep(page);
    bar_->setSingleStep(rowHeight_);
}

void SessionGoalMenu::keepInSight(int index, bool centred) {
    if (index < 0 || index >= state_.count())
        return;
    const int top = tops_[std::size_t(index)];
    const int height = state_.isChoice(index) ? rowHeight_ : separatorHeight_;
    const int page = itemArea().height();
    const int value = bar_->value();
    if (top >= value && top + height <= value + page)
        return;
    if (centred)
        bar_->setValue(top - (page - height) / 2);
    else
        bar_->setValue(top < value ? top : top + height - page);
}

void SessionGoalMenu::setCurrent(int index) {
    const int before = state_.current();
    state_.setCurrent(index);
    keepInSight(state_.current(), false);
    update();
    if (state_.current() != before)
        tellCurrent();
}

void SessionGoalMenu::tellCurrent() {
    if (!isVisible() || state_.current() < 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(state_.current());
    QAccessible::updateAccessibility(&focus);
}

void SessionGoalMenu::choose(int index) {
    if (!state_.isChoice(index))
        return;
    const SessionGoalChoice choice = state_.choices()[index];
    // The choice is taken in while the menu still shows: the keyboard going back to the row as it closes
    // tells a screen reader the row as the choice left it. Closed first, the row was told with the goal it
    // had, and its change came after the focus.
    const QPointer<SessionGoalMenu> self(this);
    emit chosen(choice);
    if (self)
        close();
}

void SessionGoalMenu::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    QStyleOptionMenuItem panel;
    panel.initFrom(this);
    panel.state = QStyle::State_None;
    panel.checkType = QStyleOptionMenuItem::NotCheckable;
    panel.maxIconWidth = 0;
    panel.reservedShortcutWidth = 0;
    style()->drawPrimitive(QStyle::PE_PanelMenu, &panel, &painter, this);

    const QRect area = itemArea();
    painter.save();
    painter.setClipRect(area & event->rect());
    const int first = std::max(itemAt(QPoint(area.left(), std::max(area.top(), event->rect().top()))), 0);
    for (int i = first; i < state_.count(); ++i) {
        QStyleOptionMenuItem item = itemOption(i);
        if (item.rect.top() > event->rect().bottom())
            break;
        if (item.menuItemType == QStyleOptionMenuItem::Normal) {
            // Past the column's width a title ends in "…", in the room the style leaves an item's text.
            const int room = item.rect.width() - itemExtra_;
            const QString& text = state_.choices()[i].text;
            if (item.fontMetrics.horizontalAdvance(text) > room)
                item.text = literal(item.fontMetrics.elidedText(text, Qt::ElideRight, room));
        }
        style()->drawControl(QStyle::CE_MenuItem, &item, &painter, this);
    }
    painter.restore();

    if (const int frame = style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, this)) {
        QStyleOptionFrame edge;
        edge.rect = rect();
        edge.palette = palette();
        edge.state = QStyle::State_None;
        edge.lineWidth = frame;
        edge.midLineWidth = 0;
        style()->drawPrimitive(QStyle::PE_FrameMenu, &edge, &painter, this);
    }
}

void SessionGoalMenu::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int before = state_.current();
    switch (event->key()) {
    case Qt::Key_Up:
        state_.step(-1);
        break;
    case Qt::Key_Down:
        state_.step(1);
        break;
    case Qt::Key_Home:
        state_.first();
        break;
    case Qt::Key_End:
        state_.last();
        break;
    case Qt::Key_PageUp:
        state_.page(-(visibleRows() - 1));
        break;
    case Qt::Key_PageDown:
        state_.page(visibleRows() - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        choose(state_.current());
        return;
    case Qt::Key_Escape:
        close();
        return;
    default: {
        const QString text = event->text();
        const bool typed = !text.isEmpty() && text.front().isPrint() &&
                           (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier);
        // A space belongs to a search under way; alone, it does nothing, as in the app's other menus.
        if (!typed || (text == QStringLiteral(" ") && !state_.continuesSearch(event->timestamp()))) {
            QWidget::keyPressEvent(event);
            return;
        }
        state_.type(text, event->timestamp());
        break;
    }
    }
    event->accept();
    keepInSight(state_.current(), false);
    update();
    if (state_.current() != before)
        tellCurrent();
}

bool SessionGoalMenu::focusNextPrevChild(bool next) {
    // Tab and Shift+Tab move as Down and Up do, as in any menu.
    QKeyEvent move(QEvent::KeyPress, next ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    keyPressEvent(&move);
    return true;
}

void SessionGoalMenu::mouseMoveEvent(QMouseEvent* event) {
    // A menu that opens under the pointer (one as tall as the screen) picks nothing until the pointer has gone
    // further than a drag would start, as a QMenu does: a hand resting on the mouse would otherwise move the
    // highlight off the session's goal as the menu opened.
    if (!pointerMoved_) {
        if ((event->globalPosition().toPoint() - pointerAtOpening_).manhattanLength() <=
            QApplication::startDragDistance())
            return;
        pointerMoved_ = true;
    }
    if (!rect().contains(event->position().toPoint()))
        return;
    const int index = itemAt(event->position().toPoint());
    if (index != state_.current())
        setCurrent(index);
}

void SessionGoalMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    choose(itemAt(event->position().toPoint()));
}

void SessionGoalMenu::wheelEvent(QWheelEvent* event) {
    QCoreApplication::sendEvent(bar_, event);
}

void SessionGoalMenu::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        layOutItems();
        resizeEvent(nullptr);
        update();
    }
}

// ---- What assistive technologies see ----

namespace {

class GoalMenuAccessible;

// One item of the menu: a menu item named by its text, the session's goal checked, or the separator.
class GoalItemAccessible final : public AccessibleLeaf, public QAccessibleActionInterface {
public:
    GoalItemAccessible(GoalMenuAccessible* menu, int index) : menu_(menu), index_(index) {}

    SessionGoalMenu* owner() const;
    int index() const { return index_; }
    bool isSeparator() const { return !owner()->state().isChoice(index_); }

    bool isValid() const override;
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override {
        if (!isValid() || t != QAccessible::Name || isSeparator())
            return {};
        return owner()->choices()[index_].text;
    }
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect item = owner()->itemRect(index_);
        return {owner()->mapToGlobal(item.topLeft()), item.size()};
    }
    QAccessible::Role role() const override {
        return isValid() && isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        SessionGoalMenu* menu = owner();
        // Only the items in sight show.
        if (!menu->isVisible() || !menu->itemArea().intersects(menu->itemRect(index_))) {
            state.invisible = true;
            state.offscreen = true;
        }
        if (isSeparator()) {
            state.disabled = true;
            return state;
        }
        state.focusable = true;
        state.focused = menu->current() == index_;
        state.hotTracked = menu->style()->styleHint(QStyle::SH_Menu_MouseTracking, nullptr, menu);
        if (menu->choices()[index_].checked) {
            state.checkable = true;
            state.checked = true;
        }
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override {
        return isValid() && !isSeparator() ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        if (isValid() && name == pressAction())
            owner()->choose(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    GoalMenuAccessible* menu_;
    int index_;
};

// The menu: a popup menu whose children are its items, made as a screen reader asks for them.
class GoalMenuAccessible final : public QAccessibleWidget {
public:
    explicit GoalMenuAccessible(SessionGoalMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}
    ~GoalMenuAccessible() override {
        for (const auto& [index, id] : items_)
            QAccessible::deleteAccessibleInterface(id);
    }

    SessionGoalMenu* menu() const { return static_cast<SessionGoalMenu*>(widget()); }

    int childCount() const override { return menu()->state().count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (const auto found = items_.find(index); found != items_.end())
            return QAccessible::accessibleInterface(found->second);
        auto* item = new GoalItemAccessible(const_cast<GoalMenuAccessible*>(this), index);
        items_.emplace(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* item = dynamic_cast<const GoalItemAccessible*>(child);
        return item && item->parent() == this ? item->index() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const int index = menu()->itemAt(menu()->mapFromGlobal(QPoint(x, y)));
        return menu()->state().isChoice(index) ? child(index) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return menu()->current() >= 0 ? child(menu()->current()) : nullptr;
    }

private:
    mutable std::unordered_map<int, QAccessible::Id> items_;
};

SessionGoalMenu* GoalItemAccessible::owner() const {
    return menu_->menu();
}

bool GoalItemAccessible::isValid() const {
    return menu_->isValid() && index_ < owner()->state().count();
}

QWindow* GoalItemAccessible::window() const {
    return menu_->window();
}

QAccessibleInterface* GoalItemAccessible::parent() const {
    return menu_;
}

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("drevan::SessionGoalMenu") && object && object->isWidgetType())
        return new GoalMenuAccessible(static_cast<SessionGoalMenu*>(object));
    return nullptr;
}

} // namespace

void installSessionGoalMenuAccessibility() {
    installAccessibleFactory("session goal menu", factory);
}

} // namespace drevan
