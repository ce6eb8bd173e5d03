 &nlx11  ser='SALES', begyr=1992, begob=3, lstyr=2001, lstob=9, reset='y',
         sspan='s', indec=3, fmt='(G32.20)', numtbl=2, prtout='s',
         addmul='m', outdec=3, &end
 &nlxop  td='a',  holday='f',  &end
 &nltbl  tbl(1)='d10', tbl(2)='d11', tblfmt='(G32.20)', overit='o'
         tbldec=3, drive='@WORK@/', forcst='y'  &end
X-11.2 run for SALES  with sliding spans
@WORK@/TXX11TMP.DAT
@WORK@/TXX11TMP.RES
 &nlx11  stop='y' &end
