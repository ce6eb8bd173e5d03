' For prg_run_args.prg: keeps the words it was given, one per string
' object, and the first word read as a number.
string words = @str(@wcount(%args)) + ":" + %0 + "|" + %1 + "|" + %2
string all = %args
scalar first = @val(%0)
