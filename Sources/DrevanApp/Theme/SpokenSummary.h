#pragma once

#include <QString>
#include <QStringList>

namespace drevan {

// What a sheet that shows facts says of itself as it opens, for a screen reader to speak after its title
// (the sheet's accessible description): its key facts as sentences, in the order the sheet shows them. The
// parts are joined as sentences; empty ones are left out, and one already ending in ".", "!" or "?" gets no
// second stop. What a caller words itself keeps out colons and middle dots: a screen reader speaks them as
// words ("colon", "middle dot").
QString spokenSummary(const QStringList& sentences);

// A label and its value as a screen reader reads a value after the label beside it: "Goal Outline chapter".
QString spokenFact(const QString& label, const QString& value);

} // namespace drevan
