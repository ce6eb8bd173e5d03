#!/usr/bin/env python3
"""Writes the seed corpus of the parser and evaluation fuzz target into
corpus/parse_evaluate/, one file per seed. The fuzz target gives names type
codes by their first letter: s series, m matrix, v vector, c coefficient
vector, k series-like, n scalar, o a type not allowed, anything else unknown.
"""

import os

SEEDS = {
    "precedence": "2^3^2 + a = b = c - -a^b * d/e := f or g and h < i",
    "comparisons": "a <> b and a < = b or a >= b and a > b and a = b",
    "dates": "1990Q3 + 1990:3 + 1990M12 + 1990:3:15 + 1990S2 + 1990:=x",
    "numbers": "2147483647 + 2147483648 + 1e3 + 1. + .5 + . + NA + @INF + 0x1F + 1D2",
    "characters": "`a + `^n + `^^ + \"a^\"b^tc\" + \"open",
    "comments": "a /* block */ + b // line\n + c /* open",
    "indices": "s(-1) + s(--1) + m(2,3) + v(4) + c(1) + k(-1,2) + n + u(1,2)",
    "bad_indices": "s(1,2) + m(2,0) + m(2,-1) + v(0) + n(1) + o",
    "derivatives": "@mod[1,0](a,b) + @mod[1](a,b) + @gammaincder[1,0,0](x, a, 2) + @sin[1](x)",
    "bad_derivatives": "@mod[1,0](a) + @mod[16](a) + @mod[a](b)",
    "lists": "{} + {1, {a, b}, 3} + {1 2}",
    "placeholders": "#0 + #9 * #1 - #10",
    "aliases": "@SQRT(x) + sqr(x) + @ceil(x) + @cloglog(p) + @iif(a, b, c) + @log(2) + @d(s)",
    "folding": "2/3 + 1/6 - (8/27)^(2/3) * 4^(1/2) + 2147483647 + 1 + 0.5 + 1/2",
    "powers": "(x^2)^3 + (x^2)^(1/2) + (x^3)^(1/2) + (x*y)^2 + (x*y)^(1/2) + 0^-1 + x^0 + 1^x",
    "like_terms": "x + x + 2*x*y + 3*x*y - x*x*x^2 + a - a",
    "logic": "true and a or false and b or TRUE + 1",
    "templates": "log(x^2) + log(exp(y)) + exp(a)*exp(b) + exp(a)^b + @log10(x) + @logx(x, b) + @inv(x)",
    "derivative_templates": "@qnorm[1](x) + @abs[1](x) + @tan[1](x) + @betaincder[0,1,0,0](x, a, b, 3)",
    "numeric": "@N(1/4 + 2/3) + @expand(a*(b+c)) + @factor(2*a + 4*b) + @deriv(x^2, x)",
    "time_series": "d(s) + d(s, 0, 4) + d(d(s), 2, 12) + dlog(s, 1, 4) + @lag(s, {1, 2}) + @lag(s, 1.5) + "
    "@expandtime(@movsum(s, 3) + @pcha(s, 4) + @pchy(s, 4) + @movav(s, 2) + @pch(s), s) + "
    "@expandtime(d(s, 40) + @movsum(s, 2147483647) + d(s, 1, -2147483648) + d(s, 33) + dlog())",
    "expansion": "@expand((a+b+c)^12 + (a+b)*(c+f)*(g+h) + (a+b+c+f+g+h+i+j+l+p)^12) + "
    "@factor(6*a + 9*b) + @factor(2/3*a + 4/9*b) + @factor(-2147483648*a + 2*b) + a - 2*b/c^-3",
    "gradients": "@deriv(s^2 + a*s(-1), {s, s(-1), a, 3}) + @deriv(@mod(s, s), s, s) + @deriv(d(s), s(-1)) + "
    "@HasUnknownDerivs(@deriv(@round(s), s)) + @deriv(#1, s) + @deriv({s^s, @recode(s > 0, s, -s)}, s)",
    "signs": "-(a + b) + +a - --a + a^-b + (-2)^x",
    "questions": "@IsNumeric(1 + s) + @IsConstant(s, {s, a}) + @IsLinear(a*(s + 1), s) + "
    "@IsPolynomial(s^2*a + s^-1 + @pow(s, 2, 3), s) + @LinExpand(a*(s + b)*(s + c), s) + "
    "@LinCollect(2*s + 3*s*a + 4, s) + @LinCoefs(3*s + 2*a + 5, {s, a}) + @LinCoefs(s) + "
    "@SymList(s + s(-1) + c(1) + m(2,3), 63) + @SymList(s, 1.5) + @IRange1D(s(-2) + s(3), s) + "
    "@IRange2D(m(1,2) + m(4,3), m(1,1))",
    "sets": "@join({a, b}, {b, {c}}) + @union({c, a}, {a, 2, 2.0}) + @intersection({a, b}, {b}, b) + "
    "@intersection() + @complement({a, b, a}, {b}) + @complement() + @sort({s(-1), 3, s}) + "
    "@test({a, b, c}, {b, c, e}) + @test({a}) + @test(a, {})",
    "common_factors": "@factor(a*b*c + a*b*e + a) + @factor(a*b + a) + @factor(2*a*b + 4*a*c) + "
    "@factor(k(1,2)*a + k(1,3)*a) + @factor(a + b + a*b)",
    "normalize": "@normalize(s := 2*a + 1, a) + @normalize(log(s) := a, s) + @normalize(d(s) := a) + "
    "@normalize(@cchisq(s, 3) := a, s) + @normalize(s^2 := a*s, s) + @implicit(s := a + 1) + "
    "@normalize(@movav(s, 3) := a, s) + @normalize(2^s := a, s) + @normalize(@pch(s) := a, s) + "
    "@normalize(a := b, s) + @normalize(3) + @implicit(a, b)",
    "equation_lists": "@replace_expr(s + s(-1), {s = a*t, t = u(-1)}) + @replace_expr(s, {s = t, t = s}) + "
    "@replace_expr(s, {3 = s}) + @replace_expr(s(-1), s(-2) = a) + @eqkeep({a = s, b = a + 1, c = e}, s) + "
    "@eqkeep({a = b, b = a}, {}) + @eqkeep({a = s}, {s, 2}) + @sub(@sin(s + a) + @cos(s + a)) + @sub(a, b)",
    "calls_of_operators": "@plus(a, b, c) + @minus(a) + @divide() + @UnaryMinus(a, b) + @pow()",
    "errors": "1 + ",
    "unexpected": "a + * b $",
    "unclosed": "(a + b",
    "unknown": "qq + a",
    "long_name": "a" * 300,
    "long_number": "7" * 300,
    "long_string": '"' + "s" * 300 + '"',
    "deep_parentheses": "(" * 900 + "a" + ")" * 900,
    "too_deep": "(" * 1100 + "a" + ")" * 1100,
    "long_sum": "+".join(["a"] * 999),
    "long_difference": "-".join(["x"] * 1200),
    "nested_calls": "@sin(" * 500 + "x" + ")" * 500,
    "embedded_nul": "a + b\0 + c",
    "high_bytes": "a + \xe9\xff + b",
}


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "parse_evaluate")
    os.makedirs(folder, exist_ok=True)
    for name, text in SEEDS.items():
        with open(os.path.join(folder, "seed-" + name.replace("_", "-")), "wb") as out:
            out.write(text.encode("latin-1"))


if __name__ == "__main__":
    main()
