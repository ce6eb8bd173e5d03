#!/usr/bin/env python3
"""Computes what the settings record holds after the start-up reading of each
fixture ini file, independently of the program: the file is read with
configparser and the reading rules (defaults, integer reading, clamps) are
applied here. Writes <fixture>.expected beside each fixture as field=value
lines. Run from this folder: python3 make_settings_expectations.py"""

import configparser
import math
import re

HOME = "$HOME"  # the test puts the home folder in place of this mark
STARTED = "$STARTED"  # and the folder it runs in (the documents folder from "/")


def load(name):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    with open(name, encoding="latin-1") as f:
        parser.read_file(f)
    return parser


def text(p, section, key):
    if p.has_section(section) and p.has_option(section, key):
        return p.get(section, key)
    return "none"


def profile_int(p, section, key, default):
    value = text(p, section, key) if p.has_option(section, key) else None
    if value is None or value == "":
        return default
    m = re.match(r"[+-]?\d*", value)
    digits = m.group(0)
    return int(digits) if digits not in ("", "+", "-") else 0


def numeric(value):
    try:
        number = float(value.strip())
    except ValueError:
        return None
    return number if math.isfinite(number) else None


def expectations(p):
    o = "Options"
    e = {}
    e["dayFirstDates"] = profile_int(p, o, "DateFormat", 0)
    e["frequencyLetterDates"] = profile_int(p, o, "Freq in Date Format", 1)
    fc = profile_int(p, o, "FrequencyConversion", 257)
    e["frequencyConversion"] = fc if fc & 0xF00 else fc | 0x100
    e["maxObservations"] = min(max(profile_int(p, o, "MAT Max Obs", 4000000), 2000000), 15000000)
    conv = numeric(text(p, o, "Convergence"))
    e["convergence"] = repr(min(max(conv, 1e-24), 0.2) if conv is not None else 0.0001)
    e["maxIterations"] = profile_int(p, o, "Max Iterations", 500)
    e["estimationOptions"] = profile_int(p, o, "Estimation Options", 0)
    e["alphaTruncation"] = profile_int(p, o, "Alpha Truncate", 80)
    e["threadCountSetting"] = profile_int(p, o, "Pool Threads", 0)
    for field, key, default in (("matlabProgId", "MATLAB ProgID", "MATLAB.Application"),
                                ("rProgId", "R ProgID", "StatConnectorSrv.StatConnector")):
        value = text(p, o, key)
        cut = "".join(value).strip("".join(chr(c) for c in range(33)) + "\x7f")
        e[field] = cut if value != "none" and cut else default
    check = text(p, o, "Last Component Check")
    e["lastComponentCheck"] = check if check not in ("", "none") else "1/1/2007"
    e["warnWorkfile"] = 1
    e["warnMatrix"] = profile_int(p, o, "WarnMatrix", 1)
    e["oneUntitledMatrix"] = profile_int(p, o, "OneUnMatrix", 0)
    e["commandFocus"] = profile_int(p, o, "Command Focus6", 1)
    e["editFocus"] = 0 if e["commandFocus"] else 1
    for field, section, prefix, face, default_height in (("editorFont", o, ("EFH6", "EFW6", "EFI6", "Editor Font"), "Arial", 9),
                                                         ("tableFont", o, ("TFH6", "TFW6", "TFI6", "Table Font"), "Arial", 9),
                                                         ("printerFont", "Printers", ("PFH", "PFW", "PFI", "Printer Font"), "Arial", 10)):
        height = profile_int(p, section, prefix[0], 0)
        if height:
            e[field + ".height"] = height
            e[field + ".weight"] = profile_int(p, section, prefix[1], 400)
            stored = text(p, section, prefix[3])
            e[field + ".face"] = stored if stored not in ("", "none") else face
        else:
            e[field + ".height"] = default_height
            e[field + ".weight"] = 400
            e[field + ".face"] = face
    path = text(p, "Position", "Path")
    if path == "none":
        path = STARTED
    elif path.startswith("/"):
        path = path.rstrip("/") or "/"
    else:
        path = HOME
    e["defaultDataFolder"] = path
    e["mainWindowMaximised"] = profile_int(p, "Position", "Max", 1)
    recent = [text(p, "History", "F%d" % i) for i in range(10)]
    recent = [r for r in recent if r not in ("", "none")]
    for i in range(3):
        e["recentFiles[%d]" % i] = recent[i] if i < len(recent) else ""
    e["tableNumberFormat"] = profile_int(p, o, "Table NumbFormat", 0x19)
    just = profile_int(p, o, "Table Justification", 2 * 16 + 1)
    if not (just >= 0 and just & 15 <= 4 and just // 16 <= 199):
        just = 2 * 16 + 1
    e["tableJustification"] = just & 15
    e["tableIndent"] = just // 16
    e["verbosePrograms"] = profile_int(p, o, "Verbose Programs", 1)
    e["programTabSize"] = profile_int(p, o, "Program TabSize", 5)
    return e


def main():
    for name in ("clamped_below.ini", "clamped_above.ini", "no_such_file.ini"):
        parser = configparser.ConfigParser(interpolation=None)
        try:
            parser = load(name)
        except FileNotFoundError:
            pass
        with open(name.replace(".ini", ".expected"), "w", encoding="latin-1", newline="\n") as out:
            out.write("# made by make_settings_expectations.py from %s\n" % name)
            for field, value in expectations(parser).items():
                out.write("%s=%s\n" % (field, value))


main()
