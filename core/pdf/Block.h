#pragma once
// Everything a layout prints is a block: a value that knows its height at a
// width, may split itself across a page end, and draws itself. Blocks are
// immutable and shared by reference; a block is measured again at every call.

#include <algorithm>
#include <memory>
#include <optional>

#include "core/graphics/Geometry.h"

namespace quirewell {

class Canvas;
class Block;
using BlockRef = std::shared_ptr<const Block>;

struct BlockSplit {
    BlockRef head;  // fits the available height
    BlockRef tail;  // the rest, placed at the top of the next page
};

class Block {
public:
    virtual ~Block() = default;

    // Height of the whole block laid out at this width.
    virtual double height(double width) const = 0;
    // A head that fits `available` points of height and the rest; none when
    // the block cannot or need not be split.
    virtual std::optional<BlockSplit> split(double /*width*/, double /*available*/) const { return std::nullopt; }
    // Draws the block with its top-left corner at the point.
    virtual void draw(Canvas& canvas, Point at, double width) const = 0;
    // The block shares its page with the start of the next block.
    virtual bool keepWithNext() const { return false; }
    // The block begins a new page unless the current page is still empty.
    virtual bool pageBreakBefore() const { return false; }
    // How much of this block must fit below a preceding keep-with-next block.
    virtual double minHead(double width) const { return std::min(height(width), 48.0); }
};

}  // namespace quirewell
