#include "DrevanApp/Model/GoalChangeWords.h"

namespace drevan {

QString goalAddedNotice(const QString& title) {
    return QStringLiteral("%1 added").arg(title.trimmed());
}

QString goalDoneNotice(const QString& title) {
    return QStringLiteral("%1 done").arg(title);
}

} // namespace drevan
