#!/usr/bin/env python3
"""Writes the seeds of the SAS program fuzz target: the test programs and
one-line programs that reach each statement and refusal."""
import os
import shutil

here = os.path.dirname(os.path.abspath(__file__))
folder = os.path.join(here, "corpus", "sas_programs")
os.makedirs(folder, exist_ok=True)
for name in ("survey.sas", "columns.sas", "packed.sas"):
    shutil.copyfile(os.path.join(here, "..", "tests", "data", "sas", name), os.path.join(folder, name[:-4]))
lines = [
    "data a; infile 'x' dlm=',' dsd missover firstobs=2 obs=9 lrecl=80 recfm=f; input id name $ score; run;",
    "data a; length default=4 a b $ 20; attrib c length=$3 label='C' format=date9.; label a='A'; run;",
    "data a; input #1 x 1-5 .2 @10 y mmddyy10. +2 z comma8. / (p q r) (2*5. 3.) @'key' w $char3.; run;",
    "data a; input x1-x3 y $ & z : 4. @; input; run;",
    "proc format; value $s (notsorted) 'M'='Male' 'F'='Female'; value n (default=8) -1='a' 2=b; run;",
    "options ls=80; title 'T'; filename f 'p.dat'; libname l 'dir'; * a comment; /* note */ ;",
    "data a; input x '41,42'x 'ab'n .a ._ 0x1F <= >< || ;",
    "%macro m; data a; input x 5-3; run;",
]
for i, text in enumerate(lines):
    with open(os.path.join(folder, "line%02d" % i), "w") as f:
        f.write(text)
