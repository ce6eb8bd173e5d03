' XOPEN(type=m) reaches the MATLAB link's server (GNU Octave here): XRUN
' runs commands in its base workspace with ">> " and the printed output in
' the link's log; a command Octave refuses writes its "???" message to the
' log and is no error of the program. The numbers are Octave's own: the
' element (2,3) of magic(3) is 7.
wfcreate u 2
xopen(type=m)
xrun "x = magic(3);"
xrun "disp(x(2,3))"
xrun "y = no_such_function(1)"
xlogsave(type=textobj) logt
%got = ""
for !i = 1 to logt.@linecount
  if @left(logt.@line(!i), 3) = ">> " then
    %got = %got + "|" + logt.@line(!i) + "|" + logt.@line(!i + 1)
  endif
next
%want = "|>> x = magic(3);|>> disp(x(2,3))|>> disp(x(2,3))|7|>> y = no_such_function(1)|??? 'no_such_function' undefined"
if @left(%got, @len(%want)) <> %want then
  seterr "log: " + %got
endif
' XCLOSE(keeplog) and a new link: the name checks and XRUN still answer.
xclose(keeplog)
xopen(m, nolog)
xrun "z = 3"
xclose
