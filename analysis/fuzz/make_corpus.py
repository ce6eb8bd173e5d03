#!/usr/bin/env python3
"""Writes the seeds of tramo_output_fuzz: byte 0 chooses the reader and
kind (0 TRAMO XLIN.T, 1 TRAMO PRED.T6, 2 SEATS SAFIN.T, 3 SEATS FSAFIN.T5,
4 SEATS SPECT.T3, 5 SEATS FILTFADJ.T4F, 6 TRAMO AUTO.T2), the rest is the
file."""

import os

HEADER = "".join("header %d\n" % i for i in range(6))


def seed(name, choice, text):
    path = os.path.join("corpus", "tramo_output", name)
    with open(path, "wb") as f:
        f.write(bytes([choice]) + text.encode("ascii"))


os.makedirs(os.path.join("corpus", "tramo_output"), exist_ok=True)
seed("xlin", 0, HEADER + " ".join(str(t) for t in range(36)) + "\n")
seed("xlin_short", 0, HEADER + "1 2 3\n")
seed("pred_t6", 1, "12\n" + HEADER[9:] + " 9" * 39 + "\n" + " 1 2 3" * 12 + "\n")
seed("safin_crlf", 2, HEADER.replace("\n", "\r\n") + "1.5e3 -2 3D0\r\n")
seed("fsafin_t5", 3, "25\nh\n1\nh\nh\nh\n" + " 9" * 39 + " 8 7 6" * 12 + "\n")
seed("spect_t3", 4, "h\nh\nh\nh\nh\n1 2 3\n")
seed("filt_t4f", 5, "h\nh\n")
seed("auto_t2", 6, HEADER + "0.5 0.25\n")
