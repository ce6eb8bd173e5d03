#!/usr/bin/env python3
"""Writes the seeds of fame_answers_fuzz (a selector byte, 1 an error text
of the library, 0 an extended frequency's text, then the text) and of
odbc_rows_fuzz (the header row buffer as the driver binds it, 208 bytes)."""
import pathlib
import struct

SEEDS = {
    "error_plain": (1, b"Object does not exist in database"),
    "error_semicolons": (1, b"cannot open 'a;b'; retry; later"),
    "error_unterminated": (1, b"x" * 300),
    "error_separator": (1, b"odd\x1ftext\x00after the NUL"),
    "error_empty": (1, b""),
    "window_weekdays_times": (0, b"HOUR([Mon-Fri]:09:00-17:00)"),
    "window_weekdays": (0, b"MIN(15)([Tue-Thu])"),
    "window_comma": (0, b"SEC([Mon-Fri],09:00)"),
    "window_unclosed": (0, b"DAILY([Mon-Fri:09:00"),
    "window_bad_days": (0, b"HOUR([Xyz-Abc]:25:00-99:99)"),
    "window_none": (0, b"DAILY"),
}

def stamp(y, m, d, hh=0, mi=0, ss=0):
    return struct.pack("<hHHHHHI", y, m, d, hh, mi, ss, 0)


def row(name, freq, start, end, obs, description, indicator):
    out = name.ljust(33, b"\0")[:33] + b"\0" * 3  # name, padding to 36
    out += stamp(2024, 5, 6, 7, 8, 9)              # last update at 36
    out += freq.ljust(2, b"\0")[:2] + b"\0" * 2    # frequency at 52
    out += stamp(*start) + stamp(*end)             # start at 56, end at 72
    out += struct.pack("<i", obs)                  # count at 88
    out += description.ljust(101, b"\0")[:101]     # description at 92
    out += b"\0" * 7                               # padding to 200
    out += struct.pack("<q", indicator)            # indicator at 200
    return out


ROWS = {
    "quarterly": row(b"GDP", b"Q", (2001, 1, 1), (2001, 10, 1), 4, b"Gross product", 13),
    "monthly_null_description": row(b"CPI", b"M", (2001, 3, 1), (2001, 4, 1), 2, b"", -1),
    "weekly_leap": row(b"W", b"W", (2024, 2, 29), (2024, 12, 31), 45, b"w", 1),
    "business_daily": row(b"B", b"B", (2024, 1, 6), (2024, 1, 9), 2, b"", -1),
    "unterminated_texts": row(b"N" * 33, b"DD", (1999, 12, 31), (2000, 1, 1), 2, b"d" * 101, 101),
    "odd_dates": row(b"X", b"A", (5, 13, 40), (-3, 0, 0), -1, b"", -1),
    "unknown_letter": row(b"U", b"Z", (2000, 1, 1), (2000, 1, 1), 1, b"", -1),
    "undated_letter": row(b"U", b"U", (0, 0, 0), (0, 0, 0), 3, b"", -1),
    "ten_day": row(b"T", b"T", (2000, 1, 11), (2000, 2, 1), 3, b"", -1),
}


def main():
    folder = pathlib.Path(__file__).resolve().parent / "corpus" / "fame_answers"
    folder.mkdir(parents=True, exist_ok=True)
    for name, (selector, text) in SEEDS.items():
        (folder / name).write_bytes(bytes([selector]) + text)
    rows = pathlib.Path(__file__).resolve().parent / "corpus" / "odbc_rows"
    rows.mkdir(parents=True, exist_ok=True)
    for name, data in ROWS.items():
        assert len(data) == 208
        (rows / name).write_bytes(data)

if __name__ == "__main__":
    main()
