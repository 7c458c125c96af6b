#pragma once
// A shown text set in capitals as the user's language sets them: Turkish keeps the dot of its i
// ("evcil" is "EVCİL", "ılık" is "ILIK"), German's ß becomes SS. QString::toUpper() and a view's
// toLocaleUpperCase() know only the rules every language shares, so no case change goes through
// them.
#include <QLocale>
#include <QString>

namespace pelorix {

inline QString shownCapitals(const QString& text, const QLocale& locale = QLocale()) {
    return locale.toUpper(text);
}

} // namespace pelorix
