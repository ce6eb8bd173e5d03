' Moving-average seasonal adjustment: the quarterly factors against R's
' decompose() (stats/tests/data/make_seasonal_factors_reference.R, case
' "quarterly"), the adjusted series over the NA-free stretch, the factors
' over the whole page and the history line.
include _filter_checks
wfcreate q 1991q1 1996q4
series x = 100 + 0.7 * @trend + 8 * @sin(2 * @acos(-1) * @trend / 4) + 3 * @cos(4 * @acos(-1) * @trend / 4) + 2 * @sin(1.3 * @trend)
x(1) = na
vector(4) add
add.fill 3.03594197441334, 4.75520147849471, 2.93491538999064, -10.7260588428987
vector(4) mul
mul.fill 1.02973725104199, 1.04566355784361, 1.0295328227959, 0.902072423195135
x.seas(a) xsa xsf
for !q = 1 to 4
  call near("additive factor " + @str(!q), @elem(xsf, "1993q" + @str(!q)), add(!q), 1e-10)
next
' the factors repeat outside the sample, the adjusted series stays NA there
call near("factor before the sample", @elem(xsf, "1991q1"), add(1), 1e-10)
if @elem(xsa, "1991q1") <> na then
  seterr "the adjusted series has a value before the sample"
endif
call near("adjusted 1995q4", @elem(xsa, "1995q4"), @elem(x, "1995q4") - add(4), 1e-10)
call near("additive factors sum", @sum(xsf), 0, 1e-9)
call inhistory("xsa", "x.seas(a) xsa xsf")

x.seas(m) xm fm
for !q = 1 to 4
  call near("multiplicative factor " + @str(!q), @elem(fm, "1994q" + @str(!q)), mul(!q), 1e-10)
next
call near("adjusted 1992q2", @elem(xm, "1992q2"), @elem(x, "1992q2") / mul(2), 1e-10)
call inhistory("xm", "x.seas(m) xm fm")

' the default output name: the first seven letters and SA
series longname1 = x
longname1.seas(a)
if @isobject("longnamsa") = 0 then
  seterr "the default output LONGNAMSA was not made"
endif
