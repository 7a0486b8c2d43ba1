// The JSON API: the same ranking as the pages, for tools. Identities are
// never part of an answer: knowing one lets a stranger rename its player.
#include "Html.h"
#include "Web.h"

namespace {

// Every API answer passes through here, so each body ends with a newline. The status stays at
// WebReply's own value unless the caller sets it, as ApiError does.
WebReply Json(const std::string& body) {
    WebReply reply;
    reply.contentType = "application/json";
    reply.body = body + "\n";
    return reply;
}

std::string Reached(long long bestAt) {
    std::string iso = IsoUtc(bestAt);
    // A time IsoUtc cannot render (zero or below, or one gmtime_r rejects) becomes a bare JSON
    // null rather than a quoted empty string.
    return iso.empty() ? "null" : "\"" + iso + "\"";
}

// A count parameter: absent gives fallback, otherwise digits within
// [low, high]; false with the message for the 400 otherwise.
bool Param(const WebRequest& req, const char* name, long long fallback, long long low, long long high,
           long long& value, std::string& why) {
    auto it = req.query.find(name);
    if (it == req.query.end()) {
        value = fallback;
        return true;
    }
    // A value ParseCount rejects and one outside [low, high] get the same message. On success why
    // is left untouched, so the caller can check several parameters against one string.
    if (ParseCount(it->second, value) && value >= low && value <= high) return true;
    why = std::string(name) + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    return false;
}

}  // namespace

WebReply ApiError(int status, const std::string& message) {
    WebReply reply = Json("{\"error\":\"" + JsonEscape(message) + "\"}");
    reply.status = status;
    return reply;
}

WebReply ApiBoard(const WebRequest& req, int board, ScoreBook& book) {
    long long offset, limit;
    std::string why;
    // Offset is checked first, so when both parameters are bad only the offset message reaches the
    // 400.
    if (!Param(req, "offset", 0, 0, 999999999999LL, offset, why) ||
        !Param(req, "limit", kApiDefaultLimit, 1, kApiMaxLimit, limit, why))
        return ApiError(400, why);
    std::vector<ScoreRow> rows;
    long long total = 0;
    // A missing store and a failed read both answer 503 with the same text.
    if (!book.store || !book.store->Board(board, offset, (int)limit, rows, total))
        return ApiError(503, "the scores cannot be read just now");
    // total comes from the store for the whole board, so a client can page by raising offset until
    // it passes total.
    std::string body = "{\"board\":" + std::to_string(board) + ",\"title\":\"" + JsonEscape(kBoardTitles[board]) +
                       "\",\"total\":" + std::to_string(total) + ",\"offset\":" + std::to_string(offset) +
                       ",\"entries\":[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const ScoreRow& r = rows[i];
        if (i) body += ",";
        // Ranks continue from the offset: with offset 20 the first row is rank 21. Only the
        // trimmed name, score and time go out.
        body += "{\"rank\":" + std::to_string(offset + (long long)i + 1) + ",\"name\":\"" +
                JsonEscape(ShownName(r.name)) + "\",\"score\":" + std::to_string(r.best) +
                ",\"reached\":" + Reached(r.bestAt) + "}";
    }
    return Json(body + "]}");
}

WebReply ApiRecent(const WebRequest& req, ScoreBook& book) {
    long long limit;
    std::string why;
    if (!Param(req, "limit", kApiDefaultLimit, 1, kApiMaxLimit, limit, why)) return ApiError(400, why);
    std::vector<ScoreRow> rows;
    if (!book.store || !book.store->Recent((int)limit, rows))
        return ApiError(503, "the scores cannot be read just now");
    // Unlike a board answer, this one carries no total or offset, only the entries in the order
    // Recent returned them.
    std::string body = "{\"entries\":[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const ScoreRow& r = rows[i];
        if (i) body += ",";
        body += "{\"board\":" + std::to_string(r.board) + ",\"title\":\"" +
                JsonEscape(r.board >= 1 && r.board <= kBoards ? kBoardTitles[r.board] : "") + "\",\"name\":\"" +
                JsonEscape(ShownName(r.name)) + "\",\"score\":" + std::to_string(r.best) +
                ",\"reached\":" + Reached(r.bestAt) + "}";
    }
    return Json(body + "]}");
}
