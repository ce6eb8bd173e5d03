' The VAR's texts: the representations with symbolic coefficients and
' expressions in parentheses, APPEND and CLEARTEXT of the restriction texts
' (a wrong type is refused), and MAKESYSTEM's System specification.
include ../../../lang/tests/programs/_fn_checks
include _var_macrodata

var v1.ls 1 2 dlgdp dlcons @ c dlinv+dlgdp
freeze(t1) v1.representations
%want = "DLGDP = C(1,1)*DLGDP(-1) + C(1,2)*DLGDP(-2) + C(1,3)*DLCONS(-1) + C(1,4)*DLCONS(-2) + C(1,5) + C(1,6)*(DLINV+DLGDP)"
if t1.@linecount < 8 then
  call fail("the representations have " + @str(t1.@linecount) + " lines")
endif
%line = t1.@line(7)
if @len(%line) <> @len(%want) or %line <> %want then
  call fail("equation 1 reads [" + %line + "]")
endif
if @len(t1.@line(3)) <> @len("LS 1 2 DLGDP DLCONS @ C DLINV+DLGDP") or t1.@line(3) <> "LS 1 2 DLGDP DLCONS @ C DLINV+DLGDP" then
  call fail("the command line reads [" + t1.@line(3) + "]")
endif
var v0
freeze(t0) v0.representations
if @len(t0.@line(1)) <> @len("VAR does not have estimates") or t0.@line(1) <> "VAR does not have estimates" then
  call fail("an unestimated VAR shows [" + t0.@line(1) + "]")
endif

v1.append(coint) B(1,1)=1
v1.append(svar) @e1 = C(1)*@u1
v1.cleartext(svar)
v1.cleartext(coint)
call fails("v1.append(model) x", "Text type to append (SVAR or COINT) not specified correctly")
call fails("v1.cleartext(model)", "Text type to clear (SVAR or COINT) not specified correctly")
' MAKESYSTEM: numbered coefficients by variable, or by lag with BYLAG.
v1.makesystem(n=s1)
freeze(ts1) s1.spec
%want = "DLGDP = C(1)*DLGDP(-1) + C(2)*DLGDP(-2) + C(3)*DLCONS(-1) + C(4)*DLCONS(-2) + C(5) + C(6)*(DLINV+DLGDP)"
if ts1.@line(1) <> %want then
  call fail("the System's equation 1 reads [" + ts1.@line(1) + "]")
endif
%want = "DLCONS = C(7)*DLGDP(-1) + C(8)*DLGDP(-2) + C(9)*DLCONS(-1) + C(10)*DLCONS(-2) + C(11) + C(12)*(DLINV+DLGDP)"
if ts1.@line(3) <> %want then
  call fail("the System's equation 2 reads [" + ts1.@line(3) + "]")
endif
v1.makesystem(n=s2, bylag)
freeze(ts2) s2.spec
%want = "DLGDP = C(1)*DLGDP(-1) + C(2)*DLCONS(-1) + C(3)*DLGDP(-2) + C(4)*DLCONS(-2) + C(5) + C(6)*(DLINV+DLGDP)"
if ts2.@line(1) <> %want then
  call fail("the System by lag reads [" + ts2.@line(1) + "]")
endif
