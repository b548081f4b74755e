#pragma once

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <optional>
#include <unordered_map>

namespace drevan {

// The name and the description screen readers were last told of each object, so that one set again as it
// was is not told again. Qt 6.4 tells a change of them at every set, changed or not
// (QWidget::setAccessibleName and setAccessibleDescription), and a view presents a state again as a whole
// (the timer pane and the Focus page's goals, more than once as a run starts, in the tray's panel and the
// main window both): some seventy changes that changed nothing reached Orca at once. Orca 43 takes more than
// 50 events waiting for it as a flood, and drops what it would have said of anything but the focus, among it
// the app's telling of the change.
class AccessibleTextsTold final {
public:
    // Whether `event` tells of an object's name or description as the object last told it; otherwise the
    // text is noted as told, and false. The items of a list or table, which have no object of their own, are
    // never taken for told.
    bool toldAlready(const QAccessibleEvent& event);
    // Forgets every text told, as when screen readers come anew.
    void clear();

private:
    struct Told final {
        QPointer<QObject> object;
        std::optional<QString> name;
        std::optional<QString> description;
    };

    // Forgets the objects that are gone, once as many again have been noted as were left at the last sweep.
    void sweep();

    std::unordered_map<const QObject*, Told> told_;
    std::size_t sweepAt_ = 256;
};

} // namespace drevan
