' The registrations on a full settings folder name the full disk as every
' writer does: ADDIN said "Path or file not found .../ProgReg.ini" with the
' file there, and a program's TDXADD ended with status 0 and no message.
' full_disk_writers_test.py runs it with the settings folder full.
subroutine fulldisk(string %statement)
  clearerrs
  setmaxerrs 2
  {%statement}
  %message = @lasterrstr
  !count = @errorcount
  clearerrs
  setmaxerrs 1
  if !count <> 1 then
    seterr %statement + " should fail on a full disk"
  endif
  if @instr(%message, "No space left on device") = 0 then
    seterr %statement + " fails with [" + %message + "], which does not name the full disk"
  endif
endsub

' The add-in program's path is the run's argument.
call fulldisk("addin(type=series, proc=fullproc) " + %0)
call fulldisk("tdxadd Full.Ext(name=Full,type=fullext)")
