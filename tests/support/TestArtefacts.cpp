/*
 * Takes the folder from the environment, or else the temporary one, and creates it before giving
 * the path.
 */
#include "TestArtefacts.h"

#include <QDir>

namespace lumtest {

QString artefactPath(const QString& fileName)
{
    QString dir = qEnvironmentVariable("LUMBUBBLE_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::tempPath();
    QDir().mkpath(dir);
    return QDir(dir).filePath(fileName);
}

} // namespace lumtest
