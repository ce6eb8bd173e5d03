#!/usr/bin/env python3
"""Writes the seeds of holder_clipboard_fuzz: object clipboard records as a
spool pastes them ("TXHOLDER", the workfile, the page, one name a line) and
a few that are not."""
import os

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "holder_clipboard")
seeds = {
    "seed-three-entries": b"TXHOLDER\r\nWF1\r\nAnnual\r\nT1\r\nGRAPH01\r\nTX\r\n",
    "seed-unnamed-workfile": b"TXHOLDER\r\n\r\nUNDATED\r\nA\r\n",
    "seed-bare-line-feeds": b"TXHOLDER\nW\nP\nA\n\nB",
    "seed-long-name": b"TXHOLDER\r\nW\r\nP\r\n" + b"x" * 300 + b"\r\n",
    "seed-not-a-record": b"TXDG\x01\x00\x00\x00",
}
os.makedirs(here, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
