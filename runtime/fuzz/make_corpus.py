#!/usr/bin/env python3
"""Writes the seed inputs of the runtime's fuzz targets into corpus/<target>/.

Each seed follows the layout its target reads (see the FuzzInput calls at
the top of each target): fixed-size little-endian values first, then texts
ended by a NUL byte. Seeds cover the forms each reader knows and the inputs
that once showed a fault. Run it from anywhere; it rewrites the seed files
and leaves any other corpus files (ones the fuzzer found) in place.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def u8(v):
    return struct.pack("<B", v & 0xFF)


def u16(v):
    return struct.pack("<H", v & 0xFFFF)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


def f64(v):
    return struct.pack("<d", v)


def text(s):
    if isinstance(s, str):
        s = s.encode("latin-1")
    return s + b"\0"


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "seed-" + name), "wb") as out:
        out.write(data)


# number_text: conversion, width mode, flags, width, precision, capacity,
# value, format code, digits code, text, base.
LETTERS = "fegzcspibohrFEGZCSPIBOHRq"


def number(name, letter, text_, value=1.0, precision=0, flags=0, width=0, mode=0, capacity=40,
           code=0.0, digits=2, base=10):
    p = precision + 20 if precision < 180 else 251
    write("number_text", name,
          u32(LETTERS.index(letter)) + u32(mode) + u16(flags) + u8(width) + u8(p) + u32(capacity) +
          f64(value) + f64(code) + u32(digits) + text(text_) + u32(base))


number("plain", "g", "12.5", precision=999)
number("exponent-leading-zeros", "g", "1e0005")
number("negative-exponent-zeros", "e", "2.5E-0003", precision=3)
number("largest-double", "g", "1.7976931348623157e308", value=1.7976931348623157e308, precision=17)
number("rounds-past-17-digits", "g", "1.000000000000000111022302462515654042363166809082031250000001")
number("many-digits", "f", "9" * 900 + ".5", precision=2, capacity=1199)
number("thousands", "f", "1,234,567.891", flags=0x8000, precision=2)
number("parentheses", "f", "(12.5)", flags=0x4)
number("dollar-percent", "p", "$12.5%", flags=0x1008, precision=1)
number("fraction", "r", "3 1/4", precision=3, value=math.pi)
number("roman", "i", "MCMXCIV", value=1994, precision=5, flags=0x80)
number("hex", "h", "FF", value=255)
number("scaled-picture-no-precision", "S", "1", value=1.0, precision=999, capacity=1199)
number("body-wide-fixed", "f", "1e300", value=1e300, precision=0, capacity=1199)
number("nan-format-code", "g", "2", code=float("nan"))
number("lowest-digits-code", "g", "2", digits=-(2 ** 31))
number("subnormal", "g", "4.9406564584124654e-324", value=5e-324, precision=17)
number("blank-is-zero", "g", "1 5", flags=0x100)
number("decimal-comma", "f", "1.234,5", flags=0x8020, precision=1)

# display_format: word, full precision, value, frequency code, format text, typed text.


def display(name, fmt, typed="", word=0x19, value=1.0, full=0, frequency=12):
    write("display_format", name, u16(word) + u8(full) + f64(value) + u32(frequency) + text(fmt) + text(typed))


display("fixed", "f12.3", "3.25", word=0x33, value=math.pi)
display("general", "g", "1e5", word=0x29)
display("thousands-parentheses", "FT(.2)", "(1,234.50)", word=0x5032, value=-1234.5)
display("significant-percent", "c.7%", "12.5%", word=0x8017)
display("scaled-picture", "S", "100", value=1.0)
display("printf-huge-width", "%999999999f", "1")
display("printf-huge-precision", "%.999999999f", "1")
display("printf-plain", "x=%+10.3e %%", "2")
display("date-picture", "YYYY-MM-DD", "2001-03-15", word=0x80, value=730923.0)
display("period", "p", "1990Q2", word=0x70, value=100.0, frequency=12)
display("fraction", "r.3", "3 1/4", word=0x63, value=3.25)

# date_text: frequency code, hints, blanks, end, date (day, ms), picture,
# text, three capacities.


def date(name, picture, text_, frequency=19, hints=0x2, day=730923, ms=0, blanks=1, end=0):
    write("date_text", name,
          u32(frequency) + u32(hints) + u8(blanks) + u8(end) + u32(day) + u32(ms) + text(picture) + text(text_) +
          u32(63) + u32(63) + u32(63))


date("default-text-year-one", "mm/dd/YYYY", "1/1/0001", day=0)
date("two-digit-window", "mm/dd/yy", "1/1/1")
date("undated-observation", "p", "84306", frequency=39, day=-1, ms=84306)
date("quarter", "YYYYFP", "1990Q2", frequency=12)
date("month", "YYYYFPP", "1990M11", frequency=13)
date("week", "mm/DD/YYYY", "2001W12", frequency=17)
date("iso-time", "YYYY-MM-DD HH:MI:SS.SSS", "2001-03-15T10:30:00.5", frequency=34)
date("names", "Wdy, dd Mon yyyy", "Sat, 05 Mar 2001")
date("window-zero", "", "0", frequency=19)
date("window-hours", "", "Mon-Fri,9:00-17:00", frequency=20)
date("frequency-text", "", "H(Mon-Fri,9:00-16:59:59)", frequency=20)
date("anchored", "", "A(Jul)", frequency=10)
date("component-codes", "YYYY", "WI", day=730923)
date("packed", "", "19902", hints=0x80, frequency=12)
date("roman-quarter", "YYYY:Qr", "2001:iv", frequency=12)
date("am-pm", "hh:MI am", "12:05 am", frequency=33)

# command: delimiter, raw, second text, the line, slot count.


def command(name, line, second="", delimiter=",", raw=0):
    write("command", name, u8(ord(delimiter)) + u8(raw) + text(second) + text(line) + u32(5))


command("equation", 'equation eq1.ls y c x(-1) @ z "a b"', "C")
command("chained", "a=b=5,c=2", "C")
command("arguments", 'name(arg1, "x y", (1+2), )', "S")
command("unclosed-quote", 'x "unclosed', "T")
command("unclosed-group", "(a b", "C")
command("braces", "{1, 2, 3}", "C")
command("dates-and-times", "smpl 2001-01-01 9:30 2001-12-31 17:45:00 10pm", "C", " ")
command("operators", "x>=2 and (y<>3 or z^2)/4", "C", "=", 1)
command("long-token", "x" * 2001, "C")
command("comment", "show x ' comment \"quoted ' mark\"", "C")
# Lines of programs that once aborted or overflowed further on.
command("run-folder", 'run "x.prg"', "C")
command("include-folder", "include x.prg", "C")
command("ubreak-sequential", "freeze(t1) e.ubreak(method=seq)", "C")
command("ubreak-global", "e.ubreak(method=glob, trim=5) 1e160", "C")
command("setelem-lowest", "g.setelem(-2147483648) lcolor(red)", "C")
command("setobslabel-lowest", "g.setobslabel(-2147483648) a b", "C")
command("uroot-largest-bandwidth", "x.uroot(pp, hac=bt, bw=2147483647)", "C")
command("kao-largest-bandwidth", "p.coint(kao, lag=0, bw=2147483647) y? x?", "C")
# Lines of programs that crashed the program or lost what it held: a graph
# as a dependent variable, weights no estimator can hold, data out to the
# largest doubles, maintenance of a database killed part-way, writers on a
# full disk, numbers written into an alpha series, WALD of a binary index.
command("graph-as-dependent", "equation e.ls y c x1", "C")
command("graph-of-dependent", "graph y.line x1", "C")
command("largest-frequency-weight", "ls(fwgt=w, cov=hac, covbw=andrews) y c x1", "C")
command("weights-past-32-bits", "freeze(t2) e1.wald c(2) = 1", "C")
command("largest-double-series", "series wide = @recode(@trend < 5, -1.7976931348623157e308, 1.7976931348623157e308)", "C")
command("largest-double-scatter", "scat(n=g1) wide y", "C")
command("dbpack", "dbpack nd", "C")
command("dbrename", "dbrename nd nd3", "C")
command("dbrebuild", "dbrebuild nd nd2", "C")
command("wlookup-database", '%w = @wlookup("nd::*")', "C")
command("pagesave-text", "pagesave(type=text) page.csv", "C")
command("graph-save-eps", "g.save(t=eps, w=6, h=2) geps", "C")
command("makegrads-alpha", "eq0.makegrads kal g2", "C", " ")
command("makegarch-alpha", "eqa.makegarch kal @ kperm", "C", "@")
command("binary-weighted-wald", "equation eb1.binary(fwgt=w) yb c x1", "C")
# Lines of programs that crashed, hung or left half their work: a
# specification without its dependent, HAC of zero residuals, a MAKE
# procedure onto its own object, counts past what the data and the type
# allow, draws of huge parameters, a smoothing parameter near the largest
# double, outputs whose last step fails, names too long or reserved, an
# eleventh extension, the default database without windows and a link
# cross-tabulated.
command("ls-without-dependent", "ls , c p", "C")
command("equation-without-dependent", "equation e.ls , c p wp", "C")
command("hac-zero-residuals", "ls(cov=hac, covbw=andrews, fwgt=@abs(y)) y c", "C")
command("makefilter-onto-itself", "kss.makefilter(n=kss)", "C")
command("xget-then-equation", "xget v", "C")
command("archtest-largest-count", "archtest(2147483647)", "C")
command("reset-many-powers", "keq.reset(65536)", "C")
command("auto-past-32-bits", "auto(3e9)", "C")
command("vratio-past-2-53", "vratio cn 9007199254740993 4", "C", " ")
command("classify-huge-grid", "cn.classify 40 -2147483649 60 @ cnclass", "C", " ")
command("bpf-lowest-lag", "cn.bpf(lag=-1e308) cyc", "C")
command("adf-past-32-bits", "cn.adf(2147483648)", "C")
command("mnrnd-below-32-bits", "matrix m = @mnrnd(4, -2147483649)", "C")
command("rbinom-largest-trials", "rbinom(v, 1e308, 0.3)", "C")
command("rnegbin-smallest-p", "rnegbin(v, 3, 1e-300)", "C")
command("hpf-largest-lambda", "cn.hpf(1e308) t", "C")
command("factor-of-a-graph", "factor f1.ml cn p kgr", "C")
command("makederivs-last-fails", "eq1.makederivs d1 kgr d3", "C", " ")
command("group-long-name", "group " + "ABCDE" * 51 + "Z x", "C", " ")
command("graph-reserved-name", "line(n=then) x", "C")
command("tdxadd-eleventh", "tdxadd Ext10.Manager(name=Ext10,type=ext10)", "C", " ")
command("database-pack", "klein_db.pack", "C")
command("xtab-link", "xtab klk up", "C", " ")
command("table-largest", "table(2147483647, 2) t1", "C")

# name_pattern: ignore case, n, name, source, destination, list.


def pattern(name, name_, source, destination, words, ignore=0, n=10):
    write("name_pattern", name,
          u8(ignore) + u32(n) + text(name_) + text(source) + text(destination) + text(words))


pattern("rename", "gdp_us", "gdp_*", "*_gdp", "gdp_us gdp_uk cpi_us")
pattern("question-marks", "x1y", "x?y", "?_?", "x1y x22y")
pattern("plain-and-wildcards", "a", "a b c* ?", "b", "a b c cc d dd")
pattern("quoted", '"x 3"', '"x *"', "x?", 'X1 x2 "x 3"')
pattern("case", "ABC", "a*", "b*", "Abc abc ABC", ignore=1)
pattern("stars", "aaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*b", "*b*b*b*b*b*a", "a b")

# packed_values: mode (0 numbers, 1 texts, 2 packing numbers, 3 packing
# texts), count, width, then the block or the bytes to pack.


def packed(name, mode, n, width, block):
    write("packed_values", name, u8(mode) + u32(n) + u32(width - 1) + block)


def words32(*ws):
    return b"".join(u32(w) for w in ws)


scaled = words32(0x0007FFFE, 150, 75 << 14)
dictionary = words32(0x40010000, 1, 0x2AA) + f64(math.pi) + f64(math.e)
packed("scaled", 0, 3, 1, scaled)
packed("scaled-asked-more", 0, 5, 1, scaled)
packed("scaled-junk-word", 0, 3, 1, scaled + u32(0))
packed("dictionary", 0, 10, 1, dictionary)
packed("dictionary-asked-twenty", 0, 20, 1, dictionary)
packed("dictionary-padding-bits", 0, 10, 1, words32(0x40010000, 1, 0x2AA | (1 << 25)) + f64(math.pi) + f64(math.e))
packed("dictionary-junk-bytes", 0, 10, 1, dictionary + b"\xA5\xA5\xA5")
packed("constant-na", 0, 4, 1, words32(0x80000000, 0))
packed("constant-dictionary-no-table", 0, 4, 1, words32(0x40000000, 0))
packed("runs", 0, 204, 1, words32(0x00420000, 1, 0xFFFFFFFF, 0x1234))
texts = words32(0x00010000, 1, 0x2) + b"NORTH\0" + b"SOUTH\0"
packed("texts", 1, 2, 6, texts)
packed("texts-asked-fewer", 1, 1, 6, texts)
packed("pack-numbers", 2, 0, 1, bytes(range(256)) * 2)
packed("pack-numbers-decimals", 2, 0, 1, f64(1.5) * 16 + bytes([0, 4, 8, 12] * 40))
packed("pack-texts", 3, 0, 4, b"AB\0\0CD\0\0AB\0\0AB\0\0EFGH" * 8)

# disk_buffer: byte order, file length, a script of 64 bytes (per record: a
# reference of type, size, trailing size and position, a load size, then
# reads), then the file.


def record(type_, size, trailing, position, load, reads):
    return u16(type_) + u32(size) + u32(trailing) + u32(position) + u8(load) + bytes(reads)


def disk(name, big_endian, script, contents):
    script = (script + b"\0" * 64)[:64]
    write("disk_buffer", name, u8(big_endian) + u16(len(contents)) + script + contents)


fields = bytes([0x7F, 0x02, 0x01]) + u32(-5 & 0xFFFFFFFF) + bytes([1, 2, 3, 4])
disk("fields", 0, record(63, 11, 4, 0, 0xFF, [0, 1, 2, 0]), fields)
disk("fields-big-endian", 1, record(63, 11, 4, 0, 0xFF, [0, 1, 2, 2]), fields)
disk("read-past", 0, record(63, 3, 0, 0, 0xFF, [2, 2, 3, 40]), fields)
disk("beyond-the-file", 0, record(63, 8, 0, 100, 0xFF, [0]), fields)
disk("largest-record", 0, record(63, 200000000, 0, 0, 0xFF, [2]), fields)
disk("bad-sizes", 0, record(63, 2, 5, 0, 0xFF, [0]) + record(3, 5, 5, 0, 0xFF, [1]), fields)
disk("load-size", 0, record(63, 11, 4, 4, 1, [3, 20, 0, 0, 0]), fields * 4)

# pasted_text: delimiter mode, names mode, columns across, multi-line, then
# the text (to the end of the input).


def pasted(name, mode, names, across, multi, body):
    write("pasted_text", name, u32(mode) + u32(names) + u8(across) + u8(multi) + body)


pasted("csv-quotes", 1, 1, 1, 0, b'name,city\r\n"Smith, John",Oslo\r\n"O""Brien",\r\n')
pasted("tabs-dates", 3, 1, 1, 0, b"d\tx\n15/03/2001\t1,250.5\n20/04/2001\t17\n")
pasted("guess-blanks", 7, 2, 0, 0, b"x    y\n1    22\n333  4\n")
pasted("packed-dates", 7, 0, 1, 0, b"20010315\n20010316\n1990.1\n1990.12\n")
pasted("zero-byte", 6, 1, 1, 1, b"a:b/c\rd|e\0f,g\n'unclosed\n")
pasted("parts", 4, 0, 1, 0, b"2001 3 15 10 30 15 5\n2002 12 31\n")

# array_record: byte order, element kind (0 doubles, 1 ints, 2 bytes), the
# record's size, trailing size and position, then the file.


def array(name, big_endian, kind, size, trailing, position, contents):
    write("array_record", name,
          u8(big_endian) + u8(kind) + u32(size) + u32(trailing) + u32(position) + contents)


two_doubles = u16(8) + u32(2) + f64(1.5) + f64(-2.0)
array("doubles", 0, 0, 22, 16, 0, two_doubles)
array("doubles-big-endian", 1, 0, 22, 16, 0,
      struct.pack(">H", 8) + struct.pack(">I", 2) + struct.pack(">d", 1.5) + struct.pack(">d", -2.0))
array("ints-read-as-doubles", 0, 0, 14, 8, 0, u16(4) + u32(2) + u32(7) + u32(9))
array("bytes", 0, 2, 9, 3, 0, u16(1) + u32(3) + bytes([1, 2, 255]))
array("count-beyond-block", 0, 1, 14, 8, 0, u16(4) + u32(200) + u32(7) + u32(9))
array("huge-count", 0, 0, 22, 16, 0, u16(8) + u32(0x7FFFFFFF) + f64(1.0) + f64(2.0))
array("block-beyond-file", 0, 0, 22, 16, 0, two_doubles[:14])
array("empty", 0, 0, 6, 0, 0, u16(8) + u32(0))
