// DrevanGallery --out DIR [--only NAME] [--check EXCEPTIONS] | --walk EXCEPTIONS [--only NAME] | --list:
// renders every registered view offscreen at a device pixel ratio of 1, in the light and the dark scheme,
// into DIR/<name>-<light|dark>.png with the view's texts beside each in DIR/<name>-<light|dark>.txt. With
// --check it also walks each rendered view over its picture (GalleryCheck.h), prints the lowest contrasts and
// the clipped texts it found, and fails on any finding the exceptions table (view | scheme | widget | rule |
// reason, a line each) does not list, and on any exception that no longer excuses anything (over all views,
// or naming a view rendered). With --walk it renders each view and Tabs round it (its open sheets, where it
// has any) instead (KeyboardWalk.h), and fails the same way by its own table (view | scheme | stop | rule |
// reason); the walk leaves the app in keyboard use, so it writes no pictures.

#include "DrevanApp/Accessibility/FieldAccessible.h"
#include "DrevanApp/Accessibility/KeyboardActivation.h"
#include "DrevanApp/Accessibility/KeyboardUse.h"
#include "DrevanApp/Gallery/Gallery.h"
#include "DrevanApp/Gallery/GalleryCheck.h"
#include "DrevanApp/Gallery/GalleryFixture.h"
#include "DrevanApp/Gallery/KeyboardWalk.h"
#include "DrevanApp/Platform/ShortcutKeyNames.h"
#include "DrevanApp/Theme/ControlParts.h"
#include "DrevanApp/Theme/Theme.h"
#include "DrevanApp/Theme/ThemeStyle.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>

using namespace drevan;

namespace {

// Centred over the view, as the window manager places a dialog over its parent, framed so that its edge
// shows on a background of the same colour.
void drawSheets(QPixmap& image, const QList<const QDialog*>& sheets) {
    QPainter painter(&image);
    const QSize area = image.deviceIndependentSize().toSize();
    for (const QDialog* sheet : sheets) {
        const QPixmap content = const_cast<QDialog*>(sheet)->grab();
        const QSize size = content.deviceIndependentSize().toSize();
        const QRect frame(QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                          size);
        painter.fillRect(frame.adjusted(-1, -1, 1, 1), sheet->palette().color(QPalette::Mid));
        painter.drawPixmap(frame.topLeft(), content);
    }
}

bool render(const GalleryEntry& entry, GalleryFixture& fixture, ColorScheme scheme, const QDir* out,
            GalleryChecker* checker, KeyboardWalk* walk) {
    const QString suffix = scheme == ColorScheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    std::unique_ptr<QWidget> view;
    try {
        view = showGalleryView(entry, fixture, scheme);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "DrevanGallery: could not make %s: %s\n", qPrintable(entry.name),
                     failure.what());
        return false;
    }
    // Dialogs the view has open over itself are windows of their own, which a grab of the view leaves out;
    // a user sees them over it.
    QList<const QDialog*> sheets;
    for (const QDialog* sheet : gallerySheets(*view))
        sheets << sheet;
    if (walk) {
        // A sheet open over the view holds the keyboard; the view behind it is out of reach.
        if (sheets.isEmpty())
            walk->walk(entry.name, suffix, *view);
        for (const QDialog* sheet : sheets)
            walk->walk(entry.name, suffix, *const_cast<QDialog*>(sheet));
        return true;
    }
    QPixmap image = view->grab();
    if (checker) {
        checker->check(entry.name, suffix, *view, image.toImage());
        for (const QDialog* sheet : sheets)
            checker->check(entry.name, suffix, *sheet, const_cast<QDialog*>(sheet)->grab().toImage());
    }
    drawSheets(image, sheets);
    const QString base = out->filePath(entry.name + QLatin1Char('-') + suffix);
    if (!image.save(base + QStringLiteral(".png"))) {
        std::fprintf(stderr, "DrevanGallery: could not write %s.png\n", qPrintable(base));
        return false;
    }
    QFile texts(base + QStringLiteral(".txt"));
    if (!texts.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "DrevanGallery: could not write %s.txt\n", qPrintable(base));
        return false;
    }
    QTextStream stream(&texts);
    for (const QString& line : galleryTexts(view.get()))
        stream << line << '\n';
    for (const QDialog* sheet : sheets)
        for (const QString& line : galleryTexts(sheet))
            stream << line << '\n';
    return true;
}

// Prints the figures and every finding; returns how many of them fail the check. An exception that excused
// nothing fails it when every view was rendered, or when it names one of the views rendered.
int report(const GalleryChecker& checker, bool everyView, const QSet<QString>& rendered) {
    const auto line = [](const char* prefix, const GalleryFinding& finding) {
        std::printf("%s%s | %s | %s | %s | %s\n", prefix, qPrintable(finding.view),
                    qPrintable(finding.scheme), qPrintable(finding.widget), qPrintable(finding.rule),
                    qPrintable(finding.detail));
    };
    std::printf("lowest text contrast: %.2f:1 (%s)\n", checker.lowestTextContrast(),
                qPrintable(checker.lowestTextWhere()));
    std::printf("lowest control contrast: %.2f:1 (%s)\n", checker.lowestControlContrast(),
                qPrintable(checker.lowestControlWhere()));
    std::printf("clipped texts: %d\n", checker.clippedTexts());
    for (const GalleryFinding& finding : checker.excused())
        line("excused: ", finding);
    for (const GalleryFinding& finding : checker.findings())
        line("FAULT: ", finding);
    int failures = static_cast<int>(checker.findings().size());
    for (const GalleryException& unused : checker.unusedExceptions())
        if (everyView || rendered.contains(unused.view)) {
            std::printf("STALE EXCEPTION: %s | %s | %s | %s\n", qPrintable(unused.view),
                        qPrintable(unused.scheme), qPrintable(unused.widget), qPrintable(unused.rule));
            ++failures;
        }
    std::printf("findings: %zu, excused: %zu\n", checker.findings().size(), checker.excused().size());
    return failures;
}

// The same for the keyboard walk, with how many stops it made and its faintest and thinnest rings.
int reportWalk(const KeyboardWalk& walk, bool everyView, const QSet<QString>& rendered) {
    const auto line = [](const char* prefix, const GalleryFinding& finding) {
        std::printf("%s%s | %s | %s | %s | %s\n", prefix, qPrintable(finding.view),
                    qPrintable(finding.scheme), qPrintable(finding.widget), qPrintable(finding.rule),
                    qPrintable(finding.detail));
    };
    std::printf("stops walked: %d\n", walk.stops());
    std::printf("faintest ring: %.2f:1 (%s)\n", walk.lowestRing(), qPrintable(walk.lowestRingWhere()));
    std::printf("thinnest ring: %d px round a perimeter of %d px (%s)\n", walk.thinnestRing().first,
                walk.thinnestRing().second, qPrintable(walk.thinnestRingWhere()));
    QMap<QString, int> perRule;
    for (const auto* list : {&walk.excused(), &walk.findings()})
        for (const GalleryFinding& finding : *list)
            ++perRule[finding.rule];
    for (auto it = perRule.cbegin(); it != perRule.cend(); ++it)
        std::printf("%s: %d\n", qPrintable(it.key()), it.value());
    for (const GalleryFinding& finding : walk.excused())
        line("excused: ", finding);
    for (const GalleryFinding& finding : walk.findings())
        line("FAULT: ", finding);
    int failures = static_cast<int>(walk.findings().size());
    for (const GalleryException& unused : walk.unusedExceptions())
        if (everyView || rendered.contains(unused.view)) {
            std::printf("STALE EXCEPTION: %s | %s | %s | %s\n", qPrintable(unused.view),
                        qPrintable(unused.scheme), qPrintable(unused.widget), qPrintable(unused.rule));
            ++failures;
        }
    std::printf("faults: %zu, excused: %zu\n", walk.findings().size(), walk.excused().size());
    return failures;
}

// The exceptions table at `path`, or nothing (the reason printed) when it cannot be read or holds a line
// that is not an exception.
std::optional<std::vector<GalleryException>> readExceptions(const QString& path, const char* columns) {
    QFile table(path);
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "DrevanGallery: could not read %s\n", qPrintable(path));
        return std::nullopt;
    }
    QStringList errors;
    std::vector<GalleryException> exceptions =
        parseGalleryExceptions(QString::fromUtf8(table.readAll()), &errors);
    for (const QString& error : errors)
        std::fprintf(stderr, "DrevanGallery: not an exception (%s): %s\n", columns, qPrintable(error));
    if (!errors.isEmpty())
        return std::nullopt;
    return exceptions;
}

} // namespace

// The offscreen platform says it cannot pass size hints on for every window it shows; nothing to act on.
QtMessageHandler standardHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("propagateSizeHints")))
        return;
    standardHandler(type, context, message);
}

int main(int argc, char** argv) {
    // Always offscreen at a device pixel ratio of 1, so the pictures are the same on every machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_SCALE_FACTOR", "1");
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "DrevanGallery: could not make a temporary home folder\n");
        return 1;
    }
    GalleryFixture::prepareProcess(home.path());
    standardHandler = qInstallMessageHandler(quietHandler);

    QApplication app(argc, argv);
    ShortcutKeyNames keyNames;
    QApplication::installTranslator(&keyNames);
    QApplication::setStyle(new ThemeStyle);
    // Return presses the focused button, as in the app, where the walk's keys go.
    pressFocusedButtonsByReturn();
    // The fields' elements as the app makes them, which the check reads.
    installFieldAccessibility();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QApplication::setFont(font);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption(
        {QStringLiteral("out"), QStringLiteral("Folder for the pictures and texts."), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("only"),
                      QStringLiteral("Render only the views whose name starts with this."),
                      QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("list"), QStringLiteral("Print the names of the views and stop.")});
    parser.addOption(
        {QStringLiteral("walk"),
         QStringLiteral("Tab round every rendered view instead, excusing the faults this table lists."),
         QStringLiteral("EXCEPTIONS")});
    parser.addOption({QStringLiteral("check"),
                      QStringLiteral("Check every rendered view, excusing the findings this table lists."),
                      QStringLiteral("EXCEPTIONS")});
    parser.process(app);
    if (parser.isSet(QStringLiteral("list"))) {
        for (const GalleryEntry& entry : GalleryRegistry::program().entries())
            std::printf("%s\n", qPrintable(entry.name));
        return 0;
    }
    const bool walking = parser.isSet(QStringLiteral("walk"));
    if (walking == parser.isSet(QStringLiteral("out")) ||
        (walking && parser.isSet(QStringLiteral("check")))) {
        std::fprintf(stderr, "usage: DrevanGallery --out DIR [--only NAME] [--check EXCEPTIONS] | --walk "
                             "EXCEPTIONS [--only NAME] | --list\n");
        return 64;
    }
    QDir out(parser.value(QStringLiteral("out")));
    if (!walking && !out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "DrevanGallery: could not create %s\n", qPrintable(out.path()));
        return 1;
    }
    const QString only = parser.value(QStringLiteral("only"));

    GalleryFixture fixture(home.path());
    QSet<QString> names;
    for (const GalleryEntry& entry : GalleryRegistry::program().entries()) {
        if (names.contains(entry.name)) {
            std::fprintf(stderr, "DrevanGallery: two views are named %s\n", qPrintable(entry.name));
            return 1;
        }
        names.insert(entry.name);
    }
    std::unique_ptr<GalleryChecker> checker;
    if (parser.isSet(QStringLiteral("check"))) {
        auto exceptions =
            readExceptions(parser.value(QStringLiteral("check")), "view | scheme | widget | rule | reason");
        if (!exceptions)
            return 1;
        checker = std::make_unique<GalleryChecker>(std::move(*exceptions));
    }
    std::unique_ptr<KeyboardWalk> walk;
    if (walking) {
        auto exceptions =
            readExceptions(parser.value(QStringLiteral("walk")), "view | scheme | stop | rule | reason");
        if (!exceptions)
            return 1;
        walk = std::make_unique<KeyboardWalk>(std::move(*exceptions));
    }
    int failures = 0;
    QSet<QString> rendered;
    for (const GalleryEntry& entry : GalleryRegistry::program().entries()) {
        if (!only.isEmpty() && !entry.name.startsWith(only))
            continue;
        for (const ColorScheme scheme : {ColorScheme::light, ColorScheme::dark})
            failures +=
                render(entry, fixture, scheme, walking ? nullptr : &out, checker.get(), walk.get()) ? 0 : 1;
        rendered.insert(entry.name);
    }
    if (walk)
        std::fprintf(stderr, "DrevanGallery: %lld views walked\n", static_cast<long long>(rendered.size()));
    else
        std::fprintf(stderr, "DrevanGallery: %lld views rendered into %s\n",
                     static_cast<long long>(rendered.size()), qPrintable(out.path()));
    if (walk)
        failures += reportWalk(*walk, only.isEmpty(), rendered);
    if (checker)
        failures += report(*checker, only.isEmpty(), rendered);
    return failures == 0 ? 0 : 1;
}
