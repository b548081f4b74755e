#pragma once

// The error lines a view shows, as a page's one error style holds them: caption-size text in the error red.

#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Theme/IceSilver.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemedLabel.h"

#include <QLabel>
#include <QStringList>

namespace drevan::testing {

// The error lines `root` shows, each with how it looks where it is not the one error look ("<text>: ink,
// 13 px"); empty for a line in that look.
struct ShownErrorLine final {
    QString text;
    QString otherLook;
};

inline std::vector<ShownErrorLine> shownErrorLines(const QWidget* root) {
    std::vector<ShownErrorLine> lines;
    for (const QLabel* line : root->findChildren<QLabel*>()) {
        if (!isErrorLine(line) || !line->isVisibleTo(root) || line->text().isEmpty())
            continue;
        const auto* themed = qobject_cast<const ThemedLabel*>(line);
        QStringList other;
        if (!themed || themed->color() != kErrorRed)
            other << QStringLiteral("not the error red");
        if (line->font().pixelSize() != TypeScale::caption)
            other << QString::number(line->font().pixelSize()) + QStringLiteral(" px");
        lines.push_back({line->text(), other.join(QStringLiteral(", "))});
    }
    return lines;
}

// The lines of `lines` not in the error look, one "<text>: <how>" a line.
inline std::string otherLooks(const std::vector<ShownErrorLine>& lines) {
    QStringList found;
    for (const ShownErrorLine& line : lines)
        if (!line.otherLook.isEmpty())
            found << line.text + QStringLiteral(": ") + line.otherLook;
    return found.join(QLatin1Char('\n')).toStdString();
}

} // namespace drevan::testing
