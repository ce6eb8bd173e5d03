' The mistakes most likely in a @uidialog call: a type word that is not
' one, a target of the wrong kind, a missing prompt or list, too many
' controls. Each fails with its own message, names the bad word, and
' leaves the variables as they were.
include _fn_checks
wfcreate u 2
scalar tick = 0.5
string name = "abc"
call fails("!r = @uidialog(""slider"", tick, ""Volume"")", "Bad control type in User Dialog")
call fails("!r = @uidialog(""slider"", tick, ""Volume"")", "slider")
call fails("!r = @uidialog(""check"", name, ""Tick"")", "Incorrect return type from control")
call fails("!r = @uidialog(""edit"", tick, ""Name"")", "Incorrect return type from control")
call fails("!r = @uidialog(""check"")", "More arguments required")
call fails("!r = @uidialog(""check"", tick)", "Bad prompt string")
call fails("!r = @uidialog(""check"", tick, 3)", "Bad prompt string")
call fails("!r = @uidialog(""radio"", tick, ""Pick"", """")", "Bad list string")
call fails("!r = @uidialog(""text"", ""a"", ""edit"")", "Bad control type in User Dialog")
%many = ""
for !i = 1 to 21
  %many = %many + ", ""text"", ""t" + @str(!i) + """"
next
%many = @mid(%many, 3)
call fails("!r = @uidialog(" + %many + ")", "too many controls")
if tick <> 0.5 or name <> "abc" then
  call fail("a failed dialog wrote back: tick " + @str(tick) + ", name " + name)
endif
