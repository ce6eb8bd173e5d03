' For prg_flow_ends.prg: STOP ends this program and the one that ran it.
string reached = "before stop"
if 1 then
  stop
endif
string reached = "after stop"
