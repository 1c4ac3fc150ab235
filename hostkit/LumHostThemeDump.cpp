// Prints the reference host's built-in theme, for documentation and as a
// starting point for theme files.
//   lumhost-theme           one line per key: key, kind, value, meaning (tab-separated)
//   lumhost-theme --json    a theme file holding every built-in value

#include "LumHostDefaultTheme.h"

#include <QJsonDocument>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--json") == 0) {
        std::fputs(QJsonDocument(lumhost::defaultStyleThemeJson()).toJson().constData(), stdout);
        return 0;
    }
    if (argc > 1) {
        std::fprintf(stderr, "usage: %s [--json]\n", argv[0]);
        return 2;
    }
    std::size_t count = 0;
    const lumhost::StyleEntry* entries = lumhost::defaultStyleTheme(&count);
    for (std::size_t i = 0; i < count; ++i) {
        const lumhost::StyleEntry& e = entries[i];
        std::printf("%s\t%s\t%s\t%s\n", e.key, lumhost::styleKindName(e.kind),
                    lumhost::styleValueText(e).toUtf8().constData(), e.meaning);
    }
    return 0;
}
