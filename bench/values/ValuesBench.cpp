// Prints the cost of the everyday value operations, so a slower change shows.
#include <chrono>
#include <cstdio>

#include "runtime/values/Date.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/Picture.h"

using namespace trev;

// Calls f once per round with the round index, sums the results into sink and prints the mean time
// per call; printing sink % 7 makes each result observable, so the loop's work is not dropped as
// unused.
template <typename F>
void measure(const char* what, long rounds, F f) {
  auto t0 = std::chrono::steady_clock::now();
  long sink = 0;
  for (long i = 0; i < rounds; ++i) sink += f(i);
  auto ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  // Mean cost per call: for example, 2,000,000 ns over 1,000,000 rounds prints 2.0 ns/op.
  std::printf("%-48s %10.1f ns/op   (%ld)\n", what, ns / static_cast<double>(rounds), sink % 7);
}

int main() {
  Dec<17, 6> rate = Number::parse("0.0075");
  Dec<15, 2> balance = Number::parse("250000.00");
  Dec<15, 2> payment = Number::parse("2011.56");
  measure("money step: b = b + b * r - p (Dec 15,2 / 17,6)", 1000000, [&](long) {
    balance = balance + balance * rate - payment;
    // Interest on 250000 at 0.0075 is 1875, below the 2011.56 payment, so the balance falls each
    // step; once below zero it restarts from 250000.
    if (balance < 0) balance = Number::parse("250000.00");
    return static_cast<long>(balance.scaled() & 1);
  });
  measure("quotient stored: x = a / b (Dec 17,6)", 1000000, [&](long i) {
    Dec<17, 6> x = Number(static_cast<long>(i + 1)) / 7;
    return static_cast<long>(x.scaled() & 1);
  });
  measure("compare Dec with integer", 1000000, [&](long i) { return balance > static_cast<int>(i) ? 1L : 0L; });
  // Only 200 rounds here, so its ns/op is a mean over 200 calls.
  measure("exact power (1 + r)^-360 stored (Dec 21,10)", 200, [&](long) {
    Dec<21, 10> f = (1 - power(1 + Number(rate), -360)) / Number(rate);
    return static_cast<long>(f.scaled() & 1);
  });
  measure("double to decimal (15 digits, then cut)", 1000000, [&](long i) {
    Dec<17, 6> d = Dec<17, 6>::fromDouble(1.0 / static_cast<double>(i + 3));
    return static_cast<long>(d.scaled() & 1);
  });
  Picture money("N-14.2"), date("D6");
  measure("format N-14.2", 1000000, [&](long i) { return static_cast<long>(money.format(Number(i) / 100).size()); });
  // Feeds date numbers from 4 to 100003.
  measure("format D6", 1000000, [&](long i) { return static_cast<long>(date.format(Number(4 + i % 100000)).size()); });
  measure("parse N-14.2", 1000000, [&](long) { return money.parse("-1,234,567.89") ? 1L : 0L; });
  measure("DATE + DAY/MONTH/YEAR", 1000000, [&](long i) {
    // Month runs 1 to 12, day is always 15, and year runs 1900 to 2099.
    LONG d = DATE(static_cast<int>(i % 12 + 1), 15, 1900 + static_cast<int>(i % 200));
    return static_cast<long>(DAY(d) + MONTH(d) + YEAR(d));
  });
}
