#include "LumHostLang.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace {

// English texts of the keys the library asks for.
struct Translation {
    const char* key;
    const char* text;
};
const Translation kEnglish[] = {
    {"Copy", "Copy"},
    {"lumbubble_you", "You"},
    {"lumbubble_severity_info", "Information"},
    {"lumbubble_severity_warning", "Warning"},
    {"lumbubble_severity_error", "Error"},
};

// Texts are kept for the life of the process: a pointer once handed out by
// trans() stays valid even after its key is given a new text.
class TranslationTable {
public:
    TranslationTable()
    {
        for (const Translation& t : kEnglish)
            current[t.key] = keep(t.text);
    }

    const char* lookup(const char* key)
    {
        auto it = current.find(key);
        if (it == current.end())
            it = current.emplace(key, keep(key)).first;
        return it->second;
    }

    void set(const char* key, std::string text)
    {
        auto it = current.find(key);
        if (it != current.end() && text == it->second)
            return;
        current[key] = keep(std::move(text));
    }

private:
    const char* keep(std::string text)
    {
        texts.push_back(std::move(text));
        return texts.back().c_str();
    }

    std::deque<std::string> texts; // never shrinks; deque keeps elements in place
    std::unordered_map<std::string, const char*> current;
};

TranslationTable& table()
{
    // Never destroyed, so pointers stay valid during static destruction too.
    static TranslationTable* t = new TranslationTable();
    return *t;
}

} // namespace

namespace Utilities {

MultiLang::MultiLang() = default;

MultiLang* MultiLang::get(int)
{
    // One language table serves every index.
    static MultiLang instance;
    return &instance;
}

const char* MultiLang::trans(const char* key)
{
    if (!key)
        return "";
    return table().lookup(key);
}

} // namespace Utilities

namespace lumhost {

void setTranslation(const char* key, const QString& text)
{
    if (!key)
        return;
    table().set(key, text.toStdString());
}

} // namespace lumhost
