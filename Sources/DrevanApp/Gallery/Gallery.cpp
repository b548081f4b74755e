#include "DrevanApp/Gallery/Gallery.h"

#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/Theme/Theme.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>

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

std::unique_ptr<QWidget> showGalleryView(const GalleryEntry& entry, GalleryFixture& fixture,
                                         ColorScheme scheme) {
    QApplication::setPalette(Theme::palette(scheme));
    // Every view as it first shows, before any key is pressed in it; a view drawn as the keyboard leaves it
    // presses its keys itself.
    setKeyboardInUse(false);
    std::unique_ptr<QWidget> view = entry.make(fixture);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->setPalette(Theme::palette(scheme));
    view->ensurePolished();
    if (entry.size.isEmpty() && entry.size.width() > 0) {
        const int width = entry.size.width();
        const int height =
            view->hasHeightForWidth() ? view->heightForWidth(width) : view->sizeHint().height();
        view->resize(width, std::max(height, view->minimumSizeHint().height()));
    } else if (entry.size.isValid() && !entry.size.isEmpty()) {
        view->resize(entry.size);
    } else {
        view->adjustSize();
    }
    view->show();
    QApplication::processEvents();
    // The place a view stands for (the panel's width, a sheet's, a window's size) does not grow with what it
    // holds: a view whose content widened it is held to its entry's size, and what does not fit is squeezed
    // or reaches past its edge, as it is there.
    if (const QSize asked = entry.size.isEmpty() && entry.size.width() > 0
                                ? QSize(entry.size.width(), view->height())
                                : entry.size;
        asked.isValid() && !asked.isEmpty() && view->size() != asked) {
        view->setMinimumSize(asked);
        view->resize(asked);
        QApplication::processEvents();
    }
    return view;
}

QList<QDialog*> gallerySheets(const QWidget& view) {
    QList<QDialog*> sheets;
    for (QDialog* dialog : view.findChildren<QDialog*>())
        if (dialog->isWindow() && dialog->isVisible())
            sheets << dialog;
    return sheets;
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
