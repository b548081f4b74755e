#pragma once

// The walk of one rendered view over its picture, shared by the files of the gallery's check: the walk
// itself and the text rules (GalleryCheck.cpp), the rules for controls (GalleryControlRules.cpp) and those
// for the layout (GalleryLayoutRules.cpp). Not a public header.

#include "DrevanApp/Gallery/GalleryCheck.h"
#include "DrevanApp/Gallery/GalleryMeasure.h"

#include <QSignalBlocker>
#include <QStyle>

#include <optional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSlider;

namespace drevan {

// Widget boxes are in the picture's (the root's) coordinates.
struct GalleryWalk final {
    GalleryChecker& checker;
    const QString& view;
    const QString& scheme;
    const QWidget& root;
    const QImage& image;

    // How the findings name a widget (GalleryFinding::widget).
    static QString identity(const QWidget* widget);
    // A widget painted alone over `background`, its children with it.
    static QImage paintedOver(QWidget* widget, const QColor& background);

    // Takes a button's text away for as long as it lives, its signals blocked, so that it paints all but its
    // text.
    class TextAway final {
    public:
        explicit TextAway(QAbstractButton* button);
        ~TextAway();
        TextAway(const TextAway&) = delete;
        TextAway& operator=(const TextAway&) = delete;

    private:
        QAbstractButton* button_;
        QSignalBlocker blocker_;
        QString text_;
        QString name_;
    };

    // Where widgets lie and what lies over them.
    QRect boxOf(const QWidget* widget, const QRect& local) const;
    QRect shownBox(const QWidget* widget) const;
    std::vector<const QWidget*> stackedAbove(const QWidget* widget) const;
    bool covered(const QWidget* widget) const;
    std::vector<const QWidget*> sights(const QWidget* widget) const;
    bool scrolledOutOfSight(const QWidget* widget) const;

    // Recording what is measured and found.
    GalleryFinding finding(const QWidget* widget, const QString& rule, const QString& detail) const;
    void report(const QWidget* widget, const QString& rule, const QString& detail);
    void text(const QWidget* widget, const QRect& localBox, const QFont& font);
    void control(const QWidget* widget, double contrast, const QString& what);
    void fits(const QWidget* widget, const TextOverflow& overflow, const QString& where);
    void elided(const QWidget* widget, const QString& shown);

    // Every shown widget passes here; the rules for its kind follow.
    void widget(const QWidget* widget);
    void blank(const QWidget* widget);
    void label(const QLabel* label);

    // Controls (GalleryControlRules.cpp).
    void button(const QAbstractButton* button);
    void checkable(const QAbstractButton* button, const QStyle::SubElement contents,
                   const QStyle::SubElement indicator);
    static bool isOneOfMany(const QAbstractButton* button);
    double stateMark(const QAbstractButton* button) const;
    static std::vector<const QAbstractButton*> exclusiveSet(const QAbstractButton* button);
    void chosenSegment(const QAbstractButton* button);
    double choiceMark(QAbstractButton* segment) const;
    void progressBar(const QProgressBar* bar);
    void slider(const QSlider* slider);
    void menu(const QMenu* menu);
    void field(const QWidget* widget, const QWidget* boxed = nullptr);
    void comboBox(const QComboBox* combo);
    static const QWidget* fieldBox(const QLineEdit* edit);
    void lineEdit(const QLineEdit* edit);
    void selection(const QWidget* widget);

    // The layout (GalleryLayoutRules.cpp); the last three look at every shown widget of the view at once.
    void wraps(const QLabel* label, const QString& shown, const QRect& room);
    void lineLimit(const QLabel* label, const QString& whole, const std::optional<QStringList>& ownLines,
                   const QRect& room);
    void cut(const QWidget* widget, const QRect& text);
    void reachesPast(const QWidget* widget);
    QRect laidOut(const QWidget* widget) const;
    void floating(const QWidget* widget);
    QRect paintedText(const QAbstractButton* button) const;
    void tabRows(const std::vector<const QWidget*>& shown);
    void fixedColumns(const std::vector<const QWidget*>& shown);
    void buttonFaces(const std::vector<const QWidget*>& shown);
};

} // namespace drevan
