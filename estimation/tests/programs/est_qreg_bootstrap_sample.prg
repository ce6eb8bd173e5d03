' The bootstrap reads the sample's own observations: a sample that does not
' start at the page's first observation gives the same replications as the
' same data placed at the start, for every method, weighted or not.
include ../../../lang/tests/programs/_fn_checks
include _qreg_reference

series w = 1 + x1
' Observations 6 to 30, and the same values moved to 1 to 25.
series ys = y(5)
series x1s = x1(5)
series x2s = x2(5)
series ws = w(5)
%methods = "resid pair mcmb mcmba"
for !m = 1 to 4
  %m = @word(%methods, !m)
  for !weighted = 0 to 1
    %late = "cov=boot, btmethod=" + %m + ", btreps=30, btseed=21"
    %early = %late
    if !weighted = 1 then
      %late = %late + ", w=w, wtype=ivar, wscale=none"
      %early = %early + ", w=ws, wtype=ivar, wscale=none"
    endif
    smpl 6 30
    equation elate.qreg({%late}) y c x1 x2
    smpl 1 25
    equation eearly.qreg({%early}) ys c x1s x2s
    smpl @all
    for !j = 1 to 3
      call within(%m + " weighted=" + @str(!weighted) + " s.e. " + @str(!j), elate.@stderrs(!j), eearly.@stderrs(!j), 1e-12)
    next
  next
next
