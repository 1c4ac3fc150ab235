#include "LumHostLang.h"

#include <map>
#include <string>

namespace {
std::map<std::string, std::string>& translations()
{
    static std::map<std::string, std::string> t{{"Copy", "Copy"}};
    return t;
}
} // namespace

namespace Utilities {

MultiLang::MultiLang() = default;

MultiLang* MultiLang::get(int)
{
    static MultiLang instance;
    return &instance;
}

const char* MultiLang::trans(const char* key)
{
    auto& t = translations();
    auto it = t.find(key);
    if (it == t.end())
        it = t.emplace(key, key).first;
    return it->second.c_str();
}

} // namespace Utilities

namespace lumhost {
void setTranslation(const char* key, const QString& text)
{
    translations()[key] = text.toUtf8().toStdString();
}
} // namespace lumhost
