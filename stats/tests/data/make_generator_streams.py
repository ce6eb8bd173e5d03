"""Prints the reference streams that random_generators_test.cpp holds.

Each generator is carried out here independently of the C++ code, from the
published descriptions of the algorithms:

* Knuth's lagged-Fibonacci generator (TAOCP Vol. 2, 3.6, rng-double.c, with
  his first ranf_start and with his 2002 revision) in exact integer
  arithmetic: its doubles are multiples of 2^-52 in [0, 1), so every mod-1 sum
  is an integer sum modulo 2^52.
* MT19937 with the 1998 sgenrand seeding: the 624 words are filled here, and
  the twist and tempering are CPython's own MT19937 (random.setstate and
  getrandbits(32)).
* L'Ecuyer's MRG32k5a (1999) in exact integer arithmetic modulo m1 and m2;
  the output is the combined integer times the published norm
  2.3283163396834613e-10, as his code computes it.

Run with: python3 make_generator_streams.py
"""
import random

KK, LL, TT = 100, 37, 70
ONE = 1 << 52   # 1.0 in units of 2^-52


def to_double(v):
    return v / ONE


def ranf_array(ran_u, n):
    aa = list(ran_u) + [0] * (n - KK)
    for j in range(KK, n):
        aa[j] = (aa[j - KK] + aa[j - LL]) % ONE
    for i in range(LL):
        ran_u[i] = (aa[n + i - KK] + aa[n + i - LL]) % ONE
    for i in range(LL, KK):
        ran_u[i] = (aa[n + i - KK] + ran_u[i - LL]) % ONE
    return aa


def bootstrap(seed):
    ss = 2 * ((seed & 0x3FFFFFFF) + 2)
    u = [0] * (KK + KK - 1)
    for j in range(KK):
        u[j] = ss
        ss += ss
        if ss >= ONE:
            ss -= ONE - 2
    u[1] += 1
    return u


def transfer(u):
    ran_u = [0] * KK
    for j in range(LL):
        ran_u[j + KK - LL] = u[j]
    for j in range(LL, KK):
        ran_u[j - LL] = u[j]
    return ran_u


def ranf_start_2002(seed):
    u = bootstrap(seed)
    s = seed & 0x3FFFFFFF
    t = TT - 1
    while t:
        for j in range(KK - 1, 0, -1):
            u[j + j] = u[j]
            u[j + j - 1] = 0
        for j in range(KK + KK - 2, KK - 1, -1):
            u[j - (KK - LL)] = (u[j - (KK - LL)] + u[j]) % ONE
            u[j - KK] = (u[j - KK] + u[j]) % ONE
        if s & 1:
            for j in range(KK, 0, -1):
                u[j] = u[j - 1]
            u[0] = u[KK]
            u[LL] = (u[LL] + u[KK]) % ONE
        if s:
            s >>= 1
        else:
            t -= 1
    ran_u = transfer(u)
    for _ in range(10):
        ranf_array(ran_u, KK + KK - 1)
    return ran_u


def ranf_start_original(seed):
    u = bootstrap(seed)
    ul = [0] * (KK + KK - 1)
    ul[1] = 1
    s = seed & 0x3FFFFFFF
    t = TT - 1
    while t:
        for j in range(KK - 1, 0, -1):
            ul[j + j] = ul[j]
            u[j + j] = u[j]
        for j in range(KK + KK - 2, KK - LL, -2):
            ul[KK + KK - 1 - j] = 0
            u[KK + KK - 1 - j] = u[j] - ul[j]
        for j in range(KK + KK - 2, KK - 1, -1):
            if ul[j]:
                ul[j - (KK - LL)] = 1 - ul[j - (KK - LL)]
                u[j - (KK - LL)] = (u[j - (KK - LL)] + u[j]) % ONE
                ul[j - KK] = 1 - ul[j - KK]
                u[j - KK] = (u[j - KK] + u[j]) % ONE
        if s & 1:
            for j in range(KK, 0, -1):
                ul[j] = ul[j - 1]
                u[j] = u[j - 1]
            ul[0] = ul[KK]
            u[0] = u[KK]
            if ul[KK]:
                ul[LL] = 1 - ul[LL]
                u[LL] = (u[LL] + u[KK]) % ONE
        if s:
            s >>= 1
        else:
            t -= 1
    return transfer(u)


def knuth_stream(ran_u, count):
    """The values handed out: the first 100 of every 1009 produced."""
    out = []
    while len(out) < count:
        out.extend(ranf_array(ran_u, 1009)[:KK])
    return [to_double(v) for v in out[:count]]


def knuth_check_value(start):
    ran_u = start(310952)
    for _ in range(2009):
        ranf_array(ran_u, 1009)
    return to_double(ran_u[0])


def sgenrand(seed):
    words = []
    x = seed & 0xFFFFFFFF
    for _ in range(624):
        w = x & 0xFFFF0000
        x = (69069 * x + 1) & 0xFFFFFFFF
        w |= (x & 0xFFFF0000) >> 16
        x = (69069 * x + 1) & 0xFFFFFFFF
        words.append(w)
    return words


def mt1998_stream(seed, count):
    gen = random.Random()
    gen.setstate((3, tuple(sgenrand(seed) + [624]), None))
    return [gen.getrandbits(32) / 4294967296.0 for _ in range(count)]


M1, M2 = 4294949027, 4294934327
NORM = 2.3283163396834613e-10


def mrg32k5a_stream(seed, count):
    x = seed & 0xFFFFFFFF
    lcg = []
    for _ in range(10):
        x = (1664525 * x + 1013904223) & 0xFFFFFFFF
        lcg.append(x)
    s1 = [v % M1 for v in lcg[:5]]
    s2 = [v % M2 for v in lcg[5:]]
    out = []
    for _ in range(count):
        p1 = (1154721 * s1[3] + 1739991 * s1[1] - 1108499 * s1[0]) % M1
        p2 = (1776413 * s2[4] + 865203 * s2[2] - 1641052 * s2[0]) % M2
        s1 = s1[1:] + [p1]
        s2 = s2[1:] + [p2]
        z = p1 - p2 + M1 if p1 <= p2 else p1 - p2
        out.append(z * NORM)
    return out


def show(name, values):
    print(name)
    for v in values:
        print("  %r," % v)


if __name__ == "__main__":
    print("check value, 2002 seeding: %r" % knuth_check_value(ranf_start_2002))
    print("check value, first seeding: %r" % knuth_check_value(ranf_start_original))
    for label, start in (("kind 0", ranf_start_original), ("kind 3", ranf_start_2002)):
        stream = knuth_stream(start(314159), 1300)
        show(label + ", first 4 of ranf_start(314159)", stream[:4])
        show(label + ", values 253..256 and 1296..1299", stream[253:257] + stream[1296:1300])
        show(label + ", seeded with -5: values 253..256", knuth_stream(start(-5), 257)[253:257])
    mt = mt1998_stream(4357, 1300)
    show("kind 1, first 4 of sgenrand(4357), then values 1296..1299", mt[:4] + mt[1296:1300])
    show("kind 1, seeded with -5: first 4", mt1998_stream(-5, 4))
    le = mrg32k5a_stream(0x98761234, 1000)
    show("kind 2, first 4 from 0x98761234, then value 999", le[:4] + le[999:])
    show("kind 2, seeded with -5: first 4", mrg32k5a_stream(-5, 4))
    print("norm is 1/(m1 + 1): %r" % (NORM == 1.0 / (M1 + 1)))
