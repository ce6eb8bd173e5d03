#!/usr/bin/env python3
"""Writes the fixtures of the stacked-file databases into this folder.

The text formats (portable object text, TSD, RATS portable, DDS dumpbank,
TSP portable) are written here by hand from their layouts: column by
column, with CR LF line ends, so that the tests read files that this
library did not write. The level-4 MAT files are written by scipy
(scipy.io.savemat with format='4'), and big-endian copies of two of them
are packed with struct from the little-endian records.

Run it from anywhere with the Python that has python3-scipy:
/usr/bin/python3 make_stacked_fixtures.py
"""

import os
import struct

import numpy as np
import scipy.io

HERE = os.path.dirname(os.path.abspath(__file__))


def write(name, lines):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("latin-1"))


def pad(text, width):
    return text[:width].ljust(width)


# --- portable object text -------------------------------------------------

def edp_fixtures():
    write("edp_case_twins.edp", [
        "", "", "",
        "[Name] GDP",
        "[Freq] A",
        "[Start] 1990",
        "[End] 1992",
        "[Data] 1 2 3",
        "", "",
        "[Page] ",
        "[Name] cons",
        "[Freq] Q",
        "[Start] 1990Q1",
        "[Obs] 8",
        "[Description] Consumption",
        "[Remarks] first part",
        " second part",
        "[Colour] blue",
        "[Data] ",
        " 1 2 NA na",
        " 5 6.5 -7 .5",
        "",
        "[Name] gdp",
        "[Freq] A",
        "[Start] 1990",
        "[End] 1993",
        "[Data] ",
        " 10 20 30 40",
        "",
        "[Name] odd",
        "[Freq] fortnightly-ish",
        "[Obs] 2",
        "[Data] 1 2",
        "",
    ])
    write("edp_bad_token.edp", [
        "[Name] x", "[Freq] A", "[Start] 1990", "[End] 1991", "[Data] 1 nope", "",
    ])
    write("edp_matrix_without_shape.edp", [
        "[Name] m", "[Type] matrix", "[Data] 1 2 3 4", "",
    ])
    write("edp_start_before_freq.edp", [
        "[Name] x", "[Start] 1990", "[Freq] A", "[End] 1991", "[Data] 1 2", "",
    ])
    # A readable record, bytes that are no record, then another record.
    write("edp_damaged_middle.edp", [
        "[Name] first", "[Freq] A", "[Start] 1990", "[End] 1991", "[Data] 1 2", "",
        "garbage that is no header line",
        "[Name] lost", "[Freq] A", "[Start] 1990", "[End] 1990", "[Data] 9", "",
    ])


# --- Tolven TSD ---------------------------------------------------------

def tsd_value_lines(values):
    lines = []
    for i in range(0, len(values), 5):
        lines.append(pad("".join("% 15.8E" % v for v in values[i:i + 5]), 80))
    return lines


def tsd_header(name, description, source, stamp, start, end, letter, mask):
    line1 = pad(name, 16) + pad(description, 64)
    line2 = (" " * 16 + pad(source, 16) + pad(stamp, 12) + start + end + letter + "0 0 " + " " * 8 +
             pad(mask, 7))
    assert len(line1) == 80 and len(line2) == 80
    return [line1, line2]


def tsd_fixtures():
    lines = []
    # Quarterly 1990Q1-1991Q3, 7 values, one missing (1E+15); stamp year 49.
    lines += tsd_header("GDP", "Gross domestic product", "Office", "06/15/491230",
                        "199001  ", "199103  ", "Q", "")
    lines += tsd_value_lines([1.5, 2.5, 1e15, -4.25, 5.0, 6.0, 7.0])
    lines.append("")
    # Daily from Monday 1 January 1990 to Friday 12 January 1990 with the
    # mask Monday to Thursday: Fridays are missing and take no value.
    lines += tsd_header("SALES", "Daily sales", "Shop", "01/02/501200",
                        "19900101", "19900112", "D", "0111100")
    lines += tsd_value_lines([1, 2, 3, 4, 5, 6, 7, 8])
    write("tsd_daily_mask.tsd", lines)

    bad = tsd_header("X", "", "", "", "199001  ", "199601  ", "A", "")
    bad += [pad("% 15.8E% 15.8E" % (1, 2), 80), pad("% 15.8E" % 3, 80)]
    write("tsd_value_after_short_line.tsd", bad)


# --- RATS portable --------------------------------------------------------

def rats_fixtures():
    lines = ["", "", "",
             "     GDP",
             "   QUARTERLY DATA FROM 90:1 TO 91:4",
             "Gross product",
             "Second line of the comment",
             "",
             "=" * 80,
             # Reverse order: each line's label says where it goes.
             "1991:01     5.00000000      6.00000000              NA      8.00000000",
             "1990:01     1.00000000      2.00000000      3.00000000      4.00000000",
             "", "", "",
             "     PANEL",
             "   Panel(3) of Annual data from 1//1990:01 to 3//1991:01",
             "",
             "=" * 80,
             "     1//1990:01       1.0  2.0",
             "     2//1990:01       3.0  4.0",
             "     3//1990:01       5.0  6.0",
             ""]
    write("rats_reverse_order.trl", lines)
    write("rats_label_after_end.trl", [
        "     X", "   Annual data from 1990:01 to 1991:01", "", "=" * 80,
        "1992:01  1.0", "",
    ])


# --- KVB DDS dumpbank ---------------------------------------------------

def dds_header(name, code, weekday, first, last, attributes, data_cards, descriptions, stamp):
    card = (pad(name, 24) + " " + "%3d" % code + weekday + " 6" + " " + "%4d:%03d" % first + " " +
            "%4d:%03d" % last + "%2d" % attributes + "%4d" % data_cards + "%1d" % descriptions + " 5" +
            "  0" + "  1" + "  0" + " " + pad(stamp, 12))
    assert len(card) == 80, len(card)
    return card


def dds_fixtures():
    description = ("A description of one hundred characters that takes two description cards "
                   "of a dumpbank file.")
    description += "!" * (100 - len(description))
    assert len(description) == 100
    lines = ["...File Created:   01/02/03 04:05:06",
             "///EPS//////////// macro bank",
             "",
             dds_header("GDP@REAL", 4, " ", (1990, 1), (1991, 2), 4, 2, 2, ""),
             pad(":" + description[:72], 80),
             pad(":bn", 80),
             pad(":Agency", 80),
             pad(":Table 5", 80),
             pad(">" + description[:72], 80),
             pad(">" + description[72:], 80),
             pad("1990:001" + "%14s" % "1.5" + "%14s" % "2.5" + " " * 12 + "NA" + "%14s" % "4" + "%14s" % "5", 80),
             pad("1991:002" + "%14s" % "6", 80)]
    write("dds_quarterly.dds", lines)
    write("dds_weekday_7.dds", [
        "///EPS//////////// W",
        dds_header("WEEK", 53, "7", (1990, 1), (1990, 2), 0, 1, 0, ""),
        pad("1990:001" + "%14s" % "1" + "%14s" % "2", 80),
    ])


# --- TSP portable -------------------------------------------------------

def tsp_fixtures():
    write("tsp_state.tsp", [
        "? Re-create TSP databank",
        "? MACRO.TLB",
        "END; NOPRINT; OUT MACRO;",
        "FREQ Quarterly; SMPL 90:1, 91:4;",
        "READ GDP;",
        "1 2 3 4 5 6 7 8;",
        "READ cons; 3*0 . 2 3*1",
        ";",
        'DOC cons "Consumption\\of households";',
        "LOAD INV; 8*2.5;",
        "READ .DELETED; 8*0;",
        "READ(TYPE=SYM, NROW=3, NCOL=3) S;",
        "1 2 3 4 5 6;",
        "CONST RATE 0.05;",
        "PRINT GDP;",
        "FREQ W; SMPL 1990:1, 1990:5; READ WEEKS; 1 2 3 4 5;",
    ])
    write("tsp_sample_without_comma.tsp", [
        "? Re-create TSP databank", "? B.TLB", "END; NOPRINT; OUT B;",
        "FREQ A; SMPL 1990 1991; READ X; 1 2;",
    ])
    write("tsp_repeat_past_range.tsp", [
        "? Re-create TSP databank", "? B.TLB", "END; NOPRINT; OUT B;",
        "FREQ A; SMPL 1990, 1991; READ X; 2000000000*1;",
    ])


# --- level-4 MAT ----------------------------------------------------------

def to_big_endian(data):
    """The records of a little-endian level-4 file, byte order turned."""
    out = b""
    at = 0
    sizes = {0: 8, 1: 4, 2: 4, 3: 2, 4: 2, 5: 1}
    codes = {0: "d", 1: "f", 2: "i", 3: "h", 4: "H", 5: "B"}
    while at < len(data):
        mopt, mrows, ncols, imagf, namlen = struct.unpack_from("<5i", data, at)
        at += 20
        name = data[at:at + namlen]
        at += namlen
        precision = mopt // 10 % 10
        n = (imagf + 1) * mrows * ncols
        values = struct.unpack_from("<%d%s" % (n, codes[precision]), data, at)
        at += n * sizes[precision]
        out += struct.pack(">5i", 1000 + mopt, mrows, ncols, imagf, namlen) + name
        out += struct.pack(">%d%s" % (n, codes[precision]), *values)
    return out


def mat_fixtures():
    doubles = np.array([[1.5, -2.0, 3.25, 4.0], [5.0, np.nan, 7.125, 8.0], [9.0, 10.0, 11.0, -12.5]])
    objects = {
        "doubles": doubles,
        "singles": np.array([[0.5, 1.25], [-3.75, 1e10]], dtype=np.float32),
        "int32s": np.array([[-100000, 2147483647]], dtype=np.int32),
        "int16s": np.array([[-32768], [32767]], dtype=np.int16),
        "uint16s": np.array([[0, 65535, 7]], dtype=np.uint16),
        "uint8s": np.array([[0, 255], [1, 2]], dtype=np.uint8),
        "cplx": np.arange(12).reshape(3, 4) + 1j * (np.arange(12).reshape(3, 4) + 100),
        "text": np.array(["ab", "cd"]),
    }
    path = os.path.join(HERE, "mat_kinds.mat")
    scipy.io.savemat(path, objects, format="4")
    with open(path, "rb") as f:
        little = f.read()
    with open(os.path.join(HERE, "mat_kinds_big_endian.mat"), "wb") as f:
        f.write(to_big_endian(little))
    # Record headers that the reader refuses: sparse (type word ending in 2)
    # and a matrix type of 3.
    with open(os.path.join(HERE, "mat_sparse.mat"), "wb") as f:
        f.write(struct.pack("<5i", 2, 1, 1, 0, 2) + b"s\0" + struct.pack("<d", 1.0))
    with open(os.path.join(HERE, "mat_type_3.mat"), "wb") as f:
        f.write(struct.pack("<5i", 3, 1, 1, 0, 2) + b"t\0" + struct.pack("<d", 1.0))
    # A record that claims far more elements than the file holds.
    with open(os.path.join(HERE, "mat_count_beyond_file.mat"), "wb") as f:
        f.write(struct.pack("<5i", 0, 100000, 100000, 1, 2) + b"h\0" + struct.pack("<d", 1.0))
    # A good record, then three trailing bytes.
    with open(os.path.join(HERE, "mat_trailing_bytes.mat"), "wb") as f:
        f.write(struct.pack("<5i", 0, 1, 2, 0, 2) + b"a\0" + struct.pack("<2d", 1.0, 2.0) + b"\x01\x02\x03")


if __name__ == "__main__":
    edp_fixtures()
    tsd_fixtures()
    rats_fixtures()
    dds_fixtures()
    tsp_fixtures()
    mat_fixtures()
