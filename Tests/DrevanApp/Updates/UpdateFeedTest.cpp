/*
 * Tests parseUpdateFeed, which reads an RSS update feed into UpdateItems for the linux/x86_64
 * system, and parseBuildNumber, which reads a build number from text. Most tests build the XML
 * with makeFeed from FeedEntry values and parse it through a helper that fails the test on any
 * parse error. Others write the XML by hand to control namespaces and encodings. On refusal,
 * parseUpdateFeed returns no value and fills the error text.
 */
#include "DrevanApp/Platform/Linux/UpdateFeed.h"
#include "DrevanApp/Updates/UpdateTestKit.h"

#include <gtest/gtest.h>

using namespace drevan;
using drevan::testing::FeedEntry;
using drevan::testing::makeFeed;

namespace {

std::vector<UpdateItem> parse(const QByteArray& xml) {
    QString error;
    auto items = parseUpdateFeed(xml, QStringLiteral("linux"), QStringLiteral("x86_64"), &error);
    // The helper records a failure with the parser's error, then returns an empty list, so the
    // caller's size assertion fails too instead of reading a missing value.
    EXPECT_TRUE(items.has_value()) << error.toStdString();
    return items.value_or(std::vector<UpdateItem>{});
}

QByteArray utf16(const QString& text) {
    // The bytes are the raw UTF-16 code units in the host's byte order, two bytes for each unit;
    // the leading byte order mark tells the reader which order that is.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

TEST(UpdateFeedTest, ReadsEveryFieldOfAnItem) {
    FeedEntry entry{.version = QStringLiteral("42"),
                    .displayVersion = QStringLiteral("1.4"),
                    .downloadURL = QStringLiteral("https://updates.example/42.tar.xz"),
                    .length = 1234,
                    .signature = QStringLiteral("c2lnbmF0dXJl"),
                    .link = QStringLiteral("https://updates.example/info"),
                    .releaseNotes = QStringLiteral("https://updates.example/notes/42"),
                    .minimumSchema = QStringLiteral("2"),
                    .maximumSchema = QStringLiteral("9")};
    const auto items = parse(makeFeed({entry}));
    ASSERT_EQ(items.size(), 1u);
    const auto& item = items[0];
    EXPECT_EQ(item.versionText, QStringLiteral("42"));
    EXPECT_EQ(item.displayVersion, QStringLiteral("1.4"));
    EXPECT_EQ(item.downloadURL, QUrl(QStringLiteral("https://updates.example/42.tar.xz")));
    EXPECT_EQ(item.contentLength, 1234u);
    EXPECT_EQ(item.edSignature, QStringLiteral("c2lnbmF0dXJl"));
    EXPECT_EQ(item.informationURL, QUrl(QStringLiteral("https://updates.example/info")));
    EXPECT_EQ(item.releaseNotesURL, QUrl(QStringLiteral("https://updates.example/notes/42")));
    EXPECT_FALSE(item.informationOnly);
    // Custom properties are keyed with a "tarnwick:" prefix however the feed names its namespace.
    EXPECT_EQ(item.customProperties.at(QStringLiteral("tarnwick:minimumSchema")), QStringLiteral("2"));
    EXPECT_EQ(item.customProperties.at(QStringLiteral("tarnwick:maximumSchema")), QStringLiteral("9"));
}

TEST(UpdateFeedTest, DropsItemsForAnotherSystemAndKeepsFeedOrder) {
    const auto url = QStringLiteral("https://u.example/a.tar.xz");
    // Only 1, 4 and 7 survive. Item 2 names another os and item 3 another arch. Item 5 is
    // downloadable but has no download URL. Item 6 has empty os and arch and is dropped too. Item
    // 4 is kept without a URL because it is information only.
    const auto items = parse(makeFeed({
        {.version = QStringLiteral("1"), .downloadURL = url},
        {.version = QStringLiteral("2"), .downloadURL = url, .os = QStringLiteral("macos")},
        {.version = QStringLiteral("3"), .downloadURL = url, .arch = QStringLiteral("aarch64")},
        {.version = QStringLiteral("4"), .informationOnly = true},
        {.version = QStringLiteral("5")}, // downloadable item without an enclosure
        {.version = QStringLiteral("6"), .downloadURL = url, .os = QString(), .arch = QString()},
        {.version = QStringLiteral("7"), .downloadURL = url},
    }));
    std::vector<QString> versions;
    for (const auto& item : items) {
        versions.push_back(item.versionText);
    }
    EXPECT_EQ(versions,
              (std::vector<QString>{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("7")}));
    // items[1] is version 4, the information-only item, which keeps its flag.
    EXPECT_TRUE(items[1].informationOnly);
}

TEST(UpdateFeedTest, PropertiesOfOtherNamespacesAreNotCustomProperties) {
    // Only the element in the properties namespace counts, and its " 4 " is read trimmed as "4".
    // The same name in another namespace or in none is ignored. tw:informationOnly keeps the item
    // without an enclosure.
    const QByteArray xml = R"(<rss version="2.0" xmlns:tw="urn:dev.tarnwick:update-feed"
        xmlns:p="urn:dev.tarnwick:update-properties" xmlns:x="urn:other">
      <channel><item><tw:version>3</tw:version><tw:informationOnly/>
        <p:minimumSchema> 4 </p:minimumSchema><x:maximumSchema>9</x:maximumSchema><maximumSchema>9</maximumSchema>
      </item></channel></rss>)";
    const auto items = parse(xml);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].customProperties.size(), 1u);
    EXPECT_EQ(items[0].customProperties.at(QStringLiteral("tarnwick:minimumSchema")), QStringLiteral("4"));
}

TEST(UpdateFeedTest, RefusesWhatIsNotAnRssFeed) {
    // An HTML root, an unclosed document, empty input, an rss element with no channel, and text
    // that is not XML must each be refused with an error.
    for (const QByteArray& xml :
         {QByteArray("<html></html>"), QByteArray("<rss><channel><item>"), QByteArray(""),
          QByteArray("<rss version=\"2.0\"></rss>"), QByteArray("not xml at all")}) {
        QString error;
        EXPECT_FALSE(parseUpdateFeed(xml, QStringLiteral("linux"), QStringLiteral("x86_64"), &error))
            << xml.data();
        EXPECT_FALSE(error.isEmpty());
    }
}

// The reader takes a UTF-8 feed as decoded text and any other as bytes: both read the same, and bytes that
// are not what the feed declares are refused either way.
TEST(UpdateFeedTest, ReadsTheFeedInTheEncodingItDeclares) {
    const auto feed = [](const QByteArray& declaration, const QByteArray& displayVersion) {
        return declaration +
               R"(<rss version="2.0" xmlns:tw="urn:dev.tarnwick:update-feed"><channel><item>
               <tw:version>3</tw:version><tw:displayVersion>)" +
               displayVersion + "</tw:displayVersion><tw:informationOnly/></item></channel></rss>";
    };
    const QString expected = QStringLiteral("1.4 “Café”");
    // The four forms are: no declaration, a declared UTF-8, a UTF-8 byte order mark with no
    // encoding, and UTF-16 with its mark. All must give the same display version.
    const std::vector<std::pair<const char*, QByteArray>> readable{
        {"no declaration", feed("", expected.toUtf8())},
        {"utf-8", feed(R"(<?xml version="1.0" encoding="UTF-8"?>)", expected.toUtf8())},
        {"utf-8 with a byte order mark",
         "\xEF\xBB\xBF" + feed(R"(<?xml version="1.0"?>)", expected.toUtf8())},
        {"utf-16", utf16(QChar(0xFEFF) + QString::fromUtf8(feed(R"(<?xml version="1.0" encoding="UTF-16"?>)",
                                                                expected.toUtf8())))},
    };
    for (const auto& [name, xml] : readable) {
        const auto items = parse(xml);
        ASSERT_EQ(items.size(), 1u) << name;
        EXPECT_EQ(items[0].displayVersion, expected) << name;
    }
    // With ISO-8859-1 declared, the single byte 0xE9 must be read as é.
    const auto latin1 = parse(feed(R"(<?xml version='1.0' encoding='ISO-8859-1'?>)", "1.4 Caf\xE9"));
    ASSERT_EQ(latin1.size(), 1u);
    EXPECT_EQ(latin1[0].displayVersion, QStringLiteral("1.4 Café"));

    QString error;
    // The same byte under no declaration is not valid UTF-8, so the whole feed is refused rather
    // than read with a replacement character.
    EXPECT_FALSE(
        parseUpdateFeed(feed("", "1.4 Caf\xE9"), QStringLiteral("linux"), QStringLiteral("x86_64"), &error))
        << "bytes that are not UTF-8 in a UTF-8 feed";
    EXPECT_FALSE(error.isEmpty());
}

TEST(UpdateFeedTest, BuildNumbers) {
    // A leading + or - and leading zeros are accepted. A decimal point, empty text, a lone sign, a
    // leading space, trailing letters and a digit from outside ASCII are refused.
    const std::vector<std::pair<QString, std::optional<qint64>>> cases{
        {QStringLiteral("12"), 12},
        {QStringLiteral("+7"), 7},
        {QStringLiteral("-3"), -3},
        {QStringLiteral("0"), 0},
        {QStringLiteral("007"), 7},
        {QStringLiteral("1.2"), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("+"), std::nullopt},
        {QStringLiteral(" 5"), std::nullopt},
        {QStringLiteral("5a"), std::nullopt},
        {QStringLiteral("9223372036854775807"), 9223372036854775807LL},
        {QStringLiteral("9223372036854775808"), std::nullopt},
        {QStringLiteral("٣"), std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(parseBuildNumber(text), expected) << text.toStdString();
    }
}
