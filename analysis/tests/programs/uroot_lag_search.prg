' The automatic lag of the ADF test against a search written out here:
' each lag's test equation over the common sample of the longest one
' (observations 8 to 200 for 6 lags), the criterion from its SSR, the
' smallest value winning and ties keeping the shorter lag.
include _independence_checks
wfcreate u 200
rndseed 2024
series e = nrnd
series x = 0
smpl 2 200
x = x(-1) + e + 0.4 * e(-1)
smpl @all

subroutine bestlag(string %crit, scalar vb_max)
  smpl 8 200
  !vb_t = 193
  !vb_best = -1
  !vb_value = 0
  for !vb_p = 0 to vb_max
    %vb_spec = "d(x) x(-1) c"
    for !vb_j = 1 to !vb_p
      %vb_spec = %vb_spec + " d(x(-" + @str(!vb_j) + "))"
    next
    equation vb_eq.ls {%vb_spec}
    !vb_k = !vb_p + 2
    !vb_s2 = vb_eq.@ssr / !vb_t
    if %crit = "AIC" then
      !vb_c = @log(!vb_s2) + 2 * !vb_k / !vb_t
    else
      !vb_c = @log(!vb_s2) + !vb_k * @log(!vb_t) / !vb_t
    endif
    if !vb_best < 0 or !vb_c < !vb_value then
      !vb_best = !vb_p
      !vb_value = !vb_c
    endif
  next
  smpl @all
  !chosen = !vb_best
endsub

x.uroot(adf, info=aic, maxlag=6, save=va)
call bestlag("AIC", 6)
call same("the AIC lag", va(2), !chosen)
x.uroot(adf, maxlag=6, save=vs)
call bestlag("SIC", 6)
call same("the SIC lag", vs(2), !chosen)
call same("the maximum lag", vs(8), 6)
