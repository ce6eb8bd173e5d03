' A mistyped option of a view or procedure that makes a table, a
' statistic or an object is named, never dropped in silence: where the
' word's rows warn, the view runs with a warning that names the option and
' the word and makes what it makes without the option; where they refuse,
' error 1014 names it and nothing is made. One case for each word, with an
' option of its rows beside the mistyped one, on Klein's data; each
' warning is declared below.
' warns: Warning: NOSUCH is an unrecognized option for WALD and is ignored
' warns: Warning: LAG=2 is an unrecognized option for RESET and is ignored
' warns: Warning: LAGS=2 is an unrecognized option for AUTO and is ignored
' warns: Warning: SQ is an unrecognized option for ARCHTEST and is ignored
' warns: Warning: D=1 is an unrecognized option for CORREL and is ignored
' warns: Warning: LAGG is an unrecognized option for CORRELSQ and is ignored
' warns: Warning: CUT=0.4 is an unrecognized option for PREDICT and is ignored
' warns: Warning: GRUPS=8 is an unrecognized option for TESTFIT and is ignored
' warns: Warning: TABLE is an unrecognized option for GRADS and is ignored
' warns: Warning: GRAF is an unrecognized option for DERIVS and is ignored
' warns: Warning: NAME=GQ is an unrecognized option for MAKEGRADS and is ignored
' warns: Warning: GRP=DG is an unrecognized option for MAKEDERIVS and is ignored
' warns: Warning: STD is an unrecognized option for MAKERESIDS and is ignored
' warns: Warning: PAIR is an unrecognized option for CINTERVAL and is ignored
' warns: Warning: GRAPHS is an unrecognized option for QRPROCESS and is ignored
' warns: Warning: INCPT is an unrecognized option for QRPROCESS and is ignored
' warns: Warning: GRAPH is an unrecognized option for QRSLOPE and is ignored
' warns: Warning: INTERCEPT is an unrecognized option for QRSYMM and is ignored
' warns: Warning: PERMUT is an unrecognized option for RESAMPLE and is ignored
' warns: Warning: BLOK=2 is an unrecognized option for RESAMPLE and is ignored
' warns: Warning: METHOD=QUANTILES is an unrecognized option for CLASSIFY and is ignored
' warns: Warning: ENCODING=MID is an unrecognized option for CLASSIFY and is ignored
' warns: Warning: TENSON=0.5 is an unrecognized option for IPOLATE and is ignored
' warns: Warning: EACH is an unrecognized option for STATS and is ignored
' warns: Warning: WINDOWS=LOWER is an unrecognized option for LRCOV and is ignored
' warns: Warning: COEFF=CW is an unrecognized option for MAKEWHITEN and is ignored
' warns: Warning: GROUP=GW is an unrecognized option for MAKEWHITEN and is ignored
' warns: Warning: ZZ is an unrecognized option for FILL and is ignored
' warns: Warning: OOPS is an unrecognized option for FILL and is ignored
' warns: Warning: OFFSET is an unrecognized option for FILL and is ignored
' warns: Warning: ZZ is an unrecognized option for SEAS and is ignored
' warns: Warning: SUFIX=_X is an unrecognized option for SCENARIO and is ignored
' warns: Warning: IX=NOSUCH is an unrecognized option for SCENARIO and is ignored
' warns: Warning: ALIAS=_Q is an unrecognized option for SCENARIO and is ignored
' warns: Warning: MM is an unrecognized option for EXCLUDE and is ignored
' warns: Warning: XM is an unrecognized option for OVERRIDE and is ignored
' warns: Warning: CONVV=1E-8 is an unrecognized option for ML and is ignored
' warns: Warning: NEWTON is an unrecognized option for ML and is ignored
' warns: Warning: NOCNT is an unrecognized option for XTAB and is ignored
' warns: Warning: LGS=3 is an unrecognized option for CROSS and is ignored
' warns: Warning: LAG=2 is an unrecognized option for CAUSE and is ignored
' warns: Warning: COMMON is an unrecognized option for TESTBTW and is ignored
' warns: Warning: LOGIT is an unrecognized option for EXTREME and is ignored
' warns: Warning: COVV=WHITE is an unrecognized option for LS and is ignored
' warns: Warning: EVAL is an unrecognized option for STRUCTURE and is ignored
' warns: Warning: TABLE is an unrecognized option for GRADS and is ignored
' warns: Warning: KIND=FILT is an unrecognized option for MAKESIGNALS and is ignored
' warns: Warning: GROUP=LG is an unrecognized option for MAKEGRADS and is ignored
' warns: Warning: INTERCEPT is an unrecognized option for ADDASSIGN and is ignored
' warns: Warning: ZZ=N is an unrecognized option for ADDINIT and is ignored
' warns: Warning: N=200 is an unrecognized option for STOCHASTIC and is ignored
' warns: Warning: PAIRWSE is an unrecognized option for COV and is ignored
' warns: Warning: BIASSED is an unrecognized option for VRATIO and is ignored
' warns: Warning: TABEL is an unrecognized option for INFSTATS and is ignored
' warns: Warning: VAR is an unrecognized option for GARCH and is ignored
' warns: Warning: EIGVALS=PV is an unrecognized option for PCOMP and is ignored
' warns: Warning: SCOR=MS is an unrecognized option for MAKEPCOMP and is ignored
' warns: Warning: MOD=A is an unrecognized option for X12 and is ignored
' warns: Warning: FORECAST=12 is an unrecognized option for TRAMOSEATS and is ignored
' warns: Warning: ZZ is an unrecognized option for TEST and is ignored
' warns: Warning: PRIOR=MAX is an unrecognized option for ML and is ignored
' warns: Warning: PRIORS=SMCC is an unrecognized option for IPF and is ignored
' warns: Warning: MAXITR=5 is an unrecognized option for PF and is ignored
include ../../../lang/tests/programs/_fn_checks
wfopen data/klein.csv
equation e1.ls cn c p wp
group gg cn p wp

' The equation's tests and views: the same table as without the option.
' RLS reads each letter of a word: a word with another letter is refused.
call fails("e1.rls(cusum)", "CUSUM is an unrecognized option for RLS")
freeze(rl) e1.rls(cq)
call isobjecttype("rl", "GRAPH")
freeze(w1) e1.wald(nosuch) c(2) = c(3)
freeze(w1ok) e1.wald c(2) = c(3)
call sametable("w1", "w1ok")
freeze(rs) e1.reset(2, lag=2)
freeze(rsok) e1.reset(2)
call sametable("rs", "rsok")
freeze(bg) e1.auto(2, lags=2)
freeze(bgok) e1.auto(2)
call sametable("bg", "bgok")
freeze(at) e1.archtest(2, sq)
freeze(atok) e1.archtest(2)
call sametable("at", "atok")
freeze(cr) e1.correl(6, d=1)
freeze(crok) e1.correl(6)
call sametable("cr", "crok")
freeze(cs) e1.correlsq(4, lagg)
freeze(csok) e1.correlsq(4)
call sametable("cs", "csok")
freeze(ci) e1.cinterval(pair, nopair) 0.9 0.95
freeze(ciok) e1.cinterval(nopair) 0.9 0.95
call sametable("ci", "ciok")
freeze(gd) e1.grads(table, t)
freeze(gdok) e1.grads(t)
call sametable("gd", "gdok")
freeze(dv) e1.derivs(graf)
freeze(dvok) e1.derivs
call sametable("dv", "dvok")
freeze(inf) e1.infstats(tabel, t)
freeze(infok) e1.infstats(t)
call sametable("inf", "infok")
' TEST runs the test its first letter names, with the options after it.
freeze(tk) e1.test(s, 2, zz)
call sametable("tk", "bgok")

' A factor model estimated by any method: the priors by their own name
' (PRIOR= is none), a value outside the priors' list, an iteration limit
' mistyped; the model as without them.
factor fa_ok.ml(n=1) cn p wp i k
factor fa.ml(n=1, prior=max) cn p wp i k
call nearscalar("fa.@objective - fa_ok.@objective", 0, 0)
factor fa_max.ml(n=1, priors=max) cn p wp i k
call nearscalar("@abs(fa_max.@objective - fa_ok.@objective) < 1e-6", 1, 0)
factor fi_ok.ipf(n=1) cn p wp i k
factor fi.ipf(n=1, priors=smcc) cn p wp i k
call nearscalar("fi.@objective - fi_ok.@objective", 0, 0)
factor fp_ok.pf(n=1) cn p wp i k
factor fp.pf(n=1, maxitr=5) cn p wp i k
call nearscalar("fp.@objective - fp_ok.@objective", 0, 0)

' The band-pass filter refuses what it does not know naming BANDPASS,
' whichever of its two words was written.
call fails("cn.bpf(type=bk, typ=bk) cyc", "TYP=BK is an unrecognized option for BANDPASS")
call fails("cn.bpf(type=zz) cyc", "TYPE=ZZ is an unrecognized option for BANDPASS")
call fails("cn.bandpass(detrend=q) cyc", "DETREND=Q is an unrecognized option for BANDPASS")
equation ea.ls cn c p ar(1)
call fails("freeze(am) ea.arma(type=roots, tabl)", "TABL is an unrecognized option for ARMA")
if @isobject("am") then
  call fail("a refused ARMA view made its table")
endif
freeze(amok) ea.arma(type=roots, t)
' The count as NA is 0, which the tests refuse (the reader's NA).
call fails("freeze(rsna) e1.reset(na)", "Illegal specification")
' The series made: the group of N= only, the residuals' kind of S.
e1.makegrads(name=gq, n=g1) gr1 gr2 gr3
e1.makederivs(grp=dg) dr1 dr2 dr3
if @isobject("gq") or @isobject("dg") or not @isobject("g1") then
  call fail("a mistyped group name was taken, or N= was not")
endif
e1.makederivs dk1 dk2 dk3
call nearscalar("@sum(@abs(dr2 - dk2)) + @sum(@abs(dr3 - dk3))", 0, 0)
e1.makeresids(std, o) u1
e1.makeresids u1ok
call nearscalar("@sum(@abs(u1 - u1ok))", 0, 0)

equation eh.arch(1, 0) cn c p
freeze(gv) eh.garch(var, v)
freeze(gvok) eh.garch(v)
call isgraphobj("gv")
call isgraphobj("gvok")

' The binary and ordered models' views.
series hi = i > @median(i)
equation eb.binary(d=l) hi c p
freeze(pr) eb.predict(0.4, cut=0.4)
freeze(prok) eb.predict(0.4)
call sametable("pr", "prok")
freeze(gf) eb.testfit(grups=8, 8, u)
freeze(gfok) eb.testfit(8, u)
call sametable("gf", "gfok")
series lev = (cn > 50) + (cn > 60)
equation eo.ordered lev p wp
eo.makelimits(v) vl
call nearscalar("@rows(vl)", 2, 0)
call fails("eo.makelimits(cov) vl2", "COV is an unrecognized option for MAKELIMITS")
if @isobject("vl2") then
  call fail("a refused MAKELIMITS made its matrix")
endif

' The quantile process and tests: a word another of them takes is named
' where the view has no use for it.
equation eq.qreg cn c p wp
' INCPT is the symmetry test's: the process view has no use for it.
freeze(qp) eq.qrprocess(n=4, graphs, incpt, coefout=qcm)
freeze(qpok) eq.qrprocess(n=4)
call sametable("qp", "qpok")
call nearscalar("@columns(qcm)", 3, 0)
freeze(qs) eq.qrslope(graph, n=4)
freeze(qsok) eq.qrslope(n=4)
call sametable("qs", "qsok")
freeze(qy) eq.qrsymm(intercept, incpt)
freeze(qyok) eq.qrsymm(incpt)
call sametable("qy", "qyok")

' The series' and groups' procedures: the same series, table or matrix
' as without the mistyped option.
rndseed 1234
cn.resample(permut, permute) r1
rndseed 1234
cn.resample(permute) r1ok
call nearscalar("@sum(@abs(r1 - r1ok))", 0, 0)
rndseed 99
gg.resample(blok=2, suffix=_x, withna)
rndseed 99
gg.resample(suffix=_y)
call nearscalar("@sum(@abs(cn_x - cn_y)) + @sum(@abs(wp_x - wp_y))", 0, 0)
cn.classify(method=quantiles, method=limits) 40 50 60 @ c1
cn.classify(method=limits) 40 50 60 @ c1ok
call nearscalar("@sum(@abs(c1 - c1ok))", 0, 0)
cn.classify(encoding=mid, method=quants, q=b) 4 @ c2
cn.classify(method=quant, q=b) 4 @ c2ok
call nearscalar("@sum(@abs(c2 - c2ok))", 0, 0)
series gaps = cn
gaps(5) = na
gaps(6) = na
gaps.ipolate(tenson=0.5, type=cs, tension=0.2) gi
gaps.ipolate(type=cs, tension=0.2) giok
call nearscalar("@sum(@abs(gi - giok))", 0, 0)
freeze(st) gg.stats(each)
freeze(stok) gg.stats
call sametable("st", "stok")
' The reader reads the first option's first letter: any word of I is I.
freeze(vr) cn.vratio(biassed, iid) 2 4
freeze(vrok) cn.vratio(iid) 2 4
call sametable("vr", "vrok")
' C, the common sample of the menu's STATS(C), is the default.
freeze(stc) gg.stats(c)
call sametable("stc", "stok")
freeze(sti) gg.stats(individual)
freeze(stiok) gg.stats(i)
call sametable("sti", "stiok")
freeze(pc) gg.pcomp(eigvals=pv, cov)
freeze(pcok) gg.pcomp(cov)
call sametable("pc", "pcok")
if @isobject("pv") then
  call fail("a mistyped EIGVAL= saved the eigenvalues")
endif
gg.makepcomp(scor=ms, eigval=ev) pc1 pc2
call nearscalar("@rows(ev)", 3, 0)
if @isobject("ms") then
  call fail("a mistyped SCORE= saved the scores")
endif
freeze(lc) gg.lrcov(windows=lower, out=lm1)
freeze(lcok) gg.lrcov(out=lm2)
call sametable("lc", "lcok")
call nearscalar("@sum(@abs(lm1 - lm2))", 0, 0)
gg.makewhiten(lag=1, coeff=cw, group=gw) *_w1
gg.makewhiten(lag=1) *_w2
call nearscalar("@sum(@abs(cn_w1 - cn_w2))", 0, 0)
if @isobject("cw") or @isobject("gw") then
  call fail("a mistyped MAKEWHITEN option made its object")
endif
series fl = 0
fl.fill(zz, o=1925, l) 1, 2
series flok = 0
flok.fill(o=1925, l) 1, 2
call nearscalar("@sum(@abs(fl - flok))", 0, 0)
' O takes its start after "=": a word alone that begins with O is named
' (the series starts where O= says, the matrix at its first element).
series fn = 0
fn.fill(oops, o=1925, loop) 1, 2
series fnok = 0
fnok.fill(o=1925, l) 1, 2
call nearscalar("@sum(@abs(fn - fnok))", 0, 0)
matrix(2, 2) mf
mf.fill(b=r) 1, 2, 3, 4
call nearscalar("mf(1, 2)", 2, 0)
matrix(2, 2) mfo
mfo.fill(offset, byrow) 1, 2, 3, 4
call nearscalar("mfo(1, 1) + 10 * mfo(1, 2)", 31, 0)
call fails("mf.fill(s) 1, 2", "Fill option not available")
matrix mg = @convert(gg)
freeze(mc) mg.cov(pairwse, i)
freeze(mcok) mg.cov(i)
call sametable("mc", "mcok")
freeze(mc2) mg.cor(df) cov corr
freeze(mc2ok) gg.cor(df) cov corr
call nearscalar("@val(mc2(12, 2)) - @val(mc2ok(12, 2)) + @val(mc2(12, 3)) - @val(mc2ok(12, 3))", 0, 0)
call nearscalar("@val(mc2(12, 3))", @vars(p), 1e-6)

' The group's views: the same table as without the mistyped option.
series up = i > 0
series late = year > 1930
group ul up late
freeze(xt) ul.xtab(nocnt, nocount)
freeze(xtok) ul.xtab(nocount)
call sametable("xt", "xtok")
freeze(cc) gg.cross(4, lgs=3)
freeze(ccok) gg.cross(4)
call sametable("cc", "ccok")
freeze(gc) gg.cause(2, lag=2)
freeze(gcok) gg.cause(2)
call sametable("gc", "gcok")
freeze(tq) gg.testbtw(common, c, var)
freeze(tqok) gg.testbtw(c, var)
call sametable("tq", "tqok")
' The declaration's method options read the method's rows, as its
' command's do: the ordinary covariance of LS, named.
equation ed.ls(covv=white, n) cn c p wp
equation edok.ls(n) cn c p wp
call nearscalar("@abs(ed.@stderrs(2) - edok.@stderrs(2))", 0, 0)
equation ex.extreme(logit) hi c p
equation exok.extreme hi c p
call nearscalar("@abs(ex.@coefs(2) - exok.@coefs(2))", 0, 0)

' A model's scenarios: SCENARIO by first letters, EXCLUDE's M and
' ACTEXIST, OVERRIDE's first letter.
model ms
ms.append cnm = 10 + 0.8 * wp
ms.scenario(n, sufix=_x, a=_h) "hi"
ms.exclude(mm, actexist=t) cnm
ms.override(xm) wp
series wp_h = wp + 1
ms.solve
if @isobject("cnm_h") = 0 or @isobject("cnm_x") then
  call fail("the scenario's suffix is not _h")
endif
' A= and I= are read by their names: IX= copies no scenario, ALIAS= is no
' suffix.
ms.scenario(n, ix=nosuch, alias=_q, a=_h2) "h2"
ms.solve
call isobjecttype("cnm_h2", "SERIES")
if @isobject("cnm_q") then
  call fail("ALIAS= was read as the suffix")
endif
ms.scenario "hi"
ms.addassign(intercept, i) cnm
ms.addinit(zz=n, v=n) cnm
ms.stochastic(n=200, r=200)
if @isobject("cnm_a") = 0 then
  call fail("ADDASSIGN made no add factor")
endif

' Maximum likelihood of a state space and of a likelihood object: the
' same estimates as without the mistyped option.
sspace sl
sl.append @signal cn = lvl + [var = exp(c(1))]
sl.append @state lvl = lvl(-1) + [var = exp(c(2))]
c(1) = 3
c(2) = 2
sl.ml(c=1e-8, convv=1e-8)
vector sl1 = sl.@coefs
c(1) = 3
c(2) = 2
sl.ml(c=1e-8)
vector sl2 = sl.@coefs
call nearscalar("@sum(@abs(sl1 - sl2))", 0, 0)
logl ll
ll.append @logl lf
ll.append ee = cn - c(1) - c(2) * wp
ll.append lf = -0.5 * log(2 * 3.141592653589793) - 0.5 * log(c(3)) - 0.5 * ee ^ 2 / c(3)
c(1) = 15
c(2) = 1
c(3) = 5
ll.ml(r, newton, c=1e-9)
vector ll1 = ll.@coefs
c(1) = 15
c(2) = 1
c(3) = 5
ll.ml(r, c=1e-9)
vector ll2 = ll.@coefs
call nearscalar("@sum(@abs(ll1 - ll2))", 0, 0)
' The likelihood's estimates are those of least squares (the variance
' divided by n).
equation e3.ls cn c wp
call nearscalar("ll1(2)", e3.@coefs(2), 1e-6)
call nearscalar("ll1(3)", e3.@ssr / e3.@regobs, 1e-6)
' Their views and procedures.
freeze(ssx) sl.structure(eval, e)
freeze(ssxok) sl.structure(e)
call sametable("ssx", "ssxok")
freeze(sgr) sl.grads(table, t)
freeze(sgrok) sl.grads(t)
call sametable("sgr", "sgrok")
sl.makesignals(kind=filt, t=pred) sgp
sl.makesignals(t=pred) sgpok
call nearscalar("@sum(@abs(sgp - sgpok))", 0, 0)
ll.makegrads(group=lg, n=lgok) lg1 lg2 lg3
if @isobject("lg") or not @isobject("lgok") then
  call fail("a mistyped group name was taken, or N= was not")
endif
call fails("e1.makemodel(name=mq)", "NAME=MQ is an unrecognized option for MAKEMODEL")
if @isobject("mq") then
  call fail("a refused MAKEMODEL made its model")
endif
e1.makemodel(mqok)
call isobjecttype("mqok", "MODEL")
sl.makemodel(slm)
call isobjecttype("slm", "MODEL")

' The moving-average seasonal adjustment reads its options by their first
' letter: a word of another letter is named.
wfcreate(wf=quarterly) q 1990 2005
series sq = 100 + @trend + 5 * @sin(1.5708 * @trend) + 0.01 * @trend ^ 2
sq.seas(zz, m) sqa sqf
sq.seas(mult) sqaok sqfok
call nearscalar("@sum(@abs(sqa - sqaok)) + @sum(@abs(sqf - sqfok))", 0, 0)
' X-12's words are named before it looks for its program (which this
' system does not have).
call fails("sq.x12(mod=a, mode=a) sq", "X12A.EXE not found on disk")
' TRAMO/SEATS names a setting it does not know before it reads its
' regressors: the error is the regressor's.
call fails("sq.tramoseats(forecast=12, fcst=12, rgtrd=nosuch) sb", "does not exist or is not a series nor a group")
close quarterly

subroutine isobjecttype(string %o, string %t)
  if {%o}.@type <> %t then
    call fail(%o + " is a " + {%o}.@type)
  endif
endsub

subroutine isgraphobj(string %g)
  if {%g}.@type <> "GRAPH" then
    call fail(%g + " is a " + {%g}.@type)
  endif
endsub

' The cells of two tables, but the first row (the time the view was made).
subroutine sametable(string %made, string %wanted)
  for !r = 2 to 40
    for !c = 1 to 6
      %fn_a = {%made}(!r, !c)
      %fn_b = {%wanted}(!r, !c)
      if %fn_a <> %fn_b then
        call fail(%made + " differs from " + %wanted + " at row " + @str(!r) + ": [" + %fn_a + "], not [" + %fn_b + "]")
      endif
    next
  next
endsub
