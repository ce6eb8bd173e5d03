#!/usr/bin/env python3
"""Writes the seed inputs of the import's fuzz targets into corpus/<target>/.

transfer_spec and host_option_query take the load and save texts with
their options, and the option queries of the side libraries with a buffer
size. id_rename_text reads a flag byte and three NUL-ended texts (the id or rename
text, a name, an exclusion list). The seeds cover id texts with and without
date items, broken date items, and rename texts valid and not. The READ
targets (legacy_*) take a few flag bytes and a text file, worksheet,
record stream or compound file. Run it from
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


# transfer_spec reads a count byte, that many NUL-ended options, then the text.
TRANSFER_SPEC_SEEDS = {
    "stata_with_clauses": (["type=stata", "mode=create"], 'q.dta @keep a* @drop b @smpl 1 5 @selectif x(-1)>0'),
    "sheet_and_id": (["wf=\"my wf\"", "page=p", "noid"], 'book.xls Sheet 2 @id @date(dt) @freq q 2001'),
    "not_a_keyword": ([], "q.dta sheet"),
    "two_selectifs": ([], "q.dta @selectif a>0 @selectif b>0"),
    "quoted_name": (["s=v8", "p=secret", "timeout=5"], '"my data.csv" "table one" @rename a* b* @genr y=x'),
    "empty_text": (["type=odbc"], ""),
}

# read_spec reads a source and field-type byte, a flags byte, then the text.
READ_SPEC_SEEDS = {
    "text_report": (0, 0, 'ftype=ascii, rectype=crlf, skip=1, fields=delimited, delim=comma, quotes=double, colhead=1, namepos=first, scan=100'),
    "fixed_widths": (4, 0, "ftype=ascii, fields=fixed, format=(2A10 / F8, 3W4)"),
    "binary_fixed": (1, 2, "ftype=binary, rectype=fixed, reclen=12, endian=big, fpoint=ibm, string=spacepad"),
    "sheet_range": (2, 4, "range='My Sheet'!$A$1:$C$20, colhead=2, na=\"-\""),
    "html_table": (3, 6, "table='Table 2', skiprow=3, label=1"),
    "open_quote_and_parens": (0, 1, "names=(a,(b),c, comment='# x, custom=\"a,b\"junk"),
}

# host_option_query reads two capacity bytes, then the query.
HOST_QUERY_SEEDS = {
    "datestyle": (8, "DATESTYLE"),
    "appinfo_short": (5, "APPINFO"),
    "pages": (200, "PAGES FUZZ"),
    "pages_patterns": (200, 'PAGES "FU*"::p?'),
    "names": (64, 'NAMES "FUZZ::P1\\G*"'),
    "attr_short": (10, "ATTR gdp"),
    "data": (96, "DATA gdp"),
    "dataattr_alpha": (16, "DATAATTR name"),
    "pagefreq": (120, "PAGEFREQ"),
    "pagespec_missing": (40, "PAGESPEC nosuch::page"),
    "lower_case": (16, "workbooks"),
}


def write_seeds():
    folder = os.path.join(HERE, "corpus", "transfer_spec")
    os.makedirs(folder, exist_ok=True)
    for name, (options, text) in TRANSFER_SPEC_SEEDS.items():
        data = bytes([len(options)]) + b"".join(o.encode("latin-1") + b"\0" for o in options) + text.encode("latin-1")
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    folder = os.path.join(HERE, "corpus", "read_spec")
    os.makedirs(folder, exist_ok=True)
    for name, (choice, flags, text) in READ_SPEC_SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([choice, flags]) + text.encode("latin-1"))
    folder = os.path.join(HERE, "corpus", "host_option_query")
    os.makedirs(folder, exist_ok=True)
    for name, (capacity, query) in HOST_QUERY_SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([capacity & 0xFF, capacity >> 8]) + query.encode("latin-1"))


# The READ targets take flag bytes, then a file; the worksheet seeds are the
# programs' own fixtures (import/tests/programs/data/legacy).
LEGACY = os.path.join(HERE, "..", "tests", "programs", "data", "legacy")
LEGACY_TEXT_SEEDS = {
    "comma_names_and_quotes": (0x31, 1, b'a,"b ""c"""\r\n1,(2)\r\n3,1.5D3'),
    "space_many_as_one": (0x3A, 0, b"  1   2\n\n3 4 # not a comment\n"),
    "free_format_by_series": (0x02, 2, b"x y 1 2 3 4 5 6"),
    "open_quote_and_cr": (0x35, 0, b'1,"open\r2,3\r\r'),
}
LEGACY_FILE_SEEDS = {
    "legacy_lotus": [("coded_wk1", b"\x02", "coded_cells.wk1"), ("coded_wk3", b"\x03", "coded_cells.wk3"),
                     ("short_record", b"\x00", "short_record.wk1")],
    "legacy_biff": [("chart_between", b"\x01", "chart_between.xls"), ("no_eof", b"\x00", "no_eof.xls"),
                    ("biff_cells", b"\x00", "biff_cells.xls")],
    "legacy_workbook": [("biff5_data", b"Data\0", "gnumeric_biff5.xls"),
                        ("biff8_long", b"long\0", "libreoffice_biff8.xls"),
                        ("sst_index_out", b"Data\0", "sst_index_out.xls")],
}


def write_legacy_seeds():
    folder = os.path.join(HERE, "corpus", "legacy_text")
    os.makedirs(folder, exist_ok=True)
    for name, (flags, names, text) in LEGACY_TEXT_SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(bytes([flags, names]) + text)
    for target, seeds in LEGACY_FILE_SEEDS.items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, prefix, fixture in seeds:
            with open(os.path.join(LEGACY, fixture), "rb") as f:
                data = f.read()
            with open(os.path.join(folder, name), "wb") as f:
                f.write(prefix + data)


def main():
    write_seeds()
    write_legacy_seeds()
    folder = os.path.join(HERE, "corpus", "id_rename_text")
    os.makedirs(folder, exist_ok=True)
    for name, (flag, text, series, exclusions) in SEEDS.items():
        data = bytes([flag]) + b"".join(t.encode("latin-1") + b"\0" for t in (text, series, exclusions))
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
