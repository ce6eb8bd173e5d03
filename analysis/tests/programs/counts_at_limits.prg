' Counts, periods and lags of the series procedures at the ends of their
' type, checked before any work, each with one error or its result and in
' bounded time: the variance ratio of period 2147483647 took 16.8 GB, a
' period of 2^53 + 1 and a band-pass lag of -1e308 were 32-bit casts (a
' sanitizer trap), a classification grid of 54 million bins took 26 s and
' 4.2 GB and ended without a word, and ADF(2147483648) was a trap too.
include ../../../lang/tests/programs/_fn_checks
wfopen data/klein.csv
tic
' A period longer than the data leaves its row without a ratio.
freeze(vr) cn.vratio 2 2147483647
call fails("vratio cn 9007199254740993 4", "number of periods")
call fails("vratio cn 2147483648 4", "number of periods")
call fails("cn.vratio 2 4 2147483648", "number of periods")
' A grid of more periods than a table holds rows is refused before any
' is worked out; a grid of a few periods gives its rows.
call fails("cn.vratio(grid) 2 2147483647 1", "more than 16777216 periods")
freeze(vg) cn.vratio(grid) 2 8 2
call fails("cn.classify 40 -2147483649 60 @ cnclass", "bins")
if @isobject("cnclass") then
  call fail("a refused grid left CNCLASS")
endif
cn.classify(method=step) 10 0 100 @ c10
call fails("cn.bpf(lag=-1e308) cyc", "positive truncation lag")
call fails("cn.bpf(lag=2147483648) cyc", "Insufficient number of observations")
call fails("cn.adf(2147483648)", "Insufficient number of observations")
call fails("cn.uroot(adf, lag=9007199254740993)", "Insufficient number of observations")
call fails("matrix m = @mnrnd(4, -2147483649)", "Matrix dimensions too large")
call fails("matrix m = @mrnd(2147483648, 2)", "Matrix dimensions too large")
call fails("vector v = @unitvector(4, 2147483648)", "out of range")
if @toc > 30 then
  call fail("the refusals took " + @str(@toc) + " s")
endif
