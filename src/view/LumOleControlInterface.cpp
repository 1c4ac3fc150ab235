/*
 * Gives the interface's virtual destructor its single definition, out of line.
 */
#include "LumOleControlInterface.h"

LumOleControlInterface::~LumOleControlInterface() = default;
