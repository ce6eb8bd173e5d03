' RETURN outside a subroutine and GOTO on its own end the program they stand
' in, so the program that RUN them goes on; STOP inside a loop of a
' subroutine ends that program and every program that ran it, which leaves
' the program with status 0. (RUN reads a relative name from the current
' folder, so the programs are named by the folder of this one.)
wfcreate u 2
%here = @linepath
run {%here}_prg_flow_return
if reached <> "before return" then
  seterr "RETURN did not end the program it stands in"
endif
run {%here}_prg_flow_goto
if reached <> "before goto" then
  seterr "GOTO did not end the program it stands in"
endif

subroutine runstop
  for !i = 1 to 3
    run {%here}_prg_flow_stop
    string reached = "after run"
  next
endsub
call runstop
seterr "STOP did not end the program that ran it"
