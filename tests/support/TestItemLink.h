#pragma once
// The link a TestItem answers: any kind with any value.

#include "LumBubbleLink.h"

namespace lumtest {

class TestItemLink : public LumBubbleLink {
public:
    TestItemLink(int kind, const QString& value);
    int type() const override;
    const QString& value() const override;

private:
    int kind;
    QString text;
};

} // namespace lumtest
