' The likely mistakes with FIT and FORECAST: an equation without estimates,
' no forecast name, a name that belongs to another object or to a formula,
' one name for both series; a failed forecast leaves the series as they
' were and makes none. A dependent that cannot be put
' back into its level at an observation (Y/X with X = 0) gives NA there.
include ../../../lang/tests/programs/_fn_checks
include _ls_small

equation eq0
call fails("eq0.fit yf", "Equation estimates are not valid")
equation eq1.ls y c x1 x2
call fails("eq1.fit", "Invalid argument")
series ydyn = 5
scalar taken = 1
equation eq2.ls y c y(-1) x1
call fails("eq2.forecast ydyn taken", "TAKEN")
call within("ydyn(3) after the failure", ydyn(3), 5, 0)
call fails("eq2.forecast ynew taken", "TAKEN")
if @isobject("ynew") then
  seterr "a failed forecast made its series"
endif
call fails("eq2.forecast ynew ynew", "Invalid argument")
' A formula series is not overwritten.
frml ytwice = y * 2
call fails("eq2.fit ytwice", "can not be modified")
call within("ytwice(3)", ytwice(3), 2 * y(3), 0)

series x1z = x1
x1z(22) = 0
smpl 1 20
equation eq3.ls y/x1z c x2
smpl 21 25
eq3.fit yr
smpl 1 25
scalar yr22 = yr(22)
if not @isna(yr22) then
  seterr "yr(22) should be NA"
endif
!b1 = eq3.@coefs(1)
!b2 = eq3.@coefs(2)
call within("yr(23)", yr(23), (!b1 + !b2 * x2(23)) * x1z(23), 1e-10)
