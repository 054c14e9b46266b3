// argon2id through libsodium, with a small limit on hashes computed at once.
#include "session/password_hash.h"

#include <sodium.h>

#include <atomic>
#include <mutex>
#include <semaphore>
#include <stdexcept>

#include "util/encoding.h"
#include "util/translate.h"

namespace session {
namespace {

constexpr std::string_view kHashPrefix = "$argon2id$";

// Each hash takes tens of MiB; two at a time keeps a burst of logins from running the
// machine out of memory while the others wait a fraction of a second.
std::counting_semaphore<2> hashSlots(2);

std::atomic<unsigned long long> opsLimit{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<std::size_t> memLimit{crypto_pwhash_MEMLIMIT_INTERACTIVE};

void initialiseSodium() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (sodium_init() < 0) throw std::runtime_error("could not initialise the password hashing library");
  });
}

class HashSlot {
 public:
  HashSlot() { hashSlots.acquire(); }
  ~HashSlot() { hashSlots.release(); }
  HashSlot(const HashSlot&) = delete;
  HashSlot& operator=(const HashSlot&) = delete;
};

}  // namespace

PasswordHashCost PasswordHashCost::interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordHashCost PasswordHashCost::minimum() { return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN}; }

void setPasswordHashCost(PasswordHashCost cost) {
  opsLimit.store(cost.opsLimit);
  memLimit.store(cost.memLimit);
}

bool passwordFits(std::string_view password) { return util::countCodePoints(password) <= kPasswordMaxLength; }

bool passwordLongEnough(std::string_view password, int minLength) {
  return minLength <= 0 || util::countCodePoints(password) >= static_cast<std::size_t>(minLength);
}

std::string passwordTooShortMessage(int minLength) {
  return util::TranslateText("Passwords must be at least") + " " + std::to_string(minLength) + " " +
         util::TranslateText("characters long.");
}

bool isHashedPassword(std::string_view stored) { return stored.starts_with(kHashPrefix); }

std::string hashPassword(std::string_view password) {
  initialiseSodium();
  char out[crypto_pwhash_STRBYTES];
  HashSlot slot;
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit.load(), memLimit.load(),
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("could not hash a password: out of memory");
  }
  return out;
}

bool verifyPassword(std::string_view typed, std::string_view stored) {
  initialiseSodium();
  if (!isHashedPassword(stored)) {
    return typed.size() == stored.size() && (typed.empty() || sodium_memcmp(typed.data(), stored.data(), typed.size()) == 0);
  }
  const std::string hash(stored);  // the library reads a NUL-terminated string
  HashSlot slot;
  return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace session
