#pragma once
// The fixed colour set of the PDF pages. Every colour is sRGB with components
// of exactly n/255.

namespace quirewell {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // From 0-255 components.
    static constexpr Color sRGB(int r, int g, int b, double alpha = 1) {
        return Color{r / 255.0, g / 255.0, b / 255.0, alpha};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

// A named colour space; the pages and the page pictures are in sRGB.
struct ColorSpace {
    const char* name;
};

namespace Ink {

inline constexpr ColorSpace sRGB{"sRGB"};

inline constexpr Color text = Color::sRGB(28, 28, 30);
inline constexpr Color secondary = Color::sRGB(107, 107, 112);
inline constexpr Color tertiary = Color::sRGB(154, 154, 160);
inline constexpr Color rule = Color::sRGB(216, 216, 220);
inline constexpr Color faint = Color::sRGB(242, 242, 245);
inline constexpr Color blue = Color::sRGB(10, 122, 255);
inline constexpr Color bubbleGray = Color::sRGB(233, 233, 235);
inline constexpr Color white = Color::sRGB(255, 255, 255);
inline constexpr Color red = Color::sRGB(201, 52, 43);

}  // namespace Ink
}  // namespace quirewell
