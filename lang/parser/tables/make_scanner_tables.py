#!/usr/bin/env python3
"""Compiles the statement scanner's token rules into the comb-vector tables
of the "UD_RES_mpLEX" resource and the trailing-context sets.

Usage: make_scanner_tables.py RULES OUTPUT.cpp

Rules become one NFA (a head-end marker between the leading part and the
trailing context of a rule), the NFA becomes a DFA by subset construction,
and each DFA row is packed as its differences from the most similar earlier
row (its default) into shared next/check vectors, first fit.
"""
import sys

ALL = (1 << 256) - 1
CONDITIONS = [0, 2, 4, 6, 8]


class Nfa:
    def __init__(self):
        self.eps = []
        self.edges = []  # list of (mask, target)

    def state(self):
        self.eps.append([])
        self.edges.append([])
        return len(self.eps) - 1


class Parser:
    def __init__(self, text, defs, nfa):
        self.t, self.i, self.defs, self.nfa = text, 0, defs, nfa

    def peek(self):
        return self.t[self.i] if self.i < len(self.t) else None

    def escape(self):
        c = self.t[self.i]
        self.i += 1
        if c == 'n':
            return 10
        if c == 't':
            return 9
        if c == 'x':
            v = int(self.t[self.i:self.i + 2], 16)
            self.i += 2
            return v
        return ord(c)

    def char_class(self):
        negate = self.peek() == '^'
        if negate:
            self.i += 1
        mask = 0
        first = True
        while first or self.peek() != ']':
            first = False
            c = self.t[self.i]
            self.i += 1
            lo = self.escape() if c == '\\' else ord(c)
            if self.peek() == '-' and self.t[self.i + 1] != ']':
                self.i += 1
                c = self.t[self.i]
                self.i += 1
                hi = self.escape() if c == '\\' else ord(c)
            else:
                hi = lo
            for v in range(lo, hi + 1):
                mask |= 1 << v
        self.i += 1
        return (ALL & ~mask) if negate else mask

    # Each fragment is (start, end) of NFA states.
    def single(self, mask):
        s, e = self.nfa.state(), self.nfa.state()
        self.nfa.edges[s].append((mask, e))
        return s, e

    def seq(self, frags):
        if not frags:
            s = self.nfa.state()
            return s, s
        for (a, b), (c, d) in zip(frags, frags[1:]):
            self.nfa.eps[b].append(c)
        return frags[0][0], frags[-1][1]

    def atom(self):
        c = self.peek()
        if c == '(':
            self.i += 1
            f = self.alternation()
            assert self.peek() == ')', self.t
            self.i += 1
            return f
        if c == '[':
            self.i += 1
            return self.single(self.char_class())
        if c == '"':
            self.i += 1
            frags = []
            while self.peek() != '"':
                ch = self.t[self.i]
                self.i += 1
                frags.append(self.single(1 << (self.escape() if ch == '\\' else ord(ch))))
            self.i += 1
            return self.seq(frags)
        if c == '{':
            j = self.t.index('}', self.i)
            name = self.t[self.i + 1:j]
            self.i = j + 1
            return Parser(self.defs[name], self.defs, self.nfa).alternation()
        if c == '.':
            self.i += 1
            return self.single(ALL & ~(1 << 10))
        self.i += 1
        if c == '\\':
            return self.single(1 << self.escape())
        return self.single(1 << ord(c))

    def postfix(self):
        s, e = self.atom()
        while self.peek() in ('*', '+', '?'):
            op = self.t[self.i]
            self.i += 1
            ns, ne = self.nfa.state(), self.nfa.state()
            self.nfa.eps[ns].append(s)
            self.nfa.eps[e].append(ne)
            if op in '*?':
                self.nfa.eps[ns].append(ne)
            if op in '*+':
                self.nfa.eps[e].append(s)
            s, e = ns, ne
        return s, e

    def concatenation(self):
        frags = []
        while self.peek() is not None and self.peek() not in '|)/':
            frags.append(self.postfix())
        return self.seq(frags)

    def alternation(self):
        alts = [self.concatenation()]
        while self.peek() == '|':
            self.i += 1
            alts.append(self.concatenation())
        if len(alts) == 1:
            return alts[0]
        s, e = self.nfa.state(), self.nfa.state()
        for a, b in alts:
            self.nfa.eps[s].append(a)
            self.nfa.eps[b].append(e)
        return s, e


def read_rules(path):
    defs, rules = {}, []
    for line in open(path, encoding='ascii'):
        line = line.rstrip('\n')
        if not line or line.startswith('#'):
            continue
        if line.startswith('='):
            name, pattern = line[1:].split('\t', 1)
            defs[name] = pattern
            continue
        action, conds, pattern = line.split('\t', 2)
        rules.append((int(action), [int(c) for c in conds.split(',')], pattern))
    return defs, rules


def build(defs, rules):
    nfa = Nfa()
    starts, accepts, heads = [], {}, {}
    trailing_rules = []
    for index, (action, conds, pattern) in enumerate(rules):
        bol = pattern.startswith('^')
        if bol:
            pattern = pattern[1:]
        p = Parser(pattern, defs, nfa)
        hs, he = p.alternation()
        end = he
        if p.peek() == '/':
            p.i += 1
            ts, te = p.alternation()
            nfa.eps[he].append(ts)
            heads[he] = index
            trailing_rules.append(index)
            end = te
        assert p.peek() is None, pattern
        accepts[end] = index
        starts.append((hs, conds, bol))
    tc_index = {r: k for k, r in enumerate(trailing_rules)}

    def closure(states):
        stack, seen = list(states), set(states)
        while stack:
            s = stack.pop()
            for t in nfa.eps[s]:
                if t not in seen:
                    seen.add(t)
                    stack.append(t)
        return frozenset(seen)

    # Character classes that every mask treats alike.
    masks = {m for edges in nfa.edges for m, _ in edges}
    classes = {}
    for c in range(256):
        key = tuple(bool(m >> c & 1) for m in sorted(masks))
        classes.setdefault(key, []).append(c)
    reps = [cs for cs in classes.values()]

    dstates, index_of, rows = [], {}, []
    start_table = []

    def intern(sset):
        if not sset:
            return -1
        if sset not in index_of:
            index_of[sset] = len(dstates)
            dstates.append(sset)
        return index_of[sset]

    for cond in CONDITIONS:
        for bol in (False, True):
            init = [s for s, conds, b in starts if cond in conds and (bol or not b)]
            start_table.append(intern(closure(init)))
    k = 0
    while k < len(dstates):
        sset = dstates[k]
        row = [0] * 256
        for cs in reps:
            c = cs[0]
            targets = [t for s in sset for m, t in nfa.edges[s] if m >> c & 1]
            target = intern(closure(targets)) if targets else -1
            for ch in cs:
                row[ch] = target
        rows.append(row)
        k += 1
    n = len(dstates)
    jam = n
    rows = [[jam if t < 0 else t for t in row] for row in rows]
    rows.append([jam] * 256)

    acc_list, acc_index = [], []
    tc_sets = [set() for _ in trailing_rules]
    for s, sset in enumerate(dstates):
        acc_index.append(len(acc_list))
        for r in sorted(accepts[x] for x in sset if x in accepts):
            action = rules[r][0]
            tc = tc_index[r] + 1 if r in tc_index else 0
            acc_list.append(action | (tc << 9))
        for x in sset:
            if x in heads:
                tc_sets[tc_index[heads[x]]].add(s)
    acc_index.append(len(acc_list))
    acc_index.append(len(acc_list))
    return n, start_table, rows, acc_list, acc_index, tc_sets


def pack(n, rows):
    jam = n
    size = 0
    nxt, chk = [], []
    base, default = [0] * (n + 1), [jam] * (n + 1)
    packed = []
    for s in range(n + 1):
        best, best_diff = jam, [c for c in range(256) if rows[s][c] != jam]
        if s != jam:
            for d in range(s):
                diff = [c for c in range(256) if rows[s][c] != rows[d][c]]
                if len(diff) < len(best_diff):
                    best, best_diff = d, diff
        default[s] = best
        packed.append(best_diff)
    free = []
    for s in range(n + 1):
        diff = packed[s]
        if not diff:
            base[s] = None
            continue
        b = 0
        while True:
            need = b + 256
            while len(nxt) < need:
                nxt.append(0)
                chk.append(-1)
            if all(chk[b + c] == -1 for c in diff):
                break
            b += 1
        base[s] = b
        for c in diff:
            chk[b + c] = s
            nxt[b + c] = rows[s][c]
    while chk and chk[-1] == -1:
        chk.pop()
        nxt.pop()
    none = len(nxt)
    base = [none if b is None else b for b in base]
    return nxt, chk, base, default


def main():
    defs, rules = read_rules(sys.argv[1])
    n, start_table, rows, acc_list, acc_index, tc_sets = build(defs, rules)
    nxt, chk, base, default = pack(n, rows)
    header = [n, len(acc_list), len(acc_index), len(start_table), len(nxt), len(default), len(base),
              len(tc_sets)]
    words = header + acc_list + acc_index + start_table + nxt + chk + default + base
    assert all(-32768 <= w < 32768 for w in words)
    data = b''.join((w & 0xFFFF).to_bytes(2, 'little') for w in words)
    set_bytes = (n + 1 + 7) // 8
    sets = bytearray()
    for st in tc_sets:
        bits = bytearray(set_bytes)
        for s in st:
            bits[s // 8] |= 1 << (s % 8)
        sets += bits

    def c_bytes(b):
        return ',\n'.join(', '.join(str(x) for x in b[i:i + 24]) for i in range(0, len(b), 24))

    with open(sys.argv[2], 'w', encoding='ascii') as out:
        out.write('// Generated by make_scanner_tables.py from scanner_rules.txt; do not edit.\n')
        out.write('#include "lang/parser/scanner_table_data.h"\n\nnamespace tamrix {\n\n')
        out.write('alignas(2) const unsigned char kScannerTableBytes[] = {\n%s};\n' % c_bytes(data))
        out.write('const int kScannerTableByteCount = %d;\n' % len(data))
        out.write('const unsigned char kTrailingContextSetBytes[] = {\n%s};\n' % c_bytes(bytes(sets) or b'\0'))
        out.write('const int kTrailingContextSetCount = %d;\n' % len(tc_sets))
        out.write('const int kTrailingContextSetSize = %d;\n' % set_bytes)
        out.write('\n}  // namespace tamrix\n')


if __name__ == '__main__':
    main()
