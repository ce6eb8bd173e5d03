' A mistyped option of a command or view is named, never dropped in
' silence: where the command's rows warn, the run goes on with a warning
' that names the option and the command, and the command does its work
' as without the option; where they refuse, error 1014 names it and the
' command does not run. One case for each command or view word whose
' options are rows, on Klein's data; each warning is declared below.
' warns: Warning: METOD=EG is an unrecognized option for COINT and is ignored
' warns: Warning: LAGG=1 is an unrecognized option for COINT and is ignored
' warns: Warning: METHOD=ENGLE is an unrecognized option for COINT and is ignored
' warns: Warning: MTHOD=PO is an unrecognized option for COINT and is ignored
' warns: Warning: SIZ is an unrecognized option for COINT and is ignored
' warns: Warning: LAMDA=100 is an unrecognized option for HPF and is ignored
' warns: Warning: ALFA is an unrecognized option for SMOOTH and is ignored
' warns: Warning: VAR is an unrecognized option for STATBY and is ignored
' warns: Warning: LAG=8 is an unrecognized option for CORREL and is ignored
' warns: Warning: LGS=4 is an unrecognized option for CORREL and is ignored
' warns: Warning: PRMPT is an unrecognized option for TESTADD and is ignored
' warns: Warning: NOCONS is an unrecognized option for TESTDROP and is ignored
' warns: Warning: FF is an unrecognized option for CHOW and is ignored
' warns: Warning: NOCROSS is an unrecognized option for WHITE and is ignored
' warns: Warning: TYP=WHITE is an unrecognized option for HETTEST and is ignored
' warns: Warning: TRIMM=15 is an unrecognized option for UBREAK and is ignored
' warns: Warning: PRINT is an unrecognized option for SOLVE and is ignored
' warns: Warning: QUICK is an unrecognized option for SOLVEOPT and is ignored
' warns: Warning: MRG is an unrecognized option for COPY and is ignored
' warns: Warning: PAG=P1 is an unrecognized option for WFCREATE and is ignored
' warns: Warning: GRPH is an unrecognized option for ARROOTS and is ignored
' warns: Warning: MSAV=MM is an unrecognized option for LAGLEN and is ignored
' warns: Warning: SAV=Q1 is an unrecognized option for QSTATS and is ignored
' warns: Warning: FACTR=COV is an unrecognized option for JBERA and is ignored
' warns: Warning: LAG=3 is an unrecognized option for ARLM and is ignored
' warns: Warning: CRSS is an unrecognized option for WHITE and is ignored
' warns: Warning: NME=W2 is an unrecognized option for TESTEXOG and is ignored
' warns: Warning: LGS is an unrecognized option for TESTLAGS and is ignored
' warns: Warning: DIS=EXP is an unrecognized option for EDFTEST and is ignored
' warns: Warning: SHOWOPT is an unrecognized option for EDFTEST and is ignored
' warns: Warning: QQ=3 is an unrecognized option for BDSTEST and is ignored
' warns: Warning: MEEN=50 is an unrecognized option for TESTSTAT and is ignored
' warns: Warning: MEDAN is an unrecognized option for TESTBY and is ignored
' warns: Warning: NOCUMM is an unrecognized option for TABULATE and is ignored
' warns: Warning: KERNL=PARZ is an unrecognized option for LRVAR and is ignored
' warns: Warning: COVV=WHITE is an unrecognized option for LS and is ignored
' warns: Warning: TIPE=MT is an unrecognized option for RNDSEED and is ignored
' warns: Warning: B is an unrecognized option for MAKEGROUP and is ignored
' warns: Warning: TT is an unrecognized option for OUTPUT and is ignored
' warns: Warning: TMEOUT=60 is an unrecognized option for SHELL and is ignored
include ../../../lang/tests/programs/_fn_checks
wfopen data/klein.csv
group gg cn p wp
equation e1.ls cn c p wp
model m1
m1.append cnf = 10 + 0.8 * wp

' The words that warn: each runs with an option of its rows beside the
' mistyped one (an option set taken from the word is a warning more) and
' makes what it makes without the mistyped option: the same table, the
' same series, a workfile.
coint(metod=eg, b) cn p wp
freeze(c2) gg.coint(lagg=1, method=eg)
freeze(c2ok) gg.coint(method=eg)
call sametable("c2", "c2ok")
' An estimation declared with its object takes its method word's rows as
' the command does: a mistyped word is named and the estimate is the
' ordinary one; a setting that shortens a weighting option's name is
' refused by the weights' reader, not warned of and dropped.
equation e2.ls(covv=white, cov=est) cn c p wp
call nearscalar("@sum(@abs(e2.@stderrs - e1.@stderrs))", 0, 0)
call fails("equation e3.ls(wg=p) cn c p wp", """WG=P"" is an invalid option")
' The program's own commands: a mistyped generator leaves the seed set
' for the generator in use, the draws the same; OUTPUT with no target
' but a mistyped one turns nothing on; SHELL runs as without the setting.
rndseed(tipe=mt) 12
!draw1 = @rnd
rndseed 12
!draw2 = @rnd
call within("a draw after RNDSEED(TIPE=MT)", !draw1, !draw2, 0)
output(tt) mistyped_output
call nearscalar("@fileexist(""mistyped_output.txt"")", 0, 0)
shell(h, tmeout=60, o=shellout) echo 7
call nearscalar("@val(shellout(1, 1))", 7, 0)
freeze(c3) gg.coint(method=engle, c)
freeze(c3ok) gg.coint(c)
call sametable("c3", "c3ok")
freeze(c4) e1.coint(mthod=po, lag=1)
freeze(c4ok) e1.coint(lag=1)
call sametable("c4", "c4ok")
var v1.ls 1 1 cn i
freeze(c5) v1.coint(siz, c)
freeze(c5ok) v1.coint(c)
call sametable("c5", "c5ok")
cn.hpf(lamda=100, power=2) cnhp
cn.hpf(power=2) cnhpok
call near("@sum(@abs(cnhp - cnhpok))", 0, 0)
cn.smooth(s, alfa) cnsm
call near("@obs(cnsm)", 22, 0)
series late = year > 1930
freeze(s1) cn.statby(var, mean) late
freeze(s1ok) cn.statby(mean) late
call sametable("s1", "s1ok")
freeze(r1) cn.correl(6, lag=8)
freeze(r2) gg.correl(4, lgs=4)
freeze(t1) e1.testadd(prmpt) i
freeze(t2) e1.testdrop(nocons) wp
freeze(t3) e1.chow(ff) 1932
freeze(t4) e1.white(nocross, n)
freeze(t5) e1.hettest(typ=white, koenker)
freeze(t6) e1.ubreak(trimm=15, size=0.05)
m1.solve(print, d=d)
call near("@obs(cnf_0)", 22, 0)
m1.solveopt(quick, m=500)
' A model's output words read their options by first letter: a letter
' they do not read is named, and the group is the one without it.
m1.makegroup(b, s=d) mg1 @endog
m1.makegroup(s=d) mg1ok @endog
call nearscalar("mg1.@count - mg1ok.@count", 0, 0)
call nearscalar("@sum(mg1(1)) - @sum(mg1ok(1))", 0, 0)
copy(mrg, o) cn cncopy
call near("@sum(cncopy - cn)", 0, 0)
for %t r1 r2 t1 t2 t3 t4 t5 t6
  if @isobject(%t) = 0 then
    call fail(%t + " was not made")
  endif
next
wfcreate(wf=w2, pag=p1) a 1990 2000
series tt = @trend
call near("@obs(tt)", 11, 0)
close w2

' The VAR's views: each with a valid option of its rows beside the
' mistyped one, the same table as without it, and the matrix it keeps.
var v2.ls 1 2 cn i @ c
freeze(va) v2.arroots(grph, name=rts)
freeze(vaok) v2.arroots
call sametable("va", "vaok")
freeze(vl) v2.laglen(3, msav=mm, vname=vv)
freeze(vlok) v2.laglen(3)
call sametable("vl", "vlok")
freeze(vq) v2.qstats(4, sav=q1, name=q2)
freeze(vqok) v2.qstats(4)
call sametable("vq", "vqok")
freeze(vj) v2.jbera(factr=cov, f=cov)
freeze(vjok) v2.jbera(f=cov)
call sametable("vj", "vjok")
freeze(vr) v2.arlm(3, lag=3)
freeze(vrok) v2.arlm(3)
call sametable("vr", "vrok")
freeze(vw) v2.white(crss, c)
freeze(vwok) v2.white(cross)
call sametable("vw", "vwok")
freeze(vx) v2.testexog(name=w1, nme=w2)
freeze(vxok) v2.testexog
call sametable("vx", "vxok")
freeze(vt) v2.testlags(lgs)
freeze(vtok) v2.testlags
call sametable("vt", "vtok")
for %t rts vv q2 w1
  if @isobject(%t) = 0 then
    call fail(%t + " was not made")
  endif
next
if @isobject("mm") or @isobject("q1") or @isobject("w2") then
  call fail("a mistyped option's matrix was made")
endif
' The impulse responses and the decomposition take the whole of their
' rows in silence, and refuse any other option (their reader always did).
freeze(vi) v2.impulse(8, t, imp=unit, a, order=i cn, se=mc, rep=20, p, save=irf, sesave=irfse) cn @ i
freeze(vd) v2.decomp(8, g, a, se=mc, rep=10, name=dcm) cn
for %t vi vd irf irfse dcm
  if @isobject(%t) = 0 then
    call fail(%t + " was not made")
  endif
next
call fails("freeze(vi2) v2.impulse(8, tabel) cn", "TABEL is an unrecognized option for IMPULSE")
call fails("freeze(vd2) v2.decomp(8, t, sav=dd) cn", "SAV=DD is an unrecognized option for DECOMP")
if @isobject("vi2") or @isobject("vd2") then
  call fail("a refused view made its table")
endif

' The series' distribution and independence tests: every synonym of the
' rows in silence; a mistyped one named, the table as without it.
freeze(ef) cn.edftest(dis=exp, dist=norm)
freeze(efok) cn.edftest(dist=normal)
call sametable("ef", "efok")
freeze(ef2) cn.edftest(dist=gamma, conv=1e-6, maxiters=200, showopt)
freeze(ef2ok) cn.edftest(dist=gamma, convergence=1e-6, maxit=200)
call sametable("ef2", "ef2ok")
freeze(ef3) cn.edftest(dist=normal, p1=50, p2=7, c=1e-5, m=100, b, s, showopts)
freeze(bd) cn.bdstest(qq=3, d=3, m=s, e=0.7, o=bdz)
freeze(bdok) cn.bdstest(dim=3, method=s, eps=0.7)
call sametable("bd", "bdok")
call nearscalar("@rows(bdz)", 2, 0)

' The hypothesis tests and the tests by classification take every
' synonym of their readers in silence.
freeze(ts) cn.teststat(meen=50, mean=50, stddev=4)
freeze(tsok) cn.teststat(mean=50, std=4)
call sametable("ts", "tsok")
freeze(ts2) cn.teststat(variance=16, median=50)
freeze(ts2ok) cn.teststat(var=16, med=50)
call sametable("ts2", "ts2ok")
freeze(tb) cn.testby(medan, median, keepna, val=10, avg=1, bins=3, nolimit) late
freeze(tbok) cn.testby(med, k, v=10, a=1, b=3) late
call sametable("tb", "tbok")
freeze(tb2) cn.testby(var, d, dropna, nov, noa) late

' The one-way tabulation takes the cross tabulation's words as well.
series decade = @floor(year / 10) * 10
freeze(tw) decade.tabulate(nocumm, nocum, keepna, bins=3, val=2, avg=1)
freeze(twok) decade.tabulate(nocum, keepna, b=3, v=2, a=1)
call sametable("tw", "twok")
freeze(tw2) decade.freq(obs, nopct, noct, count, nov, noa, totpct, rowpct, colpct, exp, test, rowm, colm, tabm, subm, sparse, full, list, table)
freeze(tw3) decade.oneway(nocount, nototpct, norowpct, nocolpct, noexp, notabexp, tabexp, notest, dropna, norowm, nocolm, notabm, nosubm, n)

' The long-run variance: its own words and the kernel's.
freeze(lr) cn.lrvar(kernl=parz, kern=bart, bw=3, nodf, out=lrm)
freeze(lrok) cn.lrvar(kernel=bart, band=3, nodf)
call sametable("lr", "lrok")
call nearscalar("@rows(lrm)", 1, 0)
freeze(lr2) cn.lrvar(lags=a, info=aic, maxlags=2, window=lower, df, b=andrews, bwint)
freeze(lr4) cn.lrvar(lag=1, noc)
freeze(lr3) cn.lrvar(lag=1, kern=quadspec, bw=neweywest, nwlag=2)

' The words that refuse a word alone (COINT's group test, as its panel
' tests do), a letter (RLS), any option (UROOT) or a setting (FREEZE).
call fails("coint(nosuch) cn p wp", "NOSUCH is an unrecognized option for COINT")
call fails("x.uroot(kps)", "KPS is an unrecognized option for UROOT")
call fails("gg.uroot(lc)", "LC is an unrecognized option for UROOT")
call fails("freeze(r3) e1.rls(w)", "W is an unrecognized option for RLS")
call fails("freeze(r4, nam=x) e1.results", "NAM=X is an unrecognized option for FREEZE")
if @isobject("r3") or @isobject("r4") then
  call fail("a refused command made its table")
endif

' The cells of two tables, but the first row (the time the view was made).
subroutine sametable(string %made, string %wanted)
  for !r = 2 to 40
    for !c = 1 to 5
      %fn_a = {%made}(!r, !c)
      %fn_b = {%wanted}(!r, !c)
      if %fn_a <> %fn_b then
        call fail(%made + " differs from " + %wanted + " at row " + @str(!r) + ": [" + %fn_a + "], not [" + %fn_b + "]")
      endif
    next
  next
endsub
