' A line that a replacement variable spells wholly runs as what it spells:
' a command whose word carries options, an object's procedure, a
' declaration, an assignment to a series or to one of its observations.
wfcreate u 4
%line = "series y = 1"
{%line}
%line = "y.fill(l) 5, 6"
{%line}
if y(1) <> 5 or y(4) <> 6 then
  seterr "an object's procedure in braces did not fill the series"
endif
%line = "rndseed(type=kn) 12"
{%line}
!a = @rnd
rndseed(type=kn) 12
if @rnd <> !a then
  seterr "a command with options in braces did not run as typed"
endif
%name = "y"
{%name} = 7
%name = "y(2)"
{%name} = 8
if y(1) <> 7 or y(2) <> 8 or y(3) <> 7 then
  seterr "assignments spelt by braces went wrong"
endif
