#!/usr/bin/env python3
"""Writes the program fixtures of the NIST nonlinear least-squares problems.

Reads the NIST StRD data files as NIST publishes them (the .dat files of
the folder given, by default the shared reference-data folder beside the
checkout; BoxBOD, which that folder lacks, from BoxBOD.txt beside this
script in the layout of make_nist_check.py) and writes estimation/tests/programs/_nist_<name>.prg for each: a page named
after the problem with the data as series, the model as a specification
text in C(1) .. C(k), both certified starting points, the certified values
and the certified residual sum of squares. Nothing is computed here: the
numbers are copied from the files as printed.

The program fixtures are what the tests read; the .dat files are not kept
in the project.

usage: python3 make_nist_programs.py [NIST_FOLDER]
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.normpath(os.path.join(HERE, "..", "..", "programs"))
SHARED = os.path.normpath(os.path.join(HERE, "..", "..", "..", "..", "..", "shared", "data", "nist-strd-nls"))

PI = "3.14159265358979323846"

# The model of each problem as NIST states it, in the command language.
MODELS = {
    "Misra1a": "y = c(1)*(1-exp(-c(2)*x))",
    "Chwirut2": "y = exp(-c(1)*x)/(c(2)+c(3)*x)",
    "Chwirut1": "y = exp(-c(1)*x)/(c(2)+c(3)*x)",
    "Lanczos3": "y = c(1)*exp(-c(2)*x) + c(3)*exp(-c(4)*x) + c(5)*exp(-c(6)*x)",
    "Gauss1": "y = c(1)*exp(-c(2)*x) + c(3)*exp(-(x-c(4))^2/c(5)^2) + c(6)*exp(-(x-c(7))^2/c(8)^2)",
    "Gauss2": "y = c(1)*exp(-c(2)*x) + c(3)*exp(-(x-c(4))^2/c(5)^2) + c(6)*exp(-(x-c(7))^2/c(8)^2)",
    "DanielWood": "y = c(1)*x^c(2)",
    "Misra1b": "y = c(1)*(1-(1+c(2)*x/2)^(-2))",
    "Kirby2": "y = (c(1) + c(2)*x + c(3)*x^2)/(1 + c(4)*x + c(5)*x^2)",
    "Hahn1": "y = (c(1)+c(2)*x+c(3)*x^2+c(4)*x^3)/(1+c(5)*x+c(6)*x^2+c(7)*x^3)",
    "Nelson": "log(y) = c(1) - c(2)*x1*exp(-c(3)*x2)",
    "MGH17": "y = c(1) + c(2)*exp(-x*c(4)) + c(3)*exp(-x*c(5))",
    "Lanczos1": "y = c(1)*exp(-c(2)*x) + c(3)*exp(-c(4)*x) + c(5)*exp(-c(6)*x)",
    "Lanczos2": "y = c(1)*exp(-c(2)*x) + c(3)*exp(-c(4)*x) + c(5)*exp(-c(6)*x)",
    "Gauss3": "y = c(1)*exp(-c(2)*x) + c(3)*exp(-(x-c(4))^2/c(5)^2) + c(6)*exp(-(x-c(7))^2/c(8)^2)",
    "Misra1c": "y = c(1)*(1-(1+2*c(2)*x)^(-0.5))",
    "Misra1d": "y = c(1)*c(2)*x*((1+c(2)*x)^(-1))",
    "Roszman1": "y = c(1) - c(2)*x - @atan(c(3)/(x-c(4)))/" + PI,
    "ENSO": ("y = c(1) + c(2)*cos(2*{pi}*x/12) + c(3)*sin(2*{pi}*x/12) + c(5)*cos(2*{pi}*x/c(4))"
             " + c(6)*sin(2*{pi}*x/c(4)) + c(8)*cos(2*{pi}*x/c(7)) + c(9)*sin(2*{pi}*x/c(7))").format(pi=PI),
    "MGH09": "y = c(1)*(x^2+x*c(2))/(x^2+x*c(3)+c(4))",
    "Thurber": "y = (c(1) + c(2)*x + c(3)*x^2 + c(4)*x^3)/(1 + c(5)*x + c(6)*x^2 + c(7)*x^3)",
    "BoxBOD": "y = c(1)*(1-exp(-c(2)*x))",
    "Ratkowsky2": "y = c(1)/(1+exp(c(2)-c(3)*x))",
    "MGH10": "y = c(1)*exp(c(2)/(x+c(3)))",
    "Eckerle4": "y = (c(1)/c(2))*exp(-0.5*((x-c(3))/c(2))^2)",
    "Ratkowsky3": "y = c(1)/((1+exp(c(2)-c(3)*x))^(1/c(4)))",
    "Bennett5": "y = c(1)*(c(2)+x)^(-1/c(3))",
}

NUMBER = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"


def read_dat(path):
    """Starts, certified values, certified SSR, column names and rows."""
    with open(path) as f:
        lines = f.read().splitlines()
    start1, start2, certified, ssr = [], [], [], None
    columns, rows = None, []
    for line in lines:
        m = re.match(r"\s*b(\d+)\s*=\s*(" + NUMBER + r")\s+(" + NUMBER + r")\s+(" + NUMBER + r")\s+(" + NUMBER + r")\s*$", line)
        if m and columns is None:
            start1.append(m.group(2))
            start2.append(m.group(3))
            certified.append(m.group(4))
            continue
        m = re.match(r"\s*Residual Sum of Squares:\s*(" + NUMBER + r")", line)
        if m:
            ssr = m.group(1)
            continue
        if re.match(r"\s*Data:\s+y\b", line):
            columns = line.split(":", 1)[1].split()
            continue
        if columns is not None and line.strip():
            values = line.split()
            if len(values) == len(columns):
                rows.append(values)
    return start1, start2, certified, ssr, columns, rows


def read_txt(path):
    """The same from the layout of make_nist_check.py (start1/start2 lines)."""
    start1, start2, certified, ssr, columns, rows = [], [], [], None, None, []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if columns is not None:
                rows.append(line.split())
            elif line.startswith("start1 "):
                start1 = line.split()[1:]
            elif line.startswith("start2 "):
                start2 = line.split()[1:]
            elif line.startswith("certified "):
                certified.append(line.split()[1])
            elif line.startswith("ssr "):
                ssr = line.split()[1]
            elif line.startswith("data "):
                columns = line.split()[1:]
    return start1, start2, certified, ssr, columns, rows


def fill_lines(name, values):
    out = []
    for offset in range(0, len(values), 40):
        out.append("%s.fill(o=%d) %s" % (name, offset + 1, ", ".join(values[offset:offset + 40])))
    return out


def vector_lines(name, values):
    return ["vector(%d) %s" % (len(values), name)] + fill_lines(name, values)


def write_fixture(problem, parsed, source):
    start1, start2, certified, ssr, columns, rows = parsed
    k = len(certified)
    assert k and len(start1) == k and len(start2) == k and ssr and rows, problem
    assert "c(%d)" % k in MODELS[problem] and "c(%d)" % (k + 1) not in MODELS[problem], problem
    n = len(rows)
    out = [
        "' NIST StRD nonlinear least-squares problem %s (public domain, U.S. National" % problem,
        "' Institute of Standards and Technology, Statistical Reference Datasets),",
        "' written by estimation/tests/data/nist/make_nist_programs.py from %s:" % source,
        "' a page of the data, the model, both certified starts and the certified",
        "' values and residual sum of squares.",
        "pagecreate(page=%s) u %d" % (problem.lower(), n),
    ]
    for c, column in enumerate(columns):
        out += vector_lines("v_" + column, [r[c] for r in rows])
        out.append("mtos(v_%s, %s)" % (column, column))
    out.append('string nist_model = "%s"' % MODELS[problem])
    out += vector_lines("nist_start1", start1)
    out += vector_lines("nist_start2", start2)
    out += vector_lines("nist_certified", certified)
    out.append("scalar nist_ssr = %s" % ssr)
    path = os.path.join(PROGRAMS, "_nist_%s.prg" % problem.lower())
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")
    return n, k


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else SHARED
    for problem in MODELS:
        dat = os.path.join(folder, problem + ".dat")
        if os.path.exists(dat):
            parsed, source = read_dat(dat), problem + ".dat"
        else:
            parsed, source = read_txt(os.path.join(HERE, problem + ".txt")), problem + ".txt"
        n, k = write_fixture(problem, parsed, source)
        print("%-11s n=%3d k=%d" % (problem, n, k))


if __name__ == "__main__":
    main()
