' Exact two-factor correlation matrices with one loading per variable:
' SORTH with uncorrelated factors, SOBL with factors correlated .4.
wfcreate u 100
matrix(6, 2) lam
lam.fill(b=r) .8, 0, .7, 0, .6, 0, 0, .7, 0, .6, 0, .5
matrix(2, 2) phi
phi.fill 1, .4, .4, 1
vector psi = @filledvector(6, 1) - @getmaindiagonal(lam * @transpose(lam))
sym sorth = @implode(lam * @transpose(lam) + @makediagonal(psi))
matrix cov = lam * phi * @transpose(lam)
sym sobl = @implode((cov + @transpose(cov)) / 2 + @makediagonal(psi))
