#pragma once
// A font request: the system face (Inter), its serif design (Noto Serif) or
// the monospaced face (JetBrains Mono), at a size in points and a weight.
// Scripts and emoji that a face lacks fall back within the pinned font set.

#include <compare>

namespace quirewell {

namespace FontWeight {
inline constexpr int regular = 400;
inline constexpr int medium = 500;
inline constexpr int semibold = 600;
inline constexpr int bold = 700;
}  // namespace FontWeight

struct Font {
    enum class Design { system, serif, monospaced };

    Design design = Design::system;
    double size = 12;
    int weight = FontWeight::regular;
    bool italic = false;
    bool monospacedDigits = false;  // tabular figures

    static Font system(double size, int weight = FontWeight::regular) { return {Design::system, size, weight}; }
    static Font serif(double size, int weight = FontWeight::regular) { return {Design::serif, size, weight}; }
    static Font monospaced(double size, int weight = FontWeight::regular) {
        return {Design::monospaced, size, weight};
    }

    // Every pinned face has an italic, so the copy always exists.
    Font withItalic() const {
        Font copy = *this;
        copy.italic = true;
        return copy;
    }
    Font withMonospacedDigits() const {
        Font copy = *this;
        copy.monospacedDigits = true;
        return copy;
    }

    friend bool operator==(const Font&, const Font&) = default;
};

}  // namespace quirewell
