#pragma once
// The item style objects together: reading the host's style again, for a
// host whose theme changed while histories are shown.

class LumBubbleItemStyles {
public:
    // Every style object reads its keys again and builds its cached fonts
    // anew, in place; so does every other value kept from the style for the
    // process (the control pieces' selection brush). Nine-grid pictures kept
    // for the old images are let go. Items made or laid out from now on see
    // the new values; existing items need their restyle() and a layout.
    static void reload();
};
