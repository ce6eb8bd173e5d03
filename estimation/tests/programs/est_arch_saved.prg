' warns: Convergence not achieved after 50 iterations
' (the notice on standard error: the component model's likelihood climbs slowly, and its m=50, one of the options the record keeps, stops it short)
' ARCH equations go through WFSAVE and WFOPEN in each record form: the
' classic one (whose letters stand for the options), the form for other
' specifications and the one for a backcast the older forms cannot hold.
' Their coefficients, covariances, statistics, commands and output tables
' are those they had, and they estimate again to the same values.
include ../../../lang/tests/programs/_fn_checks
include ../../../data/tests/programs/_view_checks
include _arch_reference
include _eq_saved_checks

%stats = "@logl @aic @schwarz @hq @regobs @ncoef @r2 @ssr"
equation e_classic.arch(1,1) y c x
equation e_component.arch(cgarch,thrsh=1,m=50) y c x
equation e_inmean.arch(1,1,archm=sd) y c x
equation e_t.arch(1,1,tdist) y c x
equation e_half.arch(1,1,backcast=0.5) y c x
equation e_z.arch(1,1,z,backcast=1) y c x
equation e_igarch.arch(1,1,integrated) y c x
%names = "e_classic e_component e_inmean e_t e_half e_z e_igarch"
for !j = 1 to @wcount(%names)
  %q = @word(%names, !j)
  call keepeq(%q, %stats)
next
wfsave archsaved
wfclose
wfopen archsaved
for !j = 1 to @wcount(%names)
  %q = @word(%names, !j)
  if @len(%q) <> @len("e_z") or %q <> "e_z" then
    call sameeq(%q, %stats)
  endif
next
' The classic form holds no backcast: Z gives it back as "BACKCAST = 1".
if @len(e_z.@command) <> @len("ARCH(1,1,Z,BACKCAST = 1) Y C X") or e_z.@command <> "ARCH(1,1,Z,BACKCAST = 1) Y C X" then
  seterr "e_z reads back as " + e_z.@command
endif
vector zb = e_z.@coefs
call within("e_z coefficients", @max(@abs(zb - e_z_b)), 0, 0)
call within("e_z logl", e_z.@logl, e_z_m(1), 0)

' Estimated again from what the file held, an equation gives its values.
e_half.arch(1,1,backcast=0.5) y c x
call within("backcast 0.5 again", e_half.@logl, e_half_m(1), 1e-9)
