/*
 * Declares the adapter that lets the benchmark drive the library's view through the same interface
 * as its other subjects.
 */
#pragma once

#include "IBenchSubject.h"

class BenchAssets;
class LumBubbleBrowserView;

// The library's own view: one beginMessage .. endMessage sequence per message.
class LumBubbleSubject : public IBenchSubject {
public:
    LumBubbleSubject(QWidget* parent, const BenchAssets& assets);

    QAbstractScrollArea* view() const override;
    QWidget* paintedWidget() const override;
    void append(const BenchMessage& message) override;
    void finishLoadLayout() override;
    void finishResizeLayout() override;
    void selectAll() override;
    void copySelection() override;

private:
    // Held by reference, so the assets must outlive the subject.
    const BenchAssets& assets;
    LumBubbleBrowserView* browser;
};
