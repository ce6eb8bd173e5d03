' A package names its install program itself, so the name may hold a quote:
' the program of that very name runs after the question (answered Yes
' without windows), and no part of the name is read as more of the command.
wfcreate u 2
%a = @addinspath
run data/packages/quotepkg.aipz
if not @fileexist(%a + "/quotepkg/set"" up.prg") then
  seterr "the package was not unpacked"
endif
if @isobject("quotepkg_said") = 0 then
  seterr "the install program did not run"
endif
if @len(quotepkg_said) <> @len("install program ran") or quotepkg_said <> "install program ran" then
  seterr "the install program did not run"
endif
