' Alpha series: ALPHA declares one with an assignment, observations are set
' and read one by one, text expressions build new ones from texts and
' numbers, comparisons give numeric series and sample conditions, texts of
' numbers turn back into numbers, and an observation never set is empty.
' The likely mistakes: text assigned to a numeric series and the reverse, a
' justification that names none.
include ../../../lang/tests/programs/_fn_checks
wfcreate u 4
alpha a = "x"
a(2) = "Long Text"
a(3) = "y"
alpha b = a + "-" + @str(@trend)
alpha up = @upper(a)
if b(1) <> "x-0" or b(2) <> "Long Text-1" or up(2) <> "LONG TEXT" or @len(a(2)) <> 9 then
  call fail("text expressions give " + b(1) + "|" + b(2) + "|" + up(2))
endif

' a comparison of texts is a number; as a sample condition it selects
series isy = (a = "y")
if isy(3) <> 1 or isy(1) <> 0 then
  call fail("the comparison series reads " + @str(isy(1)) + " " + @str(isy(3)))
endif
smpl if a = "y"
if @obssmpl <> 1 then
  call fail("the sample of a = ""y"" holds " + @str(@obssmpl) + " observations")
endif
smpl @all

' numbers to texts and back
series v = @trend + 0.5
alpha t = @str(v)
series back = @val(t)
if t(3) <> "2.5" or back(4) <> 3.5 then
  call fail("numbers as texts give " + t(3) + " and back " + @str(back(4)))
endif

alpha empty
if empty(2) <> "" or not @isempty(empty(2)) then
  call fail("an observation never set reads [" + empty(2) + "]")
endif
a.setjust right

call fails("series n = a", "Can not assign string expression to numeric variable")
call fails("alpha n2 = v", "Can not assign numeric expression to string variable")
call fails("a.setjust middle", "Invalid justification MIDDLE")
