#pragma once
// A transcript or appendix row: fixed-width text columns on the left and a
// stack of blocks on the right. A row splits between or inside its parts;
// the left texts show only on the piece where the row starts.

#include <vector>

#include "core/graphics/AttributedText.h"
#include "core/pdf/Block.h"
#include "core/pdf/PreparedLayout.h"
#include "core/pdf/WidthMemo.h"

namespace quirewell {

class ColumnRow final : public Block {
public:
    struct Column {
        AttributedText text;
        double width = 0;
        // Whether the text stands on row after row (a sender, a service), and
        // is laid out once per thread; a text of its own row (a time to the
        // second) is laid out with the row instead, once for a drawing.
        bool repeats = true;
    };

    // `wholeHead`: the row's head runs through its first part that is not text,
    // and a split never leaves only gaps in the first piece.
    // `alignLines`: a left text's later lines sit on the baselines of the first
    // part's lines beside them, where that part is a text of as many lines and
    // the row has the room, so text extraction reads each line of the row as
    // one line and a left label never comes between two lines of a message.
    ColumnRow(std::vector<Column> left, std::vector<BlockRef> parts, double gutter, double bottom, bool rule,
              bool wholeHead, bool alignLines = false)
        : left_(std::move(left)),
          prepared_(left_.size()),
          parts_(std::move(parts)),
          gutter_(gutter),
          bottom_(bottom),
          rule_(rule),
          wholeHead_(wholeHead),
          alignLines_(alignLines) {}
    template <typename... Args>
    static BlockRef make(Args&&... args) {
        return std::make_shared<ColumnRow>(std::forward<Args>(args)...);
    }

    const std::vector<Column>& left() const { return left_; }
    const std::vector<BlockRef>& parts() const { return parts_; }
    bool rule() const { return rule_; }
    bool wholeHead() const { return wholeHead_; }

    // The tallest left text at its own column width; 0 without columns.
    double leftHeight() const;

    double height(double width) const override;
    std::optional<BlockSplit> split(double width, double available) const override;
    void draw(Canvas& canvas, Point at, double width) const override;
    double minHead(double width) const override;

private:
    double leftWidth() const;  // the columns and their gutters
    double columnHeight(size_t column) const;
    std::shared_ptr<const TextLayout> columnLayout(size_t column) const;
    double partsHeight(const std::vector<BlockRef>& parts, double width) const;
    // The baselines of the first part's lines when it is a text; none otherwise.
    std::vector<double> firstPartBaselines(double partWidth) const;

    std::vector<Column> left_;
    std::vector<PreparedLayout> prepared_;  // by column, for the texts that do not repeat
    std::vector<BlockRef> parts_;
    double gutter_;
    double bottom_;
    bool rule_;
    bool wholeHead_;
    bool alignLines_;
    WidthMemo leftHeight_;  // the same at every width
    WidthMemo height_;
};

}  // namespace quirewell
