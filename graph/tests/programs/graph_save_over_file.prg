' A graph saved over a file of its name replaces it whole, for a picture
' its own writer draws (PNG) and one drawn into the file (EPS): the file
' keeps the permissions the user gave it, holds the new picture, and no new
' file is left beside it.
wfcreate u 20
series x = @obsnum
freeze(g1) x.line
shell printf old > g1.png
shell printf old > g1.eps
shell chmod 604 g1.png g1.eps
g1.save(t=png) g1
g1.save(t=eps) g1
shell test $(find g1.png g1.eps -perm 604 | wc -l) -eq 2
shell head -c 4 g1.png | grep -q PNG
shell head -c 4 g1.eps | grep -q PS
shell test -z "$(ls -A | grep -F .~partial.)"
