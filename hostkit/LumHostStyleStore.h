#pragma once
// The values behind the style lookups. Every key gets one slot per kind the
// first time it is asked for or set; a slot is never freed or moved, so the
// references handed out stay valid for the life of the process and see every
// later change. GUI thread only, like the library that reads it.

#include "LumHostDefaultTheme.h"
#include "LumUiBase.h"

#include <string>
#include <unordered_map>

namespace lumhost {

class StyleStore {
public:
    // The process-wide store, filled with the built-in theme on first use.
    static StyleStore& instance();

    int& intSlot(const char* key);
    std::string& stringSlot(const char* key);
    tagRECT& rectSlot(const char* key);
    tagSIZE& sizeSlot(const char* key);

    // Every slot back to its built-in value; keys the built-in theme does not
    // know (or not with that kind) go back to zero or empty.
    void reset();

private:
    StyleStore();

    // Node-based maps: references to mapped values survive insertions.
    std::unordered_map<std::string, int> ints;
    std::unordered_map<std::string, std::string> strings;
    std::unordered_map<std::string, tagRECT> rects;
    std::unordered_map<std::string, tagSIZE> sizes;
};

} // namespace lumhost
