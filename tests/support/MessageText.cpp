/*
 * Gives both kinds of item the same text filling through one template, which needs nothing of an
 * item but addBlock() and textColor().
 */
#include "MessageText.h"

#include "LumBubbleMessage.h"
#include "LumBubbleNewLineBlock.h"
#include "LumBubbleSystemInfo.h"
#include "LumBubbleTextBlock.h"

#include <QStringList>

namespace lumtest {

namespace {

template <typename Item>
void appendTo(Item& item, const QString& text)
{
    // Empty parts are kept: "a\n\nb" gives text, break, empty text, break, text, and an empty
    // string gives one empty text block.
    const QStringList parts = text.split(QLatin1Char('\n'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            item.addBlock(LumBubbleNewLineBlock::create());
        item.addBlock(LumBubbleTextBlock::create(parts.at(i), item.textColor()));
    }
}

} // namespace

void appendText(LumBubbleMessage& message, const QString& text)
{
    appendTo(message, text);
}

void appendText(LumBubbleSystemInfo& item, const QString& text)
{
    appendTo(item, text);
}

} // namespace lumtest
