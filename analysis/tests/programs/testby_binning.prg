' When a numeric classifier is grouped into interval bins, and which bins:
' too many distinct values or too few observations per value bin it; the
' bins are of one width 1, 2 or 5 times a power of ten, the smallest that
' covers the range in the bin count, and empty bins are left out.
include ../../../data/tests/programs/_view_checks

' The labels of the category rows of a TESTBY table, joined with "; ".
subroutine labels(table lb_t, string %want)
  %got = ""
  !start = 0
  for !r = 1 to 400
    %cell = @trim(lb_t(!r, 1))
    if %cell = "All" then
      exitloop
    endif
    if !start then
      if %got <> "" then
        %got = %got + "; "
      endif
      %got = %got + %cell
    endif
    if %cell = "K" then
      !start = 1
    endif
  next
  if @len(%got) <> @len(%want) or %got <> %want then
    call fail(lb_t.@name + " has the categories [" + %got + "], not [" + %want + "]")
  endif
endsub

' 100 distinct values are 101 categories with the NA one: above the
' default maximum of 100
wfcreate u 200
series y = @trend
series k = @mod(@trend, 100)
freeze(t1) y.testby(mean) k
call labels(t1, "[0, 20); [20, 40); [40, 60); [60, 80); [80, 100)")
' 99 values over 300 observations stay as they are
wfcreate u 300
series y = @trend
series k = @mod(@trend, 99)
freeze(t2) y.testby(mean) k
call celltext(t2, 9, 3, "(98, 201)")

' 3 values over 5 observations: 1.25 a category, below the default 2
wfcreate u 5
series y = @trend
series k
k.fill 1, 2, 3, 1, 2
freeze(t3) y.testby(mean) k
call labels(t3, "[1, 1.5); [2, 2.5); [3, 3.5)")

' range 0.74 in 5 bins: width 0.2, and the extra bin [1, 1.2) stays empty
series k
k.fill 0.13, 0.3, 0.5, 0.7, 0.87
freeze(t4) y.testby(mean, b=5) k
call labels(t4, "[0, 0.2); [0.2, 0.4); [0.4, 0.6); [0.6, 0.8); [0.8, 1)")

' range 10 in 5 bins: width 2, and 10 falls into its own bin
series k
k.fill 0, 2.5, 5, 7.5, 10
freeze(t5) y.testby(mean, b=5) k
call labels(t5, "[0, 2); [2, 4); [4, 6); [6, 8); [10, 12)")

' three equal values: one bin of width 1
wfcreate u 3
series y = @trend
series k = 3
freeze(t6) y.testby(mean) k
call labels(t6, "[3, 4)")
