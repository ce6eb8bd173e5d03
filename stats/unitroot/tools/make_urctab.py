"""Writes urctab.bin, the coefficient file the unit-root p-values and critical
values are read from, from MacKinnon's published response surfaces in
../data/mackinnon_1996.tab (see its head).

    python3 make_urctab.py ../data/mackinnon_1996.tab ../data/urctab.bin

The file: the 221 (probability, normal quantile) pairs as doubles, then for
each number of I(1) series n = 1..12, statistic s (t, normalized bias) and
deterministic code d (none .. squared trend), block 8(n-1) + 4(s-1) + d-1:
four int32 (N - 1, the regressors, the model code, the smallest simulated
sample size) and 221 rows of the model's coefficients (3 for model 2, 4 for
model 3) followed by the row's standard error. All little-endian.
"""
import struct
import sys

ROWS = 221


def read_table(path):
    probs = []
    blocks = []
    section = None
    with open(path) as f:
        for raw in f:
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if line == "probs":
                section = "probs"
                continue
            if line.startswith("urc "):
                section = "urc"
                continue
            fields = line.split()
            if section == "probs":
                probs.append((float(fields[0]), float(fields[1])))
            elif fields[0][0].isalpha():
                blocks.append({"name": fields[0], "ints": [int(v) for v in fields[1:5]], "rows": []})
            else:
                blocks[-1]["rows"].append([float(v) for v in fields])
    return probs, blocks


def main():
    source, target = sys.argv[1], sys.argv[2]
    probs, blocks = read_table(source)
    if len(probs) != ROWS or len(blocks) != 96:
        sys.exit(f"{source}: {len(probs)} probabilities and {len(blocks)} blocks, not {ROWS} and 96")
    out = bytearray()
    for p, z in probs:
        out += struct.pack("<dd", p, z)
    for b in blocks:
        width = 3 if b["ints"][2] in (2, 4) else 4
        if len(b["rows"]) != ROWS or any(len(r) != width + 1 for r in b["rows"]):
            sys.exit(f"{source}: block {b['name']} is not {ROWS} rows of {width + 1} numbers")
        out += struct.pack("<4i", *b["ints"])
        for r in b["rows"]:
            out += struct.pack(f"<{width + 1}d", *r)
    with open(target, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
