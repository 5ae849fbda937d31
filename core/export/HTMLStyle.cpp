// The page's style sheet: colours for a light and a dark appearance, then the
// chat elements. Kept as one text so the page needs no other file.

#include "core/export/HTMLExporter.h"

namespace quirewell::HTMLExporter {

// The colours are custom properties on :root, and the dark block overrides only those it names, so
// --me keeps one value in both appearances. The class names are shared with the markup Page writes
// and have to change in both places. Rule order matters: ".b.unsent" and ".me .b" have equal
// specificity, so the unsent rule must stay after the other for my own unsent messages to lose the
// filled bubble and the white text.
std::string_view styleSheet() {
    // The pieces are joined into one literal at compile time. Line ends are separate ordinary
    // literals because a raw string would keep the backslash and the "n" as two characters. The
    // text goes into the style element unescaped, where browsers do not decode entities, so it
    // must never contain a closing style tag.
    static constexpr std::string_view sheet =
        R"css(:root{--bg:#fff;--fg:#1c1c1e;--muted:#6b6b70;--faint:#9a9aa0;--them:#e9e9eb;--me:#0a7aff;--rule:#e5e5ea})css" "\n"
        R"css(@media (prefers-color-scheme:dark){:root{--bg:#000;--fg:#f2f2f7;--muted:#a1a1a6;--faint:#6e6e73;--them:#26252a;--rule:#2c2c2e}})css" "\n"
        R"css(*{box-sizing:border-box}body{margin:0;background:var(--bg);color:var(--fg);font:15px/1.4 -apple-system,BlinkMacSystemFont,"Segoe UI",Roboto,sans-serif})css" "\n"
        R"css(main{max-width:760px;margin:0 auto;padding:40px 16px 80px})css" "\n"
        R"css(header{text-align:center;margin-bottom:28px}h1{font:600 30px/1.2 "New York",ui-serif,Georgia,serif;margin:0 0 6px})css" "\n"
        R"css(header p{color:var(--muted);margin:2px 0}.fp{font:12px ui-monospace,Menlo,monospace;color:var(--faint);word-break:break-all})css" "\n"
        R"css(h2{font:600 21px "New York",ui-serif,Georgia,serif;margin:34px 0 10px})css" "\n"
        R"css(.t{text-align:center;color:var(--faint);font-size:12px;margin:16px 0 6px}.t b{color:var(--muted)})css" "\n"
        R"css(.ev{text-align:center;color:var(--muted);font-style:italic;font-size:12px;margin:8px 0})css" "\n"
        R"css(.m{display:flex;flex-direction:column;align-items:flex-start;margin:3px 0}.m.me{align-items:flex-end})css" "\n"
        R"css(.who{font-size:11px;color:var(--muted);margin:6px 12px 2px})css" "\n"
        R"css(.b{position:relative;max-width:72%;padding:7px 12px;border-radius:18px;background:var(--them);white-space:normal;overflow-wrap:anywhere})css" "\n"
        R"css(.me .b{background:var(--me);color:#fff}.me .b a{color:#fff})css" "\n"
        R"css(.b.unsent{background:none;border:1px dashed var(--faint);color:var(--muted);font-style:italic})css" "\n"
        R"css(.ph{max-width:62%;border-radius:16px;overflow:hidden;line-height:0}.ph img{max-width:100%;max-height:420px;display:block})css" "\n"
        R"css(video,audio{max-width:62%;border-radius:16px})css" "\n"
        R"css(.file{display:inline-block;padding:7px 12px;border-radius:14px;background:var(--them);color:inherit;text-decoration:none})css" "\n"
        R"css(.me .file{background:var(--me);color:#fff})css" "\n"
        R"css(.rx{font-size:12px;color:var(--muted);margin:2px 12px}.note{font-size:11px;color:var(--faint);margin:1px 12px})css" "\n"
        R"css(.rp{font-size:12px;color:var(--muted);border-left:2px solid var(--rule);padding-left:8px;margin:4px 12px 2px;font-style:italic})css" "\n"
        R"css(time{white-space:nowrap})css" "\n"
        R"css(@media print{body{background:#fff;color:#000}.b{break-inside:avoid}h2{break-after:avoid}})css";
    // The view points into static storage and stays valid after the return.
    return sheet;
}

}  // namespace quirewell::HTMLExporter
