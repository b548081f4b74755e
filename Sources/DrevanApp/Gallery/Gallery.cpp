#include "DrevanApp/Gallery/Gallery.h"

#include "DrevanApp/Theme/Theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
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

// A menu item's text as the menu shows it: "&&" is an ampersand, a single "&" marks the mnemonic.
QString withoutMnemonic(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

QString shownText(const QWidget* widget) {
    // A menu's items are actions, not widgets: each shown item is one line.
    if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
        QStringList items;
        for (const QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                items << withoutMnemonic(action->text());
        return items.join(QLatin1Char('\n'));
    }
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
        // Items a widget paints itself (chart marks, calendar days, table rows and their parts) are
        // accessible children without an object; those out of sight are left out.
        const auto addPainted = [&lines](QAccessibleInterface* element, const auto& addChildren) -> void {
            for (int i = 0; i < element->childCount(); ++i) {
                QAccessibleInterface* child = element->child(i);
                if (!child || child->object() || child->state().invisible)
                    continue;
                if (!child->text(QAccessible::Name).isEmpty())
                    lines << child->text(QAccessible::Name);
                addChildren(child, addChildren);
            }
        };
        if (QAccessibleInterface* element =
                QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget)))
            addPainted(element, addPainted);
    });
    return lines;
}

} // namespace drevan
