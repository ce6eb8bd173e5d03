#!/usr/bin/env python3
"""Writes the language reference, the man page and the reference's example
programs from the keyword tables and the entries kept beside them.

The words come from the tables the program parses and evaluates with: the
command words (lang/keywords/command_words.cpp) and the processor's chains
(lang/command/command_chains.cpp), the statement and program words, the
expression keywords (lang/keywords/), each object class's view, procedure
and member tables with the classes that use them (objects/keywords/), and
the evaluator's families and argument counts (lang/eval/). The words are
read through scripts/program-coverage, which reads them for the program
suite's table.

The descriptions are entries in the `*.ref` files beside those tables (see
ENTRY FORMAT below). The run fails, naming each word, when a table holds a
word that no entry describes, when an entry names a word no table holds,
when a command lacks its example, or when a scalar function's written
arguments disagree with the evaluator's argument count: every word the
language accepts has its entry, and no entry outlives its word.

ENTRY FORMAT. An entry starts with a line `== KIND WORDS` and runs to the
next such line; `#` at the start of a line makes a comment. KIND is
  command WORD [SYNONYM ...]        a command word
  statement WORD [WORD ...]         a statement or program word, an operator
  function @WORD [SYNONYM ...]      an @-function
  class TABLE                       an object class (its command table's name)
  word TABLE[, TABLE ...]: WORD     a view, procedure or @-member of the
                                    tables (`*` for every class); synonyms
                                    of the same number need no entry
  page NAME                         a page of prose (a topic's text)
Its fields are lines `name: text`, continued on lines that start with two
blanks; `example:` takes the indented lines that follow as a program. The
fields: summary (one sentence, required), topic (the index topics), syntax
(one line each, repeatable), text (paragraphs; a line "- " starts a list
item; `code` in backquotes), option (`option WORD=VALUES [default]: what
it does`, repeatable), makes, errors (repeatable), example, see, and for
functions arg (`arg name: what`), result, domain, na; for classes
declare (the declaration words).

Every example has its result checked: after `example:` come a `check:`
(indented lines run after the example, with the checks of
doc/_example_checks.prg: what the example made, with its values) and
`prints:` lines (a text that a line of what the example prints holds; the
example then runs with `pon`, so that its views print), or `unchecked:`
with the reason when nothing a program can see shows the result (a window,
the desktop). None shows on the page; the run fails, naming the example,
when one has none of them.

LIMITS. With --limits the run also writes, for each example of a command,
word or class and for each @-function with numeric arguments, a program
that takes the counts of its lines (the numbers on the lines that run its
word, outside quotes and outside an assignment's expression, and the numeric
options of its option lines) and the function's arguments in turn to every
value of LIMIT_VALUES; the program suite runs them (Programs.limits.*).

usage: make_reference.py --root SRC --out HELP_FOLDER [--examples DIR] [--limits DIR] [--man FILE]
       make_reference.py --root SRC --check
"""

import argparse
import glob
import html
import importlib.machinery
import importlib.util
import os
import re
import shutil
import sys

TOPICS = [
    ("data", "Data"),
    ("estimation", "Estimation"),
    ("tests", "Tests"),
    ("forecasting", "Forecasting"),
    ("graphs", "Graphs"),
    ("tables", "Tables"),
    ("matrix", "Matrices"),
    ("programming", "Programming"),
    ("databases", "Databases"),
    ("files", "Files"),
    ("automation", "Automation"),
]
TOPIC_NAMES = dict(TOPICS)

# The folders whose *.ref files hold entries.
ENTRY_FOLDERS = ["lang/keywords", "lang/eval", "objects/keywords", "app/shell", "doc"]

# The Help menu's topics by context number (app/ui/menu_commands.cpp, kHelpTopics).
CONTEXT_PAGES = {
    "addins": "2200.html",
    "commands": "20000.html",
    "objects": "20001.html",
    "functions": "30000.html",
    "matrix": "40000.html",
    "programming": "40001.html",
}

# The page of the entry "whats new", under the topics of Help's two What's
# New items (7 and 7.1), which would otherwise open the contents.
WHATS_NEW_PAGES = ["10001.html", "10002.html"]

# The help folder's pages (app/shell/help_host.cpp, helpPagePath).
HELP_PAGES = "Tamrix7Help"

# What the examples run on: Klein's data, opened before each example.
EXAMPLE_DATA = "examples/klein.csv"
EXAMPLE_PREAMBLE = "wfopen data/klein.csv\n"
# Programs the examples include, beside them.
EXAMPLE_PROGRAMS = ["doc/_klein_subs.prg", "doc/_example_checks.prg"]

# The pages Help > READ ME and Help > Sample Programs & Data open: the README
# among the reference's pages, and a page of the examples folder in it
# (app/ui/menu_commands.cpp).
README_PAGE = "readme.html"
SAMPLES_PAGE = "readme.html"

# The sections of the README that are the user's (installed as README.md of
# the documents): those up to the build's, and those from the R link on.
README_BUILD_SECTIONS = ("Building and testing", "Folders")


# The conversion methods' rows.
CONVERSION_ROWS = "tabulation/conversion_methods.def"
# The clauses after an import's file name.
CLAUSE_ROWS = "import/transfer/import_clauses.def"


class Failure(Exception):
    pass


def load_tables_reader(root):
    """scripts/program-coverage, whose readers know the keyword tables."""
    path = os.path.join(root, "scripts", "program-coverage")
    # What it reads (and run-programs, which it loads) belongs to the inputs.
    FILES_READ.update({"scripts/program-coverage", "scripts/run-programs", "lang/program/program_prescan.cpp",
                       "lang/keywords/command_words.cpp", "lang/keywords/statement_keywords.h",
                       "lang/keywords/expression_keywords.h", "objects/keywords/object_words.def",
                       "objects/keywords/estimation_methods.def", "objects/keywords/object_members.def",
                       "objects/keywords/option_rows.def"})
    loader = importlib.machinery.SourceFileLoader("program_coverage", path)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


# Every file the generator read, relative to the root: what the self-test
# copies into its scratch tree.
FILES_READ = set()


def read(root, path):
    FILES_READ.add(path)
    with open(os.path.join(root, path), encoding="latin-1") as f:
        return f.read()


# ---------------------------------------------------------------------------
# The tables.

def function_body(text, head):
    """The text of the function whose definition starts with `head`, to its
    closing brace at the start of a line."""
    at = text.find(head)
    if at < 0:
        return ""
    end = text.find("\n}\n", at)
    return text[at:end]


def read_option_tables(root):
    """The option vocabularies kept as tables beside the code that reads
    them: name -> [[synonyms]] in the tables' order."""
    tables = {}
    coverage = load_tables_reader(root)
    tables["import clauses"] = [[w] for w, _ in coverage.def_rows(read(root, CLAUSE_ROWS), "CLAUSE")]
    # The conversion methods, one row each (tabulation/conversion_methods.def),
    # read as data: the words of those with a contraction, those with an
    # expansion (and their letter, which e= takes in lower case), and the letters.
    tables["contraction methods"] = []
    tables["expansion methods"] = []
    tables["conversion letters"] = []
    for *words, letter, _, contraction, expansion in coverage.def_rows(read(root, CONVERSION_ROWS), "CONVERSION"):
        words = [w for w in words if w]
        if words and contraction != "-1":
            tables["contraction methods"].append(words)
        if words and expansion != "0":
            tables["expansion methods"].append(words + ([letter] if letter else []))
        if letter:
            tables["conversion letters"].append([letter])
    text = read(root, "import/legacy/ascii_file.cpp")
    body = function_body(text, "void applyForeignOptionKeywords(")
    words = []
    for w in re.findall(r'(?:word|key) == "([A-Z]+)"', body):
        if [w] not in words:
            words.append([w])
    tables["read and write options"] = words
    return tables


def read_series_functions(root):
    """The @-functions of compiled series expressions: the instruction
    table's function names (lang/rpn/opcodes.cpp, less the arity variants
    it marks), the date parts, and the names the compiler reads itself
    (lang/rpn/rpn_compiler.cpp, compileAtName)."""
    text = read(root, "lang/rpn/opcodes.cpp")
    hidden = re.search(r"for \(int32_t code :\s*\{([^}]*)\}\) \{\s*at\(code\)\.isFunctionName = false", text, re.S)
    hidden = {int(c) for c in re.findall(r"\d+", hidden.group(1))}
    words = []
    for first, body, named in re.findall(r"\{(\d+),\s*\{([^}]*)\},\s*(true|false)\}", text):
        names = re.findall(r'"(\w+)"', body)
        for code, name in enumerate(names, int(first)):
            if named == "true" and code not in hidden:
                words.append("@" + name)
        if "YEAR" in names and "HOURF" in names:
            words += ["@" + n for n in names[names.index("YEAR"):names.index("HOURF") + 1]]
    body = function_body(read(root, "lang/rpn/rpn_compiler.cpp"), "bool RPNCompiler::compileAtName(")
    words += ["@" + n for n in re.findall(r'name == "([A-Z0-9_]+)"', body)]
    return list(dict.fromkeys(words))


def read_file_types(root):
    """[(description, type word, extensions)] of the dataset library's
    formats, then the native type words."""
    text = read(root, "dataset/base/format_table.cpp")
    rows = [(d, w, e) for d, w, e in re.findall(r'\{formatid::k\w+, "([^"]*)", "([^"]*)", "[^"]*", "([^"]*)"', text)]
    text = read(root, "import/services/file_type_keywords.cpp")
    native = re.search(r"kNativeWords\[\] = \{(.*?)\};", text, re.S).group(1)
    rows += [(d, w, x) for w, d, x in re.findall(r'\{"(\w+)", [\w:]+, "([^"]*)", "([^"]*)"\}', native)]
    return rows


def read_glm_tables(root):
    """The GLM families (keyword, name, variance) and links (keyword, name,
    formula) of estimation/glm/glm_options.h."""
    text = read(root, "estimation/glm/glm_options.h")

    def array(name):
        body = re.search(name + r"\[[^\]]*\] = \{(.*?)\};", text, re.S).group(1)
        return re.findall(r'"([^"]*)"', body)
    families = list(zip(array("kFamilyKeywords"), array("kFamilyNames"), array("kFamilyVariances")))
    links = list(zip(array("kLinkKeywords"), array("kLinkNames"), array("kLinkFormulas")))
    return {"glm families": (("family=", "family", "variance"), families),
            "glm links": (("link=", "link", "g(u)"), links)}


def read_database_types(root):
    """[(description, type word, letter, extension)] of the database
    engine's formats (dbengine/server/format_table.cpp)."""
    text = read(root, "dbengine/server/format_table.cpp")
    body = re.search(r"kBuiltInDefaults\[kBuiltInFormatCount\] = \{(.*?)\n\};", text, re.S).group(1)
    return [(d, t, l, x) for x, d, t, l in
            re.findall(r'\{\d+, \d, "[^"]*", "([^"]*)", "[^"]*", "([^"]*)", "([^"]*)", "([^"]*)"', body)]


class Tables:
    """Every word the language accepts, by the table that holds it."""

    def __init__(self, root):
        coverage = load_tables_reader(root)
        self.commands = coverage.command_words(root)
        chains = read(root, "lang/command/command_chains.cpp")
        chained = re.findall(r'\{"([A-Z0-9_]+)", k[A-Za-z]+\}', chains)
        # Words the processor branches on that the command-word table lacks.
        self.chain_only = [w for w in chained if w not in self.commands]
        statement_text = read(root, "lang/keywords/statement_keywords.h")
        statements = coverage.records(statement_text)["kStatementKeywords"]
        self.declarations = [w for w, number in statements if number.startswith("declaredtype::")]
        self.statements = [w for w in coverage.statement_words(root) if w not in self.declarations]
        self.object_type_words = [w for w, _ in coverage.records(read(root, "lang/keywords/statement_keywords.cpp"))
                                  ["kObjectTypeWords"]]
        expression = coverage.records(read(root, "lang/keywords/expression_keywords.h"))
        self.expression = [(w, n) for w, n in expression["kTable"]]
        self.functions = [w for w, _ in self.expression if w.startswith("@")]
        self.expression_words = [w for w, _ in self.expression if not w.startswith("@")]
        self.default_members = [w for w, _ in expression["kEstimationMembers"]]
        self.function_numbers = {w: n for w, n in self.expression if w.startswith("@")}
        # [(table name, is command table, [(word, number)])]
        self.object_tables = coverage.object_tables(root)
        self.table_names = [name for name, _, _ in self.object_tables]
        self.classes = self.read_class_bindings(root)
        self.not_members = self.read_not_members(root)
        self.arity = self.read_arity(root)
        self.families = self.read_families(root)
        self.constants = self.read_code_constants(root)
        self.option_tables = read_option_tables(root)
        # The option rows: {set id: (name, [(word, form, values, default)])}
        # and [(table, word, rule, [set ids])] of the commands and class words.
        self.methods = coverage.method_rows(root)
        sets, self.option_owners = coverage.option_rows(root)
        self.option_sets = {set_id: (name, rows) for set_id, name, rows in sets}
        self.series_functions = read_series_functions(root)
        self.file_types = read_file_types(root)
        self.database_types = read_database_types(root)
        self.glm = read_glm_tables(root)

    @staticmethod
    def read_class_bindings(root):
        """Command table name -> [member table names] in search order, from
        the class rows (objects/keywords/object_words.def)."""
        bindings = {}
        for _, table, members in load_tables_reader(root).class_bindings(root):
            bindings.setdefault(table, members)
        return bindings

    @staticmethod
    def read_not_members(root):
        """Command table name -> [(word, what is meant)] of the member rows'
        NOT_MEMBER lines, the type codes bound to the class pages by the
        class rows."""
        coverage = load_tables_reader(root)
        classes = {type_code: table for type_code, table, _ in coverage.class_bindings(root)}
        rows = {}
        for code, word, meant in coverage.not_members(root):
            if code not in classes:
                raise Failure(f"NOT_MEMBER {word}: the type {code} has no class page")
            rows.setdefault(classes[code], [])
            if word not in [w for w, _ in rows[classes[code]]]:
                rows[classes[code]].append((word, meant))
        return rows

    @staticmethod
    def read_arity(root):
        """@-function -> (least, most) arguments of the scalar functions."""
        text = read(root, "lang/eval/math_functions.cpp")
        counts = {"kNoArgument": (0, 0), "kOneArgument": (1, 1), "kTwoArguments": (2, 2),
                  "kThreeArguments": (3, 3), "kThreeOrFourArguments": (3, 4), "kFourArguments": (4, 4)}
        arity = {}
        for name, body in re.findall(r"constexpr int32_t (k\w+)\[\] = \{(.*?)\};", text, re.S):
            if name in counts:
                for word in re.findall(r'fn\("(@[A-Z0-9_]+)"\)', body):
                    arity[word] = counts[name]
        return arity

    @staticmethod
    def read_families(root):
        """@-function -> the evaluator family file that serves it."""
        families = {}
        for path in sorted(glob.glob(os.path.join(root, "lang", "eval", "*_functions.cpp"))):
            family = os.path.basename(path)[: -len("_functions.cpp")]
            text = read(root, os.path.relpath(path, root))
            for word in re.findall(r'(?:fn|expressionFunctionId)\("(@[A-Z0-9_]+)"\)', text):
                families.setdefault(word, family)
        return families

    @staticmethod
    def read_code_constants(root):
        """"namespace::kName" -> value of the code tables the object word
        tables name their numbers by."""
        constants = {}
        paths = glob.glob(os.path.join(root, "objects", "keywords", "*_codes.h"))
        paths += glob.glob(os.path.join(root, "objects", "keywords", "summary_stat_keys.h"))
        paths += [os.path.join(root, "stats", "factor", "factor_member_codes.h")]
        for path in paths:
            text = read(root, os.path.relpath(path, root))
            for space, body in re.findall(r"namespace tamrix::(\w+) \{(.*?)\}  // namespace", text, re.S):
                local = {}
                for name, value in re.findall(r"inline constexpr int32_t (k\w+) = ([^;]+);", body):
                    value = value.strip()
                    number = int(value) if re.fullmatch(r"-?\d+", value) else local.get(value, constants.get(value))
                    if number is not None:
                        local[name] = number
                        constants[f"{space}::{name}"] = number
        # The method codes are rows of a table held as data.
        for kind in ("METHOD", "VARIANT"):
            for row in load_tables_reader(root).method_rows(root)[kind]:
                constants[f"method::{row[0]}"] = int(row[1])
        # The label view, which every class shows (objects/nobject.h), and
        # the first procedure code, below which a class's codes are views
        # (objects/keywords/keyword_record.h).
        for path in ("objects/nobject.h", "objects/keywords/keyword_record.h"):
            for name, value in re.findall(r"inline constexpr int32_t (k\w+Code) = (-?\d+);", read(root, path)):
                constants[name] = int(value)
        return constants

    def method_texts(self):
        """[(estimation word, the method line of its code)]: a variant's own
        text, or its main code's (an ARCH equation's line is written from its
        distribution)."""
        mains = {row[0]: row for row in self.methods["METHOD"]}
        variants = {row[0]: row for row in self.methods["VARIANT"]}
        out = []
        for word, code in self.methods["METHOD_WORD"]:
            if code in variants:
                out.append((word, variants[code][4]))
                continue
            first = next((v for v in self.methods["VARIANT"] if v[2] == code), None)
            text = mains[code][4] if code in mains else ""
            if not text and first is not None:
                text = first[4] if code != "kArch" else "ML - ARCH - " + first[4]
            out.append((word, text))
        return out

    def number_of(self, number):
        """The value of a table's number: a literal, a code constant, or an
        estimation procedure's code, eqproc::estimation(method::kName)."""
        if re.fullmatch(r"-?\d+", number):
            return int(number)
        m = re.fullmatch(r"eqproc::estimation\(([\w:]+)\)", number)
        if m:
            method = self.constants.get(m.group(1))
            return None if method is None else self.constants["kFirstProcedureCode"] + method
        return self.constants.get(number)

    def synonym_groups(self, table):
        """[(number, [words])] of an object table, synonyms together."""
        for name, _, entries in self.object_tables:
            if name == table:
                groups = []
                for word, number in entries:
                    value = self.number_of(number)
                    number = str(value) if value is not None else number
                    for group in groups:
                        if group[0] == number:
                            group[1].append(word)
                            break
                    else:
                        groups.append((number, [word]))
                return groups
        return []

    def is_command_table(self, table):
        return any(name == table and commands for name, commands, _ in self.object_tables)

    def function_groups(self):
        """[[words]] of the @-functions, synonyms (one number) together,
        with the bare synonyms (ABS, LOG ...) of the expression table."""
        by_number = {}
        order = []
        for word, number in self.expression:
            if number.startswith("k"):
                continue  # operators and flow words carry a token, not a number
            if number not in by_number:
                by_number[number] = []
                order.append(number)
            by_number[number].append(word)
        return [by_number[n] for n in order]


# ---------------------------------------------------------------------------
# The entries.

class Entry:
    def __init__(self, kind, words, tables, source, line):
        self.kind = kind
        self.words = words
        self.tables = tables  # for kind "word": the class tables it serves
        self.source = source
        self.line = line
        self.fields = {}  # name -> [values]
        # The checks of each example, by its index: the program run after
        # it (`check:`) and the lines its printed output holds (`prints:`).
        self.checks = {}

    def add(self, name, value):
        self.fields.setdefault(name, []).append(value)

    def one(self, name, default=""):
        values = self.fields.get(name)
        return values[0] if values else default

    def many(self, name):
        return self.fields.get(name, [])

    def where(self):
        return f"{self.source}:{self.line}"


FIELDS = {"summary", "topic", "syntax", "text", "option", "makes", "errors", "example", "see", "arg", "result",
          "domain", "na", "declare", "title", "notes", "table", "optionset", "noexample", "as", "family", "check",
          "prints", "unchecked"}
# The fields that take the indented lines below them as a program.
PROGRAM_FIELDS = ("example", "check")
KINDS = {"command", "statement", "function", "class", "word", "page", "options"}


def read_entries(root, folders=ENTRY_FOLDERS):
    entries = []
    for folder in folders:
        for path in sorted(glob.glob(os.path.join(root, folder, "*.ref"))):
            entries += parse_entries(path, os.path.relpath(path, root))
    return entries


def parse_entries(path, shown):
    FILES_READ.add(shown)
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    entries = []
    entry = None
    field = None
    for number, line in enumerate(lines, 1):
        if line.startswith("#"):
            continue
        if line.startswith("== "):
            entry = start_entry(line[3:].strip(), shown, number)
            entries.append(entry)
            field = None
            continue
        if entry is None:
            if line.strip():
                raise Failure(f"{shown}:{number}: text before the first entry")
            continue
        if line.startswith("  ") and field is not None:
            if field in ("prints", "unchecked"):
                raise Failure(f"{shown}:{number}: `{field}:` takes one line")
            if field == "check":
                entry.checks[len(entry.many("example")) - 1]["check"] += line[2:] + "\n"
                continue
            values = entry.fields[field]
            if field == "example":
                values[-1] += line[2:] + "\n"
            else:
                values[-1] += "\n" + line[2:]
            continue
        if not line.strip():
            if field is not None and field not in PROGRAM_FIELDS + ("prints", "unchecked"):
                entry.fields[field][-1] += "\n"
            continue
        m = re.match(r"([a-z]+)(?: ([^:]*))?:(?: (.*))?$", line)
        if not m or m.group(1) not in FIELDS:
            raise Failure(f"{shown}:{number}: not a field: {line}")
        name, head, value = m.group(1), m.group(2), m.group(3) or ""
        if name in ("option", "arg"):
            if not head:
                raise Failure(f"{shown}:{number}: {name} without its word")
            value = head + "\t" + value
        elif head:
            raise Failure(f"{shown}:{number}: not a field: {line}")
        if name in PROGRAM_FIELDS and value:
            raise Failure(f"{shown}:{number}: the {name} goes on the lines below `{name}:`")
        field = name
        if name in ("check", "prints", "unchecked"):
            # A check belongs to the example above it.
            if not entry.many("example"):
                raise Failure(f"{shown}:{number}: `{name}:` before any example")
            checks = entry.checks.setdefault(len(entry.many("example")) - 1,
                                            {"check": "", "prints": [], "unchecked": ""})
            if name == "unchecked":
                if not value.strip():
                    raise Failure(f"{shown}:{number}: `unchecked:` without the reason")
                checks["unchecked"] = value.strip()
            elif name == "check":
                if checks["check"]:
                    raise Failure(f"{shown}:{number}: a second `check:` of one example")
            elif not value.strip():
                raise Failure(f"{shown}:{number}: `prints:` without the text printed")
            else:
                checks["prints"].append(value.strip())
            continue
        entry.add(name, value)
    for e in entries:
        for name, values in e.fields.items():
            e.fields[name] = [v.strip("\n") if name != "example" else v for v in values]
    return entries


def start_entry(head, shown, number):
    kind, _, rest = head.partition(" ")
    if kind not in KINDS or not rest:
        raise Failure(f"{shown}:{number}: an entry starts `== KIND WORDS`: {head}")
    if kind == "word":
        tables, sep, word = rest.rpartition(":")
        if not sep:
            raise Failure(f"{shown}:{number}: a word entry is `== word TABLE[, TABLE]: WORD`")
        return Entry(kind, [word.strip()], [t.strip() for t in tables.split(",")], shown, number)
    if kind in ("class", "page", "options"):
        return Entry(kind, [rest.strip()], [], shown, number)
    return Entry(kind, rest.split(), [], shown, number)


# ---------------------------------------------------------------------------
# The check.

class Reference:
    """The tables with the entries bound to their words."""

    def __init__(self, tables, entries):
        self.tables = tables
        self.entries = entries
        self.problems = []
        self.commands = {}  # word -> entry
        self.statements = {}
        self.functions = {}
        self.classes = {}  # table name -> entry
        self.pages = {}
        self.optionsets = {}  # option table name -> entry
        self.words = {}  # (table, word) -> entry; table "*" for every class
        self.bind()

    def problem(self, text):
        self.problems.append(text)

    def bind(self):
        for e in self.entries:
            target = {"command": self.commands, "statement": self.statements, "function": self.functions}.get(e.kind)
            if target is not None:
                for w in e.words:
                    if w in target:
                        self.problem(f"{e.where()}: {w} has a second {e.kind} entry (the first at {target[w].where()})")
                    target[w] = e
            elif e.kind == "class":
                self.classes[e.words[0]] = e
            elif e.kind == "page":
                self.pages[e.words[0]] = e
            elif e.kind == "options":
                self.optionsets[e.words[0]] = e
            else:
                for t in e.tables:
                    key = (t, e.words[0])
                    if key in self.words:
                        self.problem(f"{e.where()}: {t}: {e.words[0]} has a second entry")
                    self.words[key] = e
            if not e.one("summary") and e.kind != "page":
                self.problem(f"{e.where()}: {' '.join(e.words)} has no summary")
            for topic in " ".join(e.many("topic")).split():
                if topic not in TOPIC_NAMES:
                    self.problem(f"{e.where()}: unknown topic {topic}")
            if e.kind == "function" and e.one("family") not in dict(FAMILIES):
                self.problem(f"{e.where()}: {e.words[0]} needs `family:`, one of {', '.join(dict(FAMILIES))}")

    def word_entry(self, table, words):
        """The entry of a synonym group of a class table: its own, else the
        one for every class."""
        for w in words:
            if (table, w) in self.words:
                return self.words[(table, w)]
        for w in words:
            if ("*", w) in self.words:
                return self.words[("*", w)]
        return None

    def check(self):
        t = self.tables
        for w in t.commands + t.chain_only:
            if w not in self.commands:
                self.problem(f"command {w} has no entry (lang/keywords/command_words.cpp, lang/command/command_chains.cpp)")
        accepted = set(t.commands) | set(t.chain_only)
        for w, e in self.commands.items():
            if w not in accepted:
                self.problem(f"{e.where()}: command {w} is in no table")
            if not e.many("example") and not e.one("noexample"):
                self.problem(f"{e.where()}: command {w} has no example (or `noexample:` and why)")
        for e in unique(self.entries):
            for i, _ in enumerate(e.many("example")):
                checks = e.checks.get(i)
                if not checks or not (checks["check"].strip() or checks["prints"] or checks["unchecked"]):
                    self.problem(f"{e.where()}: example {i + 1} of {e.kind} {' '.join(e.words)} has its result "
                                 "unchecked: a `check:` program after it, a line it `prints:`, or `unchecked:` "
                                 "and why nothing a program sees can show it")
        statement_words = set(t.statements) | set(t.expression_words)
        for w in sorted(statement_words):
            if w not in self.statements and w not in self.functions:
                self.problem(f"statement word {w} has no entry (lang/keywords/statement_keywords.h, "
                             "lang/keywords/expression_keywords.h, lang/program/program_prescan.cpp)")
        for w, e in self.statements.items():
            if w not in statement_words:
                self.problem(f"{e.where()}: statement {w} is in no table")
        for w in t.functions:
            if w not in self.functions:
                self.problem(f"function {w} has no entry (lang/keywords/expression_keywords.h)")
        for w in t.series_functions:
            if w not in self.functions:
                self.problem(f"series function {w} has no entry (lang/rpn/opcodes.cpp, lang/rpn/rpn_compiler.cpp)")
        for w, e in self.functions.items():
            if w not in t.functions and w not in t.expression_words and w not in t.series_functions:
                self.problem(f"{e.where()}: function {w} is in no table")
        self.check_arity()
        self.check_option_tables()
        self.check_option_rows()
        self.check_methods()
        declared = {w: e for e in self.classes.values() for w in " ".join(e.many("declare")).split()}
        for w in t.object_type_words + t.declarations:
            if w not in declared:
                self.problem(f"declaration word {w} is declared by no class entry (lang/keywords/statement_keywords.*)")
        for w, e in declared.items():
            if w not in t.object_type_words and w not in t.declarations:
                self.problem(f"{e.where()}: declaration word {w} is in no table")
        for name, e in self.classes.items():
            if name not in t.classes:
                self.problem(f"{e.where()}: class {name} is no command table of objects/keywords/")
        for name in t.classes:
            if name not in self.classes:
                self.problem(f"class {name} has no entry (objects/keywords/)")
        for name, _, _ in t.object_tables:
            for _, words in t.synonym_groups(name):
                if self.word_entry(name, words) is None:
                    self.problem(f"{name}: {', '.join(words)} has no entry (objects/keywords/)")
        all_words = {}
        for name, _, entries in t.object_tables:
            all_words.setdefault(name, set()).update(w for w, _ in entries)
        every = set().union(*all_words.values())
        for (table, word), e in self.words.items():
            if table == "*":
                if word not in every:
                    self.problem(f"{e.where()}: {word} is in no class table")
            elif table not in all_words:
                self.problem(f"{e.where()}: {table} is no table of objects/keywords/")
            elif word not in all_words[table]:
                self.problem(f"{e.where()}: {word} is not a word of the table {table}")
        for w in t.default_members:
            groups = [(table, words) for table in ("equation statistics", "coefficient statistics")
                      for _, words in t.synonym_groups(table) if w in words]
            if not any(self.word_entry(table, words) for table, words in groups):
                self.problem(f"default-equation member {w} has no entry among the equation's members")
        return self.problems

    def owner_entry(self, table, word):
        """The entry of an option owner: its command's, or its class word's."""
        if not table:
            return self.commands.get(word)
        for _, words in self.tables.synonym_groups(table):
            if word in words:
                return self.word_entry(table, words)
        return None

    def owner_pages(self):
        """[(owner, entry)] of the option rows' commands and class words."""
        if not hasattr(self, "_owner_pages"):
            self._owner_pages = [(owner, self.owner_entry(owner[0], owner[1])) for owner in self.tables.option_owners]
        return self._owner_pages

    def option_defaults(self, set_ids):
        """{upper-case word: default} of the rows of the sets that give one."""
        defaults = {}
        for set_id in set_ids:
            for word, _, _, default in self.tables.option_sets.get(set_id, ("", []))[1]:
                if default:
                    defaults.setdefault(word, default)
        return defaults

    def sets_of_entry(self, e):
        """The option set ids of the owners whose page the entry is."""
        ids = []
        for (table, word, _, sets), entry in self.owner_pages():
            if entry is e:
                ids += [i for i in sets if i not in ids]
        return ids

    def check_option_rows(self):
        """Each owner's page names options of its rows only, and every row of
        its sets has a line: on the page, or in the `== options NAME` entry
        of its set."""
        sets = self.tables.option_sets
        by_name = {name: set_id for set_id, (name, _) in sets.items()}
        for name, e in self.optionsets.items():
            if name not in by_name:
                continue
            written = set()
            for row in e.many("option"):
                written.update(option_words(row.partition("\t")[0]))
            words = {w for w, *_ in sets[by_name[name]][1]}
            for w in sorted(words - written):
                self.problem(f"{e.where()}: the option {w} of the set {name} has no line")
            for w in sorted(written - words):
                self.problem(f"{e.where()}: {w} is no option of the set {name} (objects/keywords/option_rows.def)")
        every = {w for w, *_ in sets["every"][1]}
        if "every" in sets and sets["every"][0] not in self.optionsets:
            self.problem(f"the options every command takes have no `== options {sets['every'][0]}` entry")
        for (table, word, _, ids), e in self.owner_pages():
            label = f"{table}: {word}" if table else word
            if e is None:
                self.problem(f"the option rows of {label} name no entry (objects/keywords/option_rows.def)")
                continue
            unknown = [i for i in ids if i not in sets]
            if unknown:
                self.problem(f"{label}: no option set {', '.join(unknown)}")
                continue
            written = set()
            for row in e.many("option") + (self.borrowed_entry(e).many("option") if self.borrowed_entry(e) else []):
                written.update(option_words(row.partition("\t")[0]))
            accepted = set(every).union(*({w for w, *_ in sets[i][1]} for i in ids))
            for w in sorted(written - accepted):
                self.problem(f"{e.where()}: {w} is no option of {label} (objects/keywords/option_rows.def)")
            for i in ids:
                name, rows = sets[i]
                if name in self.optionsets:
                    continue
                for w, *_ in rows:
                    if w not in written:
                        self.problem(f"{e.where()}: the option {w} of {label} (set {name}) has no line")

    def check_methods(self):
        """Each method's command word and each estimation word is a command
        word of the tables (its entry is the command's); every variant's main
        code and every row of the estimation sheet names a method."""
        m = self.tables.methods
        mains = {row[0] for row in m["METHOD"]}
        codes = mains | {row[0] for row in m["VARIANT"]}
        commands = set(self.tables.commands)
        for row in m["METHOD"]:
            if row[2] not in commands:
                self.problem(f"the method {row[0]} ({row[1]}) has the word {row[2]}, which is no command word "
                             "(objects/keywords/estimation_methods.def)")
        for word, code in m["METHOD_WORD"]:
            if word not in commands:
                self.problem(f"the estimation word {word} is no command word (objects/keywords/estimation_methods.def)")
            if code not in codes:
                self.problem(f"the estimation word {word} names no method {code}")
        for row in m["VARIANT"]:
            if row[2] not in mains:
                self.problem(f"the variant {row[0]} names no main code {row[2]}")
        for row in m["SHEET_METHOD"]:
            if row[0] not in mains:
                self.problem(f"the sheet's method row {row[1]!r} names no main code {row[0]}")

    def borrowed_entry(self, e):
        target = e.one("as")
        if not target:
            return None
        table, _, word = target.rpartition("/")
        return self.words.get((table, word))

    def check_option_tables(self):
        tables = self.tables.option_tables
        row_sets = {name for name, _ in self.tables.option_sets.values()}
        for name, e in self.optionsets.items():
            if name not in tables or name in row_sets:
                continue  # a list of options written once for several pages
            written = set()
            for row in e.many("option"):
                written.update(option_words(row.partition("\t")[0]))
            known = {w for group in tables[name] for w in group}
            for group in tables[name]:
                if not written & set(group):
                    self.problem(f"{e.where()}: the option {', '.join(group)} of the table {name} has no line")
            for w in sorted(written - known):
                self.problem(f"{e.where()}: {w} is not an option of the table {name}")
        for e in self.entries:
            target = e.one("as")
            if target:
                table, _, word = target.rpartition("/")
                if (table, word) not in self.words:
                    self.problem(f"{e.where()}: `as: {target}` names no word entry")
        for name in tables:
            if name not in self.optionsets:
                self.problem(f"the option table {name} has no options entry")

        for e in self.entries:
            for name in e.many("optionset"):
                if name not in self.optionsets:
                    self.problem(f"{e.where()}: no options entry {name}")
            for name in e.many("table"):
                if name not in GENERATED_TABLES:
                    self.problem(f"{e.where()}: no generated table {name}")

    def check_arity(self):
        for w, (least, most) in self.tables.arity.items():
            e = self.functions.get(w)
            if e is None:
                continue
            syntax = e.one("syntax")
            m = re.match(r"\s*@?[A-Z0-9_]+\((.*)\)\s*$", syntax, re.I) or re.match(r"\s*@?[A-Z0-9_]+\s*$", syntax, re.I)
            if not m:
                self.problem(f"{e.where()}: {w}: the syntax `{syntax}` is not NAME(arguments)")
                continue
            inside = m.group(1) if m.lastindex else ""
            required = inside.split("[")[0]
            written_least = len([a for a in required.split(",") if a.strip()])
            written_most = len([a for a in inside.replace("[", "").replace("]", "").split(",") if a.strip()])
            if (written_least, written_most) != (least, most):
                self.problem(f"{e.where()}: {w} is written with {written_least} to {written_most} arguments; "
                             f"the evaluator takes {least} to {most} (lang/eval/math_functions.cpp)")


# ---------------------------------------------------------------------------
# Pages.

def slug(text):
    return re.sub(r"[^a-z0-9_]+", "-", text.lower().lstrip("@")).strip("-") or "x"


def command_page(word):
    return f"cmd/{slug(word)}.html"


def function_page(word):
    return f"fn/{slug(word)}.html"


def statement_page(word):
    return f"stmt/{slug(word)}.html"


def class_page(table):
    return f"obj/{slug(table)}.html"


def prose_page(name):
    return WHATS_NEW_PAGES[0] if name == "whats new" else f"{slug(name)}.html"


def option_words(head):
    """The upper-case option words an option line's head names: "a, b=x"
    names A and B, "w=series (wgt=, weight=)" W, WGT and WEIGHT; text in
    brackets (the default) does not count, nor a value after "=" or "|"."""
    head = re.sub(r"\[.*?\]", "", head)
    words = []
    for inner in re.findall(r"\(([^)]*)\)", head):
        for part in inner.split(","):
            m = re.fullmatch(r"\s*([@A-Za-z?][A-Za-z0-9_?]*)\s*=?\s*", part)
            if m:
                words.append(m.group(1).upper())
    for part in re.sub(r"\([^)]*\)", "", head).split(","):
        m = re.match(r"\s*[+-]?([@A-Za-z?][A-Za-z0-9_?]*)", part)
        if m:
            words.append(m.group(1).upper())
    return list(dict.fromkeys(words))


GENERATED_TABLES = {"file types", "database types", "glm families", "glm links", "estimation methods"}


class Writer:
    def __init__(self, ref, out):
        self.ref = ref
        self.out = out
        self.links = {}  # upper-case word -> page of its entry
        for w, e in ref.commands.items():
            self.links.setdefault(w, command_page(e.words[0]))
        for w, e in ref.statements.items():
            self.links.setdefault(w, statement_page(e.words[0]))
        for w, e in ref.functions.items():
            if w.startswith("@"):
                self.links[w] = function_page(e.words[0])

    # Text to HTML --------------------------------------------------------

    def inline(self, text, depth):
        parts = re.split(r"(`[^`]*`|\{object [^}]+\})", text)
        out = []
        for part in parts:
            if part.startswith("{object ") and part.endswith("}"):
                table = part[len("{object "):-1]
                title = self.ref.classes[table].one("title") if table in self.ref.classes else table
                out.append(f'<a href="{"../" * depth}{class_page(table)}">{html.escape(title or table)}</a>')
            elif part.startswith("`") and part.endswith("`") and len(part) > 1:
                code = part[1:-1]
                target = self.link_of(code)
                shown = f"<code>{html.escape(code)}</code>"
                out.append(f'<a href="{"../" * depth}{target}">{shown}</a>' if target else shown)
            else:
                out.append(html.escape(part))
        return "".join(out)

    def link_of(self, code):
        """The page a `code` span names: an @-function, or a command or
        statement written bare or as a line (`ls cn c p`); a short word
        with an argument list, as `d(x)`, is left alone."""
        word = code.upper()
        m = re.match(r"^(@?[A-Z][A-Z0-9_]*)(.*)$", word)
        if not m:
            return None
        name, rest = m.groups()
        if not name.startswith("@") and rest and " " not in rest:
            return None
        return self.links.get(name)

    def paragraphs(self, text, depth):
        blocks = []
        items = []
        para = []

        def flush_para():
            if para:
                blocks.append("<p>" + self.inline(" ".join(para), depth) + "</p>")
                para.clear()

        def flush_items():
            if items:
                blocks.append("<ul>" + "".join(f"<li>{self.inline(i, depth)}</li>" for i in items) + "</ul>")
                items.clear()

        for line in text.split("\n"):
            if not line.strip():
                flush_para()
                flush_items()
            elif line.startswith("- "):
                flush_para()
                items.append(line[2:])
            elif items:
                items[-1] += " " + line.strip()
            else:
                para.append(line.strip())
        flush_para()
        flush_items()
        return "\n".join(blocks)

    def page(self, path, title, body):
        depth = path.count("/")
        up = "../" * depth
        nav = " · ".join(f'<a href="{up}{target}">{name}</a>' for name, target in (
            ("Contents", "index.html"), ("Commands", CONTEXT_PAGES["commands"]),
            ("Objects", CONTEXT_PAGES["objects"]), ("Functions", CONTEXT_PAGES["functions"]),
            ("Matrices", CONTEXT_PAGES["matrix"]), ("Programming", CONTEXT_PAGES["programming"])))
        text = (f'<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
                f"<title>{html.escape(title)} - Tamrix reference</title>\n"
                f'<link rel="stylesheet" href="{up}reference.css">\n</head>\n<body>\n'
                f"<nav>{nav}</nav>\n<main>\n{body}\n</main>\n</body>\n</html>\n")
        full = os.path.join(self.out, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def section(self, e, depth, heading_level=2):
        """The fields of an entry as HTML, in the order a reader wants them."""
        h = f"h{heading_level}"
        out = []
        if e.one("summary"):
            out.append(f'<p class="summary">{self.inline(e.one("summary"), depth)}</p>')
        borrowed = self.borrowed(e)
        syntax = e.many("syntax") or (borrowed.many("syntax") if borrowed else [])
        if syntax:
            out.append(f"<{h}>Syntax</{h}>")
            out.append("<pre>" + "\n".join(html.escape(s) for s in syntax) + "</pre>")
        for text in e.many("text") + (borrowed.many("text") if borrowed else []):
            out.append(self.paragraphs(text, depth))
        args = e.many("arg")
        if args:
            out.append(f"<{h}>Arguments</{h}>")
            out.append(self.definition_table(args, depth, ("argument", "what it is")))
        for name, label in (("result", "Result"), ("domain", "Domain"), ("na", "Missing values")):
            text = e.one(name)
            if name == "na" and e.kind == "function":
                family = self.ref.pages.get("na " + e.one("family"))
                text = "\n\n".join(t for t in [text, family.one("text") if family else ""] if t)
            if text:
                out.append(f"<{h}>{label}</{h}>")
                out.append(self.paragraphs(text, depth))
        for name in e.many("table"):
            out.append(self.generated_table(name))
        options = e.many("option") + (borrowed.many("option") if borrowed else [])
        own_sets = self.ref.sets_of_entry(e) + (self.ref.sets_of_entry(borrowed) if borrowed else [])
        if options:
            out.append(f"<{h}>Options</{h}>")
            out.append(self.option_table(options, depth, self.ref.option_defaults(own_sets)))
        shared = list(e.many("optionset"))
        for set_id in own_sets:
            name = self.ref.tables.option_sets[set_id][0]
            if name in self.ref.optionsets and name not in shared:
                shared.append(name)
        for name in shared:
            oe = self.ref.optionsets[name]
            out.append(f"<{h}>{self.inline(oe.one('summary'), depth)}</{h}>")
            for text in oe.many("text"):
                out.append(self.paragraphs(text, depth))
            set_ids = [i for i, (n, _) in self.ref.tables.option_sets.items() if n == name]
            out.append(self.option_table(oe.many("option"), depth, self.ref.option_defaults(set_ids)))
        if e.one("makes"):
            out.append(f"<{h}>What it makes or shows</{h}>")
            out.append(self.paragraphs(e.one("makes"), depth))
        errors = e.many("errors") + (borrowed.many("errors") if borrowed else [])
        if errors:
            out.append(f"<{h}>Errors met most</{h}>")
            out.append("<ul>" + "".join(f"<li>{self.inline(x.replace(chr(10), ' '), depth)}</li>" for x in errors)
                       + "</ul>")
        for note in e.many("notes"):
            out.append('<p class="note">' + self.inline(" ".join(note.split()), depth) + "</p>")
        if e.one("noexample"):
            out.append(f"<{h}>Example</{h}>")
            out.append("<p>No example runs here: " + self.inline(e.one("noexample"), depth) + "</p>")
        for example in e.many("example"):
            out.append(f"<{h}>Example</{h}>")
            out.append("<pre class=\"example\">" + html.escape(example.rstrip("\n")) + "</pre>")
        if e.one("see"):
            out.append("<p class=\"see\">See also: " + self.inline(e.one("see"), depth) + "</p>")
        return "\n".join(out)

    def generated_table(self, name):
        if name == "file types":
            rows = "".join(f"<tr><td><code>{html.escape(w)}</code></td><td>{html.escape(d)}</td>"
                           f"<td>{html.escape(x or 'none: a database server or data source, named by the argument')}</td></tr>"
                           for d, w, x in self.ref.tables.file_types)
            return ("<table><tr><th>type=</th><th>kind of file</th><th>file names</th></tr>" + rows + "</table>")
        if name in self.ref.tables.glm:
            heads, rows = self.ref.tables.glm[name]
            return ("<table><tr>" + "".join(f"<th>{h}</th>" for h in heads) + "</tr>" +
                    "".join(f"<tr><td><code>{html.escape(a)}</code></td><td>{html.escape(b)}</td>"
                            f"<td><code>{html.escape(c)}</code></td></tr>" for a, b, c in rows) + "</table>")
        if name == "estimation methods":
            rows = "".join(f"<tr><td><code>{html.escape(w.lower())}</code></td><td>{html.escape(t)}</td></tr>"
                           for w, t in self.ref.tables.method_texts())
            return "<table><tr><th>method</th><th>the output's method line</th></tr>" + rows + "</table>"
        if name == "database types":
            rows = "".join(f"<tr><td><code>{html.escape(t)}</code></td>"
                           f"<td>{'<code>' + html.escape(l) + '</code>' if l else 'none: type= only'}</td>"
                           f"<td>{html.escape(d)}</td><td>{html.escape(x or 'none: on a server or service')}</td></tr>"
                           for d, t, l, x in self.ref.tables.database_types if t)
            return ("<table><tr><th>type=</th><th>letter</th><th>kind of database</th><th>file extension</th></tr>"
                    + rows + "</table>")
        return ""

    def borrowed(self, e):
        """The word entry whose syntax, text, options and errors a command
        entry shows as its own (`as: TABLE/WORD`)."""
        target = e.one("as")
        if not target:
            return None
        table, _, word = target.rpartition("/")
        return self.ref.words.get((table, word))

    def definition_table(self, rows, depth, heads):
        out = [f"<table><tr><th>{heads[0]}</th><th>{heads[1]}</th></tr>"]
        for row in rows:
            name, _, text = row.partition("\t")
            out.append(f"<tr><td><code>{html.escape(name)}</code></td>"
                       f"<td>{self.inline(text.replace(chr(10), ' '), depth)}</td></tr>")
        out.append("</table>")
        return "\n".join(out)

    def option_table(self, rows, depth, defaults=None):
        """The option lines as a table; a line without its default in
        brackets shows the row's default of its first word."""
        out = ["<table><tr><th>option</th><th>what it does</th><th>default</th></tr>"]
        for row in rows:
            name, _, text = row.partition("\t")
            m = re.match(r"(.*?)\s*\[(.*)\]\s*$", name)
            default = ""
            if m:
                name, default = m.group(1), m.group(2)
            elif defaults:
                words = option_words(name)
                default = defaults.get(words[0], "") if words else ""
            out.append(f"<tr><td><code>{html.escape(name)}</code></td>"
                       f"<td>{self.inline(text.replace(chr(10), ' '), depth)}</td>"
                       f"<td>{html.escape(default)}</td></tr>")
        out.append("</table>")
        return "\n".join(out)

    # The pages -------------------------------------------------------------

    def write_all(self):
        os.makedirs(self.out, exist_ok=True)
        ref = self.ref
        for e in unique(ref.commands.values()):
            self.write_word_page(e, command_page)
        # The add-in dialogs' Help opens the ADDIN command's page.
        addin = ref.commands["ADDIN"]
        self.page(CONTEXT_PAGES["addins"], "Add-ins", "<h1>Add-ins</h1>\n" + self.section(addin, 0))
        for e in unique(ref.statements.values()):
            self.page(statement_page(e.words[0]), e.words[0],
                      f"<h1>{html.escape(' '.join(e.words))}</h1>\n" + self.section(e, 1))
        for e in unique(ref.functions.values()):
            self.write_word_page(e, function_page)
        for table in ref.tables.classes:
            self.write_class(table)
        self.write_lists()

    def write_word_page(self, e, page_of):
        """The page of a command or a function, its synonyms under its name."""
        words = e.words
        head = f"<h1>{html.escape(words[0])}</h1>"
        if len(words) > 1:
            head += f'<p class="also">Also written {", ".join(html.escape(w) for w in words[1:])}.</p>'
        self.page(page_of(words[0]), words[0], head + "\n" + self.section(e, 1))

    def write_class(self, table):
        ref = self.ref
        e = ref.classes[table]
        body = [f"<h1>{html.escape(e.one('title') or table)}</h1>", self.section(e, 1)]
        declare = " ".join(e.many("declare")).split()
        if declare:
            body.append('<p class="also">Declared by ' +
                        ", ".join(f"<code>{html.escape(w)}</code>" for w in declare) + ".</p>")
        groups = [(ref.tables.number_of(n), w) for n, w in ref.tables.synonym_groups(table)]
        unknown = [w for n, w in groups if n is None]
        if unknown:
            raise Failure(f"{table}: the numbers of {unknown} are no code the generator reads")
        first_procedure = ref.tables.constants["kFirstProcedureCode"]
        views = [(n, w) for n, w in groups if n < first_procedure]
        procedures = [(n, w) for n, w in groups if n >= first_procedure]
        for label, rows in (("Views", views), ("Procedures", procedures)):
            if rows:
                body.append(f"<h2>{label}</h2>")
                body += [self.word_block(table, words) for _, words in rows]
        for members in ref.tables.classes.get(table, []):
            rows = ref.tables.synonym_groups(members)
            if rows:
                body.append(f"<h2>Members: {html.escape(members)}</h2>")
                body += [self.word_block(members, words) for _, words in rows]
        refused = ref.tables.not_members.get(table, [])
        if refused:
            body.append("<h2>Not members</h2>")
            body.append("<p>Words that are no members of this class; the refusal says what is meant.</p>")
            body.append("<ul>" + "".join(f"<li><code>{html.escape(w)}</code>: "
                                         f"{html.escape(m.replace('<name>', 'name'))}</li>" for w, m in refused) + "</ul>")
        common = ref.tables.synonym_groups("common members")
        body.append("<h2>Members of every object</h2>")
        body.append("<p>" + ", ".join(f'<a href="../{CONTEXT_PAGES["objects"]}#{slug(words[0])}">'
                                      f"<code>{html.escape(words[0])}</code></a>" for _, words in common) + "</p>")
        self.page(class_page(table), e.one("title") or table, "\n".join(body))

    def word_block(self, table, words):
        e = self.ref.word_entry(table, words)
        head = f'<h3 id="{slug(words[0])}">{html.escape(words[0])}</h3>'
        if len(words) > 1:
            head += f'<p class="also">Also written {", ".join(html.escape(w) for w in words[1:])}.</p>'
        return head + "\n" + self.section(e, 1, heading_level=4)

    def write_lists(self):
        ref = self.ref
        # The commands.
        rows = []
        for e in sorted(unique(ref.commands.values()), key=lambda x: x.words[0]):
            rows.append(self.list_row(command_page(e.words[0]), e.words, e.one("summary")))
        self.page(CONTEXT_PAGES["commands"], "Commands",
                  "<h1>Commands</h1>\n<p>Every command word, with what it does. A command is the first word of a "
                  "line, with its options in parentheses right after it: <code>ls(cov=white) cn c p</code>.</p>\n"
                  + self.topic_blocks(lambda e: e.kind == "command") + "<h2>A to Z</h2>\n" + "<dl>" + "".join(rows)
                  + "</dl>")
        # The objects.
        rows = []
        for table in sorted(ref.tables.classes):
            e = ref.classes[table]
            rows.append(self.list_row(class_page(table), [e.one("title") or table], e.one("summary")))
        common = "".join(self.word_block("common members", words)
                         for _, words in ref.tables.synonym_groups("common members"))
        self.page(CONTEXT_PAGES["objects"], "Objects",
                  "<h1>Objects</h1>\n" + self.paragraphs(ref.pages["objects"].one("text"), 0)
                  + "<dl>" + "".join(rows) + "</dl>\n<h2>Members of every object</h2>\n" + common)
        # The functions, by family.
        families = {}
        for e in unique(ref.functions.values()):
            families.setdefault(e.one("family"), []).append(e)
        body = ["<h1>Functions</h1>", self.paragraphs(ref.pages["functions"].one("text"), 0)]
        for family, title in FAMILIES:
            members = families.get(family, [])
            if not members:
                continue
            body.append(f'<h2 id="{family}">{title}</h2><dl>')
            body += [self.list_row(function_page(e.words[0]), e.words, e.one("summary"))
                     for e in sorted(members, key=lambda x: x.words[0])]
            body.append("</dl>")
        self.page(CONTEXT_PAGES["functions"], "Functions", "\n".join(body))
        # The matrix language.
        body = ["<h1>Matrices</h1>", self.paragraphs(ref.pages["matrix"].one("text"), 0), "<h2>Functions</h2><dl>"]
        body += [self.list_row(function_page(e.words[0]), e.words, e.one("summary"))
                 for e in sorted(families.get("matrix", []), key=lambda x: x.words[0])]
        body.append("</dl><h2>Statements</h2><dl>")
        body += [self.list_row(statement_page(e.words[0]), e.words, e.one("summary"))
                 for e in sorted(unique(ref.statements.values()), key=lambda x: x.words[0])
                 if {"matrix", "tables"} & set(e.one("topic").split())]
        body.append("</dl>")
        self.page(CONTEXT_PAGES["matrix"], "Matrices", "\n".join(body))
        # Programming.
        body = ["<h1>Programming</h1>", self.paragraphs(ref.pages["programming"].one("text"), 0),
                "<h2>Statements</h2><dl>"]
        body += [self.list_row(statement_page(e.words[0]), e.words, e.one("summary"))
                 for e in sorted(unique(ref.statements.values()), key=lambda x: x.words[0])]
        body.append("</dl><h2>Commands of programs</h2><dl>")
        body += [self.list_row(command_page(e.words[0]), e.words, e.one("summary"))
                 for e in sorted(unique(ref.commands.values()), key=lambda x: x.words[0])
                 if "programming" in e.one("topic").split()]
        body.append("</dl>")
        self.page(CONTEXT_PAGES["programming"], "Programming", "\n".join(body))
        for name, e in ref.pages.items():
            if not is_own_page(name):
                continue
            if name not in ("objects", "functions", "matrix", "programming", "index"):
                for target in WHATS_NEW_PAGES if name == "whats new" else [prose_page(name)]:
                    self.page(target, e.one("title") or name,
                              f"<h1>{html.escape(e.one('title') or name)}</h1>\n" + self.section(e, 0))
        self.write_index()

    def list_row(self, target, words, summary):
        """A row of a list page (all at the top of the folder)."""
        return (f'<dt><a href="{target}"><code>{html.escape(words[0])}</code></a>'
                + (f' <span class="also">({", ".join(html.escape(w) for w in words[1:])})</span>' if words[1:] else "")
                + f"</dt><dd>{self.inline(summary, 0)}</dd>")

    def topic_blocks(self, keep):
        """The entries that `keep` accepts, by topic."""
        out = []
        for topic, title in TOPICS:
            rows = [self.row_of(e) for e in self.all_entries() if keep(e) and topic in topics_of(e)]
            if rows:
                out.append(f'<h2 id="{topic}">{title}</h2>\n<dl>' + "".join(sorted(rows)) + "</dl>")
        return "\n".join(out) + "\n"

    def all_entries(self):
        ref = self.ref
        return (list(unique(ref.commands.values())) + [ref.classes[t] for t in ref.tables.classes]
                + list(unique(ref.functions.values())) + list(unique(ref.statements.values())))

    def row_of(self, e):
        if e.kind == "command":
            return self.list_row(command_page(e.words[0]), e.words, e.one("summary"))
        if e.kind == "class":
            return self.list_row(class_page(e.words[0]), [e.one("title") or e.words[0]], e.one("summary"))
        if e.kind == "function":
            return self.list_row(function_page(e.words[0]), e.words, e.one("summary"))
        return self.list_row(statement_page(e.words[0]), e.words, e.one("summary"))

    def write_index(self):
        ref = self.ref
        intro = ref.pages["index"]
        body = ["<h1>Tamrix language reference</h1>", self.paragraphs(intro.one("text"), 0)]
        body.append("<ul>" + "".join(f'<li><a href="{target}">{name}</a></li>' for name, target in (
            ("Commands", CONTEXT_PAGES["commands"]), ("Objects, their views, procedures and members",
                                                       CONTEXT_PAGES["objects"]),
            ("Functions", CONTEXT_PAGES["functions"]), ("Matrices", CONTEXT_PAGES["matrix"]),
            ("Programming", CONTEXT_PAGES["programming"]))) +
            "".join(f'<li><a href="{prose_page(n)}">{html.escape(e.one("title") or n)}</a></li>'
                    for n, e in sorted(ref.pages.items())
                    if is_own_page(n) and n not in ("objects", "functions", "matrix", "programming", "index"))
            + "</ul>")
        body.append("<h2>By topic</h2>")
        body.append("<p>" + " · ".join(f'<a href="#{t}">{title}</a>' for t, title in TOPICS) + "</p>")
        body.append(self.topic_blocks(lambda e: True))
        body.append('<h2 id="names">By name</h2>')
        names = []
        for e in self.all_entries():
            words = e.words if e.kind != "class" else [e.one("title") or e.words[0]]
            for w in words:
                names.append((w.lstrip("@").upper(), w, self.target_of(e)))
        for table in ref.tables.classes:
            for members in [table] + ref.tables.classes.get(table, []):
                for _, words in ref.tables.synonym_groups(members):
                    for w in words:
                        names.append((w.lstrip("@").upper(), f"{table}.{w}",
                                      f"{class_page(table)}#{slug(words[0])}"))
        letters = {}
        for key, shown, target in sorted(set(names)):
            letters.setdefault(key[0] if key[0].isalpha() else "#", []).append((shown, target))
        body.append("<p>" + " · ".join(f'<a href="#letter-{k}">{k}</a>' for k in letters) + "</p>")
        for letter, rows in letters.items():
            body.append(f'<h3 id="letter-{letter}">{letter}</h3><p class="names">'
                        + ", ".join(f'<a href="{t}"><code>{html.escape(s)}</code></a>' for s, t in rows) + "</p>")
        self.page("index.html", "Contents", "\n".join(body))

    def target_of(self, e):
        return {"command": command_page, "class": class_page, "function": function_page,
                "statement": statement_page}[e.kind](e.words[0])


FAMILIES = [
    ("math", "Numbers and mathematics"),
    ("distribution", "Distributions and random numbers"),
    ("statistics", "Statistics of series and columns"),
    ("series", "Series: lags, moving, cumulative and grouped statistics"),
    ("date", "Dates and observations"),
    ("string", "Text"),
    ("matrix", "Matrices"),
    ("environment", "The program and its workfile"),
    ("user_dialog", "Dialogs and program options"),
]
# The index topic of each family of functions.
FAMILY_TOPICS = {"math": "data", "distribution": "data", "statistics": "data", "series": "data", "date": "data",
                 "string": "programming", "matrix": "data", "environment": "programming",
                 "user_dialog": "programming"}


def is_own_page(name):
    """Whether a page entry is a page of its own: the man page's sections
    and the families' missing-value rules are parts of other pages."""
    return not name.startswith(("program", "na "))


def topics_of(e):
    """The index topics of an entry: its own, or its family's for a function."""
    if e.kind == "function":
        return [FAMILY_TOPICS.get(e.one("family"), "data")]
    return e.one("topic").split()


def unique(entries):
    seen = set()
    for e in entries:
        if id(e) not in seen:
            seen.add(id(e))
            yield e


# ---------------------------------------------------------------------------
# The examples and the man page.

def write_examples(ref, root, folder):
    """One program per example, named after its page; Klein's data in data/."""
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(os.path.join(folder, "data"))
    shutil.copy(os.path.join(root, EXAMPLE_DATA), os.path.join(folder, "data"))
    for path in EXAMPLE_PROGRAMS:
        shutil.copy(os.path.join(root, path), folder)
    written = 0
    for e in ref.entries:
        for i, example in enumerate(e.many("example")):
            name = example_name(e, i)
            checks = e.checks.get(i, {"check": "", "prints": [], "unchecked": ""})
            with open(os.path.join(folder, name + ".prg"), "w", encoding="latin-1") as f:
                f.write(f"' The example of {e.kind} {' '.join(e.words)} ({e.where()}).\n")
                # What it prints, views and all (scripts/run-programs reads these lines).
                for text in checks["prints"]:
                    f.write(f"' prints: {text}\n")
                f.write(EXAMPLE_PREAMBLE + ("pon\n" if checks["prints"] else "") + example)
                if checks["prints"]:
                    f.write("poff\n")
                if checks["check"]:
                    f.write("' What it made, checked.\ninclude _example_checks\n" + checks["check"])
            written += 1
    return written


# The counts at the limits of their type. Each example's counts (the numbers
# on the lines that run its word, and the numeric options its option lines
# list) and each @-function's numeric arguments, taken in turn at every limit
# below, must end at once with the result or one error, leaving the page's
# objects as they were when it fails: one program per example or function,
# a fresh page of Klein's data before each case.
LIMIT_VALUES = ["0", "-1", "2147483647", "2147483648", "9007199254740993", "1e308", "-1e308", "na"]
# The value names of option lines and function arguments that stand for a
# number.
NUMERIC_VALUES = {"n", "k", "m", "p", "q", "h", "number", "integer", "count", "lags", "lag", "x", "a", "b", "v",
                  "v1", "v2", "r", "s", "y", "rho", "i", "j", "i1", "j1", "i2", "j2", "t", "f", "pv", "fv",
                  "pmt", "d", "w", "lambda"}
# Matrix arguments of the matrix functions share the letters m and v.
MATRIX_FUNCTION_FILES = ("functions_matrix.ref",)
FUNCTION_TARGETS = ("series lim_r = ", "matrix lim_r = ")
# The words whose count is not a size of work: the error counter the cases
# run under, and the time SLEEP is asked to wait.
LIMIT_WORDS_LEFT_OUT = {"SETMAXERRS", "SETERRCOUNT", "SLEEP"}
# Options whose count is the work asked for, which the status line counts
# and a break ends: the bootstrap repetitions of the BDS test.
LIMIT_OPTIONS_LEFT_OUT = {("BDSTEST", "b")}
# The notices a word's limits write and go on: `arch(na, 1)` leaves the
# order at its default and names the word NA, which is no order, as an
# option the command does not know; `correl(na)` (and IDENT, which runs it)
# the same of the lags.
# By the limits program's name.
LIMIT_NOTICES = {"command_arch": ["Warning: NA is an unrecognized option for ARCH"],
                 "word_series_correl": ["Warning: NA is an unrecognized option for CORREL"],
                 "command_ident": ["Warning: NA is an unrecognized option for IDENT"],
                 "word_var_laglen": ["Warning: NA is an unrecognized option for LAGLEN"],
                 "word_var_ec": ["Warning: NA is an unrecognized option for EC"],
                 "word_equation_correl": ["Warning: NA is an unrecognized option for CORREL"],
                 "word_equation_correlsq": ["Warning: NA is an unrecognized option for CORRELSQ"],
                 "command_cause": ["Warning: NA is an unrecognized option for CAUSE"],
                 "word_group_cause": ["Warning: NA is an unrecognized option for CAUSE"],
                 "command_cross": ["Warning: NA is an unrecognized option for CROSS"],
                 "word_group_cross": ["Warning: NA is an unrecognized option for CROSS"],
                 # The page's example opens a workfile file, which takes no
                 # frequency (a database file's option).
                 "command_wfopen": ["Warning: FREQ="]}
# Seconds within which a case must end, far above what any takes.
LIMIT_CASE_SECONDS = 30
# The kinds of entries whose examples run a command of the word.
LIMIT_KINDS = ("command", "word", "class")
NUMBER = re.compile(r"(?<![\w.@%!$:\"'])-?(?:\d+\.\d*|\.\d+|\d+)(?:[eE][-+]?\d+)?(?![\w.:\"'])")


def quoted_spans(line):
    return [m.span() for m in re.finditer(r'"[^"]*"', line)]


def expression_start(line, spans):
    """Where the expression of an assignment begins: past the first "=" outside
    quotes and parentheses (none: the line's end)."""
    depth = 0
    for i, c in enumerate(line):
        if any(a <= i < b for a, b in spans):
            continue
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif c == "=" and depth == 0:
            return i
    return len(line)


def limit_numbers(line):
    """The spans of the numbers of a command line that a case varies: outside
    quotes and before the expression of an assignment, whose numbers are data,
    not counts (a declaration's sizes are counts)."""
    spans = quoted_spans(line)
    end = expression_start(line, spans)
    return [n.span() for n in NUMBER.finditer(line, 0, end)
            if not any(a <= n.start() < b for a, b in spans)]


def runs_word(line, words):
    low = line.lower()
    return any(re.search(r"(?<![\w@])" + re.escape(w.lower()) + r"(?![\w])", low) for w in words)


def numeric_options(e):
    """The option words of the entry whose value is a number: lag=n, m=n ..."""
    found = []
    for option in e.many("option"):
        head = option.split("\t", 1)[0]
        head = re.sub(r"\[.*?\]", "", head)
        head = re.sub(r"\(.*?\)", "", head)
        for part in head.split(","):
            m = re.match(r"\s*([A-Za-z][A-Za-z0-9_]*)=([A-Za-z0-9_]+)\s*$", part)
            if m and m.group(2).lower() in NUMERIC_VALUES:
                found.append(m.group(1).lower())
    return found


def with_option(line, words, option, value):
    """The line with option=value among the options of the entry's word: in
    its parentheses, or in new ones after it."""
    for w in words:
        m = re.search(r"(?<![\w@])" + re.escape(w.lower()) + r"(?![\w])", line.lower())
        if not m:
            continue
        end = m.end()
        if end < len(line) and line[end] == "(":
            return line[:end + 1] + f"{option}={value}, " + line[end + 1:]
        return line[:end] + f"({option}={value})" + line[end:]
    return None


def example_cases(e, example):
    """[(lines before, varied line)] of the example's counts at every limit."""
    lines = [l for l in example.split("\n") if l.strip() and not l.lstrip().startswith("'")]
    cases = []
    words = [w.lower() for w in e.words]
    for i, line in enumerate(lines):
        if not runs_word(line, words):
            continue
        for a, b in limit_numbers(line):
            for value in LIMIT_VALUES:
                cases.append((lines[:i], line[:a] + value + line[b:]))
        if e.kind != "class":
            for option in numeric_options(e):
                if any((w.upper(), option) in LIMIT_OPTIONS_LEFT_OUT for w in e.words):
                    continue
                if re.search(r"(?<![\w])" + option + r"\s*=", line.lower()):
                    continue
                for value in LIMIT_VALUES:
                    varied = with_option(line, words, option, value)
                    if varied:
                        cases.append((lines[:i], varied))
        break
    return cases


def function_cases(e):
    """[(lines before, varied line)] of a function's numeric arguments: each at
    every limit, the others at plain values."""
    cases = []
    matrix = e.source.endswith(MATRIX_FUNCTION_FILES)
    for syntax in e.many("syntax"):
        m = re.match(r"\s*(@\w+)\((.*)\)\s*$", syntax)
        if not m:
            continue
        required = m.group(2).split("[")[0]
        args = [a.strip() for a in required.split(",") if a.strip()]
        if not args or any(a.lower() not in NUMERIC_VALUES for a in args):
            continue
        if matrix and any(a.lower() in ("m", "v") for a in args):
            continue
        plain = ["0.5" if a.lower() == "p" else "2" for a in args]
        for k in range(len(args)):
            for value in LIMIT_VALUES:
                call = ", ".join(value if j == k else plain[j] for j in range(len(args)))
                target = "matrix lim_r" if matrix else "series lim_r"
                cases.append(([], f"{target} = {m.group(1).lower()}({call})"))
        break
    return cases


LIMIT_CHECKS = """\
' Ends the program with the cases that failed: more than one error, objects
' left or lost by a case that failed, or a case that ran past its time.
subroutine lim_case(string %case, scalar errors, string %before, scalar seconds)
  !lim_new = @errorcount - errors
  if !lim_new > 1 then
    %lim_failed = %lim_failed + " [" + %case + ": " + @str(!lim_new) + " errors]"
  endif
  if !lim_new > 0 and %before <> "-" and @wlookup("*") <> %before then
    %lim_failed = %lim_failed + " [" + %case + ": left " + @wlookup("*") + " in place of " + %before + "]"
  endif
  if seconds > {seconds} then
    %lim_failed = %lim_failed + " [" + %case + ": " + @str(seconds) + " s]"
  endif
endsub
"""


def limit_program(title, cases, notices=()):
    out = [f"' {title}"] + [f"' warns: {n}" for n in notices] + [
           "' at the limits of their type: each case ends at once, with its result",
           "' or one error, and a case that fails leaves the page's objects as they",
           "' were.",
           LIMIT_CHECKS.replace("{seconds}", str(LIMIT_CASE_SECONDS)),
           'string %lim_failed = ""', "setmaxerrs 1000000"]
    for before, varied in cases:
        shown = varied.strip().replace('"', "'")
        out += ["close @all", EXAMPLE_PREAMBLE.strip()] + before
        # A function's domain errors leave its series with missing values,
        # as every series expression does.
        before_list = '"-"' if varied.startswith(FUNCTION_TARGETS) else '@wlookup("*")'
        out += ["!lim_errors = @errorcount", f"%lim_before = {before_list}", "tic", varied,
                "!lim_seconds = @toc",
                f'call lim_case("{shown}", !lim_errors, %lim_before, !lim_seconds)']
    out += ["close @all", "clearerrs", "setmaxerrs 1", 'if %lim_failed <> "" then',
            "  seterr %lim_failed", "endif", ""]
    return "\n".join(out)


def write_limits(ref, root, folder):
    """One program per example or function with counts, its cases at every
    limit (LIMIT_VALUES); Klein's data in data/."""
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(os.path.join(folder, "data"))
    shutil.copy(os.path.join(root, EXAMPLE_DATA), os.path.join(folder, "data"))
    for path in EXAMPLE_PROGRAMS:
        shutil.copy(os.path.join(root, path), folder)
    written = 0
    for e in ref.entries:
        programs = []
        if LIMIT_WORDS_LEFT_OUT.intersection(w.upper() for w in e.words):
            continue
        if e.kind in LIMIT_KINDS:
            for i, example in enumerate(e.many("example")):
                programs.append((example_name(e, i), example_cases(e, example)))
        elif e.kind == "function":
            programs.append((example_name(e, 0), function_cases(e)))
        for name, cases in programs:
            if not cases:
                continue
            title = f"The counts of {e.kind} {' '.join(e.words)} ({e.where()})"
            with open(os.path.join(folder, "limits_" + name + ".prg"), "w", encoding="latin-1") as f:
                notices = LIMIT_NOTICES.get(name, [])
                f.write(limit_program(title, cases, notices))
            written += 1
    return written


def example_name(e, index):
    tables = "_".join(slug(t) for t in e.tables[:1])
    base = f"{e.kind}_{tables + '_' if tables else ''}{slug(e.words[0])}"
    return base.replace("-", "_") + (f"_{index + 1}" if index else "")


def man_escape(text):
    text = text.replace("\\", "\\e").replace("`", "")
    return "\n".join(("\\&" + line) if line.startswith((".", "'")) else line for line in text.split("\n"))


def write_man(ref, path, usage):
    program = ref.pages["program"]
    out = [".TH TAMRIX 1 \"\" \"Tamrix\" \"User Commands\"", ".SH NAME", "tamrix \\- " + man_escape(program.one("summary")),
           ".SH SYNOPSIS", ".nf"]
    # The usage lines without their "usage:" and the blanks that align them.
    out += [man_escape(re.sub(r"^(usage:)?\s*", "", line)) for line in usage.rstrip("\n").split("\n")]
    out += [".fi", ".SH DESCRIPTION"]
    for text in program.many("text"):
        for para in text.split("\n\n"):
            out += [".PP", man_escape(" ".join(para.split()))]
    out.append(".SH OPTIONS")
    for row in program.many("option"):
        name, _, text = row.partition("\t")
        out += [".TP", "\\fB" + man_escape(name) + "\\fR", man_escape(" ".join(text.split()))]
    out.append(".SH COMMANDS")
    out += [".PP", "The first word of a line of a program or of the command window:"]
    for e in sorted(unique(ref.commands.values()), key=lambda x: x.words[0]):
        out += [".TP", "\\fB" + man_escape(" ".join(e.words).lower()) + "\\fR", man_escape(e.one("summary"))]
    for name, label in (("files", "FILES"), ("environment", "ENVIRONMENT"), ("status", "EXIT STATUS")):
        section = ref.pages.get(f"program {name}")
        if section:
            out.append(f".SH {label}")
            for text in section.many("text"):
                for para in text.split("\n\n"):
                    out += [".PP", man_escape(" ".join(para.split()))]
    out += [".SH SEE ALSO", man_escape("The language reference, " + program.one("see"))]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def usage_text(root):
    """The usage lines the program prints for --help (app/shell/headless_start.cpp)."""
    text = read(root, "app/shell/headless_start.cpp")
    m = re.search(r"kUsageLines\[\] = \{(.*?)\};", text, re.S)
    if not m:
        raise Failure("app/shell/headless_start.cpp has no kUsageLines")
    return "".join(line + "\n" for line in re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(1)))


def user_readme(root):
    """The README's sections for users: all but building and the folders."""
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        text = f.read()
    kept = []
    skipping = False
    for line in text.split("\n"):
        m = re.match(r"## (.*)", line)
        if m:
            skipping = m.group(1).strip() in README_BUILD_SECTIONS
        if not skipping:
            kept.append(line)
    return "\n".join(kept)


def write_readme(root, path):
    with open(path, "w", encoding="utf-8") as f:
        f.write(user_readme(root))


def readme_html(writer, text):
    """The users' README as a page of the reference (Help > READ ME): its
    headings, paragraphs and lists as the entries' are written, its indented
    blocks and tables as they stand."""
    blocks = []
    prose = []
    verbatim = []

    def flush():
        if prose:
            blocks.append(writer.paragraphs("\n".join(prose), 0))
            prose.clear()
        if verbatim:
            blocks.append("<pre>" + html.escape("\n".join(verbatim).strip("\n")) + "</pre>")
            verbatim.clear()

    for line in text.split("\n"):
        heading = re.match(r"(#{1,4}) (.*)", line)
        if heading:
            flush()
            level = len(heading.group(1))
            blocks.append(f"<h{level}>{writer.inline(heading.group(2), 0)}</h{level}>")
        elif line.startswith("    ") or line.startswith("|") or (verbatim and not line.strip()):
            if prose:
                flush()
            verbatim.append(line[4:] if line.startswith("    ") else line)
        else:
            if verbatim:
                flush()
            prose.append(line)
    flush()
    return "\n".join(blocks)


def samples_html(files):
    """The examples folder's page (Help > Sample Programs & Data): each file
    of the folder with what it is."""
    what = {".csv": "data", ".prg": "program", ".txt": "text"}
    rows = "".join(f'<li><a href="{html.escape(name)}">{html.escape(name)}</a> '
                   f'({what.get(os.path.splitext(name)[1].lower(), "file")})</li>\n' for name in sorted(files))
    return (f'<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
            f"<title>Sample programs and data - Tamrix</title>\n"
            f'<link rel="stylesheet" href="../{HELP_PAGES}/reference.css">\n</head>\n<body>\n<main>\n'
            f"<h1>Sample programs and data</h1>\n"
            f"<p>The data the reference's examples open and the programs they include. With this "
            f"folder as the default directory (<code>cd</code>), the examples run as the pages write "
            f"them (<code>wfopen data/klein.csv</code>).</p>\n<ul>\n{rows}</ul>\n</main>\n</body>\n</html>\n")


# ---------------------------------------------------------------------------
# The checks of the checker and of the pages.

# What the self-test plants: (file, text after which the planted line goes,
# the line, a problem the check must then report). Each plant is checked in
# a fresh copy of the tree's files.
PLANTS = [
    ("lang/keywords/command_words.cpp", '    {"XYPAIR", kCommandWord},\n', '    {"PLANTEDWORD", kCommandWord},\n',
     "command PLANTEDWORD has no entry"),
    ("lang/command/command_chains.cpp", '    {"XYPAIR", kGraph},\n', '    {"PLANTEDCHAIN", kGraph},\n',
     "command PLANTEDCHAIN has no entry"),
    ("objects/keywords/object_words.def", 'WORD(series, "IPOLATE", seriescommand::kInterpolate)\n', 'WORD(series, "PLANTEDVIEW", 98)\n',
     "series: PLANTEDVIEW has no entry"),
    ("objects/keywords/object_members.def", 'MEMBER(equation_statistics, "@SE", scalar, summarystat::kStandardError)\n',
     'MEMBER(equation_statistics, "@PLANTEDMEMBER", scalar, 99999)\n', "equation statistics: @PLANTEDMEMBER has no entry"),
    ("lang/keywords/expression_keywords.h", '    {"@ABS", kFunction, 700},\n', '    {"@PLANTEDFN", kFunction, 9999},\n',
     "function @PLANTEDFN has no entry"),
    ("lang/keywords/statement_keywords.h", '    {"WHILE", kWhile, kWhile},\n', '    {"PLANTEDFLOW", kFor, kFor},\n',
     "statement word PLANTEDFLOW has no entry"),
    ("lang/rpn/opcodes.cpp", '"WLOOKUP",\n', '          "PLANTEDSERIES",\n', "series function @PLANTEDSERIES has no entry"),
    ("import/transfer/import_clauses.def", 'CLAUSE("@FREQ", kFreq)\n', 'CLAUSE("@PLANTEDCLAUSE", kFreq)\n',
     "the option @PLANTEDCLAUSE of the table import clauses has no line"),
    ("tabulation/conversion_methods.def", 'CONVERSION("SUMSQ", "", "", "", 0, kContractSumsq, 0)\n',
     'CONVERSION("PLANTEDMETHOD", "", "", "", 0, kContractSumsq, kExpandRepeat)\n',
     "the option PLANTEDMETHOD of the table contraction methods has no line"),
    ("lang/eval/math_functions.cpp", 'constexpr int32_t kFourArguments[] = {fn("@BETAINCDER")',
     ', fn("@ABS")', "@ABS is written with 1 to 1 arguments; the evaluator takes 4 to 4"),
    ("lang/keywords/commands_data.ref", "", "== command GHOSTWORD\nsummary: Gone.\nexample:\n  ls cn c p\n\n",
     "command GHOSTWORD is in no table"),
    # A made-up option on the LS page, and an option row without a line.
    ("lang/keywords/commands_estimation.ref", "syntax: ls(options) y x1 [x2 ...] [ar(1) ma(1) ...]\n",
     "option plantedopt: a made-up option.\n", "PLANTEDOPT is no option of LS"),
    ("objects/keywords/option_rows.def", 'OPTION(sort, "D", flag, "", "")\n', 'OPTION(sort, "PLANTEDROW", flag, "", "")\n',
     "the option PLANTEDROW of SORT (set sort) has no line"),
    # A method code whose word is no command, and one added with its word.
    ("objects/keywords/estimation_methods.def", 'METHOD(kCointreg, 20, "COINTREG", plain, "Nonstationary Regression")\n',
     'METHOD(kPlanted, 21, "PLANTEDMETHOD", plain, "Planted")\n',
     "the method kPlanted (21) has the word PLANTEDMETHOD, which is no command word"),
    ("objects/keywords/estimation_methods.def", 'METHOD_WORD("COINTREG", kCointreg)\n',
     'METHOD_WORD("PLANTEDWORD", kCointreg)\n', "the estimation word PLANTEDWORD is no command word"),
]


def self_test(root):
    """Status 0 when the check passes on a copy of the tree's files and
    reports every planted word of PLANTS; 1 otherwise."""
    import tempfile
    Reference(Tables(root), read_entries(root)).check()
    files = sorted(FILES_READ)
    failures = []
    with tempfile.TemporaryDirectory(prefix="reference-self-test-") as scratch:
        def copy_tree(target):
            for path in files:
                os.makedirs(os.path.dirname(os.path.join(target, path)), exist_ok=True)
                shutil.copy(os.path.join(root, path), os.path.join(target, path))

        def problems_of(target):
            FILES_READ.clear()
            return Reference(Tables(target), read_entries(target)).check()

        clean = os.path.join(scratch, "clean")
        copy_tree(clean)
        if problems_of(clean):
            failures.append("the unplanted copy has problems: " + "; ".join(problems_of(clean)[:3]))
        for n, (path, after, line, wanted) in enumerate(PLANTS):
            tree = os.path.join(scratch, f"plant{n}")
            copy_tree(tree)
            full = os.path.join(tree, path)
            with open(full, encoding="latin-1") as f:
                text = f.read()
            if after and after not in text:
                failures.append(f"{path} no longer holds the text the plant goes after: {after!r}")
                continue
            text = text.replace(after, after + line, 1) if after else line + text
            with open(full, "w", encoding="latin-1") as f:
                f.write(text)
            found = problems_of(tree)
            if not any(wanted in p for p in found):
                failures.append(f"planted in {path}, the check did not report \"{wanted}\" (it said: {found[:3]})")
    for f in failures:
        print("make_reference self-test: " + f, file=sys.stderr)
    print(f"make_reference self-test: {len(PLANTS)} plants, {len(failures)} failures")
    return 1 if failures else 0


def check_links(folder):
    """Status 0 when every relative link of the pages under the folder leads
    to a page that exists, and its #anchor to an id of that page."""
    from html.parser import HTMLParser

    class Links(HTMLParser):
        def __init__(self):
            super().__init__()
            self.hrefs, self.ids = [], set()

        def handle_starttag(self, tag, attrs):
            a = dict(attrs)
            if "id" in a:
                self.ids.add(a["id"])
            for key in ("href", "src"):
                if key in a and a[key] is not None:
                    self.hrefs.append(a[key])

    parsed = {}
    for path in glob.glob(os.path.join(folder, "**", "*.html"), recursive=True):
        p = Links()
        with open(path, encoding="utf-8") as f:
            p.feed(f.read())
        parsed[os.path.normpath(path)] = p
    broken = []
    for path, p in sorted(parsed.items()):
        for href in p.hrefs:
            if re.match(r"^[a-z]+:", href):
                continue
            target, _, anchor = href.partition("#")
            full = os.path.normpath(os.path.join(os.path.dirname(path), target)) if target else path
            if not os.path.exists(full):
                broken.append(f"{os.path.relpath(path, folder)}: {href} leads nowhere")
            elif anchor and full in parsed and anchor not in parsed[full].ids:
                broken.append(f"{os.path.relpath(path, folder)}: {href} names no anchor of its page")
    for b in broken[:50]:
        print("make_reference: " + b, file=sys.stderr)
    print(f"make_reference: {len(parsed)} pages, {len(broken)} broken links")
    return 1 if broken or not parsed else 0


def check_man(path):
    """Status 0 when groff formats the man page without a warning."""
    import subprocess
    done = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", path], capture_output=True, text=True)
    if done.returncode != 0 or done.stderr.strip():
        print("make_reference: groff on " + path + ": " + (done.stderr.strip() or f"status {done.returncode}"),
              file=sys.stderr)
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    parser.add_argument("--out", help="the help folder: the pages go to its Tamrix7Help/, the users' README and "
                                      "the examples' data beside them")
    parser.add_argument("--examples", help="the folder of the examples' programs")
    parser.add_argument("--limits", help="the folder of the programs of the counts at their limits")
    parser.add_argument("--man", help="the man page to write")
    parser.add_argument("--stamp", help="a file written once everything is written")
    parser.add_argument("--check", action="store_true", help="only check the entries against the tables")
    parser.add_argument("--self-test", action="store_true",
                        help="plant words without entries in copies of the tree; status 1 when one goes unreported")
    parser.add_argument("--check-links", metavar="FOLDER", help="check every link of the pages under the folder")
    parser.add_argument("--check-man", metavar="FILE", help="format the man page; status 1 on a warning")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    if args.self_test:
        return self_test(root)
    if args.check_links:
        return check_links(args.check_links)
    if args.check_man:
        return check_man(args.check_man)
    try:
        ref = Reference(Tables(root), read_entries(root))
        problems = ref.check()
        if problems:
            for p in problems:
                print("make_reference: " + p, file=sys.stderr)
            print(f"make_reference: {len(problems)} problems; every word of the tables needs its entry "
                  "in a *.ref file beside them (doc/make_reference.py describes the format)", file=sys.stderr)
            return 1
        if args.check:
            return 0
        if args.out:
            pages = os.path.join(args.out, HELP_PAGES)
            if os.path.isdir(pages):
                shutil.rmtree(pages)
            writer = Writer(ref, pages)
            writer.write_all()
            shutil.copy(os.path.join(root, "doc", "reference.css"), os.path.join(pages, "reference.css"))
            # The data lie where the examples open them, data/ of the folder
            # a user runs them from.
            os.makedirs(os.path.join(args.out, "examples", "data"), exist_ok=True)
            shutil.copy(os.path.join(root, EXAMPLE_DATA), os.path.join(args.out, "examples", "data"))
            for path in EXAMPLE_PROGRAMS:
                shutil.copy(os.path.join(root, path), os.path.join(args.out, "examples"))
            write_readme(root, os.path.join(args.out, "README.md"))
            writer.page(README_PAGE, "Read me", readme_html(writer, user_readme(root)))
            examples = os.path.join(args.out, "examples")
            with open(os.path.join(examples, SAMPLES_PAGE), "w", encoding="utf-8") as f:
                f.write(samples_html(["data/" + name for name in os.listdir(os.path.join(examples, "data"))] +
                                     [name for name in os.listdir(examples) if name not in (SAMPLES_PAGE, "data")]))
        if args.examples:
            write_examples(ref, root, args.examples)
        if args.limits:
            write_limits(ref, root, args.limits)
        if args.man:
            write_man(ref, args.man, usage_text(root))
        if args.stamp:
            with open(args.stamp, "w") as f:
                f.write("")
    except Failure as failure:
        print("make_reference: " + str(failure), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
