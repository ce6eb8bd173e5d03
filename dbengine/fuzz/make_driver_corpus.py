#!/usr/bin/env python3
"""Seeds of the fuzz targets of the file drivers, from the drivers' test
fixtures (dbengine/tests/data; their scripts write them) and a few texts.

rats_file: RATS data file images.
brlk_file: Brenlock object file texts.
givewin_files: a 16-bit length, an information file of that length, then
  the data file.
marrowby_volume: a layout byte (odd: KVB with old-style binary singles),
  a scan pattern ending in NUL, then the key, index and data files, each
  after a 16-bit length.

    python3 make_driver_corpus.py   # in dbengine/fuzz
"""
import shutil
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent
DATA = HERE.parent / "tests" / "data"


def folder(name):
    path = HERE / "corpus" / name
    shutil.rmtree(path, ignore_errors=True)
    path.mkdir(parents=True)
    return path


def sized(data):
    return struct.pack("<H", len(data)) + data


def main():
    rats = folder("rats_file")
    for source in sorted(DATA.glob("rats_*.rat")):
        shutil.copy(source, rats / source.name)

    brlk = folder("brlk_file")
    texts = {
        "plain_numbers.db": "1990\r\n1992\r\n1\r\n2\r\n3\r\n",
        "quarterly.db": "\"c[Description] Output\"\r\n\"c[Remarks] a\"\r\n\"cb\"\r\n-4\r\n1990.1\r\n1990.4\r\n"
                        "1.5\r\n1e-37\r\n3\r\n4\r\n",
        "old_comments.db": "cLast updated: 03/15/2004 10:30\ncDisplay Name: X\nc<TITLE>T</TITLE>\ncModified: y\nc\n"
                           "-52\n3/1/2004\n3/15/2004\n1\n2\n3\n",
        "unknown_marker.db": "-3\n1990\n1991\n",
        "count_mismatch.db": "-1\n1990\n1995\n1\n",
    }
    for name, text in texts.items():
        (brlk / name).write_bytes(text.encode())

    givewin = folder("givewin_files")
    for stem in ["givewin_gretl", "givewin_too_many", "givewin_bad_stamp", "givewin_version_800"]:
        info = (DATA / (stem + ".in7")).read_bytes()
        data_file = DATA / (stem + ".bn7")
        values = data_file.read_bytes() if data_file.exists() else b""
        (givewin / stem).write_bytes(sized(info) + values)
    text_info = (DATA / "givewin_text.in7").read_bytes()
    (givewin / "text_data_named").write_bytes(sized(text_info) + (DATA / "givewin_text.dat").read_bytes())

    marrowby = folder("marrowby_volume")
    for layout, source, data_ext in [(0, DATA / "marrowby_plain" / "marr1", ".db"),
                                     (1, DATA / "marrowby_kvb" / "marr2", ".dt"),
                                     (1, DATA / "marrowby_kvb" / "marr1", ".dt")]:
        parts = [source.with_suffix(".key"), source.with_suffix(".ind"), source.with_suffix(data_ext)]
        for pattern in [b"*", b"GDP*"]:
            seed = bytes([layout]) + pattern + b"\0" + b"".join(sized(p.read_bytes()) for p in parts)
            name = "%s_%s_%s" % (source.parent.name, source.name, "all" if pattern == b"*" else "head")
            (marrowby / name).write_bytes(seed)


if __name__ == "__main__":
    main()
