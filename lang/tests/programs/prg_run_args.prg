' RUN and EXEC pass the words after the program's name: %0, %1, ... are the
' words one by one (a word in double quotes keeps its blanks and loses its
' quotes, doubled quotes become one), %ARGS is the whole text, and a word
' that reads as a number gives that number through @VAL. EXEC runs the same
' way, with or without options.
include _fn_checks
wfcreate u 2
%here = @linepath

subroutine ran(string %how, string %words, string %all, scalar !first)
  if words <> %words or all <> %all then
    call fail(%how + " gives [" + words + "] and [" + all + "], not [" + %words + "] and [" + %all + "]")
  endif
  if @isna(!first) <> @isna(first) or (not @isna(first) and first <> !first) then
    call fail(%how + " reads the first word as " + @str(first) + ", not " + @str(!first))
  endif
endsub

run {%here}_prg_run_args first 12 "with blank"
call ran("three words", "3:first|12|with blank", "first 12 ""with blank""", na)
run {%here}_prg_run_args -1.5e2 2.50
call ran("numbers", "2:-1.5e2|2.50|", "-1.5e2 2.50", -150)
run {%here}_prg_run_args "say ""hi"""
call ran("doubled quotes", "1:say ""hi""||", """say """"hi""""""", na)
run {%here}_prg_run_args
call ran("no words", "0:||", "", na)
run(q, 5) {%here}_prg_run_args.prg Mixed Case
call ran("options and an extension", "2:Mixed|Case|", "Mixed Case", na)
exec {%here}_prg_run_args 7 "a b"
call ran("EXEC", "2:7|a b|", "7 ""a b""", 7)
exec(q) {%here}_prg_run_args.prg 8
call ran("EXEC with an option", "1:8||", "8", 8)
