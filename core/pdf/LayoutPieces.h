#pragma once
// A layout's blocks in pieces that can be made apart from each other, on any
// thread and in any order: a piece's blocks depend on the input and the
// piece's number alone, and the pieces in order are the layout's whole list.
// So a long thread is laid out a few hundred messages at a time, and only the
// pieces still to be placed are held.

#include <cstddef>
#include <memory>
#include <vector>

#include "core/pdf/Block.h"

namespace quirewell {

class LayoutPieces {
public:
    // Messages laid out in one piece.
    static constexpr size_t messagesPerPiece = 400;

    virtual ~LayoutPieces() = default;
    virtual size_t count() const = 0;
    virtual std::vector<BlockRef> piece(size_t index) const = 0;

    // Every piece's blocks, in order.
    std::vector<BlockRef> all() const {
        std::vector<BlockRef> out;
        for (size_t i = 0; i < count(); ++i) {
            std::vector<BlockRef> blocks = piece(i);
            out.insert(out.end(), std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
        }
        return out;
    }

    // The pieces of `total` messages: how many, and the first message of one.
    static size_t messagePieces(size_t total) { return (total + messagesPerPiece - 1) / messagesPerPiece; }
    static size_t firstMessage(size_t piece) { return piece * messagesPerPiece; }
};

}  // namespace quirewell
