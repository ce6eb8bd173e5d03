#!/usr/bin/env python3
"""Ends with status 0 when the current folder holds the files that
prg_text_file_names.prg writes, under their names in UTF-8 as the file
system takes them; else names what it found. The names are written here as
code points, so the check does not read them through the program's text."""
import os
import sys

WANTED = ["\u043e\u0442\u0447\u0451\u0442.csv", "\u0444\u0430\u0439\u043b.wf1", "\u65e5\u672c.txt",
          "caf\u00e9.csv"]
found = os.listdir(".")
missing = [name for name in WANTED if name not in found]
if missing:
    print("missing %s among %s" % ([ascii(m) for m in missing], [ascii(f) for f in found]))
    sys.exit(1)
