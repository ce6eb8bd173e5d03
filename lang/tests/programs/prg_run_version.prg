' RUN(VER4) runs a program with version-4 replacement: braces inside double
' quotes are replaced too, and a bare string variable in a command is
' written without quotes; RUN(VER5) and a plain RUN do neither.
include _fn_checks
wfcreate u 2
%here = @linepath
for %option ver4 ver5 none
  if %option = "none" then
    run {%here}_prg_run_version
  else
    run({%option}) {%here}_prg_run_version
  endif
  %seen = %option + ": " + inquotes + " / " + logged.@line(1)
  if %option = "ver4" then
    %want = "ver4: xabcy / abc"
  else
    %want = %option + ": x{" + "%s}y / ""abc"""
  endif
  if @len(%seen) <> @len(%want) or %seen <> %want then
    call fail("[" + %seen + "], not [" + %want + "]")
  endif
next
