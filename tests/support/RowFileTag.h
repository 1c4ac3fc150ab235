#pragma once
// File names for what a data-driven test writes per row.

#include <QString>

namespace lumtest {

// The current data row's tag made fit for a file name: every run of
// characters other than lower-case letters and digits becomes "_".
QString fileTag();

} // namespace lumtest
