' The first period of a variance ratio test's grid given as an expression
' is evaluated once for each test: the value the check accepts is the one
' the test's periods start from. A random draw stands for any expression
' whose value changes from one evaluation to the next: under a fixed seed
' each test takes exactly one draw, so the k-th test sees the k-th draw of
' the sequence drawn here beforehand. A first period below 2 is refused;
' any other gives the periods from that number on. A test that runs draws
' one more number, for the seed it keeps (a refused test keeps none).
include _independence_checks
wfcreate u 200
series x = @cumsum(@sin(@trend * @trend))
!n = 12
rndseed 6
vector(2 * !n) draws
for !i = 1 to 2 * !n
  draws(!i) = @floor(@rnd * 4) + 1
next
rndseed 6
!next = 1
for !i = 1 to !n
  scalar lo = draws(!next)
  !next = !next + 1 + (lo >= 2)
  %what = "grid " + @str(!i) + " from " + @str(lo)
  if @isobject("tv") then
    delete tv
  endif
  clearerrs
  setmaxerrs 2
  freeze(tv) x.vratio(grid) @floor(@rnd*4)+1 6 1
  %message = @lasterrstr
  !count = @errorcount
  clearerrs
  setmaxerrs 1
  if lo < 2 then
    if !count = 0 or @instr(%message, "for the grid defining the number of periods") = 0 then
      call fail(%what + ": not refused with the grid's message but [" + %message + "]")
    endif
  else
    if !count > 0 then
      call fail(%what + ": refused with [" + %message + "]")
    endif
    call findrow(tv, "Period", 1)
    for !r = 1 to 7 - lo
      call cellnear(tv, !vc_row + !r, 1, lo + !r - 1, 0)
    next
    call celltext(tv, !vc_row + 8 - lo, 1, "")
  endif
next
