#!/usr/bin/env python3
"""The ODBC driver with the real driver manager: isql runs a data command, a
directory query and a malformed command, and pyodbc reads a quarterly
series with its dates, the tables and columns of the database and an
error's message; both hand over a file name beyond ASCII and a long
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
    """The sanitizer runtimes a sanitized driver needs loaded first."""
    linked = subprocess.run(["ldd", driver], capture_output=True, text=True).stdout
    runtimes = []
    for name in ("libasan.so", "libubsan.so"):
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
    columns = [c.column_name for c in cursor.columns(table="gdp")]
    check(columns == ["gdp"], "columns of gdp %s" % columns)
    try:
        cursor.execute("nosuch")
        check(False, "an unknown object fails")
    except pyodbc.Error as error:
        check("'nosuch' could not be found." in str(error), "the provider's message reaches Python: %s" % error)
    db.close()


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
    check([c.column_name for c in cursor.columns(table="gdp")] == ["gdp"], "columns of gdp after a refusal")
    db.close()
    out = isql(driver + ";Path=" + cafe, "gdp )(*&^\n", folder)
    check("')(*&^' is not a valid object name." in out, "isql shows the refusal in:\n" + out)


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
        run_workfile(args.inner)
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
