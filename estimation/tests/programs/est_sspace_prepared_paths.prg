' The likelihood member through each way the object's preparation takes
' what its lines read, on the Nile's local level at the published variances
' against statsmodels (ref_nile_fixed_ll, data/make_sspace_reference.py):
' the signal a bare series and an expression of it; variances written as
' arithmetic of numbers, held once for every period; observations left out
' of the sample as the missing signals they stand for, against the same
' signals set to NA; a variance that moves by observation; the member asked
' twice and after the sample changed.
include ../../../lang/tests/programs/_fn_checks
include _nile_reference
include _sspace_reference

sspace bare
bare.append @signal nile = level + [var = 15099]
bare.append @state level = level(-1) + [var = 1469.1]
call within("a bare series", bare.@logl, ref_nile_fixed_ll, 1e-8)
call within("a bare series asked again", bare.@logl, ref_nile_fixed_ll, 1e-8)

sspace formula
formula.append @signal nile * 1 = level + [var = 150.99 * 100]
formula.append @state level = level(-1) + [var = exp(log(1469.1))]
call within("the signal and the variances as expressions", formula.@logl, ref_nile_fixed_ll, 1e-8)

' Left out of the sample or missing: the filter skips the same updates.
series gapped = nile
smpl 1900 1910 1950 1950
gapped = na
smpl @all
sspace holes
holes.append @signal gapped = level + [var = 15099]
holes.append @state level = level(-1) + [var = 1469.1]
!holes = holes.@logl
smpl 1871 1899 1911 1949 1951 1970
sspace gaps
gaps.append @signal nile = level + [var = 15099]
gaps.append @state level = level(-1) + [var = 1469.1]
call within("a sample with gaps against missing signals", gaps.@logl, !holes, 1e-10)
smpl @all
if @abs(!holes - ref_nile_fixed_ll) < 1 then
  call fail("the missing signals left the likelihood as it was")
endif
call within("the whole sample again", bare.@logl, ref_nile_fixed_ll, 1e-8)

' A variance by observation: 15099 on the whole sample but the last year.
series v = 15099
v(100) = 30000
sspace moving
moving.append @signal nile = level + [var = v]
moving.append @state level = level(-1) + [var = 1469.1]
sspace moving2
moving2.append @signal nile = level + [var = 15099 + (@trend = 99) * 14901]
moving2.append @state level = level(-1) + [var = 1469.1]
call within("a variance by observation, from a series or a formula", moving.@logl, moving2.@logl, 1e-10)
if @abs(moving.@logl - ref_nile_fixed_ll) < 1e-6 then
  call fail("the last year's variance did not reach the filter")
endif
