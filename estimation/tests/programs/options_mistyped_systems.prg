' A mistyped option of a system's, a VAR's or a pool's estimation, of
' VAREST, and of the VAR's correlogram and structural estimation is named
' in a warning, never dropped in silence: the run goes on with the option
' passed over, and the estimate is the same as without it. Each case has
' an option of the same rows beside the mistyped one; the options the
' readers take by their first letter (W and Q of a system's GMM) and the
' ARCH terms among a system's options run in silence. The ellipses of a
' system and of a pool refuse an option no row takes, as their reader
' always did, with error 1014 naming the word. Each warning is declared
' below.
' warns: Warning: ITR is an unrecognized option for SUR and is ignored
' warns: Warning: NOSUCH is an unrecognized option for TSLS and is ignored
' warns: Warning: BND=3 is an unrecognized option for GMM and is ignored
' warns: Warning: MAXITR=5 is an unrecognized option for FIML and is ignored
' warns: Warning: SHOWOPT is an unrecognized option for LS and is ignored
' warns: Warning: ITRE is an unrecognized option for SUR and is ignored
' warns: Warning: C=1E-12 is an unrecognized option for SYS and is ignored
' warns: Warning: SVAE=Q1 is an unrecognized option for QSTATS and is ignored
' warns: Warning: BYLGA is an unrecognized option for CORREL and is ignored
' warns: Warning: FCTR=COR is an unrecognized option for JBERA and is ignored
' warns: Warning: ORDNRY is an unrecognized option for MAKERESIDS and is ignored
' warns: Warning: TRNS=LOG is an unrecognized option for MAKESYSTEM and is ignored
' warns: Warning: TDST is an unrecognized option for ARCH and is ignored
' warns: Warning: PRRE is an unrecognized option for MAKEGARCH and is ignored
' warns: Warning: LST is an unrecognized option for GARCH and is ignored
' warns: Warning: NOCONS is an unrecognized option for LS and is ignored
' warns: Warning: RNK=2 is an unrecognized option for EC and is ignored
' warns: Warning: RESTRCT is an unrecognized option for EC and is ignored
' warns: Warning: METHD=LS is an unrecognized option for VAREST and is ignored
' warns: Warning: METHOD=VEC is an unrecognized option for VAREST and is ignored
' warns: Warning: BYLAGS is an unrecognized option for CORREL and is ignored
' warns: Warning: FSIGNN is an unrecognized option for SVAR and is ignored
' warns: Warning: BYLG is an unrecognized option for MAKESYSTEM and is ignored
' warns: Warning: NAM=ZZ is an unrecognized option for MAKERESIDS and is ignored
' warns: Warning: NME=YY is an unrecognized option for MAKECOINT and is ignored
' warns: Warning: CX=FF is an unrecognized option for LS and is ignored
' warns: Warning: WGTS=CXDIAG is an unrecognized option for LS and is ignored
' warns: Warning: INST is an unrecognized option for TSLS and is ignored
' warns: Warning: XX is an unrecognized option for DESCRIBE and is ignored
' warns: Warning: QQ is an unrecognized option for MAKESTATS and is ignored
' warns: Warning: NME=X is an unrecognized option for MAKESYSTEM and is ignored
' warns: Warning: NN=ZQ is an unrecognized option for MAKERESIDS and is ignored
' warns: Warning: YTRNS=LOG is an unrecognized option for MAKESYSTEM and is ignored
include ../../../lang/tests/programs/_fn_checks
wfopen data/klein.csv

' The cells of two tables, but the first rows (the time they were made).
subroutine sametable(string %made, string %wanted)
  for !r = 3 to 60
    for !c = 1 to 6
      %fn_a = {%made}(!r, !c)
      %fn_b = {%wanted}(!r, !c)
      if %fn_a <> %fn_b then
        call fail(%made + " differs from " + %wanted + " at row " + @str(!r) + ": [" + %fn_a + "], not [" + %fn_b + "]")
      endif
    next
  next
endsub

' A system's estimation words.
system s1
s1.append cn = c(1) + c(2) * p + c(3) * wp
s1.append i = c(4) + c(5) * p + c(6) * k1
s1.append @inst c p(-1) k1 wp g
s1.sur(s, c=1e-12, itr)
freeze(y1) s1.output
s1.sur(s, c=1e-12)
freeze(y1ok) s1.output
call sametable("y1", "y1ok")
s1.tsls(noexinst, nosuch)
freeze(y2) s1.output
s1.tsls(noexinst)
freeze(y2ok) s1.output
call sametable("y2", "y2ok")
' GMM reads B= by its letter and any option that begins with W or Q: a
' bandwidth written BND= is no B=.
s1.gmm(wht, qs, n, b=3)
freeze(y3ok) s1.output
s1.gmm(wht, qs, n, b=3, bnd=3)
freeze(y3) s1.output
call sametable("y3", "y3ok")
' FIML iterates from the coefficients' values: both from least squares.
s1.ls
s1.fiml(b, m=500, maxitr=5)
freeze(y4) s1.output
s1.ls
s1.fiml(b, m=500)
freeze(y4ok) s1.output
call sametable("y4", "y4ok")
s1.ls(o, deriv=aa, showopt)
freeze(y5) s1.output
s1.ls(o, deriv=aa)
freeze(y5ok) s1.output
call sametable("y5", "y5ok")
' The command SYS passes its options after the method's letter on to the
' word.
sys(s, c=1e-12, itre) s1
freeze(y6) s1.output
s1.sur(c=1e-12)
freeze(y6ok) s1.output
call sametable("y6", "y6ok")
' Its first option is the method's letter: another is passed over, and the
' system is estimated by least squares.
sys(c=1e-12) s1
freeze(y6b) s1.output
s1.ls
freeze(y6bok) s1.output
call sametable("y6b", "y6bok")

' A system's residual tests and residual series.
freeze(y7) s1.qstats(4, lag=1, svae=q1)
freeze(y7ok) s1.qstats(4, lag=1)
call sametable("y7", "y7ok")
freeze(y8) s1.correl(4, bylag, bylga, name=cm)
freeze(y8ok) s1.correl(4, bylag)
call sametable("y8", "y8ok")
freeze(y9) s1.jbera(f=cov, fctr=cor)
freeze(y9ok) s1.jbera(f=cov)
call sametable("y9", "y9ok")
s1.makeresids(ordnry, o) r1 r2
s1.makeresids(o) r3 r4
call near("@sum(@abs(r1 - r3)) + @sum(@abs(r2 - r4))", 0, 0)
if @isobject("cm") = 0 or @isobject("q1") then
  call fail("the correlogram's matrix was not made, or the mistyped one was")
endif
' MAKEMODEL takes the model's name as its option, or as its argument.
s1.makemodel(sm)
s1.makemodel sm2
if @isobject("sm") = 0 or @isobject("sm2") = 0 then
  call fail("MAKEMODEL did not make its named model")
endif
' A system's ellipses refuse an option no row takes, as the equation's do.
freeze(y10) s1.ellipse(size=0.9, ind=line, dist=c) c(1), c(2)
call fails("freeze(y11) s1.ellipse(size=0.9, nosuch) c(1), c(2)", "NOSUCH is an unrecognized option for ELLIPSE")
if @isobject("y10") = 0 or @isobject("y11") then
  call fail("the system's ellipses were not made, or the refused ones were")
endif
' A system's text written anew from lists.
coef(10) b
system s9
s9.makesystem(coef=b, trns=log) cn i @comreg c p @eqreg wp
s9.ls
system s9ok
s9ok.makesystem(coef=b) cn i @comreg c p @eqreg wp
s9ok.ls
call nearscalar("s9.@logl - s9ok.@logl", 0, 1e-9)
call nearscalar("s9.@ncoef", 4, 0)
' A group's system of one equation per member: the mistyped transformation
' is passed over; YTRANS= with blanks around "=" is read as written without.
group gm cn wp
gm.makesystem(name=sg1, ytrns=log) c p
gm.makesystem(name=sg0) c p
gm.makesystem(name = sg2, ytrans = log) c p
gm.makesystem(name=sg3, ytrans=log) c p
sg1.ls
sg0.ls
sg2.ls
sg3.ls
call nearscalar("sg1.@logl - sg0.@logl", 0, 1e-9)
call nearscalar("sg2.@logl - sg3.@logl", 0, 1e-9)
if @abs(sg3.@logl - sg0.@logl) < 1e-6 then
  call fail("YTRANS=LOG did not transform the members")
endif

' A system's multivariate ARCH: the variance terms among the options are
' read as terms (a second GARCH lag is three coefficients more).
include _arch_simulated
system s2
s2.append y1 = c(1)
s2.append y2 = c(2)
s2.arch(backcast=0.5, tdst) @ccc c arch(1) garch(1)
scalar ll = s2.@logl
s2.arch(backcast=0.5) @ccc c arch(1) garch(1)
call near("ll - s2.@logl", 0, 0)
s2.arch @diagvech c(indef) arch(1,rank1) garch(1,indef)
scalar k1 = s2.@ncoef
s2.arch(garch(2), coef=c) @diagvech c(indef) arch(1,rank1) garch(1,indef)
call near("s2.@ncoef - k1", 3, 0)
' The conditional covariances.
s2.makegarch(cor, name=r, prre)
s2.makegarch(cor, name=rok)
call near("@sum(@abs(r01_02 - rok01_02))", 0, 0)
freeze(gk) s2.garch(list, cor, lst)
freeze(gkok) s2.garch(list, cor)
call sametable("gk", "gkok")

' A VAR's LS and EC, and VAREST.
wfopen data/klein.csv
var v0.ls 1 1 cn i
var v1.ls(nocons) 1 1 cn i
call near("v1.@logl - v0.@logl", 0, 0)
var v2ok.ec(c, 1) 1 1 cn i
var v2.ec(c, 1, rnk=2) 1 1 cn i
call near("v2.@logl - v2ok.@logl", 0, 0)
call near("v2.@rank", 1, 0)
v2.ec(b, 1, m=100, cvg=1e-6, restrct) 1 1 cn i
freeze(w1) v2.output
v2ok.ec(b, 1, m=100, cvg=1e-6) 1 1 cn i
freeze(w1ok) v2ok.output
call sametable("w1", "w1ok")
varest(method=ec, methd=ls, b) 1 1 cn i
varest(method=vec) 1 1 cn i

' The VAR's correlogram and its structural estimation.
var v3.ls 1 2 cn i wp
freeze(w2) v3.correl(4, bylag, bylags, name=cc)
freeze(w2ok) v3.correl(4, bylag)
call sametable("w2", "w2ok")
if @isobject("cc") = 0 then
  call fail("the correlogram's matrix was not made")
endif
matrix(3, 3) pa
pa.fill 1, na, na, 0, 1, na, 0, 0, 1
matrix(3, 3) pb
pb.fill na, 0, 0, 0, na, 0, 0, 0, na
freeze(w3) v3.svar(rtype=patsr, namea=pa, nameb=pb, f0=0.5, fsignn)
freeze(w3ok) v3.svar(rtype=patsr, namea=pa, nameb=pb, f0=0.5)
call sametable("w3", "w3ok")
v3.makesystem(n=vs, bylg)
v3.makesystem(n=vsok)
' The mistyped BYLAG leaves the equations' terms ordered by variable:
' the same coefficients in the same order.
vs.ls
vector b1 = vs.@coefs
vsok.ls
vector b2 = vsok.@coefs
call nearscalar("@sum(@abs(b1 - b2))", 0, 1e-8)
v3.makeresids(name=rg3, nam=zz) e1 e2 e3
v2ok.makecoint(cg, nme=yy)
if @isobject("rg3") = 0 or @isobject("cg") = 0 or @isobject("zz") or @isobject("yy") then
  call fail("MAKERESIDS or MAKECOINT did not make its group, or made the mistyped one")
endif

' A pool's LS and TSLS: a value outside a list, and a mistyped word.
series y_a = cn
series y_b = cn * 1.1 + wp
series x_a = p
series x_b = p * 0.9 + k1
series z_a = wp
series z_b = g
pool pl _a _b
pl.ls(cx=ff) y? x?
freeze(q1) pl.output
pl.ls y? x?
freeze(q1ok) pl.output
call sametable("q1", "q1ok")
pl.ls(cx=f, wgts=cxdiag) y? x?
freeze(q2) pl.output
pl.ls(cx=f) y? x?
freeze(q2ok) pl.output
call sametable("q2", "q2ok")
pl.tsls(inst, coef=cp) y? c x? @inst c z?
freeze(q3) pl.output
pl.tsls(coef=cp) y? c x? @inst c z?
freeze(q3ok) pl.output
call sametable("q3", "q3ok")
' The pool's ellipses refuse an option no row takes.
freeze(q5) pl.ellipse(dist=f, level=0.9) c(1), c(2)
call fails("freeze(q6) pl.ellipse(dist=f, xx=1) c(1), c(2)", "XX=1 is an unrecognized option for ELLIPSE")
if @isobject("q5") = 0 or @isobject("q6") then
  call fail("the pool's ellipses were not made, or the refused ones were")
endif
' The pool's statistics read their options by the first letter.
freeze(q4) pl.describe(c, xx) y?
freeze(q4ok) pl.describe(c) y?
call sametable("q4", "q4ok")
pl.makestats(o, qq) y? @ mean
call near("@sum(@abs(ymean - (y_a + y_b) / 2))", 0, 1e-9)
' The pool's system and residual series.
pl.makesystem(cx=f, name=ps, nme=x) y? x?
pl.makesystem(cx=f, name=psok) y? x?
ps.ls
vector b1 = ps.@coefs
psok.ls
vector b2 = psok.@coefs
call nearscalar("@sum(@abs(b1 - b2))", 0, 1e-8)
call nearscalar("@rows(b1)", 3, 0)
pl.ls y? x?
pl.makeresids(n=rg, nn=zq)
if @isobject("rg") = 0 or @isobject("zq") then
  call fail("the residuals' group was not made, or the mistyped one was")
endif
