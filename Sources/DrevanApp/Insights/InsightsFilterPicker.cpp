#include "DrevanApp/Insights/InsightsFilterPicker.h"
#include "DrevanApp/Theme/ControlParts.h"

#include "DrevanApp/Sessions/HistoryFilter.h"
#include "DrevanApp/Theme/Theme.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace drevan {

namespace {

// The picker as a screen reader reads it: named by what it filters ("Date"), with its choice as its value
// and its description, announced when it changes. Qt names a combo box by its choice on this desktop,
// which a screen reader passes over for the label beside it, so the choice went unsaid.
class FilterPickerAccessible final : public QAccessibleWidget {
public:
    explicit FilterPickerAccessible(InsightsFilterPicker* picker)
        : QAccessibleWidget(picker, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || t == QAccessible::Description)
            return picker()->currentText();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names;
        if (picker()->isEnabled())
            names << showMenuAction() << pressAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) {
            if (picker()->isEnabled())
                picker()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    InsightsFilterPicker* picker() const { return static_cast<InsightsFilterPicker*>(widget()); }
};

QAccessibleInterface* pickerAccessibleFactory(const QString&, QObject* object) {
    if (auto* picker = qobject_cast<InsightsFilterPicker*>(object))
        return new FilterPickerAccessible(picker);
    return nullptr;
}

} // namespace

InsightsFilterPicker::InsightsFilterPicker(int maximumWidth, QWidget* parent) : QComboBox(parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pickerAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setFont(Theme::font(TypeScale::body));
    setMaximumWidth(maximumWidth);
    // New choices (a project added or renamed) size the picker again.
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setCursor(Qt::PointingHandCursor);
    // A screen reader says a new choice of the focused picker when its description changes.
    connect(this, &QComboBox::currentTextChanged, this, [this] {
        QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    });
}

QSize InsightsFilterPicker::sizeHint() const {
    // Measured as the face elides it, to the fraction of a pixel.
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    const QSize face = historyFilterFaceSize(fontMetrics(), static_cast<int>(std::ceil(widest)));
    return {std::min(face.width(), maximumWidth()), face.height()};
}

void InsightsFilterPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintHistoryFilterFace(painter, this, currentText());
    if (showsFocusRing(this))
        paintHistoryFieldFocus(painter, rect(), this);
}

} // namespace drevan
