' The model matrices of an exact two-factor fit, as members and as views:
' the residuals vanish, the common residual holds the uniquenesses, and
' the anti-image and partial correlations follow from the inverse of S.
wfcreate u 100
matrix(6, 2) lam
lam.fill(b=r) .8, .1, .7, .2, .6, .3, .2, .7, .1, .8, .3, .5
vector psi = @filledvector(6, 1) - @getmaindiagonal(lam * @transpose(lam))
sym s = @implode(lam * @transpose(lam) + @makediagonal(psi))
factor f.ml(n=2, conv=1e-12) s 100
if @max(@abs(f.@resid)) > 1e-8 then
  seterr "residual of an exact fit"
endif
if @max(@abs(@getmaindiagonal(f.@residcommon) - psi)) > 1e-8 then
  seterr "common residual"
endif
matrix si = @inverse(s)
matrix q = si
matrix pc = si
for !i = 1 to 6
  for !j = 1 to 6
    q(!i, !j) = si(!i, !j) / (si(!i, !i) * si(!j, !j))
    pc(!i, !j) = -si(!i, !j) / @sqrt(si(!i, !i) * si(!j, !j))
  next
  pc(!i, !i) = 1
next
if @max(@abs(f.@anticov - q)) > 1e-10 or @max(@abs(f.@partcor - pc)) > 1e-10 then
  seterr "anti-image and partial correlation"
endif
' The views: labels V1 .. V6 and the matrix from row 2 and column 2.
freeze(tr) f.resid(common)
if tr(1, 2) <> "V1" or tr(7, 1) <> "V6" or @abs(@val(tr(3, 3)) - psi(2)) > 1e-6 or @abs(@val(tr(3, 2))) > 1e-6 then
  seterr "common residual view"
endif
freeze(tp) f.partcor
if @val(tp(4, 4)) <> 1 or @abs(@val(tp(2, 3)) - pc(1, 2)) > 1e-6 then
  seterr "partial correlation view"
endif
freeze(tob) f.observed(obs)
if @val(tob(2, 2)) <> 100 or @val(tob(7, 5)) <> 100 then
  seterr "observation counts"
endif
freeze(tf) f.fitted
if @abs(@val(tf(2, 3)) - s(1, 2)) > 1e-6 then
  seterr "fitted view"
endif
freeze(ti) f.reduced(initial)
matrix ri = f.@ireduced
if @abs(@val(ti(2, 2)) - ri(1, 1)) > 1e-6 then
  seterr "reduced view with the initial uniquenesses"
endif
