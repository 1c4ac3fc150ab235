/*
 * Serves the style lookups from the slots of StyleStore and changes those slots in place, from a
 * theme file, a built-in theme or a single-key setter. A theme file passes through two stages:
 * readTheme turns the JSON into a list of ThemeValue, and apply hands each one to the setter of
 * its kind. The dark theme's table takes the same route through apply. Loading or resetting a
 * theme emits one notification, after the last slot is written.
 */
#include "LumHostStyle.h"

#include "LumHostDarkTheme.h"
#include "LumHostDefaultTheme.h"
#include "LumHostStyleStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <vector>

using lumhost::StyleKind;
using lumhost::StyleStore;

// The four lookups return the slot itself, not a copy. Asking for a key that has no slot yet
// creates one holding zero or an empty string, so a lookup has no failure result.
const int& getStyleInt(const char* key) { return StyleStore::instance().intSlot(key); }
const std::string& getStyleString(const char* key) { return StyleStore::instance().stringSlot(key); }
const tagRECT& getStyleRect(const char* key) { return StyleStore::instance().rectSlot(key); }
const tagSIZE& getStyleSize(const char* key) { return StyleStore::instance().sizeSlot(key); }

namespace {

constexpr int kRectValues = 4;
constexpr int kSizeValues = 2;

// One member of a theme file, checked and converted, waiting to be applied.
struct ThemeValue {
    std::string key;
    StyleKind kind;
    // Laid out like StyleEntry::numbers, so loadBuiltinTheme can copy an entry across unchanged;
    // apply reads just the elements its kind uses.
    int numbers[4];
    std::string text;
};

bool toInt(const QJsonValue& value, int* out)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    // JSON numbers arrive as doubles: 14.0 passes as 14, while 14.5 and 2147483648 are refused.
    // The range test has to come before the cast, because converting an out-of-range double to int
    // is undefined.
    if (!std::isfinite(d) || std::floor(d) != d || d < double(INT_MIN) || d > double(INT_MAX))
        return false;
    *out = static_cast<int>(d);
    return true;
}

bool toInts(const QJsonValue& value, int count, int* out)
{
    if (!value.isArray())
        return false;
    const QJsonArray array = value.toArray();
    if (array.size() != count)
        return false;
    // Stops at the first bad element with the earlier ones already written, so callers must ignore
    // `out` after a false return.
    for (int i = 0; i < count; ++i) {
        if (!toInt(array.at(i), out + i))
            return false;
    }
    return true;
}

// Fills only the member that belongs to `kind`: text for String, numbers for the rest. Nothing is
// coerced, so the string "14" fails for an Int key.
bool convert(const QJsonValue& value, StyleKind kind, ThemeValue* out)
{
    switch (kind) {
    case StyleKind::Int:
        return toInt(value, out->numbers);
    case StyleKind::String:
        if (!value.isString())
            return false;
        out->text = value.toString().toStdString();
        return true;
    case StyleKind::Rect:
        return toInts(value, kRectValues, out->numbers);
    case StyleKind::Size:
        return toInts(value, kSizeValues, out->numbers);
    }
    return false;
}

// A key the built-in theme does not know takes the kind its value shows.
bool inferKind(const QJsonValue& value, StyleKind* kind)
{
    // Scratch space for trying out each kind; convert parses the value again afterwards. It needs
    // room for the longest candidate. For [40, 32] the four-value test fails on length and the
    // two-value test makes it a Size; an array of three matches nothing.
    int numbers[kRectValues];
    if (toInt(value, numbers))
        *kind = StyleKind::Int;
    else if (value.isString())
        *kind = StyleKind::String;
    else if (toInts(value, kRectValues, numbers))
        *kind = StyleKind::Rect;
    else if (toInts(value, kSizeValues, numbers))
        *kind = StyleKind::Size;
    else
        return false;
    return true;
}

// Completes "needs ..., found ..." in readTheme's message, with describe supplying the other half,
// so both return noun phrases.
QString expected(StyleKind kind)
{
    switch (kind) {
    case StyleKind::Int:
        return QStringLiteral("an integer");
    case StyleKind::String:
        return QStringLiteral("a string");
    case StyleKind::Rect:
        return QStringLiteral("an array of four integers (left, top, right, bottom)");
    case StyleKind::Size:
        return QStringLiteral("an array of two integers (width, height)");
    }
    return QString();
}

QString describe(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Seventeen significant digits identify a double exactly, so a number refused for a tiny
        // fraction or for its size is not shown rounded to something that looks acceptable.
        return QStringLiteral("the number %1").arg(value.toDouble(), 0, 'g', 17);
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array of %1 values").arg(value.toArray().size());
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

// Returns false in every case, so a caller can report and leave in one statement; a null `error`
// just drops the message.
bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// Stops at the first problem. `values` may then already hold the members converted before it, so
// the caller has to discard the list on failure.
bool readTheme(const QString& path, std::vector<ThemeValue>* values, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("%1: cannot read the theme file: %2").arg(path, file.errorString()));

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(error, QStringLiteral("%1: not valid JSON at offset %2: %3")
                               .arg(path)
                               .arg(parseError.offset)
                               .arg(parseError.errorString()));
    if (!doc.isObject())
        return fail(error, QStringLiteral("%1: a theme file holds one JSON object of style keys").arg(path));

    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        ThemeValue v{it.key().toStdString(), StyleKind::Int, {0, 0, 0, 0}, std::string()};
        const lumhost::StyleEntry* known = lumhost::findDefaultStyle(v.key.c_str());
        // The built-in kind wins over the look of the value: two integers for a Rect key are
        // refused below, not stored as a Size. For an unknown key inferKind has already parsed the
        // value successfully, so the convert check really guards the known keys.
        if (known) {
            v.kind = known->kind;
        } else if (!inferKind(it.value(), &v.kind)) {
            return fail(error, QStringLiteral("%1: key \"%2\" is not a built-in style key and its value (%3) is "
                                              "neither an integer, a string, nor an array of four or two integers")
                                   .arg(path, it.key(), describe(it.value())));
        }
        if (!convert(it.value(), v.kind, &v))
            return fail(error, QStringLiteral("%1: key \"%2\" needs %3, found %4")
                                   .arg(path, it.key(), expected(v.kind), describe(it.value())));
        values->push_back(std::move(v));
    }
    return true;
}

// The setters it calls do not notify, which lets callers apply a whole batch and notify once.
void apply(const ThemeValue& v)
{
    const char* key = v.key.c_str();
    switch (v.kind) {
    case StyleKind::Int:
        lumhost::setStyleInt(key, v.numbers[0]);
        break;
    case StyleKind::String:
        lumhost::setStyleString(key, v.text);
        break;
    case StyleKind::Rect:
        lumhost::setStyleRect(key, v.numbers[0], v.numbers[1], v.numbers[2], v.numbers[3]);
        break;
    case StyleKind::Size:
        lumhost::setStyleSize(key, v.numbers[0], v.numbers[1]);
        break;
    }
}

} // namespace

namespace lumhost {

bool loadStyleTheme(const QString& path, QString* error)
{
    // Everything is checked before anything is applied, so a bad file leaves
    // the current theme exactly as it was.
    std::vector<ThemeValue> values;
    if (!readTheme(path, &values, error))
        return false;
    for (const ThemeValue& v : values)
        apply(v);
    // Clears any message left from an earlier call, so after success the string is empty.
    if (error)
        error->clear();
    // Must follow the loop, so that listeners reading styles in response see the complete theme. A
    // file holding an empty object also gets here and notifies, though it changes no value.
    notifyThemeChanged();
    return true;
}

bool loadBuiltinTheme(const QString& name)
{
    if (name == QLatin1String("light")) {
        // Sends the notification itself, hence the direct return.
        resetStyleTheme();
        return true;
    }
    // Tested before the reset below, so an unknown name leaves the current values alone.
    if (name != QLatin1String("dark"))
        return false;
    // Resets the store directly because resetStyleTheme would notify while the light values are in
    // place. The reset also drops earlier overrides, and keys missing from the dark table keep
    // their built-in values.
    StyleStore::instance().reset();
    std::size_t count = 0;
    const StyleEntry* entries = darkStyleTheme(&count);
    for (std::size_t i = 0; i < count; ++i) {
        // Building a std::string from a null pointer is undefined, so an entry without text gets
        // an empty string.
        ThemeValue v{entries[i].key, entries[i].kind, {0, 0, 0, 0}, entries[i].text ? entries[i].text : ""};
        std::copy(std::begin(entries[i].numbers), std::end(entries[i].numbers), v.numbers);
        apply(v);
    }
    notifyThemeChanged();
    return true;
}

void setStyleInt(const char* key, int value) { StyleStore::instance().intSlot(key) = value; }

void setStyleString(const char* key, const std::string& value) { StyleStore::instance().stringSlot(key) = value; }

void setStyleRect(const char* key, int left, int top, int right, int bottom)
{
    StyleStore::instance().rectSlot(key) = tagRECT{left, top, right, bottom};
}

void setStyleSize(const char* key, int cx, int cy) { StyleStore::instance().sizeSlot(key) = tagSIZE{cx, cy}; }

void resetStyleTheme()
{
    StyleStore::instance().reset();
    notifyThemeChanged();
}

} // namespace lumhost
