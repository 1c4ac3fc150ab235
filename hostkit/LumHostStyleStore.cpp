#include "LumHostStyleStore.h"

#include <QtGlobal>

// Resource registration has to name the resource outside any namespace. The
// generated resource code also registers itself when the library loads; this
// explicit call keeps the images reachable when the library is linked
// statically, where nothing would pull that code in.
static void registerThemeImages()
{
    Q_INIT_RESOURCE(lumhost);
}

namespace {

std::string keyString(const char* key)
{
    return key ? std::string(key) : std::string();
}

template <typename T>
T& slot(std::unordered_map<std::string, T>& map, const char* key)
{
    return map.try_emplace(keyString(key)).first->second;
}

template <typename T>
T builtIn(const std::string& key);

template <>
int builtIn<int>(const std::string& key)
{
    const lumhost::StyleEntry* e = lumhost::findDefaultStyle(key.c_str());
    return e && e->kind == lumhost::StyleKind::Int ? e->numbers[0] : 0;
}

template <>
std::string builtIn<std::string>(const std::string& key)
{
    const lumhost::StyleEntry* e = lumhost::findDefaultStyle(key.c_str());
    return e && e->kind == lumhost::StyleKind::String ? std::string(e->text) : std::string();
}

template <>
tagRECT builtIn<tagRECT>(const std::string& key)
{
    const lumhost::StyleEntry* e = lumhost::findDefaultStyle(key.c_str());
    if (!e || e->kind != lumhost::StyleKind::Rect)
        return tagRECT{0, 0, 0, 0};
    return tagRECT{e->numbers[0], e->numbers[1], e->numbers[2], e->numbers[3]};
}

template <>
tagSIZE builtIn<tagSIZE>(const std::string& key)
{
    const lumhost::StyleEntry* e = lumhost::findDefaultStyle(key.c_str());
    if (!e || e->kind != lumhost::StyleKind::Size)
        return tagSIZE{0, 0};
    return tagSIZE{e->numbers[0], e->numbers[1]};
}

template <typename T>
void resetAll(std::unordered_map<std::string, T>& map)
{
    for (auto& [key, value] : map)
        value = builtIn<T>(key);
}

} // namespace

namespace lumhost {

StyleStore& StyleStore::instance()
{
    // Never destroyed: callers may hold references until the very end of the
    // process, including from other libraries' static destructors.
    static StyleStore* store = new StyleStore();
    return *store;
}

StyleStore::StyleStore()
{
    registerThemeImages();
    std::size_t count = 0;
    const StyleEntry* entries = defaultStyleTheme(&count);
    for (std::size_t i = 0; i < count; ++i) {
        switch (entries[i].kind) {
        case StyleKind::Int:
            slot(ints, entries[i].key);
            break;
        case StyleKind::String:
            slot(strings, entries[i].key);
            break;
        case StyleKind::Rect:
            slot(rects, entries[i].key);
            break;
        case StyleKind::Size:
            slot(sizes, entries[i].key);
            break;
        }
    }
    reset();
}

int& StyleStore::intSlot(const char* key) { return slot(ints, key); }
std::string& StyleStore::stringSlot(const char* key) { return slot(strings, key); }
tagRECT& StyleStore::rectSlot(const char* key) { return slot(rects, key); }
tagSIZE& StyleStore::sizeSlot(const char* key) { return slot(sizes, key); }

void StyleStore::reset()
{
    resetAll(ints);
    resetAll(strings);
    resetAll(rects);
    resetAll(sizes);
}

} // namespace lumhost
