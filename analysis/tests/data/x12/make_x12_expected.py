# Writes the expected X12 work files of the tests, line by line from the
# file layouts, with CR LF line ends; "@" stands for nothing variable here.
# The data files hold each value in "%.12g" after a blank (Python's own
# formatting). Run: python3 make_x12_expected.py
def write(name, lines):
    with open(name, "wb") as f:
        f.write("".join(l + "\r\n" for l in lines).encode("ascii"))

x11_tail = [
    "\tprint = ( +ftestd8 +residualseasf +x11diag +qstat +specsa +specirr)",
]
write("default_monthly.spc", [
    "series{", '\ttitle = "X"', "\tstart = 1990.1", '\tname = "X"', '\tfile = "TXX12TMP.DAT"', "}", "",
    "x11{", "\tsigmalim = (1.5,2.5)"] + x11_tail + ["\tsave = ( D11)", "\tsavelog = (q,q2,fb1,fd8,msf)", "}", ""])
write("default_monthly.dat", [" %.12g" % (100 + t / 3) for t in range(72)])
write("optioned_quarterly.spc", [
    "series{", "\ttitle = \"Sales 'net' of tax\"", "\tstart = 1990.2", "\tperiod = 4", '\tname = "Q"',
    '\tfile = "TXX12TMP.DAT"', "}", "",
    "transform{", "\tfunction=auto", "}", "",
    "x11regression{", "\tvariables=(td easter[8])", "\taictest=(td )", "}", "",
    "arima{", "\tmodel=(0 1 1)(0 1 1)", "}", "",
    "estimate{ }", "", "outlier{ }", "", "check{ }", "",
    "forecast{", "\tmaxlead=12", "}", "",
    "slidingspans{ }", "",
    "x11{", "\tmode = add", "\tseasonalma = s3x5", "\ttrendma = 13", "\tsigmalim = (1.5,2.5)",
    "\ttype = summary", "\tx11easter = yes", "\tappendfcst = yes", "\tfinal = ao", "\tforce = round"] + x11_tail +
    ["\tsave = (D10 D11)", "\tsavelog = (q,q2,fb1,fd8,msf)", "}", ""])
write("user_spec.spc", [
    "series{", '\ttitle = "X"', "\tstart = 1990.1", '\tname = "X"', '\tfile = "TXX12TMP.DAT"', "}", "",
    "x11{ mode = add", "  save = (d11) }"])
