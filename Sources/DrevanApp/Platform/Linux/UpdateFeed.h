#pragma once

#include "DrevanApp/Platform/UpdateEngine.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace drevan {

inline constexpr qsizetype maximumUpdateFeedBytes = 1024 * 1024;

// The items of an RSS 2.0 update feed that fit this system, in feed order. Items whose enclosure names
// another os or architecture are dropped, and so are downloadable items without an enclosure. None when
// the document is not a readable RSS feed; `error` then holds the reason.
std::optional<std::vector<UpdateItem>> parseUpdateFeed(const QByteArray& document, const QString& os,
                                                       const QString& arch, QString* error = nullptr);

// A build number written as the feed writes it: optional sign, decimal digits, signed 64-bit range.
std::optional<qint64> parseBuildNumber(const QString& text);

} // namespace drevan
