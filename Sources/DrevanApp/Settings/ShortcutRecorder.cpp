#include "DrevanApp/Settings/ShortcutRecorder.h"

#include "DrevanApp/Accessibility/AccessibleFactories.h"
#include "DrevanApp/Accessibility/AccessibleKinds.h"
#include "DrevanApp/Platform/GlobalShortcut.h"
#include "DrevanApp/Platform/ShortcutChord.h"
#include "DrevanApp/Settings/ShortcutRecorderPresentation.h"
#include "DrevanApp/Theme/ControlParts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace drevan {

namespace P = ShortcutRecorderPresentation;

namespace {

// The recorder is a key-sequence field: the desktop's bridge gives a screen reader an editable text for it,
// which it reads with the recorder's name and the shortcut it holds.
class RecorderAccessible final : public QAccessibleWidget {
public:
    explicit RecorderAccessible(QKeySequenceEdit* editor)
        : QAccessibleWidget(editor, QAccessible::HotkeyField) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return static_cast<const QKeySequenceEdit*>(widget())->keySequence().toString(
                QKeySequence::NativeText);
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        return state;
    }
};

QAccessibleInterface* recorderAccessibleFactory(const QString&, QObject* object) {
    if (auto* editor = qobject_cast<QKeySequenceEdit*>(object))
        return new RecorderAccessible(editor);
    return nullptr;
}

// Installed before the first editor exists, so that no screen reader meets it with another element.
QKeySequenceEdit* makeEditor(QWidget* parent) {
    installAccessibleFactory("shortcut recorder", recorderAccessibleFactory);
    return new QKeySequenceEdit(parent);
}

QString shown(const QKeySequence& sequence) {
    return sequence.toString(QKeySequence::NativeText);
}

} // namespace

ShortcutRecorder::ShortcutRecorder(GlobalShortcut& shortcut, QWidget* parent)
    : QWidget(parent), shortcut_(shortcut), editor_(makeEditor(this)),
      field_(editor_->findChild<QLineEdit*>()), clearButton_(new QToolButton(this)), message_(new QLabel(this)),
      notice_(new SpokenNotice(this)) {
    editor_->setAccessibleName(QStringLiteral("Start / Stop"));
    // The shortcut it holds is also its description, as it shows it ("Super+Alt+F"), and changes with it: a
    // screen reader finds no text to read in the field itself.
    connect(editor_, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& sequence) {
        editor_->setAccessibleDescription(shown(sequence));
    });
    showShortcut();
    clearButton_->setText(QStringLiteral("Clear"));
    clearButton_->setAccessibleName(P::clearAccessibleName);
    clearButton_->setAutoRaise(true);
    message_->setWordWrap(true);
    QFont caption = message_->font();
    caption.setPixelSize(10);
    message_->setFont(caption);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(editor_, 1);
    row->addWidget(clearButton_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addLayout(row);
    column->addWidget(message_);

    // A combination set on the editor other than by a key here (a screen reader's text, another program
    // driving it) passes the same rules as a chord pressed.
    connect(editor_, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& sequence) {
        if (!forwarding_ && !sequence.isEmpty())
            record(sequence[0]);
    });
    editor_->installEventFilter(this);
    if (field_) {
        // The shortcut sits as far inside the field's edge as the text of the app's other fields does, where
        // the stock key-sequence field keeps it 2 px from its border.
        insetFieldText(field_);
        field_->installEventFilter(this);
        // The editor's own words for an empty field ("Press shortcut"): shown only while a key pressed here
        // is recorded.
        pressShortcut_ = field_->placeholderText();
    }
    connect(clearButton_, &QToolButton::clicked, this, [this] {
        clear();
        // "Clear" greys out with nothing left to clear, and the focus it had goes on to the next control,
        // which is all a screen reader would read: the shortcut gone is told after it.
        notice_->tellOnceSettled(P::cleared);
    });
    showState();
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_) {
        switch (event->type()) {
        case QEvent::FocusIn:
            setRecording(true);
            break;
        case QEvent::FocusOut:
            // The line spoke of the last key pressed here; it goes with the focus.
            if (refused_) {
                refused_ = false;
                showState();
            }
            break;
        case QEvent::KeyPress:
            if (!forwarding_)
                return handleKey(static_cast<QKeyEvent*>(event));
            break;
        default:
            break;
        }
    } else if (watched == field_ && event->type() == QEvent::MouseButtonPress) {
        // A click on the field starts a recording, as the focus arriving does.
        setRecording(true);
    }
    return QWidget::eventFilter(watched, event);
}

bool ShortcutRecorder::handleKey(QKeyEvent* event) {
    const QKeyCombination chord(event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier), Qt::Key(event->key()));
    switch (P::actionFor(chord, recording_)) {
    case P::KeyAction::ignore:
        break;
    case P::KeyAction::moveOn: {
        // The editor moves the focus on, as any field does; it records nothing for it.
        forwarding_ = true;
        QCoreApplication::sendEvent(editor_, event);
        forwarding_ = false;
        showShortcut();
        break;
    }
    case P::KeyAction::start:
        setRecording(true);
        notice_->tell(P::started);
        break;
    case P::KeyAction::keep:
        keep();
        break;
    case P::KeyAction::clear:
        clear();
        notice_->tell(P::cleared);
        break;
    case P::KeyAction::refuse:
        refuse();
        break;
    case P::KeyAction::record: {
        // The editor turns the key into a chord as the keyboard layout names it (Shift+1 is "!"); the chord
        // recorded is the last one it holds, as it may add to what it held.
        forwarding_ = true;
        QCoreApplication::sendEvent(editor_, event);
        forwarding_ = false;
        const QKeySequence held = editor_->keySequence();
        if (held.isEmpty())
            showShortcut();
        else
            record(held[uint(held.count() - 1)]);
        break;
    }
    }
    return true;
}

void ShortcutRecorder::record(QKeyCombination chord) {
    if (!ShortcutChord::acceptable(chord)) {
        showShortcut();
        refuse();
        return;
    }
    const QKeySequence recorded(chord);
    forwarding_ = true;
    editor_->setKeySequence(recorded);
    forwarding_ = false;
    const QString text = recorded.toString(QKeySequence::PortableText);
    if (text != shortcut_.shortcut() || shortcut_.registration() != GlobalShortcut::Registration::registered)
        shortcut_.setShortcut(text);
    refused_ = false;
    showState();
    // The field shows the new shortcut; the focus staying where it is, a screen reader is told it.
    notice_->tell(P::recorded(shown(recorded)));
}

void ShortcutRecorder::refuse() {
    refused_ = true;
    showState();
    // Told on each refusal, the line showing the same words from the first.
    notice_->tell(P::refusal);
}

void ShortcutRecorder::keep() {
    setRecording(false);
    refused_ = false;
    showShortcut();
    showState();
    notice_->tell(P::kept(shownShortcut()));
}

QString ShortcutRecorder::message() const {
    return message_->text();
}

void ShortcutRecorder::clear() {
    forwarding_ = true;
    editor_->clear();
    forwarding_ = false;
    shortcut_.setShortcut(QString());
    refused_ = false;
    // The empty field asks for a shortcut, and the next chord pressed here is the new one.
    setRecording(true);
    showState();
}

void ShortcutRecorder::setRecording(bool recording) {
    recording_ = recording;
    if (field_)
        field_->setPlaceholderText(recording ? pressShortcut_ : QString());
}

QString ShortcutRecorder::shownShortcut() const {
    return shown(QKeySequence::fromString(shortcut_.shortcut(), QKeySequence::PortableText));
}

void ShortcutRecorder::showShortcut() {
    const QKeySequence inUse = QKeySequence::fromString(shortcut_.shortcut(), QKeySequence::PortableText);
    if (editor_->keySequence() == inUse)
        return;
    forwarding_ = true;
    editor_->setKeySequence(inUse);
    forwarding_ = false;
}

void ShortcutRecorder::showState() {
    using Registration = GlobalShortcut::Registration;
    const Registration state = shortcut_.registration();
    const bool available = state != Registration::unavailable;
    editor_->setEnabled(available);
    clearButton_->setEnabled(available && !shortcut_.shortcut().isEmpty());
    QString line;
    if (!available)
        line = P::unavailable;
    else if (refused_)
        line = P::refusal;
    else if (state == Registration::inUse)
        line = P::inUse;
    else if (state == Registration::refused)
        line = P::storedPlainKey(shownShortcut());
    message_->setText(line);
    message_->setVisible(!line.isEmpty());
}

} // namespace drevan
