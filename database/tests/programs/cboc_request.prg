' CBOC against a loopback stand-in of the request service (data/cboc/
' cboc_server.py over python3-pyftpdlib): the request is uploaded, the
' service's folder polled for, its TSD file fetched and merged into the
' page (its options written with blanks and tabs around "="). The
' request file is gone afterwards and the transfer log holds no
' password.
include _db_checks
shell sh data/cboc/start_server.sh
wfcreate q 1999q1 2001q4
' the options as users spell them: blanks and tabs around "=", either case
%cboc = "cboc(U = alice, w" + @chr(9) + "=" + @chr(9) + "s3cret, x) gdp"
{%cboc}
shell kill $(cut -d" " -f1 server.txt)
call is("gdp at 2000q1", @elem(gdp, "2000q1"), 1)
call is("gdp at 2000q4", @elem(gdp, "2000q4"), 4)
call isna("gdp at 2001q1", @elem(gdp, "2001q1"))
call sametext("gdp's description", gdp.@description, "Served series GDP")
if @fileexist("input.cmd") then seterr "the request file was left behind"
endif
if @fileexist("served/input/server1") = 0 then seterr "no request was uploaded as server1"
endif
text xfer
xfer.append(file) xferlog.txt
for !i = 1 to xfer.@linecount
  if @instr(xfer.@line(!i), "s3cret") > 0 then seterr "the transfer log holds the password"
  endif
next
