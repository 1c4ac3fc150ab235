/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "ILumBubbleLayoutHolder.h"

ILumBubbleLayoutHolder::~ILumBubbleLayoutHolder() = default;
