#pragma once
// Numbers shown to people, written as the user's locale writes them: its digits, its group separator
// ("12,345", "12.345", "12 345") and its minus sign. The process's C locale is never asked (Qt sets
// it from the environment, so printf and iostreams would follow it by accident), and numbers in
// files, logs and messages never come here.
#include <QLocale>
#include <QString>

#include <cstdint>
#include <string>

namespace pelorix {

inline QString shownWhole(std::int64_t n, const QLocale& locale = QLocale()) {
    return locale.toString(static_cast<qlonglong>(n));
}

inline std::string shownWholeText(std::int64_t n, const QLocale& locale = QLocale()) {
    return shownWhole(n, locale).toStdString();
}

} // namespace pelorix
