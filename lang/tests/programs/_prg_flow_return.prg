' For prg_flow_ends.prg: RETURN outside a subroutine ends this program.
string reached = "before return"
return
string reached = "after return"
