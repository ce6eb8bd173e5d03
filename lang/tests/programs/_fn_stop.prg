' A subroutine that stops the program on the fourth line of this file, for
' fn_checks_report_lines.prg.
subroutine stopnow
  seterr "the check failed here"
endsub
