#!/usr/bin/env python3
"""Writes the seeds of fame_answers_fuzz: a selector byte (1 an error text
of the library, 0 an extended frequency's text), then the text."""
import pathlib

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

def main():
    folder = pathlib.Path(__file__).resolve().parent / "corpus" / "fame_answers"
    folder.mkdir(parents=True, exist_ok=True)
    for name, (selector, text) in SEEDS.items():
        (folder / name).write_bytes(bytes([selector]) + text)

if __name__ == "__main__":
    main()
