/*
 * Parses an RSS update feed into the UpdateItem list for one os and architecture. parseUpdateFeed
 * first tries utf8Text to turn the bytes into one QString; a byte order mark, a declared non-UTF-8
 * encoding or invalid UTF-8 instead leaves the raw bytes to QXmlStreamReader. It then walks the
 * un-namespaced rss root, each un-namespaced channel and each item inside it, and skips any other
 * element with all its children. readItem fills one item and decides whether it is kept. After the
 * walk the reader is read to the end, so a broken tail still fails the whole feed.
 */
#include "DrevanApp/Platform/Linux/UpdateFeed.h"

#include "DrevanApp/Platform/UpdateNumbers.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

namespace drevan {

namespace {

// Elements and attributes in this namespace fill the item's known fields.
const QString feedNamespace = QStringLiteral("urn:dev.tarnwick:update-feed");
// Any element in this namespace becomes a custom property, whatever its local name.
const QString propertiesNamespace = QStringLiteral("urn:dev.tarnwick:update-properties");

// Kept apart from the item so that the os and arch filter can run after all the item's children
// have been read.
struct Enclosure {
    bool present = false;
    QString os;
    QString arch;
};

// SkipChildElements drops the text of nested elements instead of failing, and trimming turns "\n
// 1.2 \n" into "1.2".
QString elementText(QXmlStreamReader& reader) {
    return reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
}

// Reads one <item>; the reader stands on its start element and ends on its end element.
std::optional<UpdateItem> readItem(QXmlStreamReader& reader, const QString& os, const QString& arch) {
    UpdateItem item;
    Enclosure enclosure;
    // Returns false at the item's end element, which leaves the reader where the caller expects
    // it.
    while (reader.readNextStartElement()) {
        const auto ns = reader.namespaceUri();
        const auto name = reader.name();
        // Only un-namespaced link and enclosure count; a namespaced element with the same local
        // name falls through and is skipped.
        if (ns.isEmpty() && name == u"link") {
            item.informationURL = QUrl(elementText(reader));
        } else if (ns.isEmpty() && name == u"enclosure") {
            const auto attributes = reader.attributes();
            enclosure.present = true;
            enclosure.os = attributes.value(feedNamespace, QStringLiteral("os")).toString();
            enclosure.arch = attributes.value(feedNamespace, QStringLiteral("arch")).toString();
            item.downloadURL = QUrl(attributes.value(QStringLiteral("url")).toString().trimmed());
            bool ok = false;
            const auto length = attributes.value(QStringLiteral("length")).toULongLong(&ok);
            // A missing or non-numeric length becomes 0 rather than failing the item.
            item.contentLength = ok ? length : 0;
            item.edSignature =
                attributes.value(feedNamespace, QStringLiteral("edSignature")).toString().trimmed();
            // Moves to the enclosure's end, so the next readNextStartElement finds the following
            // sibling.
            reader.skipCurrentElement();
        } else if (ns == feedNamespace && name == u"version") {
            item.versionText = elementText(reader);
        } else if (ns == feedNamespace && name == u"displayVersion") {
            item.displayVersion = elementText(reader);
        } else if (ns == feedNamespace && name == u"releaseNotesLink") {
            item.releaseNotesURL = QUrl(elementText(reader));
        } else if (ns == feedNamespace && name == u"informationOnly") {
            // The element's presence alone sets the flag; its content is ignored.
            item.informationOnly = true;
            reader.skipCurrentElement();
        } else if (ns == propertiesNamespace) {
            // For example, channelName in the properties namespace is stored under
            // "tarnwick:channelName"; a later element with the same name overwrites an earlier
            // one.
            const auto key = QStringLiteral("tarnwick:") + name.toString();
            item.customProperties[key] = elementText(reader);
        } else {
            reader.skipCurrentElement();
        }
    }
    // An enclosure for another system drops the item even when it is marked information-only.
    if (enclosure.present && (enclosure.os != os || enclosure.arch != arch)) {
        return std::nullopt;
    }
    // Without an enclosure there is nothing to download, so only information-only items survive.
    if (!enclosure.present && !item.informationOnly) {
        return std::nullopt;
    }
    if (item.displayVersion.isEmpty()) {
        item.displayVersion = item.versionText;
    }
    return item;
}

// Whether the XML declaration names an encoding other than UTF-8 (the XML default without a byte order mark).
bool declaresOtherEncoding(QByteArrayView document) {
    // Without a declaration the document is UTF-8 by default.
    if (!document.startsWith("<?xml")) {
        return false;
    }
    const auto end = document.indexOf("?>");
    // The declaration runs up to "?>", or to the document's end when it is never closed.
    const auto declaration = document.first(end < 0 ? document.size() : end);
    auto at = declaration.indexOf("encoding");
    if (at < 0) {
        return false;
    }
    at = declaration.indexOf('=', at);
    // Skips spaces after '=', so encoding= "UTF-8" still finds the quote.
    while (at >= 0 && at + 1 < declaration.size() && declaration[at + 1] == ' ') {
        ++at;
    }
    // A missing '=' or nothing after it counts as another encoding, which leaves the malformed
    // declaration for the reader to judge.
    if (at < 0 || at + 1 >= declaration.size()) {
        return true;
    }
    const char quote = declaration[at + 1];
    const auto close = declaration.indexOf(quote, at + 2);
    // The same applies to an unquoted or unclosed value.
    if ((quote != '"' && quote != '\'') || close < 0) {
        return true;
    }
    const auto name = declaration.sliced(at + 2, close - at - 2);
    // Both spellings in any case pass, so encoding='utf8' decodes here.
    return name.compare("UTF-8", Qt::CaseInsensitive) != 0 && name.compare("UTF8", Qt::CaseInsensitive) != 0;
}

// The feed as text for the reader. Qt's reader decodes a byte array in small steps that cost several times
// the parse itself, so a feed in UTF-8 is decoded once up front. Anything else (a byte order mark, another
// declared encoding, bytes that are not UTF-8) goes to the reader as bytes, which decodes or refuses it.
std::optional<QString> utf8Text(const QByteArray& document) {
    if (document.startsWith("\xEF\xBB\xBF") || document.startsWith("\xFE\xFF") ||
        document.startsWith("\xFF\xFE") || declaresOtherEncoding(document)) {
        return std::nullopt;
    }
    // Stateless keeps no partial sequence back for more input, so a truncated sequence at the end
    // counts as an error.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(document);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

std::optional<qint64> parseBuildNumber(const QString& text) {
    return parseUpdateNumber(text);
}

std::optional<std::vector<UpdateItem>> parseUpdateFeed(const QByteArray& document, const QString& os,
                                                       const QString& arch, QString* error) {
    // Writes the reason only when the caller passed somewhere to put it.
    auto fail = [&](const QString& reason) -> std::optional<std::vector<UpdateItem>> {
        if (error != nullptr) {
            *error = reason;
        }
        return std::nullopt;
    };
    const auto text = utf8Text(document);
    QXmlStreamReader reader;
    if (text) {
        reader.addData(*text);
    } else {
        reader.addData(document);
    }
    // The root must be an un-namespaced rss element; for an empty or broken document the reader's
    // own error is reported.
    if (!reader.readNextStartElement() || reader.name() != u"rss" || !reader.namespaceUri().isEmpty()) {
        return fail(reader.hasError() ? reader.errorString() : QStringLiteral("not an RSS document"));
    }
    std::vector<UpdateItem> items;
    bool sawChannel = false;
    // Items from several channels are concatenated in document order.
    while (reader.readNextStartElement()) {
        if (reader.name() != u"channel" || !reader.namespaceUri().isEmpty()) {
            reader.skipCurrentElement();
            continue;
        }
        sawChannel = true;
        while (reader.readNextStartElement()) {
            if (reader.name() == u"item" && reader.namespaceUri().isEmpty()) {
                if (auto item = readItem(reader, os, arch)) {
                    items.push_back(std::move(*item));
                }
            } else {
                reader.skipCurrentElement();
            }
        }
    }
    // Draining makes errors after the channels, such as an unclosed element or trailing junk,
    // reach hasError, and then no items are returned.
    while (!reader.atEnd()) {
        reader.readNext();
    }
    if (reader.hasError()) {
        return fail(reader.errorString());
    }
    // An rss root without a channel fails, whereas a channel with no matching items yields an
    // empty list.
    if (!sawChannel) {
        return fail(QStringLiteral("the feed has no channel"));
    }
    return items;
}

} // namespace drevan
