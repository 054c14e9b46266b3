// API tokens: creation, lists, revocation and the check of a request's token.
#include "data/api_tokens.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <stdexcept>

#include "db/connection.h"
#include "db/error.h"
#include "db/transaction.h"
#include "util/ascii.h"
#include "util/clock.h"
#include "util/encoding.h"
#include "util/secure_random.h"

namespace data {
namespace {

// Issues, lists, revokes and checks tokens against the ApiTokens table. The plain text leaves only
// in the answer of createApiToken; later calls hash the text they are given and search for that
// hash. Lists and deletions both go through readTokens, which needs the columns in one fixed
// order. Creation and revocation run in a write transaction, while authentication reads first and
// then at times updates the time of use.
constexpr std::string_view kPrefix = "qvt_";
constexpr std::size_t kSecretBytes = 32;  // 256 bits
// After a recorded use at 10:00:00.000, a request at 10:00:59.999 writes nothing and one at
// 10:01:00.000 does.
constexpr std::int64_t kLastUsedResolutionMillis = 60'000;
// readToken picks these by position, so a change of order or number here must be made there too.
constexpr std::string_view kColumns = "ID, LoginID, Name, Created, LastUsed";

std::string hex(const unsigned char* bytes, std::size_t count) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // The high half comes first: 0xA7 gives "a7". The bytes must be unsigned, or the shift could
    // give a negative index.
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 0xF];
  }
  return out;
}

// The stored form of a token: its SHA-256 as 64 lower-case hex digits.
std::string tokenHash(std::string_view text) {
  // The buffer fits the largest digest OpenSSL has; EVP_Digest sets the length to the 32 bytes
  // SHA-256 fills, and only those are written as hex.
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("could not compute a token's SHA-256");
  }
  return hex(digest.data(), length);
}

// Reads a row selected with kColumns.
ApiToken readToken(const db::Statement& row) {
  ApiToken token;
  token.id = row.column(0).asInteger();
  token.loginId = row.column(1).asText();
  token.name = row.column(2).asText();
  token.created = row.column(3).asDateTime();
  // A null LastUsed leaves the field without a value, which tells a token never used from one with
  // a time.
  if (const db::Value used = row.column(4); !used.isNull()) token.lastUsed = used.asDateTime();
  return token;
}

std::vector<ApiToken> readTokens(db::Connection& db, const std::string& sql, const std::vector<db::Value>& params) {
  auto query = db.prepare(sql);
  // SQL parameters count from 1, the vector from 0.
  for (std::size_t i = 0; i < params.size(); ++i) query->bind(static_cast<int>(i) + 1, params[i]);
  std::vector<ApiToken> tokens;
  while (query->step()) tokens.push_back(readToken(*query));
  return tokens;
}

// The condition becomes part of the SQL text, so callers pass fixed text with "?" and hand the
// values over in params. RETURNING reports the row from the deletion itself, so no separate read
// can disagree with what was removed.
std::optional<ApiToken> deleteOne(db::Connection& db, const std::string& condition,
                                  const std::vector<db::Value>& params) {
  db::Transaction transaction(db, db::Transaction::Kind::kWrite);
  std::vector<ApiToken> gone =
      readTokens(db, "DELETE FROM ApiTokens WHERE " + condition + " RETURNING " + std::string(kColumns), params);
  // readTokens has stepped through all rows and let go of its statement by now, so the deletion is
  // complete before the commit.
  transaction.commit();
  if (gone.empty()) return std::nullopt;
  return gone.front();
}

bool loginExists(db::Connection& db, std::string_view login) {
  return !db.queryValue("SELECT LoginID FROM Security WHERE LoginID=?", {db::Value(login)}).isNull();
}

bool nameTaken(db::Connection& db, std::string_view login, std::string_view name) {
  return !db.queryValue("SELECT ID FROM ApiTokens WHERE LoginID=? AND Name=?", {db::Value(login), db::Value(name)})
              .isNull();
}

ApiTokenCreation refused(std::string message) {
  ApiTokenCreation creation;
  creation.refusal = std::move(message);
  return creation;
}

}  // namespace

bool looksLikeApiToken(std::string_view text) {
  // The full length is 4 + 64 = 68 characters. The prefix is tested first, so the substr below
  // starts within the text.
  if (!text.starts_with(kPrefix) || text.size() != kPrefix.size() + kSecretBytes * 2) return false;
  for (const char c : text.substr(kPrefix.size())) {
    // Upper-case digits are refused: the hash is taken over the text as given, so "A" in place of
    // "a" would never match a stored token.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

ApiTokenCreation createApiToken(db::Connection& db, std::string_view login, std::string_view name,
                                const util::Clock& clock) {
  const std::string_view trimmed = util::trimBlanks(name);
  if (trimmed.empty()) return refused("A token needs a name.");
  // The limit counts code points, not bytes: 50 letters of two bytes each fit. The UTF-8 test
  // comes first, so only valid text is counted.
  if (!util::isValidUtf8(trimmed) || util::countCodePoints(trimmed) > kMaxApiTokenName) {
    return refused("A token's name holds at most " + std::to_string(kMaxApiTokenName) + " characters.");
  }
  // The secret and its text are made before the transaction begins, so a failing random source
  // leaves the database untouched.
  const std::vector<std::uint8_t> secret = util::secureRandomBytes(kSecretBytes);
  ApiTokenCreation creation;
  creation.text = std::string(kPrefix) + hex(secret.data(), secret.size());
  creation.token.loginId = std::string(login);
  creation.token.name = std::string(trimmed);
  creation.token.created = clock.now();

  // The checks and the insert share one write transaction, so the answer about login and name
  // belongs to the same unit of work as the new row. A refusal returns before the commit, having
  // only read.
  db::Transaction transaction(db, db::Transaction::Kind::kWrite);
  if (!loginExists(db, login)) return refused("There is no login \"" + std::string(login) + "\".");
  if (nameTaken(db, login, trimmed)) {
    return refused("The login \"" + std::string(login) + "\" already has a token named \"" + std::string(trimmed) +
                   "\". Choose another name.");
  }
  // The row gets the hash, not the text; the database hands back the ID it gave.
  creation.token.id =
      db.queryValue("INSERT INTO ApiTokens (LoginID, Name, TokenHash, Created) VALUES (?, ?, ?, ?) RETURNING ID",
                    {db::Value(login), db::Value(trimmed), db::Value(tokenHash(creation.text)),
                     db::Value(creation.token.created)})
          .asInteger();
  transaction.commit();
  return creation;
}

std::vector<ApiToken> listApiTokens(db::Connection& db, std::string_view login) {
  return readTokens(db, "SELECT " + std::string(kColumns) + " FROM ApiTokens WHERE LoginID=? ORDER BY Name",
                    {db::Value(login)});
}

std::vector<ApiToken> listAllApiTokens(db::Connection& db) {
  return readTokens(db, "SELECT " + std::string(kColumns) + " FROM ApiTokens ORDER BY LoginID, Name", {});
}

std::optional<ApiToken> revokeApiToken(db::Connection& db, std::int64_t id) {
  return deleteOne(db, "ID=?", {db::Value(id)});
}

std::optional<ApiToken> revokeApiTokenByName(db::Connection& db, std::string_view login, std::string_view name) {
  // The name is trimmed as in createApiToken, so " build " finds the token stored as "build".
  return deleteOne(db, "LoginID=? AND Name=?", {db::Value(login), db::Value(util::trimBlanks(name))});
}

std::optional<ApiToken> revokeApiTokenByText(db::Connection& db, std::string_view text) {
  // Text of another form is answered without opening a write transaction.
  if (!looksLikeApiToken(text)) return std::nullopt;
  return deleteOne(db, "TokenHash=?", {db::Value(tokenHash(text))});
}

std::optional<ApiTokenIdentity> authenticateApiToken(db::Connection& db, std::string_view text,
                                                     const util::Clock& clock) {
  if (!looksLikeApiToken(text)) return std::nullopt;
  const std::string hash = tokenHash(text);
  // A token outlives no login: one whose login was deleted is refused even before the
  // token itself is revoked.
  auto query = db.prepare(
      "SELECT t.ID, t.Name, t.LoginID, t.TokenHash, t.LastUsed FROM ApiTokens t "
      "WHERE t.TokenHash=? AND EXISTS (SELECT 1 FROM Security s WHERE s.LoginID=t.LoginID)");
  query->bind(1, db::Value(hash));
  if (!query->step()) return std::nullopt;
  const std::string stored = query->column(3).asText();
  // The index found the row by its hash; the answer does not hang on a byte-wise compare.
  if (stored.size() != hash.size() || CRYPTO_memcmp(stored.data(), hash.data(), hash.size()) != 0) return std::nullopt;
  ApiTokenIdentity identity{query->column(0).asInteger(), query->column(1).asText(), query->column(2).asText()};
  const db::Value lastUsed = query->column(4);
  // Everything needed has been taken from the row, so the statement is released before the same
  // connection runs the update.
  query.reset();

  const util::DateTime now = clock.now();
  // A first use has no earlier time and is recorded at once; the null test must come first, as
  // there is no time to subtract.
  if (lastUsed.isNull() || now.totalMillis() - lastUsed.asDateTime().totalMillis() >= kLastUsedResolutionMillis) {
    db.execute("UPDATE ApiTokens SET LastUsed=? WHERE ID=?", {db::Value(now), db::Value(identity.tokenId)});
  }
  return identity;
}

}  // namespace data
