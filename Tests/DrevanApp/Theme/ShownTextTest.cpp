// Titles and names as the views lay them out: cut at a character boundary, with an ellipsis, past the
// shown limit; unchanged up to it.
#include "DrevanApp/Theme/ShownText.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace drevan {
namespace {

QString repeated(const QString& piece, qsizetype times) {
    QString out;
    for (qsizetype i = 0; i < times; ++i)
        out += piece;
    return out;
}

qsizetype characters(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

const QString kEllipsis(QChar(0x2026));
const QString kFlag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"); // two code points, one character
const QString kAccented = QString::fromUtf8("e\xCC\x81");                    // e + combining acute

struct Case {
    const char* name;
    QString text;
    QString expected;
};

TEST(ShownTextTest, CutsOnlyPastTheLimitAndNeverInsideACharacter) {
    constexpr qsizetype n = kShownTextCharacters;
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"short", QStringLiteral("Write the report"), QStringLiteral("Write the report")},
        {"at the limit", repeated(QStringLiteral("a"), n), repeated(QStringLiteral("a"), n)},
        {"one past the limit", repeated(QStringLiteral("a"), n + 1),
         repeated(QStringLiteral("a"), n - 1) + kEllipsis},
        {"flags at the limit", repeated(kFlag, n), repeated(kFlag, n)},
        {"flags past the limit", repeated(kFlag, n + 1), repeated(kFlag, n - 1) + kEllipsis},
        {"accents past the limit", repeated(kAccented, n + 5), repeated(kAccented, n - 1) + kEllipsis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shownText(c.text), c.expected);
    }
}

TEST(ShownTextTest, AHundredKilobyteTitleKeepsItsStart) {
    const QString title =
        QStringLiteral("Chapter one: ") + repeated(QStringLiteral("tidal energy and storage "), 4000);
    ASSERT_GT(title.size(), 100'000);
    const QString shown = shownText(title);
    EXPECT_EQ(characters(shown), kShownTextCharacters);
    EXPECT_TRUE(shown.endsWith(kEllipsis));
    EXPECT_TRUE(title.startsWith(shown.chopped(1)));
}

TEST(ShownTextTest, ACharacterLongerThanTheWindowIsLeftOutWhole) {
    // One base letter carrying more combining marks than the cut ever reads.
    const QString text = QStringLiteral("a") + repeated(QString(QChar(0x0301)), 20 * kShownTextCharacters);
    EXPECT_EQ(shownText(text), kEllipsis);
}

} // namespace
} // namespace drevan
