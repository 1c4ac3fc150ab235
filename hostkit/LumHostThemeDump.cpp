// Prints a built-in theme of the reference host (table or theme file), for
// documentation and as a starting point for theme files.
//   lumhost-theme [light|dark]           one line per key: key, kind, value, meaning (tab-separated)
//   lumhost-theme --json [light|dark]    a theme file holding every value of that theme
// Without a name: the built-in (light) theme.

#include "LumHostDarkTheme.h"
#include "LumHostDefaultTheme.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Every key of the built-in theme, with the dark theme's value where it has one.
std::vector<lumhost::StyleEntry> themeEntries(bool dark)
{
    std::size_t count = 0;
    const lumhost::StyleEntry* builtIn = lumhost::defaultStyleTheme(&count);
    std::vector<lumhost::StyleEntry> entries(builtIn, builtIn + count);
    if (!dark)
        return entries;
    std::size_t darkCount = 0;
    const lumhost::StyleEntry* darkEntries = lumhost::darkStyleTheme(&darkCount);
    for (lumhost::StyleEntry& e : entries) {
        for (std::size_t i = 0; i < darkCount; ++i) {
            if (std::strcmp(e.key, darkEntries[i].key) == 0)
                e = darkEntries[i];
        }
    }
    return entries;
}

QJsonValue jsonValue(const lumhost::StyleEntry& e)
{
    QJsonArray numbers;
    switch (e.kind) {
    case lumhost::StyleKind::Int:
        return e.numbers[0];
    case lumhost::StyleKind::String:
        return QString::fromUtf8(e.text);
    case lumhost::StyleKind::Rect:
        for (int i = 0; i < 4; ++i)
            numbers.append(e.numbers[i]);
        return numbers;
    case lumhost::StyleKind::Size:
        numbers.append(e.numbers[0]);
        numbers.append(e.numbers[1]);
        return numbers;
    }
    return QJsonValue();
}

int usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--json] [light|dark]\n", program);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool json = false;
    bool dark = false;
    bool named = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0 && !json)
            json = true;
        else if (!named && (std::strcmp(argv[i], "light") == 0 || std::strcmp(argv[i], "dark") == 0)) {
            dark = std::strcmp(argv[i], "dark") == 0;
            named = true;
        } else
            return usage(argv[0]);
    }
    const std::vector<lumhost::StyleEntry> entries = themeEntries(dark);
    if (json) {
        QJsonObject theme;
        for (const lumhost::StyleEntry& e : entries)
            theme.insert(QString::fromUtf8(e.key), jsonValue(e));
        std::fputs(QJsonDocument(theme).toJson().constData(), stdout);
        return 0;
    }
    for (const lumhost::StyleEntry& e : entries) {
        std::printf("%s\t%s\t%s\t%s\n", e.key, lumhost::styleKindName(e.kind),
                    lumhost::styleValueText(e).toUtf8().constData(), e.meaning);
    }
    return 0;
}
