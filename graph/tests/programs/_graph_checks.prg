' Checks shared by the graph programs.

' Runs the statement, which must fail with a message holding the text.
subroutine fails(string %statement, string %want)
  clearerrs
  setmaxerrs 2
  {%statement}
  %gc_message = @lasterrstr
  !gc_count = @errorcount
  clearerrs
  setmaxerrs 1
  if !gc_count <> 1 then
    call fail(%statement + " should fail with " + %want)
  endif
  if @instr(%gc_message, %want) = 0 then
    call fail(%statement + " fails with [" + %gc_message + "], not with " + %want)
  endif
endsub

' The object must exist and be a graph.
subroutine isgraph(string %name)
  if @isobject(%name) = 0 then
    call fail(%name + " was not made")
  else
    if @len({%name}.@type) <> @len("GRAPH") or {%name}.@type <> "GRAPH" then
      call fail(%name + " is a " + {%name}.@type)
    endif
  endif
endsub

subroutine fail(string %message)
  seterr %message
endsub
