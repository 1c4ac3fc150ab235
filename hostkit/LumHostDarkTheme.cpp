#include "LumHostDarkTheme.h"

#include <iterator>

namespace lumhost {
namespace {

constexpr StyleEntry stringKey(const char* key, const char* value, const char* meaning)
{
    return StyleEntry{key, StyleKind::String, {0, 0, 0, 0}, value, meaning};
}

// A history on #17191d. Bubbles and boxes are a little lighter than it, the
// local user's bubble is a deeper blue than the light theme's so that white
// text reads on it, and events and hints are veiled in a pale grey (their
// backgrounds lie over their text). The images (hostkit/images/dark/, made
// by scripts/make-hostkit-images) keep the light theme's sizes and nine-grid
// borders, so every geometry is the light theme's.
const StyleEntry kDarkTheme[] = {
    stringKey("color_light_blue", "#e3edff", "link colour inside the local user's bubbles"),
    stringKey("color_link_blue", "#8ab4f8", "link colour inside other users' bubbles and system information"),
    stringKey("msg_bubble_bg_other", ":/lumhost/dark/bubble_other.png", "bubble image of other users' messages"),
    stringKey("msg_bubble_bg_other_rtl", ":/lumhost/dark/bubble_other_rtl.png",
              "bubble image of other users' messages in a history laid out right to left"),
    stringKey("msg_bubble_bg_self", ":/lumhost/dark/bubble_self.png", "bubble image of the local user's messages"),
    stringKey("msg_bubble_bg_self_rtl", ":/lumhost/dark/bubble_self_rtl.png",
              "bubble image of the local user's messages in a history laid out right to left"),
    stringKey("msg_bubble_bg_style",
              "QScrollArea, QScrollArea > QWidget#qt_scrollarea_viewport > QWidget { background-color: #17191d; }"
              " QScrollArea { border: none; }",
              "style sheet of the scroll view: the background of the whole history"),
    stringKey("msg_bubble_event_bg", ":/lumhost/dark/event_bg.png",
              "event background, drawn as a nine-grid over the text (so kept translucent)"),
    stringKey("msg_bubble_event_font_color", "#b4bcc7", "event text colour"),
    stringKey("msg_bubble_focus_color", "#ffb347",
              "frame around the keyboard's focus entry and its focused link or avatar, while the focus came from "
              "the keyboard"),
    stringKey("msg_bubble_hint_bg", ":/lumhost/dark/hint_bg.png",
              "hint background, drawn as a nine-grid over the text (so kept translucent)"),
    stringKey("msg_bubble_hint_font_color", "#b4bcc7", "hint text colour"),
    stringKey("msg_bubble_name_font_color", "#a3aab5", "colour of the sender name"),
    stringKey("msg_bubble_other_font_color", "#e6e8eb", "text colour of other users' messages"),
    stringKey("msg_bubble_selection_color", "#665a9cff",
              "translucent selection highlight (#AARRGGBB) over text and images"),
    stringKey("msg_bubble_self_font_color", "#ffffff", "text colour of the local user's messages"),
    stringKey("msg_bubble_system_icon_error", ":/lumhost/dark/icon_error.png", "icon of error system information"),
    stringKey("msg_bubble_system_icon_info", ":/lumhost/dark/icon_info.png",
              "icon of informational system information"),
    stringKey("msg_bubble_system_icon_warning", ":/lumhost/dark/icon_warning.png",
              "icon of warning system information"),
    stringKey("msg_bubble_system_info_bg", ":/lumhost/dark/system_info_bg.png", "background box of system information"),
    stringKey("msg_bubble_system_info_font_color", "#d5d9df", "system information text colour"),
    stringKey("msg_bubble_time_font_color", "#a3aab5", "colour of the time text under an embedded control"),
};

} // namespace

const StyleEntry* darkStyleTheme(std::size_t* count)
{
    if (count)
        *count = std::size(kDarkTheme);
    return kDarkTheme;
}

} // namespace lumhost
