/*
 * Builds and inspects SQL text without parsing it. quoteIdent wraps a name as an identifier, and
 * isSelect looks only at the first word. codeOnly blanks literals, quoted names and comments while
 * keeping every position. hasWord finds a whole word in text the caller has already upper-cased,
 * so running it on codeOnly's output keeps a word inside a literal from counting.
 */
#include "platform/dao/sql_text.h"

#include "platform/text/names.h"

#include <algorithm>
#include <cctype>

namespace q47::dao::detail {

std::string quoteIdent(std::string_view name)
{
    std::string r = "\"";
    for (char c : name) {
        // Each embedded quote is doubled: a"b becomes "a""b", so the name cannot close the
        // identifier early.
        if (c == '"')
            r += '"';
        r += c;
    }
    r += '"';
    return r;
}

bool isSelect(std::string_view s)
{
    std::size_t p = 0;
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p])))
        ++p;
    // Only the first seven characters after the blanks are upper-cased, and rfind at position 0
    // tests the prefix alone.
    const std::string head = text::asciiUpper(s.substr(p, 7));
    return head.rfind("SELECT", 0) == 0 || head.rfind("WITH", 0) == 0;
}

bool hasWord(const std::string& upperSql, const char* word)
{
    const std::string w(word);
    // Each hit is checked for a letter, digit or underscore on either side, and the search resumes
    // at p + 1. Example: for ORDER in "REORDER ORDER", the hit at 2 fails the left check and the
    // hit at 8 passes.
    for (std::size_t p = upperSql.find(w); p != std::string::npos; p = upperSql.find(w, p + 1)) {
        const bool leftOk = p == 0 || !(std::isalnum(static_cast<unsigned char>(upperSql[p - 1])) || upperSql[p - 1] == '_');
        const std::size_t e = p + w.size();
        const bool rightOk = e >= upperSql.size() || !(std::isalnum(static_cast<unsigned char>(upperSql[e])) || upperSql[e] == '_');
        if (leftOk && rightOk)
            return true;
    }
    return false;
}

std::string codeOnly(const std::string& sql)
{
    std::string out = sql;
    std::size_t i = 0;
    const auto blank = [&](std::size_t from, std::size_t to) {
        // Newlines survive, so line breaks stay where they were and the text keeps its length.
        for (std::size_t k = from; k < to && k < out.size(); ++k)
            if (out[k] != '\n')
                out[k] = ' ';
    };
    while (i < sql.size()) {
        const char c = sql[i];
        // A bracket closes with ']', the others with themselves; an unclosed one blanks to the end
        // of the text.
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            std::size_t j = i + 1;
            for (;;) {
                j = sql.find(close, j);
                if (j == std::string::npos) {
                    j = sql.size();
                    break;
                }
                // Example: 'it''s' stays one literal. Brackets have no doubling, so the first ']'
                // ends them.
                if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
                    j += 2;   // a doubled quote stands for itself
                    continue;
                }
                ++j;
                break;
            }
            blank(i, j);
            i = j;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            // With no newline, find gives npos, and min clamps it so the comment runs to the end.
            const std::size_t j = std::min(sql.find('\n', i), sql.size());
            blank(i, j);
            i = j;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            const std::size_t j = end == std::string::npos ? sql.size() : end + 2;
            blank(i, j);
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

} // namespace q47::dao::detail
