# Writes the expected X11 data files: a blank, each value in "%32.20f"
# (Python's own correctly rounded formatting), CR LF. The series are those
# the tests make: quarterly 1 + t / 4 for t = 0..39, monthly
# 100 + t / 8 for t = 0..114 (March 1992 to September 2001).
# Run: python3 make_x11_data_files.py
def write(name, values):
    with open(name, "wb") as f:
        for v in values:
            f.write((" %32.20f\r\n" % v).encode("ascii"))

write("quarterly_nineties.dat", [1 + t / 4 for t in range(40)])
write("monthly_march_2001.dat", [100 + t / 8 for t in range(115)])
