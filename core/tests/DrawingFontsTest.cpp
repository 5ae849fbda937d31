// Threads drawing at the same time draw with cairo fonts of their own, none
// of them the layout's, and a thread that comes later takes up the fonts of
// one that ended. That the bytes stay those of the layout's font is shown by
// the line drawing's own test.

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <latch>
#include <thread>

#include "core/render/DrawingFonts.h"
#include "core/render/Fonts.h"

namespace quirewell {
namespace {

TEST(DrawingFonts, ThreadsDrawingAtOnceHaveFontsOfTheirOwn) {
    PangoFontDescription* description = pango_font_description_from_string("Inter 10");
    PangoFont* font = pango_context_load_font(Fonts::context(), description);
    pango_font_description_free(description);
    ASSERT_NE(font, nullptr);
    cairo_scaled_font_t* laidOut = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    ASSERT_NE(laidOut, nullptr);

    cairo_scaled_font_t* first = nullptr;
    cairo_scaled_font_t* second = nullptr;
    {
        std::latch bothDrawing(2);
        auto draw = [&](cairo_scaled_font_t*& own) {
            own = DrawingFonts::of(font);
            bothDrawing.arrive_and_wait();
        };
        std::jthread a(draw, std::ref(first));
        std::jthread b(draw, std::ref(second));
    }
    EXPECT_NE(first, second);
    EXPECT_NE(first, laidOut);
    EXPECT_NE(second, laidOut);
    EXPECT_EQ(cairo_scaled_font_status(first), CAIRO_STATUS_SUCCESS);

    cairo_scaled_font_t* later = nullptr;
    std::jthread([&] { later = DrawingFonts::of(font); }).join();
    EXPECT_TRUE(later == first || later == second);
    g_object_unref(font);
}

}  // namespace
}  // namespace quirewell
