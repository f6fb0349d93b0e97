#pragma once
// The object name of an element of a window's control array, "L(3)" for element
// 3 of L: windows name their controls so, and tests find them by it.

#include <QString>

namespace quorvane {

inline QString indexedName(const char *array, qsizetype index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

} // namespace quorvane
