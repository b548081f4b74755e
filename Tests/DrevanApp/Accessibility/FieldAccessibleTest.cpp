// What a screen reader reads of a text field and of a number field, through the accessibility interfaces the
// AT-SPI bridge hands on: a field is never described by its placeholder, and a number field offers its number
// as its value only while it holds one, so an empty one is read as empty rather than as "0".

#include "DrevanApp/Accessibility/FieldAccessible.h"
#include "DrevanApp/Accessibility/FieldError.h"
#include "DrevanApp/Accessibility/NumberField.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace drevan {
namespace {

QAccessibleInterface* elementOf(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// A field with a placeholder, named or not, described or not, or showing an error: its name and its
// description as a screen reader reads them. A number field with no name of its own is named by its
// placeholder, as it was.
TEST(FieldAccessibleTest, APlaceholderNeverDescribesAField) {
    struct Case {
        const char* what;
        bool number;
        const char* name;        // its accessible name, if it has one
        const char* description; // its own description, if it has one
        const char* error;       // the error it shows, if any
        const char* heardName;
        const char* heardDescription;
    };
    const Case cases[] = {
        {"a named field", false, "Goal, optional", nullptr, nullptr, "Goal, optional", ""},
        {"an unnamed field", false, nullptr, nullptr, nullptr, "", ""},
        {"a described field", false, "Goal", "Draft the report", nullptr, "Goal", "Draft the report"},
        {"a field showing an error", false, "Goal", nullptr, "Enter 1–48 characters.", "Goal",
         "Enter 1–48 characters."},
        {"a number field", true, "Estimated sessions, optional", nullptr, nullptr,
         "Estimated sessions, optional", ""},
        {"a number field named by its placeholder", true, nullptr, nullptr, nullptr, "Add a goal…", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget host;
        auto* field = new QLineEdit(&host);
        auto* errorLine = new QLabel(&host);
        markErrorLine(errorLine);
        field->setPlaceholderText(QStringLiteral("Add a goal…"));
        if (c.number)
            markNumberField(field, 1, 99);
        if (c.name)
            field->setAccessibleName(QString::fromUtf8(c.name));
        if (c.description)
            field->setAccessibleDescription(QString::fromUtf8(c.description));
        if (c.error)
            showFieldError(errorLine, QString::fromUtf8(c.error), field);
        QAccessibleInterface* element = elementOf(field);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->role(), c.number ? QAccessible::SpinBox : QAccessible::EditableText);
        EXPECT_EQ(element->text(QAccessible::Name), QString::fromUtf8(c.heardName));
        EXPECT_EQ(element->text(QAccessible::Description), QString::fromUtf8(c.heardDescription));
        field->setText(QStringLiteral("Read paper"));
        EXPECT_EQ(elementOf(field)->text(QAccessible::Description), QString::fromUtf8(c.heardDescription))
            << "with a text typed over the placeholder";
    }
}

// The field's text is what the element holds, as Qt's own element gives it: its value, its characters, its
// selection and its caret; text written through the element reaches the field.
TEST(FieldAccessibleTest, TheTextIsTheFieldsOwn) {
    QLineEdit field;
    field.setText(QStringLiteral("Read paper"));
    field.setSelection(5, 5);
    QAccessibleInterface* element = elementOf(&field);
    QAccessibleTextInterface* text = element->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("Read paper"));
    EXPECT_EQ(text->characterCount(), 10);
    EXPECT_EQ(text->text(0, 4), QStringLiteral("Read"));
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(5, 10));
    EXPECT_TRUE(element->state().editable);
    element->editableTextInterface()->replaceText(0, 4, QStringLiteral("Skim"));
    EXPECT_EQ(field.text(), QStringLiteral("Skim paper"));
    field.setEchoMode(QLineEdit::Password);
    EXPECT_EQ(element->text(QAccessible::Value), QStringLiteral("**********"));
    EXPECT_TRUE(element->state().passwordEdit);
}

// A field's text is one run with no attributes of its own, from its start to its end at any offset: Orca
// takes a run to end where the next one starts, and runs of no characters, one at each offset, made it read
// a field one character short ("2 selected" for a selected "25", "Archiv" for "Archive").
TEST(FieldAccessibleTest, TheTextIsOneRunWithoutAttributes) {
    QLineEdit field(QStringLiteral("Archive"));
    QAccessibleTextInterface* text = elementOf(&field)->textInterface();
    ASSERT_NE(text, nullptr);
    for (int offset : {0, 3, 6, 7}) {
        int start = -1;
        int end = -1;
        EXPECT_EQ(text->attributes(offset, &start, &end), QString()) << offset;
        EXPECT_EQ(std::pair(start, end), std::pair(0, 7)) << offset;
    }
}

// An empty number field offers no value and holds no text, so nothing is read for it; a number typed or set
// is its value and its text. What is offered is fixed as the element is made: while the field has the
// keyboard its element stays the one a screen reader already knows, and once the keyboard leaves, or a change
// is made while it is elsewhere, the field gets an element that matches.
TEST(FieldAccessibleTest, AnEmptyNumberFieldOffersNoValue) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    auto* other = new QPushButton(QStringLiteral("Add goal"), &window);
    layout->addWidget(field);
    layout->addWidget(other);
    field->setAccessibleName(QStringLiteral("Estimated sessions, optional"));
    field->setPlaceholderText(QStringLiteral("—"));
    markNumberField(field, 1, 99);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const auto value = [&]() -> std::optional<int> {
        QAccessibleValueInterface* offered = elementOf(field)->valueInterface();
        if (!offered)
            return std::nullopt;
        return offered->currentValue().toInt();
    };
    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Set while the keyboard is elsewhere.
    other->setFocus();
    ASSERT_FALSE(field->hasFocus());
    for (const Case& c : {Case{"", std::nullopt}, Case{"3", 3}, Case{"", std::nullopt}, Case{"12", 12},
                          Case{"1x", std::nullopt}, Case{" 7", 7}}) {
        SCOPED_TRACE(c.text);
        field->setText(QString::fromUtf8(c.text));
        EXPECT_EQ(value(), c.value);
        EXPECT_EQ(elementOf(field)->text(QAccessible::Value), QString::fromUtf8(c.text));
        EXPECT_EQ(elementOf(field)->textInterface()->characterCount(), int(qstrlen(c.text)));
    }

    // Typed into while it has the keyboard: the element stays; it matches once the keyboard leaves.
    field->clear();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    const QAccessible::Id known = QAccessible::uniqueId(elementOf(field));
    EXPECT_FALSE(value());
    QTest::keyClicks(field, QStringLiteral("4"));
    EXPECT_EQ(QAccessible::uniqueId(elementOf(field)), known);
    EXPECT_EQ(elementOf(field)->text(QAccessible::Value), QStringLiteral("4"));
    other->setFocus();
    EXPECT_NE(QAccessible::uniqueId(elementOf(field)), known);
    EXPECT_EQ(value(), 4);

    // A step told with the keyboard in the field gives it an element with the number at once.
    field->setFocus();
    field->clear();
    const QAccessible::Id offering = QAccessible::uniqueId(elementOf(field));
    field->setText(QStringLiteral("1"));
    tellNumberChanged(field);
    EXPECT_EQ(QAccessible::uniqueId(elementOf(field)), offering) << "it offered a value already";
    EXPECT_EQ(value(), 1);
    field->clear();
    tellNumberChanged(field);
    EXPECT_NE(QAccessible::uniqueId(elementOf(field)), offering);
    EXPECT_FALSE(value());
}

// A screen reader's edit of a number field without the keyboard, made through the field's own element (its
// editable text, its text, its value), leaves that element whole through the call and after it, as the
// bridge goes on using it; the field gets an element that matches its number on the next turn. The element
// was freed inside its own call where the edit made a number come or go.
TEST(FieldAccessibleTest, AnEditThroughTheElementLeavesItWholeUntilTheCallReturns) {
    struct Case final {
        const char* name;
        const char* before;
        std::function<void(QAccessibleInterface*)> edit;
        std::optional<int> after;
    };
    const Case cases[] = {
        {"insert", "", [](QAccessibleInterface* e) { e->editableTextInterface()->insertText(0, "7"); }, 7},
        {"delete", "3", [](QAccessibleInterface* e) { e->editableTextInterface()->deleteText(0, 1); },
         std::nullopt},
        {"replace", "3", [](QAccessibleInterface* e) { e->editableTextInterface()->replaceText(0, 1, "x"); },
         std::nullopt},
        {"set the text", "", [](QAccessibleInterface* e) { e->setText(QAccessible::Value, "12"); }, 12},
        {"set the value", "3", [](QAccessibleInterface* e) { e->valueInterface()->setCurrentValue(5); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit field;
        field.setAccessibleName(QStringLiteral("Estimated sessions"));
        markNumberField(&field, 1, 99);
        field.setText(QString::fromUtf8(c.before));
        ASSERT_FALSE(field.hasFocus());
        QAccessibleInterface* element = elementOf(&field);
        const QAccessible::Id id = QAccessible::uniqueId(element);
        c.edit(element);
        EXPECT_EQ(QAccessible::accessibleInterface(id), element) << "the element was freed inside its call";
        // Still answering, as the bridge goes on using it after the call (freed, this reads freed memory).
        EXPECT_EQ(element->text(QAccessible::Name), QStringLiteral("Estimated sessions"));
        EXPECT_EQ(element->text(QAccessible::Value), field.text());
        QApplication::processEvents();
        QAccessibleValueInterface* value = elementOf(&field)->valueInterface();
        EXPECT_EQ(value ? std::optional<int>(value->currentValue().toInt()) : std::nullopt, c.after);
    }
}

} // namespace
} // namespace drevan
