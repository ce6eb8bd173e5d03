' Names listed by type, and the members every named object answers.
' @wlookup's second argument keeps the objects of the types it names
' (a group among them); @type, @name and @dtype answer for an object that
' was never estimated, while its estimation members are still refused;
' a text's SAVE writes its file with printing on, as without.
include _fn_checks

wfcreate u 10
series x = @obsnum
series y = 2 * x
group gxy x y
group gx x
matrix(2, 2) mm = 1
vector(3) vv = 1
scalar sc = 1

call textscalar("@wlookup(""*"", ""group"")", "gx gxy")
call textscalar("@wlookup(""g*"", ""group"")", "gx gxy")
call textscalar("@wlookup(""gx"", ""group"")", "gx")
call textscalar("@wlookup(""*"", ""series"")", "x y")
call textscalar("@wlookup(""*"", ""group series"")", "gx gxy x y")
call textscalar("@wlookup(""*"", ""vector"")", "vv")
call textscalar("@wlookup(""x"", ""group"")", "")
call fails("%w = @wlookup(""*"", ""nosuchtype"")", "Invalid object type specified")

logl ll
sspace ss
equation eq
call textscalar("ll.@type", "LOGL")
call textscalar("ss.@type", "SSPACE")
call textscalar("eq.@type", "EQUATION")
call textscalar("ll.@name", "LL")
call textscalar("ss.@name", "SS")
call fails("!n = ll.@ncoef", "not valid")
call fails("!n = ss.@ncoef", "no @SIGNAL line")

text tx
tx.append first line
pon
tx.save fn_wlookup_text.txt
poff
text back
back.append(file) fn_wlookup_text.txt
if @len(back.@line(1)) <> @len("first line") or back.@line(1) <> "first line" then
  call fail("the text saved with printing on reads [" + back.@line(1) + "]")
endif
