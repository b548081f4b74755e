#pragma once

#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Theme/FocusRing.h"

#include <QAbstractButton>

#include <vector>

namespace drevan {

class TabList;

// A tab of a page's tab strip: its title, semibold with a bar 2 high under it while chosen. It is checkable
// so that an exclusive button group keeps one tab chosen; assistive technologies meet it as what it is, a
// page tab that is selected while chosen, which their Press chooses.
class PageTab final : public QAbstractButton, public FocusRingShape, public TabChoice {
public:
    explicit PageTab(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The row holding a page's `tabs`, left-aligned, their titles `spacing` apart: a list of page tabs, one Tab
// stop, the arrows choosing.
TabList* makePageTabStrip(int spacing, const std::vector<PageTab*>& tabs);

} // namespace drevan
