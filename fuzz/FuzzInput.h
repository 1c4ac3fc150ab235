#pragma once
// The fuzzer's input seen as a stream of operation arguments. Reading past the
// end yields zeros, so every input, however short, is a complete program.

#include <QString>

#include <cstddef>
#include <cstdint>

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size);

    bool atEnd() const;
    uint8_t byte();
    bool flag();
    uint16_t word();
    int32_t int32();
    // An index below `count` (count > 0).
    int pick(int count);

    // A text made of pieces chosen by the input: plain and raw characters,
    // line separators, surrogate pairs and lone surrogates, right-to-left
    // runs, combining marks, very long words, markup and empty strings.
    QString text();

private:
    void appendPiece(QString& text);

    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    // Characters handed out so far; past the budget every text is empty, so
    // one input cannot make the layouts arbitrarily slow.
    int textBudget;
};
