#!/usr/bin/env python3
"""Writes derivative_cases.tsv: expressions in the library's syntax, the
variable, and the derivative that sympy computes, printed back in the
library's syntax. The tests evaluate the expected text and the library's own
derivative at random points and compare the values.

Run: python3 make_derivative_cases.py > derivative_cases.tsv
"""
import re
import sympy as sp
from sympy.printing.str import StrPrinter

x, y, z = sp.symbols('x y z', positive=True)
SYMBOLS = {'x': x, 'y': y, 'z': z}

# The distribution functions in closed form.
def cnorm(u):
    return (1 + sp.erf(u / sp.sqrt(2))) / 2

def qnorm(p):
    return sp.sqrt(2) * sp.erfinv(2 * p - 1)

def clogistic(u):
    return 1 / (1 + sp.exp(-u))

def cextreme(u):
    return 1 - sp.exp(-sp.exp(u))

def clognorm(u, m, s):
    return cnorm((sp.log(u) - m) / s)

FUNCTIONS = {
    'sin': sp.sin, 'cos': sp.cos, 'tan': sp.tan, 'asin': sp.asin, 'acos': sp.acos, 'atan': sp.atan,
    'log': sp.log, 'exp': sp.exp, 'sqrt': sp.sqrt, 'abs': sp.Abs, 'gammalog': sp.loggamma,
    'cnorm': cnorm, 'qnorm': qnorm, 'clogistic': clogistic, 'cextreme': cextreme, 'clognorm': clognorm,
}

# (expression in the library's syntax, variable)
CASES = [
    ('x^3 + 2*x*y', 'x'),
    ('x^3 + 2*x*y', 'y'),
    ('x*y*z', 'y'),
    ('(x + 1)*(x - 2)*(x + 3)', 'x'),
    ('x^y', 'x'),
    ('x^y', 'y'),
    ('y^x', 'x'),
    ('x^x', 'x'),
    ('x^(-3/2) + 1/x', 'x'),
    ('(x^2 + y)^(1/3)', 'x'),
    ('x/(x + y)', 'x'),
    ('x/(x + y)', 'y'),
    ('@sin(x)*@cos(x)', 'x'),
    ('@sin(x^2)', 'x'),
    ('exp(x^2*y)', 'x'),
    ('exp(x^2*y)', 'y'),
    ('log(x^2 + 1)', 'x'),
    ('@sqrt(x^2 + y^2)', 'x'),
    ('1/(1 + x^2)', 'x'),
    ('@atan(x/y)', 'y'),
    ('@asin(x/2)', 'x'),
    ('@acos(x/3)', 'x'),
    ('@tan(x)^2', 'x'),
    ('exp(-x)*@sin(3*x)', 'x'),
    ('log(@cos(x) + 2)', 'x'),
    ('@abs(x - 2)*x', 'x'),
    ('log(x)*exp(x)/x', 'x'),
    ('@sin(@cos(@tan(x*y)))', 'x'),
    ('2^(x*y) + y^2*log(x)', 'x'),
    ('(x + y + z)^4', 'z'),
    ('@gammalog(x + y)', 'y'),
    ('@cnorm(x*y)', 'x'),
    ('@cnorm(x)^2', 'x'),
    ('@qnorm(x/3)', 'x'),
    ('@clogistic(2*x - y)', 'y'),
    ('@cextreme(x/2)', 'x'),
    ('@clognorm(x, 0.5, 2)', 'x'),
    ('@clognorm(x + y, 0.5, 2)*@cnorm(y)', 'y'),
]


def to_sympy(text):
    t = text.replace('^', '**')
    t = re.sub(r'@(\w+)\(', r'\1(', t)
    return sp.sympify(t, locals={**SYMBOLS, **FUNCTIONS})


class LibraryPrinter(StrPrinter):
    """Prints in the syntax the library's parser reads."""

    def _print_Pow(self, expr):
        return '(%s)^(%s)' % (self._print(expr.base), self._print(expr.exp))

    def _print_Rational(self, expr):
        return '(%d/%d)' % (expr.p, expr.q)

    def _print_Integer(self, expr):
        return '(%d)' % expr.p if expr.p < 0 else '%d' % expr.p

    def _print_Float(self, expr):
        return repr(float(expr))

    def _print_Pi(self, expr):
        return repr(float(sp.pi))

    def _print_Exp1(self, expr):
        return 'exp(1)'

    def _print_exp(self, expr):
        return 'exp(%s)' % self._print(expr.args[0])

    def _print_Abs(self, expr):
        return '@abs(%s)' % self._print(expr.args[0])

    def _print_sign(self, expr):
        a = self._print(expr.args[0])
        return '@recode(%s >= 0, 1, -1)' % a

    def _print_erfinv(self, expr):
        a = self._print(expr.args[0])
        return '(@qnorm(((%s) + 1)/2)*(2)^(-1/2))' % a

    def _print_polygamma(self, expr):
        if expr.args[0] == 0:
            return '@digamma(%s)' % self._print(expr.args[1])
        raise ValueError(expr)

    def _print_Function(self, expr):
        name = expr.func.__name__
        mapped = {'sin': '@sin', 'cos': '@cos', 'tan': '@tan', 'asin': '@asin', 'acos': '@acos',
                  'atan': '@atan', 'log': 'log', 'erf': '@erf', 'loggamma': '@gammalog'}
        if name not in mapped:
            raise ValueError('no library name for %s' % name)
        return '%s(%s)' % (mapped[name], ', '.join(self._print(a) for a in expr.args))


def main():
    printer = LibraryPrinter()
    print('# expression\tvariable\tderivative (sympy)')
    for text, var in CASES:
        derivative = sp.diff(to_sympy(text), SYMBOLS[var])
        print('%s\t%s\t%s' % (text, var, printer.doprint(derivative)))


if __name__ == '__main__':
    main()
