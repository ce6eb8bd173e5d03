 &nlx11q  ser='X', begyr=90, begob=1, lstyr=99, lstob=4, reset='y',
         sspan='n', indec=3, fmt='(G32.20)', numtbl=1, prtout='s',
         addmul='m', outdec=3, &end
 &nltblq  tbl(1)='d11', tblfmt='(G32.20)', overit='o'
         tbldec=3, drive='@WORK@/', forcst='n'  &end
X-11.2 run for X     
@WORK@/TXX11TMP.DAT
@WORK@/TXX11TMP.RES
 &nlx11q  stop='y' &end
