#include "kits/login/PasswordHash.h"

#include <sodium.h>

#include <atomic>
#include <chrono>
#include <stdexcept>

namespace trev {

namespace {
// Interactive limits: a login waits a fraction of a second, an attacker pays 64 MiB a guess.
const unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const std::size_t kMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;

std::atomic<PasswordHash::Observer> observer{nullptr};
std::atomic<long long> spent{0};

// Adds the time from its making to its end to the time spent.
struct Spending {
  const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  ~Spending() {
    spent += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
  }
};

void tell(PasswordHash::Use use, const std::string& hash) {
  if (auto o = observer.load()) o(use, hash);
}

// Whether a stored hash asks for no more than the program's own hashes cost: Argon2id of
// version 19 as libsodium writes it, "$argon2id$v=19$m=KIB,t=PASSES,p=1$...", at most kMem of
// memory and kOps passes. Its parameters decide what a check costs, so one planted in the
// tables could ask for gigabytes or years; the numbers are read here, without leading zeros
// and bounded, before libsodium sees them.
bool affordable(std::string_view hash) {
  constexpr std::string_view kHead = "$argon2id$v=19$";
  if (!hash.starts_with(kHead)) return false;
  hash.remove_prefix(kHead.size());
  auto number = [&](std::string_view key, unsigned long long& value) {
    if (!hash.starts_with(key)) return false;
    hash.remove_prefix(key.size());
    std::size_t n = 0;
    value = 0;
    while (n < hash.size() && hash[n] >= '0' && hash[n] <= '9') {
      if (n == 10 || (n == 1 && hash[0] == '0')) return false;
      value = value * 10 + static_cast<unsigned>(hash[n] - '0');
      ++n;
    }
    hash.remove_prefix(n);
    return n > 0;
  };
  unsigned long long memKiB = 0, passes = 0, lanes = 0;
  if (!number("m=", memKiB) || !number(",t=", passes) || !number(",p=", lanes) || !hash.starts_with('$')) return false;
  return memKiB <= kMem / 1024 && passes <= kOps && lanes == 1;
}

void ready() {
  static const bool ok = sodium_init() >= 0;
  if (!ok) throw std::runtime_error("libsodium could not be initialised");
}
}  // namespace

std::string PasswordHash::make(std::string_view password) {
  ready();
  Spending spending;
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, password.data(), password.size(), kOps, kMem) != 0) return {};
  std::string hash = out;
  tell(Use::Made, hash);
  return hash;
}

std::string PasswordHash::makeDecoy() {
  ready();
  unsigned char secret[32];
  randombytes_buf(secret, sizeof secret);
  std::string hash = make(std::string_view(reinterpret_cast<const char*>(secret), sizeof secret));
  sodium_memzero(secret, sizeof secret);
  return hash;
}

bool PasswordHash::verify(const std::string& hash, std::string_view password) {
  ready();
  if (!affordable(hash)) return false;  // a failed login, nothing spent
  tell(Use::Checked, hash);
  Spending spending;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHash::needsRehash(const std::string& hash) {
  ready();
  return crypto_pwhash_str_needs_rehash(hash.c_str(), kOps, kMem) != 0;
}

void PasswordHash::setObserver(Observer o) { observer.store(o); }

long long PasswordHash::timeSpentNs() { return spent.load(); }

void wipeSecret(std::string& s) {
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}

}  // namespace trev
