#include "DrevanApp/Platform/Linux/ShortcutRecorder.h"

#include "DrevanApp/Platform/GlobalShortcut.h"
#include "DrevanApp/Theme/AccessibleKinds.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace drevan {

namespace {

const QString inUseText = QStringLiteral("This shortcut is already in use.");
const QString unavailableText = QStringLiteral("Global shortcuts aren\u2019t available in this session.");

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
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(recorderAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    return new QKeySequenceEdit(parent);
}

} // namespace

ShortcutRecorder::ShortcutRecorder(GlobalShortcut& shortcut, QWidget* parent)
    : QWidget(parent), shortcut_(shortcut), editor_(makeEditor(this)), clearButton_(new QToolButton(this)),
      message_(new QLabel(this)), notice_(new SpokenNotice(this)) {
    editor_->setAccessibleName(QStringLiteral("Start / Stop"));
    // The shortcut it holds is also its description, as it shows it ("Super+Alt+F"), and changes with it: a
    // screen reader finds no text to read in the field itself.
    connect(editor_, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& sequence) {
        editor_->setAccessibleDescription(sequence.toString(QKeySequence::NativeText));
    });
    editor_->setKeySequence(QKeySequence::fromString(shortcut_.shortcut(), QKeySequence::PortableText));
    clearButton_->setText(QStringLiteral("Clear"));
    clearButton_->setAccessibleName(QStringLiteral("Clear"));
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

    connect(editor_, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& sequence) {
        // A shortcut is one chord: the first one recorded ends the recording (see eventFilter).
        if (sequence.count() > 0) {
            const QKeySequence first(sequence[0]);
            if (sequence.count() > 1)
                editor_->setKeySequence(first);
            record();
        }
    });
    editor_->installEventFilter(this);
    connect(clearButton_, &QToolButton::clicked, this, &ShortcutRecorder::clear);
    showState();
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (watched != editor_ || event->type() != QEvent::KeyPress || forwarding_)
        return QWidget::eventFilter(watched, event);
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        // A modifier pressed alone starts no recording: the editor would empty its field for it, and
        // Shift+Tab from the recorder, or a Ctrl that comes to nothing, would leave the shortcut in use
        // unshown. The chord still carries its modifiers when its key comes.
        return true;
    default:
        break;
    }
    // The editor records the chord (Tab and Shift+Tab move the focus on, as in any field); a chord recorded
    // ends the recording at once, where the editor would wait a second for more, and is the shortcut.
    const QKeySequence before = editor_->keySequence();
    forwarding_ = true;
    QCoreApplication::sendEvent(editor_, event);
    forwarding_ = false;
    const QKeySequence after = editor_->keySequence();
    if (after.count() > 0 && after != before) {
        const QKeySequence chord(after[0]);
        editor_->setKeySequence(chord);
        editor_->setAccessibleDescription(chord.toString(QKeySequence::NativeText));
        record();
        // The field shows the new shortcut; the focus staying where it is, a screen reader is told it.
        notice_->tell(chord.toString(QKeySequence::NativeText));
    }
    return true;
}

QString ShortcutRecorder::message() const {
    return message_->text();
}

void ShortcutRecorder::record() {
    const QKeySequence sequence = editor_->keySequence();
    if (sequence.isEmpty())
        return;
    const QString text = QKeySequence(sequence[0]).toString(QKeySequence::PortableText);
    if (text != shortcut_.shortcut() || shortcut_.registration() != GlobalShortcut::Registration::registered)
        shortcut_.setShortcut(text);
    showState();
}

void ShortcutRecorder::clear() {
    editor_->clear();
    shortcut_.setShortcut(QString());
    showState();
}

void ShortcutRecorder::showState() {
    const GlobalShortcut::Registration state = shortcut_.registration();
    const bool available = state != GlobalShortcut::Registration::unavailable;
    editor_->setEnabled(available);
    clearButton_->setEnabled(available && !shortcut_.shortcut().isEmpty());
    message_->setText(state == GlobalShortcut::Registration::inUse ? inUseText
                      : available                                  ? QString()
                                                                   : unavailableText);
    message_->setVisible(!message_->text().isEmpty());
}

} // namespace drevan
