from fractions import Fraction as F
N=24; K=10
M=N+2*K+6
mu=[F(0)]*M; mu[1]=F(1)
for n in range(2,M):
    mu[n]=(mu[n-1]-sum(i*mu[i]*mu[n+1-i] for i in range(2,n)))/(n+1)
print("mu:", [str(x) for x in mu[:6]])
# 1/mu as Laurent: 1/mu = (1/eta) * 1/(mu/eta)
q=mu[1:]+[F(0)]
inv=[F(0)]*M; inv[0]=1/q[0]
for i in range(1,M):
    inv[i]=-sum(q[j]*inv[i-j] for j in range(1,i+1))/q[0]
# inv[i] is coefficient of eta^(i-1) in 1/mu
# Bernoulli numbers
def bern(n):
    B=[F(0)]*(n+1); B[0]=F(1)
    from math import comb
    for m in range(1,n+1):
        B[m]=-sum(comb(m+1,k)*B[k] for k in range(m))/F(m+1)
    return B
B=bern(2*K+6)
# gamma_k: Gamma*(z)=exp(sum B2j/(2j(2j-1) z^(2j-1))) = sum gamma_k z^-k
L=[F(0)]*(K+2)
for j in range(1,(K+3)//2+1):
    if 2*j-1<=K+1: L[2*j-1]=B[2*j]/(2*j*(2*j-1))
g=[F(0)]*(K+2); g[0]=F(1)
for n in range(1,K+2):
    g[n]=sum(k*L[k]*g[n-k] for k in range(1,n+1))/n
print("gamma_k:", [str(x) for x in g[:5]])
# c_0 = 1/mu - 1/eta : power series coeff of eta^i = inv[i+1]
c=[inv[i+1] for i in range(M-1)]
coeffs=[c[:N]]
for k in range(1,K):
    # (1/eta) d/deta c  -> coefficient of eta^(i-2) is i*c[i]
    d=[F(0)]*(len(c))
    pole = c[1]  # coefficient of eta^-1 from i=1
    for i in range(2,len(c)): d[i-2]+=i*c[i]
    sgn = (-1)**k
    # + (-1)^k g_k / mu : pole part g_k*inv[0]/eta
    assert pole + sgn*g[k]*inv[0]==0, (k,pole,g[k])
    for i in range(len(c)-2):
        d[i]+=sgn*g[k]*inv[i+1]
    c=d[:len(c)-2]
    coeffs.append(c[:N])
with open('/tmp/p16/temme_coeffs.txt','w') as f:
    for k,row in enumerate(coeffs):
        f.write(' '.join(repr(float(x)) for x in row)+'\n')
print([float(coeffs[k][0]) for k in range(K)])
