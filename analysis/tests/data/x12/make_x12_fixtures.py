# Writes the X12 result fixtures by hand-made rules: a table of 72 monthly
# lines (date code and value), the same table one line short, a spectrum of
# 61 lines and one of 60, and error files with and without an "ERROR:"
# line. Run: python3 make_x12_fixtures.py
def write(name, lines):
    with open(name, "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("ascii"))

header = ["date\tx.d11", "------\t-----------------------"]
rows = ["%d%02d\t%.6f" % (1990 + t // 12, t % 12 + 1, 50 + t / 2) for t in range(72)]
write("table_d11.txt", header + rows)
write("table_d11_short.txt", header + rows[:-1])
spectrum = ["%d\t%.4f\t%.4f" % (i, i / 120, -i) for i in range(61)]
write("spectrum_61.txt", ["freq\tsp1", "----"] + spectrum)
write("spectrum_60.txt", ["freq\tsp1", "----"] + spectrum[:-1])
write("errors_warning_only.err", [" X-12 ERRORS", " ----------", " WARNING: a short series", ""])
write("errors_with_error.err", [" X-12 ERRORS", " ----------", " WARNING: a short series", "ERROR: no convergence"])
write("errors_header_only.err", [" X-12 ERRORS", " ----------", "", ""])
