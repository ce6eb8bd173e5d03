' PAGESTRUCT by one undated identifier whose values are not in order: the
' page keeps its three observations, sorted by the identifier, each series
' value staying with its identifier.
include _wf_checks

wfcreate(wf=ids) u 3
series code
code(1) = 30
code(2) = 10
code(3) = 20
series w = 100 + code
pagestruct code
call same("@OBSRANGE after PAGESTRUCT CODE", @obsrange, 3)
call same("smallest identifier first", code(1), 10)
call same("largest identifier last", code(3), 30)
call same("W stays with its identifier", w(1), 110)
call same("W of the last identifier", w(3), 130)
