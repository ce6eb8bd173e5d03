' A flow line that fails is counted once and the run goes on past it, as
' any other failing line: a bad CALL goes on with the line after it, and an
' IF, WHILE or FOR whose test or bounds cannot be computed is left as if its
' test were false. (Before, the failing line ran again until the limit was
' reached: 100,000 times under SETMAXERRS 100000.)
include _fn_checks
setmaxerrs 100000
call nosuch
!afterCall = @errorcount
!inside = 0
if nosuch > 0 then
  !inside = 1
endif
!afterIf = @errorcount
while nosuch > 0
  !inside = 2
wend
!afterWhile = @errorcount
for !i = 1 to nosuch
  !inside = 3
next
!afterFor = @errorcount
clearerrs
setmaxerrs 1
if !afterCall <> 1 or !afterIf <> 2 or !afterWhile <> 3 or !afterFor <> 4 then
  call fail("the counts after CALL, IF, WHILE and FOR are " + @str(!afterCall) + " " + @str(!afterIf) + " " + @str(!afterWhile) + " " + @str(!afterFor))
endif
if !inside <> 0 then
  call fail("a block whose test failed ran its body (" + @str(!inside) + ")")
endif
