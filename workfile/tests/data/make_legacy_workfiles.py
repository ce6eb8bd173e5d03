#!/usr/bin/env python3
"""Writes workfiles of the earlier product's two forms byte by byte from
their layout, independently of the program's readers and writers:

- legacy/quarterly.H and legacy/quarterly.wf: the DOS form, a quarterly page
  from the second quarter of 1990 with 8 observations, the sample 1990Q3 to
  1991Q4, series X and Y (Y holds the NA word, 0 and MBF edge values);
- legacy/yearone.H and legacy/yearone.wf: the DOS form, annual from year 1
  (an undated page for the reader), 5 observations, one series;
- legacy/monthly.mac: the Mac form, monthly from 1985M11 with 6
  observations, series A and RESID, and an IF condition ended by 0xA5;
- legacy/expected.tsv: the values a reader must give for those series,
  decoded here from the words written ("NA" for NA);
- legacy/mbf_words.tsv: values and the MBF words of the bit layout
  (truncated mantissa), both ways;
- the seeds of the legacy workfile fuzz target
  (workfile/fuzz/corpus/legacy_workfile/): a first byte choosing the form
  (0 DOS, 1 Mac); for the DOS form a little-endian uint32 header length, the
  header, then the data file; for the Mac form the file.

The MBF converter below follows the bit layout with exact fractions:
value = (1 + m / 2^23) * 2^(e - 129), sign in bit 23, the word 0x06081CEA
standing for NA. Run it from anywhere; it rewrites the files it makes.
"""

import os
import struct
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "legacy")
CORPUS = os.path.join(HERE, "..", "..", "fuzz", "corpus", "legacy_workfile")

MBF_NA = 0x06081CEA
NA = None


def mbf_word(x):
    """The MBF word of x: the mantissa's first 23 bits of 2f - 1, truncated."""
    if x is NA:
        return MBF_NA
    if x == 0:
        return 0
    sign = 0x800000 if x < 0 else 0
    a = Fraction(abs(x))
    k = 0
    while a >= Fraction(1, 1) * Fraction(2) ** k:
        k += 1
    while a < Fraction(1, 2) * Fraction(2) ** k:
        k -= 1
    f = a / Fraction(2) ** k  # 1/2 <= f < 1
    e = k + 128
    if e > 255:
        return MBF_NA
    if e < 0:
        return 0
    m = int((2 * f - 1) * 2 ** 23)  # floor: the bits are truncated
    return (e << 24) | sign | m


def mbf_value(w):
    if w == 0:
        return Fraction(0)
    if w == MBF_NA:
        return NA
    e = w >> 24
    m = w & 0x7FFFFF
    v = (1 + Fraction(m, 2 ** 23)) * Fraction(2) ** (e - 129)
    return -v if w & 0x800000 else v


def text_of(v):
    return "NA" if v is NA else repr(float(v))


def dos_files(series, observations, periods, year, period, step, fmt, first, last):
    """(header bytes, data bytes) of the DOS form; series: [(name, words)]."""
    header = "0,%d,%d,3,0,%d,%d,%d,%f,\"%s\",0\n%d,%d\n" % (
        len(series) - 1, observations, periods, year, period, step, fmt, first, last)
    data = bytearray(b"BRENLOK\0\0\0\0")
    for name, words in series:
        assert len(words) == observations
        data += b"".join(struct.pack("<I", w) for w in words)
        if name != "":
            header += name + "\n"
    data += bytes(128)
    return header.encode("ascii"), bytes(data)


def counted(text):
    return struct.pack(">h", len(text)) + text


def mac_file(series, observations, periods, year, period, step, fmt, ranges, condition):
    """The Mac form; series: [(name, single bit patterns)]."""
    out = bytearray(b"Brenlock workfile" + bytes(6))
    out += struct.pack(">hh", 2, 1)
    out += struct.pack(">iiiii", observations, len(series), periods, year, period)
    out += struct.pack(">f", step)
    out += counted(fmt)
    out += struct.pack(">i", len(ranges) - 1)
    out += b"".join(struct.pack(">i", f) for f, _ in ranges)
    out += b"".join(struct.pack(">i", l) for _, l in ranges)
    out += struct.pack(">i", 1) + struct.pack(">ii", 7, 7) + struct.pack(">ii", 1, observations)
    out += counted(condition)
    for _, bits in series:
        out += b"".join(struct.pack(">I", b) for b in bits)
    for name, _ in series:
        out += counted(name.encode("ascii"))
    out += b"".join(struct.pack(">i", i + 1) for i in range(len(series)))
    out += struct.pack(">ih", 0, 0) + counted(b"")
    return bytes(out)


def single_value(bits):
    if bits & 0x7F800000 == 0x7F800000:
        return NA
    return struct.unpack(">f", struct.pack(">I", bits))[0]


def main():
    os.makedirs(OUT, exist_ok=True)
    os.makedirs(CORPUS, exist_ok=True)
    expected = []

    # The DOS quarterly page: RESID, X, Y.
    resid = [0.25 * i for i in range(8)]
    x = [1, 2, 0.5, -3.75, 100, NA, 0, 1234.5]
    y_words = [MBF_NA, 0, mbf_word(0.1), mbf_word(-1e-30), mbf_word(3.4e38), 0x81000000,
               mbf_word(Fraction(1, 3)), 0xFF7FFFFF]
    dos_series = [("", [mbf_word(v) for v in resid]), ("X", [mbf_word(v) for v in x]), ("Y", y_words)]
    header, data = dos_files(dos_series, 8, 4, 1990, 2, 0.1, "####.#", 2, 7)
    for name, words in dos_series:
        expected.append(("quarterly", name or "RESID", [text_of(mbf_value(w)) for w in words]))
    with open(os.path.join(OUT, "quarterly.H"), "wb") as f:
        f.write(header)
    with open(os.path.join(OUT, "quarterly.wf"), "wb") as f:
        f.write(data)
    seed_dos = bytes([0]) + struct.pack("<I", len(header)) + header + data

    # The DOS annual page from year 1.
    z = [10, 20, 30, NA, 50]
    one_series = [("", [0] * 5), ("Z", [mbf_word(v) for v in z])]
    header1, data1 = dos_files(one_series, 5, 1, 1, 0, 1.0, "##### ", 1, 5)
    expected.append(("yearone", "Z", [text_of(mbf_value(mbf_word(v))) for v in z]))
    with open(os.path.join(OUT, "yearone.H"), "wb") as f:
        f.write(header1)
    with open(os.path.join(OUT, "yearone.wf"), "wb") as f:
        f.write(data1)

    # The Mac monthly page.
    a_bits = [struct.unpack(">I", struct.pack(">f", v))[0] for v in (1.5, -2.0, 0.1, 7.0, 8.0, 9.0)]
    a_bits[3] = 0x7F800001  # exponent bits all set: NA
    a_bits[4] = 0xFF800000  # negative infinity: NA as well
    r_bits = [struct.unpack(">I", struct.pack(">f", v))[0] for v in (0.5, 0.25, 0.125, 1, 2, 4)]
    mac_series = [("A", a_bits), ("RESID", r_bits)]
    mac = mac_file(mac_series, 6, 12, 1985, 11, 0.01, b"####.##", [(1, 2), (4, 6)],
                   b"A>0" + bytes([0xA5]))
    for name, bits in mac_series:
        expected.append(("monthly", name, [text_of(single_value(b)) for b in bits]))
    with open(os.path.join(OUT, "monthly.mac"), "wb") as f:
        f.write(mac)

    with open(os.path.join(OUT, "expected.tsv"), "w") as f:
        f.write("# file\tseries\tvalues by observation\n")
        for fname, sname, values in expected:
            f.write("%s\t%s\t%s\n" % (fname, sname, "\t".join(values)))

    # MBF words of the bit layout, both ways: value, word, value of the word.
    values = [1, -1, 0.5, 2, 3, 0.1, -0.1, 1e-37, 1e-38, 1e40, 1e-40, 1e38, 1.7e38, 2.9e-39, 123456.789,
              -98765.4321, Fraction(1, 3), 2 ** -129, 2 ** 126]
    with open(os.path.join(OUT, "mbf_words.tsv"), "w") as f:
        f.write("# value\tword\tvalue the word stands for\n")
        for v in values:
            w = mbf_word(Fraction(v))
            f.write("%s\t%08X\t%s\n" % (repr(float(v)), w, text_of(mbf_value(w))))

    seeds = {
        "dos-quarterly": seed_dos,
        "dos-yearone": bytes([0]) + struct.pack("<I", len(header1)) + header1 + data1,
        "mac-monthly": bytes([1]) + mac,
        # Counts the files cannot back.
        "dos-huge-count": bytes([0]) + struct.pack("<I", len(header)) +
        header.replace(b"0,2,8,", b"0,2,99999999,") + data,
        "mac-huge-count": bytes([1]) + mac[:27] + struct.pack(">i", 0x7FFFFFFF) + mac[31:],
        "mac-negative-k": bytes([1]) + mac.replace(struct.pack(">i", 1) + struct.pack(">ii", 7, 7),
                                                   struct.pack(">i", -5) + struct.pack(">ii", 7, 7)),
        "mac-cut": bytes([1]) + mac[:60],
    }
    for name, seed in seeds.items():
        with open(os.path.join(CORPUS, "seed-" + name), "wb") as f:
            f.write(seed)


if __name__ == "__main__":
    main()
