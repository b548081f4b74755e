#pragma once

#include <QString>

#include <ostream>

// Readable failures for the history pages' texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
