/*
 * Makes row tags usable in file names: "Big row 2" becomes "_ig_row_2".
 */
#include "RowFileTag.h"

#include <QRegularExpression>
#include <QtTest>

namespace lumtest {

QString fileTag()
{
    return QString::fromLatin1(QTest::currentDataTag())
        .replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
}

} // namespace lumtest
