#!/usr/bin/env python3
"""The ODBC driver with the real driver manager: isql runs a data command, a
directory query and a malformed command, and pyodbc reads a quarterly
series with its dates, the tables of the database and an error's message;
SQLColumns is read through pyodbc and isql against what each table's result
set reports; both hand over a file name beyond ASCII and a long
connection string, and see text after the names refused. The data come from the program suite's
provider_fixtures.prg, run here through the real program: GDP = 100 +
quarter number from 0 over 1990Q1-1992Q4, CONS the same from 50 with
1990Q3 missing.

    odbc_driver_test.py --tamrix PROGRAM --driver libTamrixOdbc.so --program provider_fixtures.prg
"""

import argparse
import datetime
import os
import shutil
import subprocess
import sys
import tempfile


def sanitizer_preload(driver):
    """The sanitizer runtimes a sanitized driver needs loaded first, and the
    C++ runtime beside the address checker: the checker finds the functions
    it stands in front of (__cxa_throw) as it starts, before a host program
    written in C has loaded the driver and with it the C++ runtime."""
    linked = subprocess.run(["ldd", driver], capture_output=True, text=True).stdout
    runtimes = []
    names = ("libasan.so", "libubsan.so") + (("libstdc++.so.6",) if "libasan.so" in linked else ())
    for name in names:
        if name in linked:
            path = subprocess.run(["gcc", "-print-file-name=" + name], capture_output=True, text=True).stdout.strip()
            runtimes.append(path)
    return " ".join(runtimes)


def check(condition, what):
    if not condition:
        print("FAILED: " + what)
        sys.exit(1)


def run_isql(connection, folder):
    commands = "gdp cons @smpl 1991q1 1991q4\n<meta>select name where type=series order by name\n<meta>where x select a\n"
    done = subprocess.run(["isql", "-v", "-k", "-b", "-d|", connection], input=commands, capture_output=True,
                          text=True, cwd=folder, timeout=120)
    out = done.stdout
    # 1991Q1-1991Q4: GDP 104-107, CONS 54-57.
    for row in ("1991-01-01|104|54", "1991-04-01|105|55", "1991-07-01|106|56", "1991-10-01|107|57"):
        check(row in out, "isql shows the row " + row + " in:\n" + out)
    check("cons\ngdp" in out.replace("\r", ""), "isql lists the series by name in:\n" + out)
    check("'where' keyword encountered before 'select'" in out, "isql shows the parser's message in:\n" + out)


def run_pyodbc(connection):
    import pyodbc

    db = pyodbc.connect(connection, autocommit=True)
    cursor = db.cursor()
    rows = cursor.execute("gdp cons").fetchall()
    check(len(rows) == 12, "twelve quarters, not %d" % len(rows))
    for t, row in enumerate(rows):
        quarter = datetime.date(1990 + t // 4, 1 + 3 * (t % 4), 1)
        check(row[0] == quarter, "row %d dated %s, not %s" % (t, row[0], quarter))
        check(row[1] == 100.0 + t, "GDP of row %d is %s" % (t, row[1]))
        if t == 2:
            check(row[2] is None, "CONS of 1990Q3 is missing, not %s" % row[2])
        else:
            check(row[2] == 50.0 + t, "CONS of row %d is %s" % (t, row[2]))
    check([c[0] for c in cursor.description] == ["@date", "gdp", "cons"], "columns %r" % (cursor.description,))
    tables = {t.table_name: t.table_type for t in cursor.tables()}
    check(tables.get("gdp") == "SERIES" and tables.get("region") == "ALPHA" and "g" not in tables,
          "tables %s" % tables)
    try:
        cursor.execute("nosuch")
        check(False, "an unknown object fails")
    except pyodbc.Error as error:
        check("'nosuch' could not be found." in str(error), "the provider's message reaches Python: %s" % error)
    db.close()


# The SQL types of the result sets and the Python types pyodbc gives them.
PYTHON_TYPES = {8: float, 91: datetime.date, 12: str, 4: int, 5: int}
TYPE_NAMES = {8: "DOUBLE", 91: "DATE", 92: "TIME", 93: "TIMESTAMP", 12: "VARCHAR", 4: "INTEGER", 5: "SMALLINT"}


def run_catalogue(connection, folder):
    """SQLColumns as ODBC tools read it: for each table that SQLTables lists
    and the pattern selects (SQLTables' rule), the columns of the result set
    that the table's name gives as a command, each as that result set
    describes it (SQLDescribeCol through pyodbc's description: name, type,
    size, nullability), in its order; none for a table that is not there;
    every table's for no table named. isql's help shows the same rows."""
    import pyodbc

    db = pyodbc.connect(connection, autocommit=True)
    cursor = db.cursor()
    tables = sorted(t.table_name for t in cursor.tables())
    check(tables == ["cons", "gdp", "m", "region", "s", "v", "yearly"], "the tables %s" % tables)
    described = {}
    for table in tables:
        cursor.execute(table)
        described[table] = [(d[0], d[1], d[3], d[6]) for d in cursor.description]
    everything = cursor.columns().fetchall()
    check(sorted({r.table_name for r in everything}) == tables, "no table named: the columns of %s" %
          sorted({r.table_name for r in everything}))
    for table in tables:
        rows = [r for r in everything if r.table_name == table]
        got = [(r.column_name, PYTHON_TYPES[r.data_type], r.column_size, r.nullable == pyodbc.SQL_NULLABLE)
               for r in rows]
        check(got == described[table], "%s: SQLColumns gives %s, the result set %s" % (table, got, described[table]))
        check([r.ordinal_position for r in rows] == list(range(1, len(rows) + 1)), "%s: the ordinals" % table)
        for r in rows:
            check(r.type_name == TYPE_NAMES[r.data_type] and r.is_nullable == "YES",
                  "%s.%s: %s, %s" % (table, r.column_name, r.type_name, r.is_nullable))
    # The date column and the numbers in full, as ODBC defines the fields.
    gdp = [tuple(r) for r in cursor.columns(table="gdp")]
    check(gdp == [(None, None, "gdp", "@date", 91, "DATE", 10, 6, None, None, 1, None, None, 9, 1, None, 1, "YES"),
                  (None, None, "gdp", "gdp", 8, "DOUBLE", 15, 8, 15, 10, 1, None, None, 8, None, None, 2, "YES")],
          "the columns of gdp in full: %s" % gdp)
    region = [tuple(r)[3:8] + tuple(r)[15:16] for r in cursor.columns(table="region", column="region")]
    check(region == [("region", 12, "VARCHAR", described["region"][1][2], described["region"][1][2],
                      described["region"][1][2])], "the alpha series' text column: %s" % region)
    for pattern, wanted in (("g%", ["gdp"]), ("%", tables), ("", tables), ("_", ["m", "s", "v"]), ("gd_", ["gdp"]),
                            ("gd\\_", []), ("nosuch", []), ("GDP", ["gdp"])):
        got = sorted({r.table_name for r in cursor.columns(table=pattern)})
        check(got == wanted, "the tables of the pattern %r: %s, not %s" % (pattern, got, wanted))
    check([r.column_name for r in cursor.columns(table="m", column="c_")] == ["C1", "C2", "C3"],
          "a column pattern selects the matrix's columns")
    check([r.column_name for r in cursor.columns(table="gdp", column="@%")] == ["@date"], "the date column by pattern")
    # SQLGetTypeInfo lists every type SQLColumns reports, by its code, and
    # one type when asked for one.
    types = [tuple(r) for r in cursor.getTypeInfo()]
    check([t[:2] for t in types] == [("INTEGER", 4), ("SMALLINT", 5), ("DOUBLE", 8), ("VARCHAR", 12), ("DATE", 91),
                                     ("TIME", 92), ("TIMESTAMP", 93)], "the types: %s" % types)
    check({r.data_type for r in everything} <= {t[1] for t in types}, "a type SQLColumns reports is not listed")
    check({t[0]: t[1] for t in types} == {TYPE_NAMES[t[1]]: t[1] for t in types}, "type names as SQLColumns'")
    double = [tuple(r) for r in cursor.getTypeInfo(pyodbc.SQL_DOUBLE)]
    check(double == [("DOUBLE", 8, 15, None, None, None, 1, 0, 0, 0, 0, 0, None, None, None, 8, None, 10, None)],
          "the double type in full: %s" % double)
    dated = [tuple(r) for r in cursor.getTypeInfo(pyodbc.SQL_TYPE_DATE)]
    check(dated == [("DATE", 91, 10, "'", "'", None, 1, 0, 0, None, 0, None, None, None, None, 9, 1, None, None)],
          "the date type in full: %s" % dated)
    check(cursor.getTypeInfo(pyodbc.SQL_WVARCHAR).fetchall() == [], "a type the driver never describes")
    db.close()
    out = isql(connection, "help gdp\nhelp nosuch\n", folder)
    check("||gdp|@date|91|DATE|10|6|||1|||9|1||1|YES\n||gdp|gdp|8|DOUBLE|15|8|15|10|1|||8|||2|YES\n"
          in out.replace("\r", ""), "isql's help of gdp:\n" + out)
    check("nosuch" not in out, "isql's help of a table that is not there:\n" + out)


def run_workfile(connection):
    """A workfile of two pages that the program saved, read page by page."""
    import pyodbc

    workfile = connection.split("Path=")[0] + "Path=" + os.path.join(
        os.path.dirname(connection.split("Path=")[1].split(";")[0]), "twopages.wf1")
    db = pyodbc.connect(workfile, autocommit=True)
    cursor = db.cursor()
    pages = [t.table_cat for t in cursor.tables(catalog="%", schema="", table="")]
    check(pages == ["YEARS", "QUARTERS"], "the pages by name: %s" % pages)
    rows = cursor.execute("gdp").fetchall()
    check([r[1] for r in rows] == [100.0 + t for t in range(10)], "GDP of the first page: %s" % rows)
    db.close()
    db = pyodbc.connect(workfile + ";Catalog=quarters", autocommit=True)
    rows = db.cursor().execute("cons").fetchall()
    check([(r[0], r[1]) for r in rows] == [(datetime.date(1990, 1 + 3 * t, 1), 50.0 + t) for t in range(4)],
          "CONS of the quarterly page: %s" % rows)
    db.close()


def run_exact(connection, folder):
    """Values as the workfile holds them: a missing date is NULL (None), not
    a date of year 1; a number asked for as text reads back as the very
    double (isql asks for every column as text)."""
    import pyodbc

    exact = connection.split("Path=")[0] + "Path=" + os.path.join(folder, "exact.wf1")
    db = pyodbc.connect(exact, autocommit=True)
    rows = [tuple(r)[1:] for r in db.cursor().execute("x day").fetchall()]
    day = datetime.date(2020, 3, 1)
    check(rows == [(1e15 + 0.5, day), (1 / 3, None), (None, day)], "pyodbc reads %r" % rows)
    db.close()
    out = isql(exact, "x day\n", folder).replace("\r", "")
    texts = [line.split("|") for line in out.splitlines() if line[:2] in ("1|", "2|", "3|")]
    check(len(texts) == 3 and [float(t[1]) for t in texts[:2]] == [1e15 + 0.5, 1 / 3],
          "isql's texts of the numbers read back as other values:\n" + out)
    check([t[2] for t in texts] == ["2020-03-01", "", "2020-03-01"] and texts[2][1] == "",
          "isql shows the missing values as NULL:\n" + out)


def isql(connection, commands, folder):
    return subprocess.run(["isql", "-v", "-k", "-b", "-d|", connection], input=commands, capture_output=True,
                          text=True, cwd=folder, timeout=120).stdout


def run_texts(connection, folder):
    """Texts the driver manager hands over: a workfile named with a character
    beyond ASCII and a connection string of about 3,100 characters, through
    the wide entry points (pyodbc) and the narrow ones in UTF-8 (isql); a
    message naming such a file comes back whole; text after the series
    names of a command or a table name is refused, not ignored."""
    import pyodbc

    driver = connection.split(";")[0]
    cafe = os.path.join(folder, "caf\u00e9.wf1")
    shutil.copy(os.path.join(folder, "prov.wf1"), cafe)
    long_path = folder + "/." * 1500 + "/caf\u00e9.wf1"
    for path in (cafe, long_path):
        text = driver + ";Path=" + path
        db = pyodbc.connect(text, autocommit=True)
        rows = db.cursor().execute("gdp").fetchall()
        check([r[1] for r in rows] == [100.0 + t for t in range(10)], "GDP of %d characters' file: %s" % (len(text), rows))
        db.close()
        out = isql(text, "gdp\n", folder)
        check("1990-01-01|100" in out, "isql reads the file of a %d-character string:\n%s" % (len(text), out))
    check(len(driver + ";Path=" + long_path) > 3000, "the long connection string is long")
    try:
        pyodbc.connect(driver + ";Path=" + os.path.join(folder, "nosuch_caf\u00e9.wf1"), autocommit=True)
        check(False, "a missing file fails")
    except pyodbc.Error as error:
        check("nosuch_caf\u00e9.wf1' does not exist" in str(error), "the message names the file: %s" % error)
    db = pyodbc.connect(driver + ";Path=" + cafe, autocommit=True)
    cursor = db.cursor()
    cursor.execute("g?p*").fetchall()
    check([c[0] for c in cursor.description] == ["@date", "gdp"], "a name pattern still selects: %r" % (cursor.description,))
    for command in ("gdp )(*&^", ")(*&^", "gdp g*("):
        try:
            cursor.execute(command)
            check(False, "%r is refused" % command)
        except pyodbc.Error as error:
            check(error.args[0] == "42000" and "is not a valid object name." in str(error),
                  "%r is refused as a command fault: %s" % (command, error))
    try:
        cursor.columns(table="gdp )(*&^")
        check(False, "a table name with text after it is refused")
    except pyodbc.Error as error:
        check(error.args[0] == "42000" and "'gdp )(*&^' is not a valid object name." in str(error),
              "the table name is refused: %s" % error)
    check([c.column_name for c in cursor.columns(table="gdp")] == ["@date", "gdp"], "columns of gdp after a refusal")
    db.close()
    out = isql(driver + ";Path=" + cafe, "gdp )(*&^\n", folder)
    check("')(*&^' is not a valid object name." in out, "isql shows the refusal in:\n" + out)
    # A message and the values of alpha series come back in the caller's
    # UTF-8 through the narrow entry points, whether the program holds them
    # in the code page (Größe, café) or not (日本).
    out = isql(driver + ";Path=" + os.path.join(folder, "nosuch_caf\u00e9.wf1"), "", folder)
    check("nosuch_caf\u00e9.wf1' does not exist" in out, "isql shows the missing file by name in:\n" + out)
    texts = driver + ";Path=" + os.path.join(folder, "texts.wf1")
    out = isql(texts, "label name\n", folder)
    check("Gr\u00f6\u00dfe|\u65e5\u672c" in out, "isql shows both texts in UTF-8 in:\n" + out)
    db = pyodbc.connect(texts, autocommit=True)
    rows = db.cursor().execute("label name").fetchall()
    check([tuple(r)[-2:] for r in rows] == [("Gr\u00f6\u00dfe", "\u65e5\u672c")] * 2, "pyodbc reads %r" % rows)
    db.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tamrix", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--inner", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.inner:
        run_isql(args.inner, os.path.dirname(args.inner.split("Path=")[1].split(";")[0]))
        run_pyodbc(args.inner)
        run_catalogue(args.inner, os.path.dirname(args.inner.split("Path=")[1].split(";")[0]))
        run_workfile(args.inner)
        run_exact(args.inner, os.path.dirname(args.inner.split("Path=")[1].split(";")[0]))
        run_texts(args.inner, os.path.dirname(args.inner.split("Path=")[1].split(";")[0]))
        print("1 passed, 0 failed")
        return
    folder = tempfile.mkdtemp(prefix="tamrix-odbc-")
    try:
        shutil.copy(args.program, folder)
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
        made = subprocess.run([args.tamrix, "-b", os.path.basename(args.program)], cwd=folder, env=env,
                              capture_output=True, text=True, timeout=300)
        check(made.returncode == 0, "provider_fixtures.prg failed: " + made.stderr)
        connection = "DRIVER=%s;Path=%s" % (os.path.abspath(args.driver), os.path.join(folder, "provq.tdb"))
        preload = sanitizer_preload(args.driver)
        if preload:
            env["LD_PRELOAD"] = preload
            env["ASAN_OPTIONS"] = "detect_leaks=0"
        inner = subprocess.run([sys.executable, __file__, "--tamrix", args.tamrix, "--driver", args.driver,
                                "--program", args.program, "--inner", connection], env=env, timeout=300)
        sys.exit(inner.returncode)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
