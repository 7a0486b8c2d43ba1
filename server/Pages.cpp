// The public leaderboard pages: plain HTML and CSS in the game's palette and
// pixel font, readable without scripts, from a phone up to a desktop.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "Html.h"
#include "Web.h"

namespace {

// Colours come from palette.css (the game's own, written by the asset
// generator). Pairs of text and background were chosen for a contrast of
// at least 4.5:1; font pixels are whole CSS pixels so glyphs stay crisp.
const char kStyle[] =
    "*{box-sizing:border-box}"
    "html{-webkit-text-size-adjust:100%}"
    "body{margin:0;background:var(--pal-k);color:var(--pal-w);"
    "font:16px/1.45 ui-monospace,'DejaVu Sans Mono','Liberation Mono',monospace}"
    "a{color:var(--pal-c)}a:hover,a:focus{color:var(--pal-Y)}"
    "header,main,footer{max-width:72rem;margin:0 auto;padding:0 .75rem}"
    "header{padding-top:1.25rem;padding-bottom:.5rem}"
    "h1,h2{margin:.25rem 0 .5rem;font-weight:normal}"
    "h1 .sub{display:block;margin-top:.5rem;font-size:1rem;color:var(--pal-g)}"
    "h2{display:flex;align-items:center;gap:.5rem;flex-wrap:wrap}"
    "img.gem{width:32px;height:32px;image-rendering:pixelated;flex:none}"
    ".sr{position:absolute;width:1px;height:1px;margin:-1px;overflow:hidden;clip:rect(0 0 0 0);"
    "white-space:nowrap;border:0}"
    ".boards{display:grid;grid-template-columns:repeat(auto-fit,minmax(min(100%,20rem),1fr));gap:1rem}"
    "section.single{max-width:52rem}"
    "section{background:var(--pal-d);border:2px solid var(--pal-h);padding:.75rem;margin:0 0 1rem;min-width:0}"
    "table{width:100%;border-collapse:collapse}"
    "th,td{padding:.2rem .4rem;text-align:left;vertical-align:top}"
    // Only a name may break anywhere; ranks and scores never, dates and
    // headings between their words.
    "td.name{overflow-wrap:anywhere}td.num,th.num{white-space:nowrap}"
    "th{color:var(--pal-Y);border-bottom:2px solid var(--pal-h)}"
    "tbody tr:nth-child(even){background:var(--pal-D)}"
    "td.num,th.num{text-align:right;font-variant-numeric:tabular-nums}"
    "tr.found td{background:var(--pal-V);color:var(--pal-Y)}tr:target{outline:2px solid var(--pal-y);outline-offset:-2px}"
    "form.find{display:flex;flex-wrap:wrap;align-items:center;gap:.5rem;margin:.5rem 0}"
    "form.find input{font:inherit;width:12ch;padding:.15rem .3rem;background:var(--pal-k);color:var(--pal-w);"
    "border:2px solid var(--pal-G)}"
    "form.find button{font:inherit;padding:.15rem .6rem;background:var(--pal-b);color:var(--pal-w);"
    "border:2px solid var(--pal-B)}"
    "td.when,td.path{color:var(--pal-g)}"
    "p.note{color:var(--pal-g);margin:.5rem 0}"
    "nav.pages{display:flex;flex-wrap:wrap;gap:.5rem 1.5rem;margin:.75rem 0}"
    "footer{color:var(--pal-g);padding-bottom:1.5rem}"
    "code{overflow-wrap:anywhere}"
    // A phone: a little smaller and tighter, so four columns fit in 360 px.
    "@media (max-width:30rem){body{font-size:14px}header,main,footer{padding:0 .5rem}"
    "section{padding:.5rem}th,td{padding:.2rem .25rem}}";

// Builds everything up to the opened body. The title is HTML-escaped. The inline kStyle comes
// after the two linked stylesheets, so where its rules tie with theirs on specificity, kStyle wins
// by source order.
std::string Head(const std::string& title) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + HtmlEscape(title) + "</title>"
           "<link rel=\"icon\" type=\"image/png\" href=\"/static/gem-1.png\">"
           "<link rel=\"stylesheet\" href=\"/static/palette.css\">"
           "<link rel=\"stylesheet\" href=\"/static/glyphs.css\">"
           "<style>" + kStyle + "</style></head><body>\n";
}

// Text in the game's pixel font: one picture a character for the eye, the
// text itself for screen readers, search and copying.
std::string PixelText(const std::string& text, int scale) {
    // The scale travels as the CSS custom property --s. The glyph spans are hidden from assistive
    // technology, so the text is announced once, through the sr span.
    std::string out = "<span class=\"px\" style=\"--s:" + std::to_string(scale) + "\" aria-hidden=\"true\">";
    for (char c : text) {
        unsigned char u = (unsigned char)c;
        // Each byte is handled alone. Control characters and every byte of a multi-byte UTF-8
        // character become '?', so "é" draws two '?' glyphs while the sr span keeps the real text.
        // 'A' maps to class "c65".
        if (u < 32 || u > 126) u = '?';
        out += "<i class=\"c" + std::to_string(u) + "\"></i>";
    }
    return out + "</span><span class=\"sr\">" + HtmlEscape(text) + "</span>";
}

// The empty alt makes screen readers skip the picture, since the board title follows as text. The
// board number picks the file, e.g. board 2 gives /static/gem-2.png.
std::string Gem(int board) {
    return "<img class=\"gem\" src=\"/static/gem-" + std::to_string(board) + ".png\" alt=\"\" width=\"32\" height=\"32\">";
}

std::string When(long long bestAt) {
    std::string iso = IsoUtc(bestAt);
    // An empty IsoUtc result stands for an unknown time.
    if (iso.empty()) return "<td class=\"when\">not known</td>";
    // Date and time may break apart on a narrow screen.
    return "<td class=\"when\"><time datetime=\"" + iso + "\">" + iso.substr(0, 10) + " " + iso.substr(11, 8) +
           "</time></td>";
}

// Accepts only 1 to 12 ASCII letters, digits, blanks and dashes. "Ann-2" passes; "Ann_2" fails.
// Any byte of 128 or above fails too, whether char is signed or not.
bool IsPlayerName(const std::string& name) {
    if (name.empty() || name.size() > 12) return false;
    for (char c : name)
        if (!(c == ' ' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// Compares two names without regard to ASCII case, so "ANN" matches "ann". Names of different
// lengths never match. The casts to unsigned char keep std::tolower defined for bytes above 127.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
    return true;
}

// For a name in a link: the name alphabet needs only its blanks escaped,
// anything else is escaped all the same.
std::string QueryEscape(const std::string& text) {
    std::string out;
    char buf[4];
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-') {
            out += (char)c;
        } else {
            // Any other byte becomes '%' and two upper-case hex digits, so "Ann Lee" gives
            // "Ann%20Lee". buf holds exactly those three characters and the terminator.
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// Wraps finished HTML in a reply with the UTF-8 HTML content type. Callers that need another
// status set it on the returned reply.
WebReply Page(const std::string& html) {
    WebReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = html;
    return reply;
}

// Closes the body and html elements that Head opens, so every full page ends with it.
const char kFooter[] =
    "<footer><p>For tools: the same ranking as JSON at <code>/api/v1/boards/1?offset=0&amp;limit=20</code> "
    "(boards 1 to 3, up to 100 a time) and <code>/api/v1/recent?limit=20</code>. Times are UTC.</p></footer>\n"
    "</body></html>\n";

}  // namespace

// The heading follows the status: 404 gives "Not found" and 400 gives "Bad request". Anything
// else, such as 503, gives "Not available". The message is escaped before it goes into the page.
WebReply ErrorPage(int status, const std::string& message) {
    WebReply reply = Page(Head("Tiny Quellor online scores: " + std::to_string(status)) +
                          "<header><h1>" + PixelText("Tiny Quellor", 3) +
                          "<span class=\"sub\">Online scores</span></h1></header>\n<main><section><h2>" +
                          (status == 404 ? "Not found" : status == 400 ? "Bad request" : "Not available") +
                          "</h2><p>" + HtmlEscape(message) +
                          "</p><p><a href=\"/\">To the leaderboards</a></p></section></main>\n" + kFooter);
    reply.status = status;
    return reply;
}

WebReply OverviewPage(ScoreBook& book) {
    // The ranking snapshot is held through the shared pointer while the page is built. It may be
    // null, which the board loop treats as empty lists.
    std::shared_ptr<const Leaderboards> boards = book.Current();
    std::vector<ScoreRow> recent;
    // Indexed by board number from 1; slot 0 stays unused.
    long long totals[kBoards + 1] = {};
    std::vector<ScoreRow> none;
    bool ok = book.store && book.store->Recent(kRecentShown, recent);
    // Asks each board for offset 0 and limit 0, wanting only its total. The ok in the loop
    // condition stops at the first failed read.
    for (int b = 1; ok && b <= kBoards; ++b) ok = book.store->Board(b, 0, 0, none, totals[b]);
    // Any failed read, including a missing store, turns the whole page into a 503 rather than a
    // page with holes.
    if (!ok) return ErrorPage(503, "The scores cannot be read just now. Please try again in a moment.");

    std::string html = Head("Tiny Quellor online scores") + "<header><h1>" + PixelText("Tiny Quellor", 3) +
                       "<span class=\"sub\">Online scores</span></h1></header>\n<main>\n<div class=\"boards\">\n";
    for (int b = 1; b <= kBoards; ++b) {
        std::string id = std::to_string(b);
        html += "<section id=\"board-" + id + "\" aria-labelledby=\"title-" + id + "\"><h2 id=\"title-" + id + "\">" +
                Gem(b) + PixelText(kBoardTitles[b], 2) + "</h2>";
        // The top lists come from the snapshot, while the totals in the links below come from the
        // store, so the two are read separately.
        const std::vector<ScoreRow>& top = boards ? boards->top[b] : none;
        if (top.empty()) {
            html += "<p class=\"note\">No scores yet</p></section>\n";
            continue;
        }
        html += "<table><caption class=\"sr\">The ten best of " + std::string(kBoardTitles[b]) +
                "</caption><thead><tr><th scope=\"col\" class=\"num\">Rank</th><th scope=\"col\">Name</th>"
                "<th scope=\"col\" class=\"num\">Score</th></tr></thead><tbody>";
        // Places are list positions, so equal scores still get distinct ranks in the order given.
        for (size_t i = 0; i < top.size(); ++i)
            html += "<tr><td class=\"num\">" + std::to_string(i + 1) + "</td><td class=\"name\">" +
                    HtmlEscape(ShownName(top[i].name)) + "</td><td class=\"num\">" + std::to_string(top[i].best) +
                    "</td></tr>";
        // One player reads "1 player"; zero or two read "0 players", "2 players".
        html += "</tbody></table><p><a href=\"/board/" + id + "\">All " + std::to_string(totals[b]) + " player" +
                (totals[b] == 1 ? "" : "s") + " of " + kBoardTitles[b] + "</a></p></section>\n";
    }
    html += "</div>\n<section id=\"recent\" aria-labelledby=\"title-recent\"><h2 id=\"title-recent\">" +
            PixelText("Latest bests", 2) + "</h2>";
    if (recent.empty()) {
        html += "<p class=\"note\">No scores yet</p>";
    } else {
        html += "<table><thead><tr><th scope=\"col\">Path</th><th scope=\"col\">Name</th>"
                "<th scope=\"col\" class=\"num\">Score</th><th scope=\"col\">When (UTC)</th></tr></thead><tbody>";
        for (const ScoreRow& r : recent) {
            // A board number outside 1 to kBoards gets an empty path cell instead of an
            // out-of-range title lookup.
            const char* title = r.board >= 1 && r.board <= kBoards ? kBoardTitles[r.board] : "";
            html += "<tr><td class=\"path\">" + std::string(title) + "</td><td class=\"name\">" +
                    HtmlEscape(ShownName(r.name)) + "</td><td class=\"num\">" + std::to_string(r.best) + "</td>" +
                    When(r.bestAt) + "</tr>";
        }
        html += "</tbody></table>";
    }
    html += "</section>\n</main>\n";
    return Page(html + kFooter);
}

WebReply BoardPage(const WebRequest& req, int board, ScoreBook& book) {
    long long page = 1;
    auto it = req.query.find("page");
    bool pageGiven = it != req.query.end();
    // Without a page parameter the page is 1. A given value must parse and lie from 1 to a
    // billion, or the answer is 400. The upper bound keeps the offset computed below far from
    // overflow.
    if (pageGiven && (!ParseCount(it->second, page) || page < 1 || page > 1000000000LL))
        return ErrorPage(400, "The page number must be a whole number from 1 on.");
    std::string link = "/board/" + std::to_string(board);

    // "Find a name": the page that holds the best-placed player of that
    // name, by a plain redirect to it (the fragment scrolls to the row).
    std::string find, findNote;
    auto f = req.query.find("find");
    if (f != req.query.end()) {
        // Leading blanks are dropped before ShownName is applied. The 64-character limit is
        // checked against the raw value, so a long parameter is refused even if it would shrink.
        find = f->second;
        while (!find.empty() && find.front() == ' ') find.erase(0, 1);
        find = ShownName(find);
        if (f->second.size() > 64) return ErrorPage(400, "A name has at most 12 characters.");
    }
    // A search runs only when no page is given. The redirect target carries a page, so following
    // it highlights the name instead of searching again.
    if (!find.empty() && !pageGiven) {
        long long rank = 0;
        // An invalid name is not an error: the note explains the rule and page 1 is shown.
        if (!IsPlayerName(find)) {
            findNote = "Names have at most 12 letters, digits, blanks and dashes.";
        } else if (!book.store || !book.store->Find(board, find, rank)) {
            return ErrorPage(503, "The scores cannot be read just now. Please try again in a moment.");
        } else if (rank > 0) {
            // The page is found by whole-number division. With a page size of 100, rank 250 gives
            // 249 / 100 + 1 = page 3, and the fragment #rank-250 matches that row's id.
            std::string to = link + "?page=" + std::to_string((rank - 1) / kBoardPageSize + 1) +
                             "&find=" + QueryEscape(find) + "#rank-" + std::to_string(rank);
            // The small body links to the target for clients that do not follow Location
            // themselves.
            WebReply reply = Page("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Found</title>"
                                  "</head><body><p><a href=\"" + HtmlEscape(to) + "\">To the place of " +
                                  HtmlEscape(find) + "</a></p></body></html>\n");
            // 303 makes the client fetch the Location with GET.
            reply.status = 303;
            reply.headers.emplace_back("Location", to);
            return reply;
        } else {
            // A successful lookup with rank 0 means nobody on this board has that name. The note
            // is escaped when it is written out.
            findNote = "Nobody called \u201c" + find + "\u201d has a score on " + kBoardTitles[board] + ".";
        }
    }

    // Page 3 with a page size of 100 starts at offset 200.
    long long offset = (page - 1) * kBoardPageSize;
    std::vector<ScoreRow> rows;
    long long total = 0;
    if (!book.store || !book.store->Board(board, offset, kBoardPageSize, rows, total))
        return ErrorPage(503, "The scores cannot be read just now. Please try again in a moment.");
    // Rounds the page count up, but never below 1: 250 players give 3 pages, and 0 players give
    // "page 1 of 1".
    long long pages = std::max(1LL, (total + kBoardPageSize - 1) / kBoardPageSize);
    std::string id = std::to_string(board);
    std::string title = kBoardTitles[board];

    std::string html = Head(title + ": Tiny Quellor online scores") + "<header><h1>" +
                       PixelText("Tiny Quellor", 3) + "<span class=\"sub\">Online scores</span></h1>"
                       "<p><a href=\"/\">All paths</a></p></header>\n<main>\n<section class=\"single\" id=\"board-" + id +
                       "\" aria-labelledby=\"title\"><h2 id=\"title\">" + Gem(board) + PixelText(title, 2) + "</h2>";
    // A page past the last still renders, with a note saying so and no rows.
    html += "<p class=\"note\">" + std::to_string(total) + " player" + (total == 1 ? "" : "s") + ", " +
            (page <= pages ? "page " + std::to_string(page) + " of " + std::to_string(pages)
                           : "page " + std::to_string(page) + " is past the last one") +
            "</p>";
    std::string nav = "<nav class=\"pages\" aria-label=\"Pages\">";
    // The previous link appears only within range. Page 2 links to the bare address, so page 1 has
    // a single URL.
    if (page > 1 && page <= pages)
        nav += "<a rel=\"prev\" href=\"" + link + (page == 2 ? "" : "?page=" + std::to_string(page - 1)) +
               "\">Previous 100</a>";
    if (page < pages) nav += "<a rel=\"next\" href=\"" + link + "?page=" + std::to_string(page + 1) + "\">Next 100</a>";
    // Past the end, the only link leads back to the last page, or to the bare address when that is
    // page 1.
    if (page > pages)
        nav += "<a href=\"" + link + (pages == 1 ? "" : "?page=" + std::to_string(pages)) + "\">Back to page " +
               std::to_string(pages) + ", the last</a>";
    nav += "</nav>";
    // The input shows the cleaned search text. Its maxlength of 12 matches the limit in
    // IsPlayerName.
    html += "<form class=\"find\" action=\"" + link + "\" method=\"get\"><label for=\"find\">Find a name</label>"
            "<input id=\"find\" name=\"find\" maxlength=\"12\" autocomplete=\"off\" value=\"" + HtmlEscape(find) +
            "\"><button type=\"submit\">Find</button></form>";
    if (!findNote.empty()) html += "<p class=\"note\" role=\"status\">" + HtmlEscape(findNote) + "</p>";
    // The same navigation is placed both above and below the table.
    html += nav;
    html += "<table><caption class=\"sr\">" + title + ", places " + std::to_string(offset + 1) + " to " +
            std::to_string(offset + kBoardPageSize) +
            "</caption><thead><tr><th scope=\"col\" class=\"num\">Rank</th><th scope=\"col\">Name</th>"
            "<th scope=\"col\" class=\"num\">Score</th><th scope=\"col\">Reached (UTC)</th></tr></thead><tbody>";
    for (size_t i = 0; i < rows.size(); ++i) {
        // Ranks continue across pages: row 0 at offset 200 is rank 201.
        std::string rank = std::to_string(offset + (long long)i + 1);
        std::string name = ShownName(rows[i].name);
        // Every row whose shown name matches without regard to case is highlighted, not only the
        // one the redirect pointed at.
        bool found = !find.empty() && SameName(name, find);
        html += "<tr id=\"rank-" + rank + "\"" + (found ? " class=\"found\"" : "") + "><td class=\"num\">" + rank +
                "</td><td class=\"name\">" + HtmlEscape(name) + "</td><td class=\"num\">" +
                std::to_string(rows[i].best) + "</td>" + When(rows[i].bestAt) + "</tr>";
    }
    html += "</tbody></table>";
    // Shown after the empty table when the page is past the end or the board has no scores.
    if (rows.empty()) html += "<p class=\"note\">No players on this page.</p>";
    html += nav + "</section>\n</main>\n";
    return Page(html + kFooter);
}
