/*
 * Holds its rows, column width and padding from construction on, and works out heights anew for
 * whatever width height or draw is given.
 */
#pragma once
// A tinted, rounded panel of label and value rows (the record cover's facts).

#include <vector>

#include "core/graphics/AttributedText.h"
#include "core/pdf/Block.h"

namespace quirewell {

class PanelBlock final : public Block {
public:
    struct Row {
        AttributedText label;
        AttributedText value;
    };

    PanelBlock(std::vector<Row> rows, double labelWidth, double padding)
        : rows_(std::move(rows)), labelWidth_(labelWidth), padding_(padding) {}
    static BlockRef make(std::vector<Row> rows, double labelWidth, double padding) {
        return std::make_shared<PanelBlock>(std::move(rows), labelWidth, padding);
    }

    const std::vector<Row>& rows() const { return rows_; }

    double height(double width) const override;
    void draw(Canvas& canvas, Point at, double width) const override;

private:
    double rowHeight(const Row& row, double width) const;

    std::vector<Row> rows_;
    // The label column is fixed and the value column takes the rest: a width of 400 with labels of
    // 120 and padding 10 leaves 260.
    double labelWidth_;
    double padding_;
};

}  // namespace quirewell
