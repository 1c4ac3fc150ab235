#include "LumHostStyle.h"

#include <map>
#include <memory>

// Temporary minimal store; the full theme comes with the reference host.
namespace {
template <typename T>
std::map<std::string, std::unique_ptr<T>>& table()
{
    static std::map<std::string, std::unique_ptr<T>> t;
    return t;
}

template <typename T>
T& slot(const char* key)
{
    auto& t = table<T>();
    auto it = t.find(key);
    if (it == t.end())
        it = t.emplace(key, std::unique_ptr<T>(new T())).first;
    return *it->second;
}
} // namespace

const int& getStyleInt(const char* key) { return slot<int>(key); }
const std::string& getStyleString(const char* key) { return slot<std::string>(key); }
const tagRECT& getStyleRect(const char* key) { return slot<tagRECT>(key); }
const tagSIZE& getStyleSize(const char* key) { return slot<tagSIZE>(key); }

namespace lumhost {
bool loadStyleTheme(const QString&, QString* error)
{
    if (error)
        *error = QStringLiteral("not supported yet");
    return false;
}
void setStyleInt(const char* key, int value) { slot<int>(key) = value; }
void setStyleString(const char* key, const std::string& value) { slot<std::string>(key) = value; }
void setStyleRect(const char* key, int l, int t, int r, int b) { slot<tagRECT>(key) = tagRECT{l, t, r, b}; }
void setStyleSize(const char* key, int cx, int cy) { slot<tagSIZE>(key) = tagSIZE{cx, cy}; }
void resetStyleTheme() {}
} // namespace lumhost
