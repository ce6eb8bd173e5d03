' For prg_line_comments.prg: keeps the arguments it was given.
string given = %args ' all of them
