' Holt-Winters smoothing with every parameter estimated stops at the minimum
' of its mean squared one-step error, to the four decimals the table prints:
' on AirPassengers the additive method at alpha 0.2115, beta 0, gamma 1
' (a search from alpha = 1, where gamma changes nothing, does not stay
' there) and the multiplicative one at alpha 0.8498, against the minima
' make_smooth_reference.py finds for the same start and recursion.
include _independence_checks
include _smooth_reference

pageselect air
for %m add mult
  %letter = @left(%m, 1)
  freeze(tt) ap.smooth({%letter}) ap_{%m}
  call findrow(tt, "Parameters:", 1)
  !r = !vc_row
  call celltext(tt, !r, 5, @str(ref_{%m}_alpha, "f.4"))
  call celltext(tt, !r + 1, 5, @str(ref_{%m}_beta, "f.4"))
  call celltext(tt, !r + 2, 5, @str(ref_{%m}_gamma, "f.4"))
  call findrow(tt, "Sum of Squared Residuals", 1)
  call cellnear(tt, !vc_row, 5, ref_{%m}_ssr, 0.005)
  delete tt
next
