#pragma once
// Tells every history widget and browser view of the process that the item
// styles were read again. The styles are process-wide, so a new reading
// concerns every history at once: each widget and view connects itself when
// it is made (Qt disconnects it when it goes). GUI thread only.

#include <QObject>

class LumBubbleStyleNotifier : public QObject {
    Q_OBJECT

public:
    static LumBubbleStyleNotifier& instance();

    // Reads the item styles again, then emits onStyleReloaded().
    static void reload();

Q_SIGNALS:
    void onStyleReloaded();

private:
    LumBubbleStyleNotifier() = default;
};
