#include "DrevanApp/Gallery/Gallery.h"

#include "DrevanApp/Theme/Theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace drevan {

void GalleryRegistry::add(GalleryEntry entry) {
    entries_.push_back(std::move(entry));
}

GalleryRegistry& GalleryRegistry::program() {
    static GalleryRegistry registry;
    return registry;
}

GalleryRegistration::GalleryRegistration(void (*registerEntries)(GalleryRegistry&)) {
    registerEntries(GalleryRegistry::program());
}

namespace {

QString plain(const QLabel* label) {
    if (label->textFormat() == Qt::PlainText || !Qt::mightBeRichText(label->text()))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

void addLines(QStringList& lines, const QString& text) {
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line;
}

template <typename Visit> void walk(const QWidget* widget, const Visit& visit) {
    if (widget->isHidden() && widget->parentWidget())
        return;
    visit(widget);
    for (const QObject* child : widget->children())
        if (const auto* childWidget = qobject_cast<const QWidget*>(child);
            childWidget && !childWidget->isWindow())
            walk(childWidget, visit);
}

QString shownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return plain(label);
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget))
        return edit->toPlainText();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget))
        return edit->toPlainText();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->currentText();
    return QString();
}

} // namespace

QStringList galleryTexts(const QWidget* root) {
    QStringList lines;
    walk(root, [&lines](const QWidget* widget) {
        addLines(lines, shownText(widget));
        const QVariant painted = widget->property(Theme::kPaintedTextsProperty);
        if (painted.isValid())
            for (const QString& text : painted.toStringList())
                addLines(lines, text);
    });
    walk(root, [&lines](const QWidget* widget) {
        const QString name = widget->accessibleName();
        if (!name.isEmpty() && name != shownText(widget))
            lines << name;
        // Items a widget paints itself (chart marks, calendar days) are accessible children without an object.
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
        if (!element)
            return;
        for (int i = 0; i < element->childCount(); ++i) {
            QAccessibleInterface* child = element->child(i);
            if (child && !child->object() && !child->text(QAccessible::Name).isEmpty())
                lines << child->text(QAccessible::Name);
        }
    });
    return lines;
}

} // namespace drevan
