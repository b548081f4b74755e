#pragma once

#include "DrevanApp/Theme/FocusRing.h"

#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;

namespace drevan {

class SpokenNotice;

// A tab of a page's tab strip: its title, semibold with a bar 2 high under it while chosen. It is checkable
// so that an exclusive button group keeps one tab chosen; assistive technologies meet it as what it is, a
// page tab that is selected while chosen, which their Press chooses. Return chooses it as Space does.
class PageTab final : public QAbstractButton, public FocusRingShape {
public:
    explicit PageTab(const QString& title, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    std::optional<FocusRingBox> focusRingBox(const QWidget* focused) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SpokenNotice* notice_;
};

// The row holding a page's tabs, left-aligned, `spacing` apart: a page tab list to assistive technologies.
class PageTabStrip final : public QWidget {
public:
    explicit PageTabStrip(int spacing, QWidget* parent = nullptr);
    void addTab(PageTab* tab);

private:
    QHBoxLayout* row_;
};

} // namespace drevan
