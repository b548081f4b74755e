#pragma once

#include <QLineEdit>

namespace drevan {

// The large minutes field of the duration editor. It judges nothing: every edit goes out through
// `textEdited`, Return or Enter asks to commit and Escape to cancel (both consumed here, so neither ends the
// editing by itself), and losing focus for any reason commits too. Hidden, it takes no key. Qt's
// `editingFinished` is not used: it is skipped when the text did not change, and an unchanged text still has
// to close the editor.
class MinutesField final : public QLineEdit {
    Q_OBJECT
public:
    explicit MinutesField(QWidget* parent = nullptr);

    // Shows the bound text; an equal text is not written back, so the caret and selection stay.
    void setBoundText(const QString& text);
    // Sets the digits `pixelSize` high (40 beside a full-size ring).
    void setTextPixelSize(int pixelSize);
    // On the next turn of the event loop, if the field still exists and lies in a window: takes keyboard
    // focus and selects the whole text, so the first keystroke replaces it.
    void focusOnNextTurn();

signals:
    void commitRequested();
    void cancelRequested();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();
};

} // namespace drevan
