#pragma once
// Export macro of the lumbubble library.

#include <QtGlobal>

#if defined(LUMBUBBLE_LIBRARY)
#  define LUMBUBBLE_EXPORT Q_DECL_EXPORT
#else
#  define LUMBUBBLE_EXPORT Q_DECL_IMPORT
#endif
