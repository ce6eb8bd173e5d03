#!/usr/bin/env python3
"""Writes the expected TRAMO and SEATS input files of tramo_input_test.cpp
from the rules of the input files, independently of the program: a title
line, the header "n year period frequency", one line per observation (a
blank and the value, " -99999" for NA), then the namelist; CR LF after
every line."""

CRLF = "\r\n"


def data_block(values, year, period, frequency):
    lines = ["txtramo", "%d %d %d %d" % (len(values), year, period, frequency)]
    lines += [" -99999" if v is None else " %.12g" % v for v in values]
    return lines


def write(name, lines):
    with open(name, "wb") as f:
        f.write("".join(line + CRLF for line in lines).encode("ascii"))


quarterly = [None if t == 5 else float(t) for t in range(1, 41)]
write("quarterly_from_q2.serie",
      data_block(quarterly, 1990, 2, 4) +
      ["$INPUT mq=4 lam=-1 npred=8 inic=3 idif=3 iatip=1 aio=0, $"])

monthly = [float(t) for t in range(1, 37)]
write("monthly_default_sheet.serie",
      data_block(monthly, 1990, 1, 12) +
      ["$INPUT mq=12,lam=-1,npred=8,inic=3,idif=3,iatip=1,aio=0,ieast=0,itrad=0,seats=2,$"])
write("monthly_trading_test.serie",
      data_block(monthly, 1990, 1, 12) +
      ["$INPUT mq=12,lam=-1,npred=8,inic=3,idif=3,iatip=1,aio=0,ieast=0,itrad=-6,seats=2,$"])
write("monthly_seats_only.serie2",
      data_block(monthly, 1990, 1, 12) +
      ["$INPUT mq=12,lam=-1,fh=8,d=1,bd=1,p=0,q=1,bp=0,bq=1,$"])
write("monthly_outlier.serie",
      data_block(monthly, 1990, 1, 12) +
      ["$INPUT mq=12,lam=-1,npred=8,inic=3,idif=3,iatip=1,aio=0,ieast=0,itrad=0,seats=2,ireg=1,$",
       "$REG iuser=2, nser=1, regeff=1$", "6 ao"])

# Result files of the engines, in the layouts the program reads: six header
# lines (five for .T3 and .T4F), then numbers separated by white space.


def write_numbers(name, header, numbers, per_line=5):
    lines = list(header)
    for i in range(0, len(numbers), per_line):
        lines.append(" ".join("%.12g" % v for v in numbers[i:i + per_line]))
    write(name, lines)


header6 = ["XLIN.T", "series", "linearized", "1990 1", "12", "end of header"]
write_numbers("xlin_36.T", header6, [0.5 * t for t in range(1, 37)])
write_numbers("short_10.T", header6, [float(t) for t in range(1, 11)])
# .T6: n = 12 in the first header line; 3n + 3 = 39 numbers passed over,
# then 12 triples whose third number is the forecast 100 + t.
pred = [9999.0] * 39
for t in range(1, 13):
    pred += [float(t), float(-t), 100.0 + t]
write_numbers("pred_12.T6", ["12"] + header6[1:], pred, per_line=3)
# .T5: m = 25, s = 1: n = 12; 3(n + 1) = 39 numbers passed over, then for
# each forecast two passed over and the third, 200 + t, stored.
fsafin = [9999.0] * 39
for t in range(1, 13):
    fsafin += [8888.0, 7777.0, 200.0 + t]
write_numbers("fsafin_m25_s1.T5", ["25", "FSAFIN", "1", "h3", "h4", "h5"], fsafin, per_line=3)
