#pragma once
// The statistics of a project's X/Y pairs over this thread's statistics files: count, sums,
// means, sums of squares and products, variances, standard deviations, coefficients of
// variation, the regression of Y on X with its correlation, the weighted averages and the
// estimate on the line; and the pairs as the graph takes them.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/StatsEntries.h"
#include "runtime/values/Decimal.h"
#include "runtime/values/Integers.h"

namespace trev {

// Every figure has two places, cut. A figure without a value (a division by zero, the root
// of a negative, fewer than two pairs for the six variance figures) is empty: shown blank.
struct Statistics {
  using Money = Dec<11, 2>;
  using Wide = Dec<19, 2>;
  LONG COUNT = 0;
  std::optional<Money> SUMX, SUMY, MEANX, MEANY;
  std::optional<Wide> SUMSQX, SUMSQY, SUMPRODXY, VARIANCEX, VARIANCEY;
  std::optional<Money> STDDEVX, STDDEVY;
  std::optional<Dec<9, 2>> COEFFVARIANCEX, COEFFVARIANCEY;
  std::optional<Money> SLOPE, YINTERCEPT, CORRCOEFF, XWEIGTHAVERAGE, YWEIGHTAVERAGE;
};

// The running sums of the pairs, exact (two-place values squared keep four places).
struct PairSums {
  long long n = 0;
  __int128 x = 0, y = 0;            // hundredths
  __int128 xx = 0, yy = 0, xy = 0;  // ten-thousandths
  void add(const Number& xValue, const Number& yValue);
};

// The figures from the sums; later figures are worked from the stored two-place ones.
Statistics statisticsOf(const PairSums& s);

// Reads every pair of the project (each handed to `row` when given) and computes the
// figures into `out`. A failed read leaves `out` as it was; returns the file error.
int CalcStatistics(SHORT project, Statistics& out, const std::function<void(const StatsEntriesRecord&)>& row = {});

// The estimate on the regression line. Given X (not 0), Y is computed and X recomputed from
// that Y; given only Y, X. A value without a line (no slope) or divided by a zero slope is 0.
struct Estimate {
  Dec<11, 2> GIVENX, GIVENY;
};
Estimate estimateXY(Estimate given, const Statistics& s);

// The project's pairs in X order as the graph control's rows: "X|Y" columns, plain
// two-place text ("40000.00").
std::vector<std::vector<std::string>> graphRows(SHORT project);

}  // namespace trev
