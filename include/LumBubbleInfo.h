#pragma once

#include "LumBubbleGlobal.h"

#include <QString>

// The sender record of a message. The host fills it and passes it to
// beginMessage() (by pointer) or insertControlMsg() (by reference); the items
// copy it, the library keeps no pointer to the host's record.
struct LUMBUBBLE_EXPORT LumBubbleInfo {
    LumBubbleInfo();

    bool hasBubble;     // drawn on a bubble background
    bool hideAvatar;    // no avatar and no name line (other users' messages)
    bool isSelf;        // the local user's message: right-aligned, own colours
    quint64 userId;     // given back by onAvatarMouseClicked()
    QString name;       // shown above the bubble when the name line is shown
    QString avatarPath; // file of the avatar picture
    QString copyHeader; // copied before the content when a selection began above the message
};
