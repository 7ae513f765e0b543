#pragma once
// Internal to the database layer: SQL text as the layer writes and reads it. Names are quoted when
// the layer builds a statement; a caller's statement is looked at word by word (what kind it is,
// which clauses it has) with its literals and comments left out.

#include <string>
#include <string_view>

namespace q47::dao::detail {

// A table, column or index name as an SQL identifier: in double quotes, embedded quotes doubled.
std::string quoteIdent(std::string_view name);

// True when the statement returns rows (starts with SELECT or WITH, leading blanks skipped).
bool isSelect(std::string_view sql);

// The statement's own words: the SQL with its quoted texts, quoted names and comments blanked out
// (same length, so positions still match the original), so that a word inside a literal
// ("WHERE EMPSEC='GROUP'") is not taken for a clause.
std::string codeOnly(const std::string& sql);

// True when `word` (upper case) stands in `upperSql` as a word of its own, not as part of a name.
bool hasWord(const std::string& upperSql, const char* word);

} // namespace q47::dao::detail
