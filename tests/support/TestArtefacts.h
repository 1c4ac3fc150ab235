#pragma once

#include <QString>

namespace lumtest {

// Where a test saves files for people to look at (renders, copies): the
// build's artefact folder, or the system's temporary folder outside CTest.
QString artefactPath(const QString& fileName);

} // namespace lumtest
