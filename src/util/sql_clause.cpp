// Text surgery on SQL statements: adding conditions and sort columns, reading the select list.
#include "util/sql_clause.h"

#include "util/ascii.h"

namespace util {
namespace {

// Finds clauses by searching the statement text for keywords without regard to case, with no
// parsing of SQL, and returns a new string while the input stays as it was. AddCondition and
// AddOrderBy extend a statement; ColumnQualifier works on the list that SelectList cuts out. A
// keyword that is absent shows up as npos, and that decides which branch is taken.
constexpr auto npos = std::string_view::npos;

bool isIdentifierChar(char c) { return isAsciiLetter(c) || isDigitChar(c) || c == '_' || c == '$'; }

}  // namespace

std::string AndJoin(std::string_view first, std::string_view second) {
  if (first.empty()) return std::string(second);
  if (second.empty()) return std::string(first);
  std::string out(first);
  out += " AND ";
  out += second;
  return out;
}

std::string AddCondition(std::string_view statement, std::string_view condition) {
  if (condition.empty()) return std::string(statement);
  const std::size_t where = findNoCase(statement, "WHERE ");
  const std::size_t groupBy = findNoCase(statement, "GROUP BY ");
  const std::size_t having = findNoCase(statement, "HAVING ");
  const std::size_t orderBy = findNoCase(statement, "ORDER BY ");
  std::string out;
  if (where == npos && groupBy == npos && having == npos && orderBy == npos) {
    out.append(statement).append(" WHERE ").append(condition);
    return out;
  }
  // SQL wants these clauses after WHERE and in this order, so the first one present marks where
  // the condition must go in.
  const std::size_t insertAt = groupBy != npos ? groupBy
                               : having != npos ? having
                               : orderBy != npos ? orderBy
                                                 : statement.size();
  out.append(statement.substr(0, insertAt));
  out.append(where != npos ? " AND " : " WHERE ");
  out.append(condition).append(" ").append(statement.substr(insertAt));
  return out;
}

std::string AddOrderBy(std::string_view statement, std::string_view column) {
  if (column.empty()) return std::string(statement);
  std::string out(statement);
  const std::size_t orderBy = findNoCase(statement, "ORDER BY ");
  if (orderBy == npos) return out.append(" ORDER BY ").append(column);
  // Only the text from ORDER BY on is searched, so a column named just in the select list is still
  // added.
  if (findNoCase(statement.substr(orderBy), column) != npos) return out;
  return out.append(", ").append(column).append(" ");
}

std::string SelectList(std::string_view statement) {
  const std::size_t select = findNoCase(statement, "SELECT ");
  if (select == npos) return {};
  // 7 is the length of "SELECT " with its blank: "SELECT ID FROM T" gives "ID ", trailing blank
  // kept.
  const std::size_t begin = select + 7;
  const std::size_t from = findNoCase(statement, "FROM", begin);
  return std::string(statement.substr(begin, from == npos ? npos : from - begin));
}

std::string ColumnQualifier(std::string_view statement, std::string_view column) {
  if (column.empty()) return {};
  const std::string list = toLowerAscii(SelectList(statement));
  const std::string needle = "." + toLowerAscii(column);
  // The whole name only: ".resource" inside ".resourcetype" names another column.
  std::size_t dot = list.find(needle);
  // In "b.resourcetype, r.resource" the needle ".resource" first hits at 1, where a "t" follows,
  // so the search goes on and stops at 17; the blank at 15 then makes the result "r.".
  while (dot != std::string::npos && dot + needle.size() < list.size() &&
         isIdentifierChar(list[dot + needle.size()])) {
    dot = list.find(needle, dot + 1);
  }
  if (dot == std::string::npos) return {};
  const std::size_t before = list.find_last_of(" ,", dot);
  const std::size_t begin = before == std::string::npos ? 0 : before + 1;
  return list.substr(begin, dot + 1 - begin);
}

}  // namespace util
