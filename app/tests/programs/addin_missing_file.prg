' expect: Path or file not found
' ADDIN names a program that must exist: a relative name is taken in the
' add-ins folder, with ".prg" added, and nothing is registered.
addin(proc=nothere) nothere  ' stops here
