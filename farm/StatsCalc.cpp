/*
 * Sums one project's X/Y pairs as exact integer hundredths and ten-thousandths, then turns the
 * sums into the Statistics figures. Each figure is worked inside figure(), so a division by zero,
 * a negative root or a value too wide leaves it empty, while need() carries that emptiness into
 * every figure built on it. estimateXY reads a point off the fitted line; graphRows gives the
 * pairs as text.
 */
#include "farm/StatsCalc.h"

#include <cmath>

#include "core/model/DataModel.h"
#include "runtime/browse/ViewManager.h"
#include "runtime/values/Maths.h"

namespace trev {

namespace {

// A figure stored with its places, or empty when its formula has no value (a division by
// zero, the root of a negative) or the value does not fit.
template <class D, class F>
std::optional<D> figure(F formula) {
  try {
    return D(formula());
  } catch (const ValueError&) {
    return std::nullopt;
  }
}

// Throws for an empty figure so that figure() leaves each figure built on it empty too.
template <class D>
Number need(const std::optional<D>& v) {
  if (!v) throw ValueError("no value");
  return *v;
}

// The project's pairs in X order from its lowest X: the view starts below any value a pair
// can hold, where a cleared buffer would start at X = 0 and pass over every negative X.
void projectPairs(ViewManager& v, SHORT& project) {
  v.AddSortOrder(StatsEntriesFile::KeyXval);
  v.AddRangeLimit("STE:ProjNumber", Var(project));
}

Number root(const Number& v) {
  if (v.sign() < 0) throw ValueError("root of a negative");
  return Number::fromDouble(std::sqrt(v.toDouble()));
}

}  // namespace

void PairSums::add(const Number& xValue, const Number& yValue) {
  // Pairs are two-place fields: their hundredths always fit.
  const __int128 x100 = xValue.scaledCut(2).value_or(0), y100 = yValue.scaledCut(2).value_or(0);
  ++n;
  x += x100;
  y += y100;
  // E.g. x 1.50 is 150 hundredths; its square 22500 is 2.2500.
  xx += x100 * x100;
  yy += y100 * y100;
  xy += x100 * y100;
}

Statistics statisticsOf(const PairSums& s) {
  using Money = Statistics::Money;
  using Wide = Statistics::Wide;
  Statistics st;
  // With no pairs n is 0: the sums are 0.00 and every quotient by n fails and stays empty.
  const Number n(s.n);
  st.COUNT = static_cast<LONG>(s.n);
  st.SUMX = figure<Money>([&] { return Number::fromScaled(s.x, 2); });
  st.SUMY = figure<Money>([&] { return Number::fromScaled(s.y, 2); });
  st.MEANX = figure<Money>([&] { return Number::fromScaled(s.x, 2) / n; });
  st.MEANY = figure<Money>([&] { return Number::fromScaled(s.y, 2) / n; });
  // The Wide field cuts to two places, e.g. a sum of squares of 1.5625 is kept as 1.56.
  st.SUMSQX = figure<Wide>([&] { return Number::fromScaled(s.xx, 4); });
  st.SUMSQY = figure<Wide>([&] { return Number::fromScaled(s.yy, 4); });
  st.SUMPRODXY = figure<Wide>([&] { return Number::fromScaled(s.xy, 4); });

  if (s.n >= 2) {
    auto variance = [&](const auto& sumSq, const auto& sum) {
      // Sample variance, e.g. X 1, 2, 3: (3 * 14 - 6 * 6) / (3 * 2) = 1.
      return figure<Wide>([&] { return (n * need(sumSq) - need(sum) * need(sum)) / (n * (n - 1)); });
    };
    st.VARIANCEX = variance(st.SUMSQX, st.SUMX);
    st.VARIANCEY = variance(st.SUMSQY, st.SUMY);
    st.STDDEVX = figure<Money>([&] { return root(need(st.VARIANCEX)); });
    st.STDDEVY = figure<Money>([&] { return root(need(st.VARIANCEY)); });
    st.COEFFVARIANCEX = figure<Dec<9, 2>>([&] { return need(st.STDDEVX) / need(st.MEANX) * 100; });
    st.COEFFVARIANCEY = figure<Dec<9, 2>>([&] { return need(st.STDDEVY) / need(st.MEANY) * 100; });
  }

  // The centred sums, worked from the stored sums; e.g. X 1, 2, 3 gives sxx = 14 - 6 * 6 / 3 = 2.
  auto sxy = [&] { return need(st.SUMPRODXY) - need(st.SUMX) * need(st.SUMY) / n; };
  auto sxx = [&] { return need(st.SUMSQX) - need(st.SUMX) * need(st.SUMX) / n; };
  auto syy = [&] { return need(st.SUMSQY) - need(st.SUMY) * need(st.SUMY) / n; };
  // All X equal makes sxx 0, so the slope, the intercept after it and the estimate's line are
  // empty.
  st.SLOPE = figure<Money>([&] { return sxy() / sxx(); });
  st.YINTERCEPT = figure<Money>([&] { return need(st.MEANY) - need(st.SLOPE) * need(st.MEANX); });
  st.CORRCOEFF = figure<Money>([&] {
    const Number product = sxx() * syy();  // in decimal; the root and the quotient in doubles
    const double r = root(product).toDouble();
    // A double quotient does not throw, so a zero spread is made a division error here to leave
    // the correlation empty.
    if (r == 0) throw DivideByZero("no spread");
    return Number::fromDouble(checked(sxy().toDouble() / r));
  });
  // Sum of X*Y over sum of Y is X averaged with Y as the weights; the next line is Y weighted by
  // X.
  st.YWEIGHTAVERAGE = figure<Money>([&] { return need(st.SUMPRODXY) / need(st.SUMY); });
  st.XWEIGTHAVERAGE = figure<Money>([&] { return need(st.SUMPRODXY) / need(st.SUMX); });
  return st;
}

int CalcStatistics(SHORT project, Statistics& out, const std::function<void(const StatsEntriesRecord&)>& row) {
  StatsEntriesFile& f = StatsEntries();
  ViewManager pairs(f);
  projectPairs(pairs, project);
  PairSums sums;
  if (int e = pairs.Reset()) return e;
  for (;;) {
    int e = pairs.Next();
    if (e == RecordNotAvailErr) break;
    if (e) return e;
    if (row) row(f.rec);
    sums.add(f.rec.XValue, f.rec.YValue);
  }
  out = statisticsOf(sums);
  return 0;
}

Estimate estimateXY(Estimate given, const Statistics& s) {
  auto onLine = [&](auto formula) { return figure<Dec<11, 2>>(formula).value_or(Dec<11, 2>()); };
  // With X given, Y comes from the line and then X is recomputed from that Y unless Y came out 0;
  // e.g. slope 2, intercept 1, X 3: Y 7, then X (7 - 1) / 2 = 3.
  if (!given.GIVENX.isZero()) given.GIVENY = onLine([&] { return need(s.SLOPE) * given.GIVENX + need(s.YINTERCEPT); });
  if (!given.GIVENY.isZero())
    given.GIVENX = onLine([&] { return (Number(given.GIVENY) - need(s.YINTERCEPT)) / need(s.SLOPE); });
  return given;
}

std::vector<std::vector<std::string>> graphRows(SHORT project) {
  std::vector<std::vector<std::string>> rows;
  StatsEntriesFile& f = StatsEntries();
  ViewManager pairs(f);
  projectPairs(pairs, project);
  if (pairs.Reset()) return rows;
  while (pairs.Next() == 0) rows.push_back({f.rec.XValue.text(), f.rec.YValue.text()});
  return rows;
}

}  // namespace trev
