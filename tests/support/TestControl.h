#pragma once
// An embedded control for tests: a plain QWidget behind the control interface
// that answers a configurable size, selection state and copy image name, and
// records every call the library makes.

#include "LumOleControlInterface.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace lumtest {

class TestControl : public LumOleControlInterface {
public:
    struct SizeRequest {
        double width;
        double heightBound;
    };

    explicit TestControl(const QSizeF& size = QSizeF(100, 40), QWidget* parent = nullptr);
    // Deletes the widget unless something else already has.
    ~TestControl() override;

    QWidget* widget() override;
    QSizeF sizeFor(double width, double heightBound) override;
    void copyImage(QTextImageFormat& format) override;
    void setSelected(bool selected) override;
    bool isSelected() override;
    void setHost(LumOleHostInterface* host) override;

    // What sizeFor() answers.
    QSizeF size;
    // The name copyImage() puts into the format (with the size as well).
    QString imageName = QStringLiteral("control-image.png");
    // When set, setSelected() is recorded but the state does not change.
    bool ignoresSelection = false;
    // The state isSelected() reports.
    bool selected = false;

    // Recorded calls.
    QList<SizeRequest> sizeRequests;
    QList<bool> selectionCalls;
    int copyImageCalls = 0;
    LumOleHostInterface* host = nullptr;

    // Goes null when the widget is deleted (by the library or anyone else).
    QPointer<QWidget> widgetPointer;
};

} // namespace lumtest
