#!/usr/bin/env python3
"""Writes the seed inputs of the import's fuzz targets into corpus/<target>/.

id_rename_text reads a flag byte and three NUL-ended texts (the id or rename
text, a name, an exclusion list). The seeds cover id texts with and without
date items, broken date items, and rename texts valid and not. Run it from
anywhere; it rewrites the seed files and leaves other corpus files in place.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))

SEEDS = {
    "id_plain_and_date_parts": (0, "id1 @date(year,month)", "GDP", ""),
    "id_two_date_items": (1, "@date a @DATE(b)", "x", ""),
    "id_open_date_item": (0, "@date(year,month", "", ""),
    "id_quoted_and_spaced": (1, '"a b"  @Date (y, q) c', "c", "c"),
    "rename_pairs": (1, "gdp_us usgdp gdp_* x_*", "GDP_UK", "cpi"),
    "rename_unpaired": (0, "gdp* x_* y", "gdp1", ""),
    "rename_bad_char": (1, "a-b c", "a-b", ""),
    "rename_excluded": (1, "* new_*", "Keep", "keep other"),
}


def main():
    folder = os.path.join(HERE, "corpus", "id_rename_text")
    os.makedirs(folder, exist_ok=True)
    for name, (flag, text, series, exclusions) in SEEDS.items():
        data = bytes([flag]) + b"".join(t.encode("latin-1") + b"\0" for t in (text, series, exclusions))
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
