#pragma once

// What a view's spoken notice tells screen readers, in order.

#include "DrevanApp/Accessibility/AccessibleKinds.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStringList>

namespace drevan::testing {

// The words `notice` tells from its making on, taken a batch at a time.
class NoticeWords final {
public:
    explicit NoticeWords(SpokenNotice* notice) : told_(notice, &SpokenNotice::told) {}

    // What was told since the last take, once the event loop has had `turns` turns: a notice is told at the
    // end of the turn that gave it, and what it follows may take a turn or two more.
    QStringList take(int turns = 1) {
        for (int i = 0; i < turns; ++i)
            QApplication::processEvents();
        QStringList words;
        for (const QList<QVariant>& one : told_)
            words << one.front().toString();
        told_.clear();
        return words;
    }

private:
    QSignalSpy told_;
};

} // namespace drevan::testing
