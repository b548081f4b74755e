#include "DrevanApp/TimerPanel/OptionChooser.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/AccessibleLeaf.h"
#include "DrevanApp/Model/AppModel.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/FocusRing.h"
#include "DrevanApp/Theme/ShownText.h"
#include "DrevanApp/Theme/Symbols.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/TimerPanel/EventMonitors.h"
#include "DrevanApp/TimerPanel/PanelWidgets.h"
#include "DrevanApp/TimerPanel/PopoverComposer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsDropShadowEffect>
#include <QHash>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace drevan {
namespace {

using namespace ChooserMetrics;
using Option = PopoverComposer::Option;

constexpr int kPadding = 8;

const Option* optionAt(const PopoverComposer& composer, int row) {
    const auto& options = composer.options();
    return row >= 0 && std::size_t(row) < options.size() ? &options[std::size_t(row)] : nullptr;
}

const FocusProject* projectOf(const AppModel& model, const std::optional<UUID>& id) {
    if (!id) {
        return nullptr;
    }
    for (const auto& project : model.projects()) {
        if (project.id == *id) {
            return &project;
        }
    }
    return nullptr;
}

// The option a row offers, by its id ("none", "create" or the goal's or project's).
constexpr int kOptionIdRole = Qt::UserRole;

// What a row's element stands for: one option as it reads.
QString elementKey(const QModelIndex& index) {
    return index.data(kOptionIdRole).toString() + QChar(0x1f) + index.data(Qt::DisplayRole).toString();
}

// A project's dot and name in the caption size, as the project label draws it; answers the width used.
qreal paintProjectLabel(QPainter& painter, const QRectF& rect, const FocusProject& project,
                        Qt::Alignment align, const QWidget* context) {
    const QFont font = Theme::font(TypeScale::caption);
    const QFontMetricsF metrics(font);
    const QString name = shownText(QString::fromStdString(project.name));
    const qreal textWidth = std::min(metrics.horizontalAdvance(name), rect.width() - 12);
    const qreal width = 12 + textWidth;
    const qreal left = align & Qt::AlignRight ? rect.right() - width : rect.left();
    const qreal middle = rect.center().y();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::color(displayColor(project.color), context));
    painter.drawEllipse(QRectF(left, middle - 3.5, 7, 7));
    painter.setFont(font);
    painter.setPen(Theme::color(IceSilver::secondaryInk, context));
    painter.drawText(QRectF(left + 12, rect.top(), textWidth, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(name, Qt::ElideRight, textWidth));
    return width;
}

// The chooser's list: its current row follows the highlight without a word, as the list opens under the
// field the keyboard is in; announceHighlight tells a screen reader of the row highlighted.
class ChoicesList final : public QListView {
public:
    using QListView::QListView;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
        QAbstractItemView::currentChanged(current, previous);
    }
};

// One option of the chooser as a screen reader knows it: a list item named by the row's words, which never
// change. Qt's own items of a list are made anew whenever its rows are, and Qt 6.4 tells a change of a name
// without the name, which Orca cannot say: the item Orca had as its focus died under it at the first letter
// typed, and it then said nothing at all, not even the letters. So an item stands for one option as it
// reads, and new words ("Create “Wr”" after "Create “W”") are a new item, told as the focus like a row Down
// moves to. An item outlives its row (ChoicesAccessible), as Orca may still hold it as its focus.
class ChoiceAccessible final : public AccessibleLeaf {
public:
    ChoiceAccessible(QListView* list, QString key, QString name)
        : list_(list), key_(std::move(key)), name_(std::move(name)) {}

    bool isValid() const override { return !list_.isNull(); }
    QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_); }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? name_ : QString(); }
    QRect rect() const override {
        const int shown = row();
        if (shown < 0)
            return {};
        const QRect local = list_->visualRect(list_->model()->index(shown, 0));
        return QRect(list_->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        const int shown = row();
        if (shown < 0) {
            state.invisible = true;
            return state;
        }
        state.selected = list_->selectionModel()->isSelected(list_->model()->index(shown, 0));
        state.invisible = !list_->isVisible();
        return state;
    }

    const QString& key() const noexcept { return key_; }
    // Its row among those the list shows; -1 once no row reads as it does.
    int row() const {
        if (!list_ || !list_->model())
            return -1;
        const QAbstractItemModel& rows = *list_->model();
        for (int r = 0; r < rows.rowCount(); ++r)
            if (elementKey(rows.index(r, 0)) == key_)
                return r;
        return -1;
    }

private:
    QPointer<QListView> list_;
    QString key_;
    QString name_;
};

// The chooser's list as a screen reader reads it: named for what it lists, its children the items of the
// options it offers, in its order. An item is kept while its row shows and after, until the chooser opens
// again (letGoOfUnlisted): a few items of options typed past, where Orca may hold one as its focus.
class ChoicesAccessible final : public QAccessibleWidget {
public:
    explicit ChoicesAccessible(QListView* list) : QAccessibleWidget(list, QAccessible::List) {}
    ~ChoicesAccessible() override {
        for (const QAccessible::Id id : std::as_const(items_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return list()->model() ? list()->model()->rowCount() : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        const QModelIndex row = list()->model()->index(index, 0);
        const QString key = elementKey(row);
        if (const auto found = items_.constFind(key); found != items_.cend())
            return QAccessible::accessibleInterface(found.value());
        auto* item = new ChoiceAccessible(list(), key, row.data(Qt::DisplayRole).toString());
        items_.insert(key, QAccessible::registerAccessibleInterface(item));
        return item;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* item = dynamic_cast<const ChoiceAccessible*>(child);
        return item && items_.contains(item->key()) ? item->row() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QModelIndex row = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        return row.isValid() ? child(row.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    // Lets go of the items of options no row offers now, but `kept`.
    void letGoOfUnlisted(const QString& kept) {
        for (auto it = items_.begin(); it != items_.end();) {
            const auto* item =
                static_cast<const ChoiceAccessible*>(QAccessible::accessibleInterface(it.value()));
            if (it.key() != kept && (!item || item->row() < 0)) {
                QAccessible::deleteAccessibleInterface(it.value());
                it = items_.erase(it);
            } else {
                ++it;
            }
        }
    }

private:
    QListView* list() const { return static_cast<QListView*>(widget()); }

    mutable QHash<QString, QAccessible::Id> items_;
};

// The drop-down is a plain container to a screen reader: as a QFrame it was a frame, a window of its own
// that was never the active one, and Orca passed over everything said inside it.
QAccessibleInterface* chooserAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("drevan::OptionChooser"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Pane);
    if (auto* list = dynamic_cast<ChoicesList*>(object))
        return new ChoicesAccessible(list);
    return nullptr;
}

} // namespace

// ---- OptionListModel ----

OptionListModel::OptionListModel(PopoverComposer& composer, QObject* parent)
    : QAbstractListModel(parent), composer_(composer) {}

int OptionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant OptionListModel::data(const QModelIndex& index, int role) const {
    const Option* option = optionAt(composer_, index.row());
    if (!option) {
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return option->text(composer_.query());
    if (role == kOptionIdRole)
        return option->id();
    return {};
}

void OptionListModel::reload() {
    beginResetModel();
    rows_ = int(composer_.options().size());
    endResetModel();
}

// ---- OptionDelegate ----

OptionDelegate::OptionDelegate(PopoverComposer& composer, QWidget* context)
    : QStyledItemDelegate(context), composer_(composer), context_(context) {}

QSize OptionDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {100, int(kRowPitch)};
}

void OptionDelegate::paint(QPainter* painter, const QStyleOptionViewItem& style,
                           const QModelIndex& index) const {
    const Option* option = optionAt(composer_, index.row());
    if (!option) {
        return;
    }
    // Colours follow the drop-down's scheme; the list's own palette is made transparent.
    const QWidget* context = context_ ? context_ : style.widget;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF row(style.rect.left(), style.rect.top(), style.rect.width(), kRowHeight);
    if (index.row() == composer_.highlighted()) {
        paintSelection(*painter, context, row, kRowCornerRadius);
    }
    const QRectF content = row.adjusted(kPadding, 0, -kPadding, 0);
    const QFont callout = Theme::font(TypeScale::callout);
    const QFontMetricsF metrics(callout);
    const QColor ink = Theme::color(IceSilver::ink, context);
    painter->setFont(callout);
    painter->setPen(ink);
    switch (option->kind) {
    case Option::Kind::goal: {
        qreal projectWidth = 0;
        if (const FocusProject* project = projectOf(composer_.model(), option->goal.projectID)) {
            QRectF labelRect = content;
            labelRect.setLeft(content.right() - 85);
            projectWidth = paintProjectLabel(*painter, labelRect, *project, Qt::AlignRight, context) + 4;
            painter->setFont(callout);
            painter->setPen(ink);
        }
        const QString title = shownText(QString::fromStdString(option->goal.title));
        painter->drawText(content.adjusted(0, 0, -projectWidth, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(title, Qt::ElideRight, content.width() - projectWidth));
        break;
    }
    case Option::Kind::project:
        paintProjectLabel(*painter, content, option->project, Qt::AlignLeft, context);
        break;
    case Option::Kind::none:
        painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("None"));
        break;
    case Option::Kind::create: {
        const int plusSize = TypeScale::caption;
        const QPixmap plus = Symbols::pixmap("plus", ink, plusSize, painter->device()->devicePixelRatioF());
        painter->drawPixmap(QPointF(content.left(), content.center().y() - plusSize / 2.0), plus);
        const bool returnHint = composer_.editor() != ComposerEditor::goal;
        qreal trailing = 0;
        if (returnHint) {
            const QPixmap hint = Symbols::pixmap("return", Theme::color(IceSilver::secondaryInk, context),
                                                 TypeScale::caption, painter->device()->devicePixelRatioF());
            trailing = TypeScale::caption + 4;
            painter->drawPixmap(QPointF(content.right() - TypeScale::caption,
                                        content.center().y() - TypeScale::caption / 2.0),
                                hint);
        }
        const QRectF text = content.adjusted(plusSize + 4, 0, -trailing, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(option->text(composer_.query()), Qt::ElideRight, text.width()));
        break;
    }
    }
    painter->restore();
}

// ---- OptionChooser ----

OptionChooser::OptionChooser(PopoverComposer& composer, QWidget* parent)
    : QFrame(parent), composer_(composer), model_(new OptionListModel(composer, this)),
      list_(new ChoicesList(this)), swatches_(new ColorSwatchRow(false, this)),
      estimate_(new EstimateGroup(list_->viewport())) {
    installAccessibleFactory("option chooser", chooserAccessibleFactory);
    // Over the page, the ring of the control under it would run across its rows.
    drawAboveFocusRing(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, kPadding, 4, 0);
    layout->setSpacing(0);
    list_->setModel(model_);
    list_->setItemDelegate(new OptionDelegate(composer, this));
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    // The highlighted row is the list's selected and current one, so its rows are a screen reader's list
    // items with the highlighted one chosen; the keyboard stays in the search field.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setAutoFillBackground(false);
    list_->viewport()->setAutoFillBackground(false);
    QPalette transparent = list_->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    list_->setPalette(transparent);
    list_->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    layout->addSpacing(kPadding);
    auto* swatchBox = new QWidget(this);
    auto* swatchLayout = new QVBoxLayout(swatchBox);
    swatchLayout->setContentsMargins(4, kPadding, 4, kPadding); // with the frame's 4, 8 from each side
    swatchLayout->addWidget(swatches_);
    layout->addWidget(swatchBox);
    swatchBox->hide();
    estimate_->hide();

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, int(0.22 * 255)));
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    setGraphicsEffect(shadow);

    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (const Option* option = optionAt(composer_, index.row())) {
            const Option chosen = *option;
            composer_.choose(chosen);
        }
    });
    connect(swatches_, &ColorSwatchRow::colorChosen, this,
            [this](ProjectColor color) { composer_.setColor(color); });
    connect(estimate_, &EstimateGroup::estimateEdited, this,
            [this](const QString& text) { composer_.setEstimate(text); });
    connect(estimate_, &EstimateGroup::returnPressed, this, [this] { composer_.choose(Option::create()); });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, &OptionChooser::placeEstimate);
    new EstimateArrowKeys(
        estimate_->field(), [this] { return composer_.estimate(); },
        [this](const QString& text) { composer_.setEstimate(text); });
}

void OptionChooser::reloadRows() {
    model_->reload();
    markHighlight();
    placeEstimate();
}

void OptionChooser::markHighlight() {
    const int row = composer_.highlighted();
    QItemSelectionModel* selection = list_->selectionModel();
    if (row < 0 || row >= model_->rowCount()) {
        selection->clear();
        return;
    }
    selection->setCurrentIndex(model_->index(row), QItemSelectionModel::ClearAndSelect);
}

void OptionChooser::announceHighlight() {
    const int row = composer_.highlighted();
    if (row < 0 || row >= model_->rowCount())
        return;
    markHighlight();
    const QString key = elementKey(model_->index(row));
    if (key == announced_)
        return;
    announced_ = key;
    QAccessibleEvent focus(list_, QAccessible::Focus);
    focus.setChild(row);
    QAccessible::updateAccessibility(&focus);
}

void OptionChooser::forgetAnnounced() {
    announced_.clear();
}

void OptionChooser::letGoOfUnlistedItems() {
    if (auto* choices = dynamic_cast<ChoicesAccessible*>(QAccessible::queryAccessibleInterface(list_)))
        choices->letGoOfUnlisted(announced_);
}

void OptionChooser::setListName(const QString& name) {
    if (list_->accessibleName() != name)
        list_->setAccessibleName(name);
}

void OptionChooser::place(const ChooserPlacement& placement) {
    placement_ = placement;
    list_->setFixedHeight(int(placement.listHeight));
    swatches_->parentWidget()->setVisible(placement.swatchesShown);
    swatches_->setColor(composer_.color());
    estimate_->setEstimate(composer_.estimate());
    placeEstimate();
}

void OptionChooser::revealHighlight() {
    const int row = composer_.highlighted();
    if (row < 0 || row >= model_->rowCount()) {
        return;
    }
    markHighlight();
    list_->scrollTo(model_->index(row), QAbstractItemView::EnsureVisible);
    list_->viewport()->update();
    placeEstimate();
}

void OptionChooser::placeEstimate() {
    const bool shown = composer_.creatingGoal() && composer_.options().size() > 1;
    if (!shown) {
        estimate_->hide();
        return;
    }
    const QRect row = list_->visualRect(model_->index(model_->rowCount() - 1));
    const QSize size = estimate_->sizeHint();
    estimate_->setGeometry(row.right() - kPadding - size.width() + 1,
                           row.top() + (int(kRowHeight) - size.height()) / 2, size.width(), size.height());
    estimate_->setEstimate(composer_.estimate());
    estimate_->show();
}

void OptionChooser::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeEstimate();
}

void OptionChooser::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, kCornerRadius, kCornerRadius);
    painter.fillPath(path, Theme::color(IceSilver::surface, this));
    painter.setPen(QPen(Theme::color(IceSilver::outline, this), 1));
    painter.drawPath(path);
}

} // namespace drevan
