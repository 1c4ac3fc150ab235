#pragma once
// What lies under the pointer. A link object is made for one hover or click
// event and handed on as std::unique_ptr<LumBubbleLink>.

#include <QString>

class LumBubbleLink {
public:
    // The kinds the history widget tells apart (cursor shape, click dispatch).
    enum Kind {
        TextKind = 0,       // plain text: I-beam, no click
        LinkKind = 1,       // link in a message: value() is its text
        ImageKind = 2,      // picture: value() is its path, no click
        SystemInfoKind = 3, // link in system information: value() is its key
        NoneKind = 4,       // nothing of interest
    };

    LumBubbleLink();
    virtual int type() const;
    virtual const QString& value() const;
    virtual ~LumBubbleLink();

protected:
    // One empty string for every link without a value, kept for the process.
    static const QString& emptyValue();
};
