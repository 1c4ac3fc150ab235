#pragma once
// The host's localisation service (tovutil).

#include <QtGlobal>

#if defined(TOVUTIL_LIBRARY)
#  define TOVUTIL_EXPORT Q_DECL_EXPORT
#else
#  define TOVUTIL_EXPORT Q_DECL_IMPORT
#endif

namespace Utilities {

class TOVUTIL_EXPORT MultiLang {
public:
    // The process-wide translator; the library always asks for instance 0.
    static MultiLang* get(int index);

    // UTF-8 text for `key`; the pointer stays valid while the process lives.
    const char* trans(const char* key);

private:
    MultiLang();
};

} // namespace Utilities
