#pragma once

class QWidget;

// Mouse input sent straight to a widget, as the window system would deliver
// it while the user holds the left button.
class BenchPointer {
public:
    // Press at the widget's top-left corner, `intermediateMoves` moves spread
    // evenly towards its bottom-right corner, a last move to that corner and
    // the release there.
    static void dragAcross(QWidget* target, int intermediateMoves);
};
