' For prg_flow_ends.prg: GOTO on its own ends this program.
string reached = "before goto"
goto
string reached = "after goto"
