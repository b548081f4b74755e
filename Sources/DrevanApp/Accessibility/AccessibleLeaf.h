#pragma once

#include <QAccessibleInterface>

namespace drevan {

// An element a screen reader reaches that no widget of its own backs and that holds nothing further: a
// painted item, a picker's choice, a part of a table row. What is left to say is where it is, what it is
// called and what it is.
class AccessibleLeaf : public QAccessibleInterface {
public:
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    // Its texts are the data it shows, which a screen reader does not edit.
    void setText(QAccessible::Text, const QString&) override {}
};

} // namespace drevan
