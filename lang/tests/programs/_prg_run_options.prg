' For prg_run_options.prg: keeps what it reads of its program options, runs
' itself once more with other options, and reads its own again afterwards.
%seen = @option(1) + "|" + @option(2) + "|" + @option(3) + "|" + @option(11) + "|"
%seen = %seen + @equaloption("n") + "|" + @str(@hasoption("yes")) + @str(@hasoption("no"))
if @option(1) = "INNER" then
  string inner = %seen
else
  string outer = %seen
  %here = @linepath
  run {%here}_prg_run_options(inner)
  string outerafter = @option(1) + "|" + @option(2)
endif
