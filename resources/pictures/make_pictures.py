#!/usr/bin/env python3
"""Writes object_pictures.txt: the program's own 16x16 pictures of the object
types, the caption buttons and the application, as text (one row of 16
characters per pixel row: '.' clear, 'o' fill, '#' ink). Each picture is a
tile in the type's colour with a short mark drawn in a 3x5 pixel font.
Run it from this folder after changing the table."""

FONT = {
    "A": ["###", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": ["###", "#..", "#..", "#..", "###"], "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"], "F": ["###", "#..", "##.", "#..", "#.."],
    "G": ["###", "#..", "#.#", "#.#", "###"], "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "I": ["###", ".#.", ".#.", ".#.", "###"], "K": ["#.#", "##.", "#..", "##.", "#.#"],
    "L": ["#..", "#..", "#..", "#..", "###"], "M": ["#.#", "###", "###", "#.#", "#.#"],
    "N": ["##.", "#.#", "#.#", "#.#", "#.#"], "O": ["###", "#.#", "#.#", "#.#", "###"],
    "P": ["###", "#.#", "###", "#..", "#.."], "Q": ["###", "#.#", "#.#", "###", "..#"],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"], "S": ["###", "#..", "###", "..#", "###"],
    "T": ["###", ".#.", ".#.", ".#.", ".#."], "U": ["#.#", "#.#", "#.#", "#.#", "###"],
    "V": ["#.#", "#.#", "#.#", "#.#", ".#."], "W": ["#.#", "#.#", "###", "###", "#.#"],
    "X": ["#.#", "#.#", ".#.", "#.#", "#.#"], "Y": ["#.#", "#.#", ".#.", ".#.", ".#."],
    "Z": ["###", "..#", ".#.", "#..", "###"], "?": ["###", "..#", ".#.", "...", ".#."],
    "!": [".#.", ".#.", ".#.", "...", ".#."], "+": ["...", ".#.", "###", ".#.", "..."],
    "-": ["...", "...", "###", "...", "..."], "=": ["...", "###", "...", "###", "..."],
    "_": ["...", "...", "...", "...", "###"], " ": ["...", "...", "...", "...", "..."],
}

# name, fill colour, ink colour, mark (at most 3 characters)
PICTURES = [
    ("TXWIN", "1F4E79", "FFFFFF", "TX"),
    ("SERIES_BM", "DDE8F4", "1F4E79", "S"), ("SERAUTO_BM", "DDE8F4", "7F3F00", "S="),
    ("SERDB_BM", "DDE8F4", "00603F", "SD"), ("SAMPLE_BM", "F4F0DD", "5F4F00", "SM"),
    ("PARAM_BM", "F4DDDD", "7F0000", "B"), ("EQ_BM", "E8DDF4", "3F1F7F", "="),
    ("LIST_BM", "DDF4E8", "00603F", "G"), ("GRAPH_BM", "FFF4DD", "7F3F00", "GR"),
    ("LGRAPH_BM", "FFF4DD", "00603F", "GR"), ("TABLE_BM", "EEEEEE", "303030", "T"),
    ("MATRIX_BM", "DDEEF4", "003F5F", "M"), ("VECTOR_BM", "DDEEF4", "003F5F", "V"),
    ("MODEL_BM", "F4E8DD", "5F2F00", "MD"), ("SYSTEM_BM", "E8DDF4", "3F1F7F", "SY"),
    ("VAR_BM", "E8DDF4", "3F1F7F", "VR"), ("SCALAR_BM", "F4DDDD", "7F0000", "#"),
    ("STRING_BM", "F4F4DD", "5F5F00", "ST"), ("VECALPHA_BM", "F4F4DD", "5F5F00", "SV"),
    ("SYM_BM", "DDEEF4", "003F5F", "SS"), ("TEXT_BM", "FFFFFF", "303030", "TX"),
    ("POOL_BM", "E8DDF4", "3F1F7F", "P"), ("UNDEF_BM", "EEEEEE", "7F7F7F", "?"),
    ("STATESPACE_BM", "E8DDF4", "3F1F7F", "SP"), ("FACTANALYSIS_BM", "E8DDF4", "3F1F7F", "F"),
    ("MLE_BM", "E8DDF4", "3F1F7F", "L"), ("GRPPLUS_BM", "DDF4E8", "00603F", "G+"),
    ("ENDOG_BM", "F4E8DD", "5F2F00", "EN"), ("EXOG_BM", "F4E8DD", "5F2F00", "EX"),
    ("ADDFACTOR_BM", "F4E8DD", "5F2F00", "A+"), ("BLANK_BM", None, None, ""),
    ("ERROR_BM", "FFD0D0", "A00000", "!"), ("VLABELMAP_BM", "F4F4DD", "5F5F00", "VM"),
    ("SPOOL_BM", "FFF4DD", "7F3F00", "SP"), ("SERIESLINK_BM", "DDE8F4", "A05000", "SL"),
    ("SERIESALPHALINK_BM", "F4F4DD", "A05000", "AL"), ("SERIESUNDEFLINK_BM", "EEEEEE", "A05000", "?L"),
    ("SERIESALPHA_BM", "F4F4DD", "5F5F00", "A"), ("SERIESALPHAAUTO_BM", "F4F4DD", "7F3F00", "A="),
    ("SERIESALPHADB_BM", "F4F4DD", "00603F", "AD"), ("SC_CLOSE_BMP", None, "303030", "X"),
    ("SC_MAXIMIZE_BMP", None, "303030", "+"), ("SC_MINIMIZE_BMP", None, "303030", "_"),
    ("SC_RESTORE_BMP", None, "303030", "="),
]


def picture(fill, mark):
    rows = [["."] * 16 for _ in range(16)]
    if fill is not None:
        for y in range(1, 15):
            for x in range(1, 15):
                edge = x in (1, 14) or y in (1, 14)
                rows[y][x] = "#" if edge else "o"
    # The mark, 4 pixels a character, centred.
    width = 4 * len(mark) - 1 if mark else 0
    x0 = (16 - width) // 2
    y0 = 5
    for i, ch in enumerate(mark):
        glyph = FONT[ch]
        for gy, line in enumerate(glyph):
            for gx, pixel in enumerate(line):
                if pixel == "#":
                    rows[y0 + gy][x0 + 4 * i + gx] = "#"
    return ["".join(r) for r in rows]


def main():
    FONT["#"] = ["#.#", "###", "#.#", "###", "#.#"]
    out = ["# The program's pictures, written by make_pictures.py: a line",
           "# PICTURE<TAB>name<TAB>fill<TAB>ink (RRGGBB, '-' for none), then 16",
           "# rows of 16 pixels ('.' clear, 'o' fill, '#' ink)."]
    assert len(PICTURES) == 44
    for name, fill, ink, mark in PICTURES:
        out.append("PICTURE\t%s\t%s\t%s" % (name, fill or "-", ink or "-"))
        out.extend(picture(fill, mark))
    with open("object_pictures.txt", "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
