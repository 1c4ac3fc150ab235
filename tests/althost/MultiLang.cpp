// The alternative host's localisation service: German for the one word the
// library shows, every other key given back as it is.

#include "MultiLang.h"

#include <cstring>

namespace Utilities {

MultiLang::MultiLang() = default;

MultiLang* MultiLang::get(int)
{
    static MultiLang instance;
    return &instance;
}

const char* MultiLang::trans(const char* key)
{
    if (!key)
        return "";
    if (std::strcmp(key, "Copy") == 0)
        return "Kopieren";
    return key;
}

} // namespace Utilities
