' LOCAL SMPL in a subroutine keeps the sample the subroutine changes to
' itself: the caller's sample is back when the subroutine returns, also
' after a subroutine it called changed it, and GLOBAL SMPL puts it back at
' once, so that later SMPL statements change the caller's. Without LOCAL
' SMPL a subroutine's SMPL stays; outside subroutines LOCAL SMPL is an error.
include _fn_checks
wfcreate a 2001 2010
series x = @trend

subroutine narrow(scalar !first, scalar !last)
  smpl !first !last
endsub

subroutine local_narrow(scalar !inside)
  local smpl
  smpl 2003 2004
  call narrow(2003, 2005)
  !inside = @obssmpl
endsub

subroutine local_then_global(scalar !inside)
  local smpl
  smpl 2001 2002
  global smpl
  !inside = @obssmpl
  smpl 2001 2003
endsub

!in1 = 0
call local_narrow(!in1)
!after1 = @obssmpl
call narrow(2005, 2006)
!after2 = @obssmpl
smpl @all
!in3 = 0
call local_then_global(!in3)
!after3 = @obssmpl
%seen = @str(!in1) + " " + @str(!after1) + " " + @str(!after2) + " " + @str(!in3) + " " + @str(!after3)
if @len(%seen) <> @len("3 10 2 10 3") or %seen <> "3 10 2 10 3" then
  call fail("observations in and after the calls: [" + %seen + "], not [3 10 2 10 3]")
endif

' (not through the checks' subroutine: the main program is the point)
setmaxerrs 3
local smpl
%m1 = @lasterrstr
global smpl
%m2 = @lasterrstr
clearerrs
setmaxerrs 1
if @instr(%m1, "LOCAL and GLOBAL only apply in subroutines") <> 1 or @instr(%m2, "LOCAL and GLOBAL only apply in subroutines") <> 1 then
  call fail("LOCAL SMPL outside subroutines gives [" + %m1 + "] and GLOBAL SMPL [" + %m2 + "]")
endif
