/*
 * Gives the interface's virtual destructor its single definition, out of line.
 */
#include "LumOleHostInterface.h"

LumOleHostInterface::~LumOleHostInterface() = default;
