#include <gtest/gtest.h>

#include "core/pdf/Gap.h"
#include "core/pdf/PageBreak.h"
#include "core/pdf/Paginator.h"
#include "core/pdf/TextBlock.h"

namespace quirewell {
namespace {

// A block of fixed height; a splittable one hands back a head of the available
// height (less 5, like a text that ends on a line) and a tail with the rest.
class FakeBlock final : public Block {
public:
    FakeBlock(std::string blockName, double h, bool keep = false, bool splittable = false)
        : name(std::move(blockName)), h_(h), keep_(keep), splittable_(splittable) {}
    std::string name;
    // Mutable because split() is const. The count belongs to this object; heads and tails are new
    // blocks with counts of their own.
    mutable int splitAttempts = 0;

    double height(double) const override { return h_; }
    bool keepWithNext() const override { return keep_; }
    std::optional<BlockSplit> split(double, double available) const override {
        ++splitAttempts;
        // A split is refused when the head would be empty or would hold the whole block. With a
        // height of 100 and 60 available, the head gets 55 and the tail 45.
        if (!splittable_ || available - 5 <= 0 || available - 5 >= h_) return std::nullopt;
        // Only the tail can split again, so a block of 250 on pages of 100 becomes 95, 95 and 60.
        return BlockSplit{std::make_shared<FakeBlock>(name + ".head", available - 5),
                          std::make_shared<FakeBlock>(name + ".tail", h_ - (available - 5), false, true)};
    }
    void draw(Canvas&, Point, double) const override {}

private:
    double h_;
    bool keep_;
    bool splittable_;
};

std::shared_ptr<FakeBlock> fake(std::string name, double h, bool keep = false, bool splittable = false) {
    return std::make_shared<FakeBlock>(std::move(name), h, keep, splittable);
}

// Content from y = 10 to y = 110.
const Paginator paginator{Size{200, 200}, Rect{20, 10, 160, 100}};

// Pages as "name@y" lists, gaps as "gap".
std::vector<std::vector<std::string>> layout(const std::vector<BlockRef>& blocks) {
    std::vector<std::vector<std::string>> pages;
    for (const auto& page : paginator.paginate(blocks)) {
        pages.emplace_back();
        for (const auto& placed : page) {
            const auto* f = dynamic_cast<const FakeBlock*>(placed.block.get());
            // A placed block of another kind shows as "?", so a page break or empty text that
            // wrongly reached a page would fail the comparison.
            const std::string name = f ? f->name : dynamic_cast<const Gap*>(placed.block.get()) ? "gap" : "?";
            // The position is cut to a whole number, so fractions of a point don't show in these
            // strings.
            pages.back().push_back(name + "@" + std::to_string(static_cast<int>(placed.y)));
        }
    }
    return pages;
}

using Pages = std::vector<std::vector<std::string>>;

// A heading stays only if it fits together with the start of what follows. After 60 points, 40 are
// left, too few for 20 + 40, so it moves. After 20 points, 80 are left, and a following block of
// 200 counts as 48: 20 + 48 = 68 fits, so the heading stays although that block then goes to the
// next page.
TEST(Paginator, PlacesBlocksByTheRules) {
    const struct {
        const char* what;
        std::vector<BlockRef> blocks;
        Pages expected;
    } cases[] = {
        {"empty list", {}, {{}}},
        {"page breaks first and doubled add no page", {PageBreak::make(), PageBreak::make(), fake("a", 10)}, {{"a@10"}}},
        {"page break after content starts one page",
         {fake("a", 10), PageBreak::make(), PageBreak::make(), fake("b", 10)},
         {{"a@10"}, {"b@10"}}},
        {"gap at the top of a page is dropped", {Gap::make(20), fake("a", 10)}, {{"a@10"}}},
        {"gap that does not fit forces a new page",
         {fake("a", 90), Gap::make(15), fake("b", 5)},
         {{"a@10"}, {"b@10"}}},
        {"gap that fits is placed", {fake("a", 10), Gap::make(15), fake("b", 5)}, {{"a@10", "gap@20", "b@35"}}},
        {"empty text is never placed",
         {TextBlock::make(AttributedText()), fake("a", 10)},
         {{"a@10"}}},
        {"keep-with-next moves when the next head does not fit",
         {fake("a", 60), fake("h", 20, true), fake("b", 40)},
         {{"a@10"}, {"h@10", "b@30"}}},
        {"keep-with-next as last block counts its own height", {fake("a", 70), fake("h", 20, true)}, {{"a@10", "h@80"}}},
        {"next block's head counts at most 48",
         {fake("a", 20), fake("h", 20, true), fake("b", 200)},
         {{"a@10", "h@30"}, {"b@10"}}},
        {"split head at current y, tail on the next page",
         {fake("a", 40), fake("t", 100, false, true)},
         {{"a@10", "t.head@50"}, {"t.tail@10"}}},
        {"a long text splits over as many pages as it needs",
         {fake("t", 250, false, true)},
         {{"t.head@10"}, {"t.tail.head@10"}, {"t.tail.tail@10"}}},
        {"a tall block that cannot split overflows a page of its own",
         {fake("a", 10), fake("big", 300), fake("b", 10)},
         {{"a@10"}, {"big@10"}, {"b@10"}}},
        {"keep-with-next too tall for any page stands alone",
         {fake("h", 95, true), fake("b", 30)},
         {{"h@10"}, {"b@10"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(layout(c.blocks), c.expected) << c.what;
}

TEST(Paginator, SplitsOnlyWithThirtyPointsLeft) {
    {
        auto t = fake("t", 100, false, true);
        // Exactly 30 points are left after the first block, which is enough: the head takes 25 and
        // the tail 75.
        EXPECT_EQ(layout({fake("a", 70), t}), (Pages{{"a@10", "t.head@80"}, {"t.tail@10"}}));
        EXPECT_EQ(t->splitAttempts, 1);
    }
    {
        // At 150 the block is taller than an empty page, so it must be split there into 95 and 55,
        // which makes the third page.
        auto t = fake("t", 150, false, true);
        const std::vector<BlockRef> blocks{fake("a", 70.1), t};
        const auto pages = paginator.paginate(blocks);
        ASSERT_EQ(pages.size(), 3u);
        EXPECT_EQ(pages[0].size(), 1u);     // 29.9 points left: moved on whole,
        EXPECT_EQ(t->splitAttempts, 1);     // then split once, on the empty page
    }
    {
        // Heading and follower need 100 + 10 points, more than a page holds, and still no split is
        // tried.
        auto h = fake("h", 100, true, true);  // keep-with-next blocks are never split
        layout({fake("a", 10), h, fake("b", 10)});
        EXPECT_EQ(h->splitAttempts, 0);
    }
}

TEST(Paginator, AFlowHandsOnEachPageOnceTheNextBegins) {
    std::vector<size_t> handed;  // blocks added when each page came
    size_t added = 0;
    // The callback notes how many blocks had gone in by then, including the one being added,
    // because the counter goes up before add().
    Paginator::Flow flow(paginator, [&](Paginator::Page&&) { handed.push_back(added); });
    // A keep-with-next heading waits for what follows it before it is placed.
    for (const BlockRef& block : std::vector<BlockRef>{fake("a", 60), fake("b", 30), fake("h", 15, true), Gap::make(5),
                                                        fake("c", 40), fake("d", 80), fake("e", 10)}) {
        ++added;
        flow.add(block);
    }
    // The first two blocks leave 10 points. The heading and the gap wait, so the first page comes
    // only with the fifth block. Heading, gap and that block then fill 15 + 5 + 40 = 60 points,
    // and the 80 of the sixth push out the second page.
    EXPECT_EQ(handed, (std::vector<size_t>{5, 6}));
    // The last page has no successor to push it out, so it needs finish().
    flow.finish();
    EXPECT_EQ(handed, (std::vector<size_t>{5, 6, 7}));

    std::vector<size_t> sizes;
    Paginator::Flow empty(paginator, [&](Paginator::Page&& page) { sizes.push_back(page.size()); });
    empty.finish();
    EXPECT_EQ(sizes, std::vector<size_t>{0});  // one page, even with nothing on it
}

}  // namespace
}  // namespace quirewell
