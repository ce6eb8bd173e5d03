' Two-step GMM with HAC weighting and Andrews' automatic bandwidth: for the
' Bartlett, Parzen and quadratic-spectral kernels the heading's bandwidth is
' the one the estimates used, the rule applied to the two-stage residuals'
' moments (not the final residuals' one), and
' the coefficients are those of make_gmm_andrews_reference.R.
include ../../../lang/tests/programs/_fn_checks
include _iv_reference
include _gmm_andrews_reference

for %k bart parz quadspec
  equation eg.gmm(covkern={%k}, covbw=andrews, instwgt=hac) q c p y @ y w1 w2
  for !i = 1 to 3
    call within(%k + " coef " + @str(!i), eg.@coefs(!i), ref_{%k}_coef{!i}, 1e-7)
  next
  freeze(tg) eg.output
  ' The weighting line wraps over two rows, at a blank or within a word.
  %line = ""
  for !r = 1 to 12
    if @instr(tg(!r, 1), "Estimation weighting matrix") > 0 then
      %line = @replace(tg(!r, 1) + @trim(tg(!r + 1, 1)), " ", "")
    endif
  next
  %want = "Andrewsbandwidth=" + @str(ref_{%k}_bw, "f.4")
  if @instr(%line, %want) = 0 then
    call fail(%k + ": the heading reads [" + %line + "], not " + %want)
  endif
  delete tg
next
