' Numbers no count can hold (beyond 32 bits, beyond 2^53, at the ends of
' the doubles, NA) given where a command, procedure or @-function reads a
' count, a position, a width or a size: each statement ends, with an error
' or without one, and the program goes on. Such numbers were once converted
' by casts the sanitizer build stopped at and a release build read as any
' number at all.
' warns: Warning: NA is an unrecognized option for ADDTEXT and is ignored
' warns: Warning: NA is an unrecognized option for CROSS and is ignored
include _fn_checks

subroutine tries(string %statement)
  clearerrs
  setmaxerrs 3
  {%statement}
  clearerrs
  setmaxerrs 1
endsub

wfcreate u 20
series x = @trend
series cn = @trend + 1
group cons cn x
graph g1.line x
table(3,3) tq
text v
v.append a b
matrix(3,3) m = 1
string s = "abcdef"
%statements = "g1.addtext({v})_""a""|g1.addtext(1,{v})_""a""|%r=v.@line({v})|setcell(tq,1,2,3.14159,{v})|" _
  + "setcell(tq,{v},2,3.1)|cons.cross({v})|tq.insertcol({v})|tq.deletecol({v})|tq.insertrow({v})|" _
  + "g1.legend_position({v},1)|g1.datelabel_interval(obs,{v})|%r=@left(s,{v})|%r=@mid(s,{v},2)|" _
  + "%r=@word(""a_b"",{v})|!r=x({v})|!r=m({v},1)|tq.setwidth(2)_{v}|smpl_@first_@first+{v}|" _
  + "series_y=x(-{v})|series_y=@movav(x,{v})|matrix_m3=@filledmatrix({v},2,1)|rndseed_{v}|" _
  + "%r=@str(1.5,""f.""+@str({v}))|g1.axis(l)_range(0,{v})|g1.setelem(1)_symbol({v})|" _
  + "g1.setelem(1)_lpat({v})|g1.align({v},1,1)|g1.addtext(t,font({v}))_""a""|g1.legend_font({v})|" _
  + "tq.copyrange_1_1_{v}_{v}_tq_1_1|matrix_m4=@resample(m,{v})|g1.options_gridl({v})"
%values = "2147483648 -2147483648 -2147483649 9007199254740993 1e308 -1e308 na"
!statements = @wcount(@replace(%statements, "|", " "))
for %v {%values}
  for !i = 1 to !statements
    %st = @word(@replace(%statements, "|", " "), !i)
    %st = @replace(@replace(%st, "_", " "), "{v}", %v)
    call tries(%st)
  next
next

' What the numbers mean where they are read: a position past the table is
' refused, an NA width leaves the digits as they were, a line past the
' text's lines is no line.
call fails("tq.insertcol(2147483648)", "2147483648")
call fails("%r = v.@line(1e19)", "out of range")
tq(1, 1) = 2.5
setcell(tq, 1, 1, 2.5, na)
if @val(tq(1, 1)) <> 2.5 then
  call fail("an NA width changed the cell to " + tq(1, 1))
endif
