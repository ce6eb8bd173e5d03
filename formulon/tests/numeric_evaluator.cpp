/*
 * Computes a double for an expression tree by recursive descent and supplies the special functions
 * this needs. evaluateNumeric starts an Evaluator at offset 0; its at() resolves leaves and passes
 * applications to apply(), which picks a formula by lower-cased name and calls back into at() for
 * the operands. Time shifts travel down as the offset argument, so a lag operator evaluates the
 * same subtree at another period and the tree stays untouched. What has no numeric meaning here
 * becomes NaN, which sums and products carry upward but comparisons turn into 0 or 1.
 */
#include "numeric_evaluator.h"

#include <cmath>
#include <limits>
#include <string>

#include "formulon/functions/function_table.h"
#include "formulon/names/name_hash.h"
#include "formulon/names/symbol_table.h"
#include "formulon/tree/node_classes.h"

namespace tamrix::formulon::testing {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.14159265358979323846;

double normalDensity(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * kPi); }

// Continued fraction of the incomplete beta ratio (modified Lentz).
double betaFraction(double x, double a, double b) {
  const double tiny = 1e-300;
  double c = 1.0;
  // The first coefficient, -(a + b)x/(a + 1), is already folded into this start, so each pass of
  // the loop takes an even coefficient and then the next odd one.
  double d = 1.0 - (a + b) * x / (a + 1.0);
  if (std::fabs(d) < tiny) d = tiny;
  d = 1.0 / d;
  double h = d;
  for (int m = 1; m <= 500; ++m) {
    const double m2 = 2.0 * m;
    double aa = m * (b - m) * x / ((a + m2 - 1.0) * (a + m2));
    d = 1.0 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    h *= d * c;
    aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1.0));
    d = 1.0 + aa * d;
    if (std::fabs(d) < tiny) d = tiny;
    c = 1.0 + aa / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    // Doubles just below 1 lie about 1.1e-16 apart, so this holds only when step is exactly 1 and
    // h has stopped changing; otherwise the limit of 500 passes ends the loop.
    if (std::fabs(step - 1.0) < 1e-16) break;
  }
  return h;
}

// Kept in logs because gamma itself overflows a double above about 171; callers combine the logs
// and take exp once. lgamma gives the log of the absolute value, so a and b have to be positive.
double logBeta(double a, double b) { return std::lgamma(a) + std::lgamma(b) - std::lgamma(a + b); }

std::string lowerName(std::string_view name) {
  std::string s(name);
  for (char& ch : s) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return s;
}

// Keeps a reference to the caller's lookup, which must outlive the object. Nothing is cached: a
// subtree is evaluated anew for each shift and each use.
class Evaluator {
 public:
  explicit Evaluator(const SymbolValues& values) : values_(values) {}

  // The value of n with every series shifted by `offset` periods.
  double at(const ExprNode* n, int32_t offset) {
    switch (n->kind()) {
      case KindLogical:
      case KindInteger:
      case KindRational:
      case KindReal: return n->asReal();
      case KindSymbol: {
        const auto* s = static_cast<const SymbolNode*>(n);
        const std::string_view name = storedName(s->entry->name);
        // Only a lag moves with the offset: x(-1) inside @lag(..., 2) is looked up at -1 + -2 =
        // -3, while an element index stays as written.
        return values_(name, s->hasLag() ? s->index1() + offset : s->index1());
      }
      case KindApply: return apply(static_cast<const ApplyNode*>(n), offset);
      default: return kNaN;
    }
  }

 private:
  double arg(const ExprNode* n, int32_t i, int32_t offset) {
    const ExprNode* c = n->firstChild;
    for (int32_t k = 0; k < i && c != nullptr; ++k) c = c->next;
    return c == nullptr ? kNaN : at(c, offset);
  }

  // (1 - L^k1)(1 - L^k2)... applied to x, the shifts taken from `shifts`.
  double differenced(const ExprNode* x, const int32_t* shifts, int32_t count, int32_t offset, bool logOf) {
    if (count == 0) {
      const double v = at(x, offset);
      return logOf ? std::log(v) : v;
    }
    // Every shift doubles the work: count shifts read x 2^count times. Shifts {1, 1} give (x0 -
    // x1) - (x1 - x2) = x0 - 2*x1 + x2, where xk is the value k periods back.
    return differenced(x, shifts + 1, count - 1, offset, logOf) -
           differenced(x, shifts + 1, count - 1, offset - shifts[0], logOf);
  }

  double difference(const ApplyNode* a, int32_t offset, bool logOf) {
    if (a->childCount < 1) return kNaN;
    int32_t shifts[64];
    int32_t count = 0;
    const ExprNode* order = a->firstChild->next;
    // Without an order this is one plain difference. d(x, 1, 4) fills shifts with {1, 4}, and d(x,
    // 0, 4) with {4} alone, the seasonal difference without the plain one.
    const int32_t n = order == nullptr ? 1 : static_cast<int32_t>(order->asReal());
    for (int32_t i = 0; i < n && count < 64; ++i) shifts[count++] = 1;
    for (const ExprNode* s = order == nullptr ? nullptr : order->next; s != nullptr && count < 64;
         s = s->next) {
      shifts[count++] = static_cast<int32_t>(s->asReal());
    }
    return differenced(a->firstChild, shifts, count, offset, logOf);
  }

  double apply(const ApplyNode* a, int32_t offset) {
    // Has to precede the dispatch by name: a marked call carries the plain function's name and
    // would otherwise get the undifferentiated value.
    if (a->derivOrders != 0) return kNaN;
    const std::string f = lowerName(a->entry->nameText());
    const auto x = [&](int32_t i) { return arg(a, i, offset); };
    const int32_t count = a->childCount;

    if (f == "@plus" || f == "@times") {
      double v = f == "@plus" ? 0.0 : 1.0;
      for (const ExprNode* c = a->firstChild; c != nullptr; c = c->next) {
        v = f == "@plus" ? v + at(c, offset) : v * at(c, offset);
      }
      return v;
    }
    if (f == "@minus" || f == "@divide") {
      double v = x(0);
      for (const ExprNode* c = a->firstChild->next; c != nullptr; c = c->next) {
        v = f == "@minus" ? v - at(c, offset) : v / at(c, offset);
      }
      return v;
    }
    if (f == "@pow") return count == 2 ? std::pow(x(0), x(1)) : kNaN;
    if (f == "@unaryminus") return -x(0);
    if (f == "@unaryplus") return x(0);
    if (f == "@list") return kNaN;
    if (f == "@gt") return x(0) > x(1);
    if (f == "@ge") return x(0) >= x(1);
    if (f == "@lt") return x(0) < x(1);
    if (f == "@le") return x(0) <= x(1);
    if (f == "@eq") return x(0) == x(1);
    if (f == "@neq") return x(0) != x(1);
    // NaN != 0 is true, so a NaN operand counts as true here, in @or and as the condition of
    // @recode.
    if (f == "@and") return x(0) != 0 && x(1) != 0;
    if (f == "@or") return x(0) != 0 || x(1) != 0;
    if (f == "not") return x(0) == 0;
    if (f == "@recode") return x(0) != 0 ? x(1) : x(2);
    if (f == "log") return std::log(x(0));
    if (f == "exp") return std::exp(x(0));
    if (f == "@sqrt") return std::sqrt(x(0));
    if (f == "@inv") return 1.0 / x(0);
    if (f == "@log10") return std::log10(x(0));
    if (f == "@logx") return std::log(x(0)) / std::log(x(1));
    if (f == "@sin") return std::sin(x(0));
    if (f == "@cos") return std::cos(x(0));
    if (f == "@tan") return std::tan(x(0));
    if (f == "@asin") return std::asin(x(0));
    if (f == "@acos") return std::acos(x(0));
    if (f == "@atan") return std::atan(x(0));
    if (f == "@abs") return std::fabs(x(0));
    if (f == "@erf") return std::erf(x(0));
    if (f == "@gammalog") return std::lgamma(x(0));
    if (f == "@digamma") return digammaValue(x(0));

    // Distribution functions and densities.
    if (f == "@cnorm") return normalCdf(x(0));
    if (f == "@dnorm") return normalDensity(x(0));
    if (f == "@qnorm") return normalQuantile(x(0));
    if (f == "@clogistic") return 1.0 / (1.0 + std::exp(-x(0)));
    if (f == "@dlogistic") return std::exp(-x(0)) / std::pow(1.0 + std::exp(-x(0)), 2);
    if (f == "@qlogistic") return std::log(x(0) / (1.0 - x(0)));
    if (f == "@cextreme") return 1.0 - std::exp(-std::exp(x(0)));
    if (f == "@qextreme") return std::log(-std::log(1.0 - x(0)));
    if (f == "@dextreme") return std::exp(x(0) - std::exp(x(0)));
    if (f == "@clognorm") return normalCdf((std::log(x(0)) - x(1)) / x(2));
    if (f == "@dlognorm") {
      const double z = (std::log(x(0)) - x(1)) / x(2);
      return normalDensity(z) / (x(0) * x(2));
    }
    if (f == "@ctdist") {
      const double t = x(0);
      const double v = x(1);
      // The beta ratio gives the chance of |T| exceeding |t|, and half of it is one tail. For t =
      // 1, v = 1 the argument is 0.5, the ratio 0.5 and the tail 0.25, so the result is 0.75.
      const double tail = 0.5 * betaRatio(v / (v + t * t), v / 2, 0.5);
      return t > 0 ? 1.0 - tail : tail;
    }
    if (f == "@dtdist") {
      const double t = x(0);
      const double v = x(1);
      return std::exp(std::lgamma((v + 1) / 2) - std::lgamma(v / 2)) / std::sqrt(v * kPi) *
             std::pow(1 + t * t / v, -(v + 1) / 2);
    }
    // Chi-square is a gamma distribution of shape k/2 and scale 2, hence both halves; gammaRatio
    // takes the shape first, the reverse of the call's argument order.
    if (f == "@cchisq") return gammaRatio(x(1) / 2, x(0) / 2);
    if (f == "@dchisq") {
      const double k = x(1) / 2;
      return std::exp((k - 1) * std::log(x(0)) - x(0) / 2 - k * std::log(2.0) - std::lgamma(k));
    }
    if (f == "@cgamma") return gammaRatio(x(2), x(0) / x(1));
    if (f == "@dgamma") {
      const double b = x(1);
      const double c = x(2);
      return std::exp((c - 1) * std::log(x(0)) - x(0) / b - std::lgamma(c) - c * std::log(b));
    }
    if (f == "@cbeta") return betaRatio(x(0), x(1), x(2));
    if (f == "@dbeta") {
      return std::exp((x(1) - 1) * std::log(x(0)) + (x(2) - 1) * std::log(1 - x(0)) - logBeta(x(1), x(2)));
    }
    if (f == "@cfdist") {
      const double v1 = x(1);
      const double v2 = x(2);
      return betaRatio(v1 * x(0) / (v1 * x(0) + v2), v1 / 2, v2 / 2);
    }
    if (f == "@dfdist") {
      const double u = x(0);
      const double v1 = x(1);
      const double v2 = x(2);
      return std::exp(0.5 * v1 * std::log(v1 * u) + 0.5 * v2 * std::log(v2) -
                      0.5 * (v1 + v2) * std::log(v1 * u + v2) - logBeta(v1 / 2, v2 / 2)) /
             u;
    }

    // Time-series operators, from their definitions.
    if (f == "@lag") return count == 2 ? at(a->firstChild, offset - static_cast<int32_t>(x(1))) : kNaN;
    if (f == "d") return difference(a, offset, false);
    if (f == "dlog") return difference(a, offset, true);
    if (f == "@movsum" || f == "@movav") {
      const int32_t n = static_cast<int32_t>(x(1));
      double sum = 0.0;
      for (int32_t i = 0; i < n; ++i) sum += at(a->firstChild, offset - i);
      return f == "@movsum" ? sum : sum / n;
    }
    if (f == "@pch") return x(0) / at(a->firstChild, offset - 1) - 1.0;
    if (f == "@pchy") return x(0) / at(a->firstChild, offset - static_cast<int32_t>(x(1))) - 1.0;
    if (f == "@pcha") return std::pow(x(0) / at(a->firstChild, offset - 1), x(1)) - 1.0;
    return kNaN;
  }

  const SymbolValues& values_;
};

}  // namespace

double normalCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

double normalQuantile(double p) {
  // Written as a negation so that NaN fails it too; at 0 and 1 the quantile is infinite.
  if (!(p > 0.0 && p < 1.0)) return kNaN;
  double lo = -40.0;
  double hi = 40.0;
  // normalCdf(lo) < p <= normalCdf(hi) holds throughout: at -40 the value underflows to 0 and at
  // 40 it rounds to 1.
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    if (normalCdf(mid) < p) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  double z = 0.5 * (lo + hi);
  // Two Newton steps polish the bisection to full precision.
  for (int i = 0; i < 2; ++i) z -= (normalCdf(z) - p) / normalDensity(z);
  return z;
}

double gammaRatio(double a, double x) {
  if (x <= 0.0) return 0.0;
  // The power series converges fast for x below about a + 1, the continued fraction above it. With
  // a = 1 both reduce to 1 - exp(-x).
  if (x < a + 1.0) {
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < 1000; ++n) {
      term *= x / (a + n);
      sum += term;
      if (std::fabs(term) < std::fabs(sum) * 1e-17) break;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
  }
  // The upper ratio by its continued fraction (modified Lentz).
  const double tiny = 1e-300;
  double b = x + 1.0 - a;
  double c = 1.0 / tiny;
  double d = 1.0 / b;
  double h = d;
  for (int i = 1; i < 1000; ++i) {
    const double an = -i * (i - a);
    b += 2.0;
    d = an * d + b;
    if (std::fabs(d) < tiny) d = tiny;
    c = b + an / c;
    if (std::fabs(c) < tiny) c = tiny;
    d = 1.0 / d;
    const double step = d * c;
    h *= step;
    if (std::fabs(step - 1.0) < 1e-16) break;
  }
  return 1.0 - std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

double betaRatio(double x, double a, double b) {
  if (x <= 0.0) return 0.0;
  if (x >= 1.0) return 1.0;
  const double front = std::exp(a * std::log(x) + b * std::log(1.0 - x) - logBeta(a, b));
  // front is the same when x, a and b are swapped for 1 - x, b and a, so it serves both branches.
  // For x = 0.9, a = b = 2 the bound is 0.5, so the fraction runs at 0.1 and the result is 1 -
  // 0.028 = 0.972.
  if (x < (a + 1.0) / (a + b + 2.0)) return front * betaFraction(x, a, b) / a;
  return 1.0 - front * betaFraction(1.0 - x, b, a) / b;
}

double digammaValue(double x) {
  double shift = 0.0;
  // digamma(x) = digamma(x + 1) - 1/x lifts x to 12 or more, where the first term left out of the
  // series below stays under 3e-15. From x = 1 this takes 11 steps.
  while (x < 12.0) {
    shift -= 1.0 / x;
    x += 1.0;
  }
  const double r = 1.0 / (x * x);
  return shift + std::log(x) - 0.5 / x -
         r * (1.0 / 12 - r * (1.0 / 120 - r * (1.0 / 252 - r * (1.0 / 240 - r / 132))));
}

double evaluateNumeric(const ExprNode* n, const SymbolValues& values) { return Evaluator(values).at(n, 0); }

}  // namespace tamrix::formulon::testing
