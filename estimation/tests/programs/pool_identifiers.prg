' A pool's identifiers and groups: the declaration, DEFINE, ADD with its
' groups, DROP, ADDGROUP, the members that read them, and the identifiers
' and groups kept through WFSAVE and WFOPEN.
include ../../../data/tests/programs/_view_checks

subroutine ids(string %want)
  %got = p1.@crossids
  if @len(%got) <> @len(%want) or %got <> %want then
    call fail("identifiers are [" + %got + "], not [" + %want + "]")
  endif
endsub

wfcreate a 2000 2004
pool p1 _a _b _c
call ids("_A _B _C")
call same("@ncross", p1.@ncross, 3)
%second = p1.@idname(2)
if @len(%second) <> @len("_B") or %second <> "_B" then
  call fail("@idname(2) is " + %second)
endif
p1.add _D @GROUP G1 _A _D
call ids("_A _B _C _D")
p1.add @GROUP G1 _B
call ids("_A _B _C _D")
p1.drop _D
call ids("_A _B _C")
p1.addgroup G2 _B _C
' The groups answer @INGRP: member _B is in G1 and G2, _A in neither now.
series one_a = 1
series one_b = 1
series one_c = 1
p1.genr g? = one? * (@ingrp(G1) + 10 * @ingrp(G2))
call same("g_a", g_a(1), 0)
call same("g_b", g_b(1), 11)
call same("g_c", g_c(1), 10)
p1.define _x _y
call ids("_X _Y")
p1.define
call ids("_X _Y")
pool p1 _a _b _c
call ids("_A _B _C")

call fails("freeze(v) p1", "estimates are not valid")
call fails("freeze(v) p1.resids", "estimates are not valid")
call fails("p1.makesystem", "estimates are not valid")
wfsave pools.wf1
close pools
wfopen pools.wf1
call ids("_A _B _C")
p1.genr h? = one? * @ingrp(G2)
call same("h_c after WFOPEN", h_c(1), 1)
call same("h_a after WFOPEN", h_a(1), 0)
' A copy keeps the identifiers.
copy p1 p2
call same("copy @ncross", p2.@ncross, 3)

call fails("scalar s = p1.@idname(0)", "Function argument out of range")
call fails("scalar s = p1.@idname(4)", "Function argument out of range")
call fails("scalar s = p1.@ncrossest", "estimates are not valid")
call fails("p1.genr k? = one? + @ingrp(NOGROUP)", "Pool ID Group not found")
pool p3
call fails("p3.genr k? = 1", "Cross section identifiers have not been specified")
call fails("p3.describe x?", "Cross section identifiers have not been specified")
call fails("p1.ls y? c x?", "Y_A is not defined")
call fails("p3.ls y? c x?", "Cross section identifiers have not been specified")
call fails("p1.wald c(1)=0", "estimates are not valid")
