#!/usr/bin/env python3
"""Packs the LALR(1) automaton of the statement grammar into the tables of the
"UD_RES_mpYACC" resource that ParserEngine reads.

Usage: make_parser_tables.py BISON GRAMMAR.y WORKDIR OUTPUT.cpp

Bison builds the automaton (its XML report); this script only renumbers and
packs it. The rule numbers are the RULE(n) marks of the grammar's actions, in
the order bison numbers the rules. States are renumbered by what the driver
does in them:
  0 .. D-1   states with a default reduction (or an exception list), and
             possibly shifts; state 0 is the start state;
  D .. S-1   states with shifts only: any other token is a syntax error;
  OFFSET + r reduce-only states: they reduce rule r without a look-ahead.
A reduce-only state's kernel is the one completed item of its rule, so each
rule has at most one such state. The state that has the whole line accepts
(rule 0) by default, without waiting for the end of input.

Layout: an 8-word header (D, S, OFFSET, exception words, action words, goto
words, rule slots, state numbers in use) and then, as little-endian signed
16-bit words: default[D], exceptions, actions, action index[S], gotos,
goto index[rule slots], rule lengths[rule slots].
  - default: a rule, or ~i where i is the start of a list of (token, rule)
    pairs in exceptions; a pair with a negative token ends the list and gives
    the rule for any other token.
  - a shift list at p = action index[state]: tokens at p, p+1, ... in
    descending order up to the first negative word; the target of the token
    at p+j is ~actions[p-(j+1)].
  - a goto list at p = goto index[rule]: ~gotos[p] is the default target; the
    states at p+1, p+2, ... in descending order up to the first negative
    word; the target for the state at p+j is ~gotos[p-j].
"""
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

# The explicit syntax-error rule: the closing rule of an exception list of a
# state that has no default reduction.
ERROR_RULE = 1


def fail(message):
    sys.stderr.write('make_parser_tables.py: %s\n' % message)
    sys.exit(1)


def rule_marks(grammar_path):
    with open(grammar_path, encoding='utf-8') as f:
        text = f.read()
    parts = text.split('\n%%')
    if len(parts) < 2:
        fail('no rules section in %s' % grammar_path)
    return [int(n) for n in re.findall(r'RULE\((\d+)\)', parts[1])]


def read_automaton(xml_path, marks):
    root = ET.parse(xml_path).getroot()
    grammar = root.find('grammar')
    token_of = {}
    for t in grammar.find('terminals'):
        token_of[t.get('name')] = int(t.get('token-number'))
    rules = {}
    for r in grammar.find('rules'):
        if r.get('usefulness') != 'useful':
            fail('rule %s is not useful' % r.get('number'))
        rhs = [s.text for s in r.find('rhs') if s.tag == 'symbol']
        rules[int(r.get('number'))] = (r.find('lhs').text, rhs)
    if len(rules) != len(marks) + 1:
        fail('%d rules but %d RULE marks' % (len(rules) - 1, len(marks)))
    number = {0: 0}
    for k, n in enumerate(marks):
        number[k + 1] = n
    if len(set(number.values())) != len(number):
        fail('a rule number is used twice')
    states = {}
    for s in root.find('automaton'):
        sn = int(s.get('number'))
        actions = s.find('actions')
        shifts, gotos, reductions = [], [], []
        for tr in actions.find('transitions'):
            target = int(tr.get('state'))
            if tr.get('type') == 'shift':
                shifts.append((token_of[tr.get('symbol')], target))
            else:
                gotos.append((tr.get('symbol'), target))
        if len(actions.find('errors')):
            fail('state %d has explicit errors' % sn)
        for rd in actions.find('reductions'):
            if rd.get('enabled') != 'true':
                continue
            rule = 0 if rd.get('rule') == 'accept' else number[int(rd.get('rule'))]
            symbol = rd.get('symbol')
            reductions.append((None if symbol == '$default' else token_of[symbol], rule))
        states[sn] = (shifts, gotos, reductions)
    lhs_of = {number[b]: rules[b][0] for b in rules}
    length_of = {number[b]: len(rules[b][1]) for b in rules}
    return states, lhs_of, length_of


def accept_at_line_end(states):
    """Accepts in the state that has the whole line, as the driver expects,
    instead of shifting the end of input first: its shift on token 0 to the
    final state becomes the default reduction of rule 0, and the final state
    goes."""
    for sn, (shifts, gotos, reductions) in list(states.items()):
        for token, target in shifts:
            if token == 0 and states[target][2] == [(None, 0)] and not states[target][0]:
                if len(shifts) != 1 or reductions:
                    fail('state %d does more than wait for the end of input' % sn)
                states[sn] = ([], gotos, [(None, 0)])
                del states[target]
                return
    fail('no state accepts the line')


def renumber(states):
    with_default, shift_only, reduce_only = [], [], {}
    for sn in sorted(states):
        shifts, _, reductions = states[sn]
        if not shifts and len(reductions) == 1 and reductions[0][0] is None and reductions[0][1] != 0:
            rule = reductions[0][1]
            if rule in reduce_only:
                fail('two reduce-only states for rule %d' % rule)
            reduce_only[rule] = sn
        elif reductions:
            with_default.append(sn)
        else:
            shift_only.append(sn)
    if not with_default or with_default[0] != 0:
        fail('the start state has no default reduction')
    order = with_default + shift_only
    new = {sn: i for i, sn in enumerate(order)}
    offset = len(order) - min(reduce_only) if reduce_only else len(order)
    for rule, sn in reduce_only.items():
        new[sn] = rule + offset
    return new, len(with_default), len(order), offset, order


def pack(states, lhs_of, length_of):
    accept_at_line_end(states)
    new, d_count, s_count, offset, order = renumber(states)
    rule_slots = max(lhs_of) + 1

    defaults, exceptions = [], []
    lists = {}
    for sn in order[:d_count]:
        reductions = states[sn][2]
        by_token = sorted((t, r) for t, r in reductions if t is not None)
        closing = [r for t, r in reductions if t is None]
        if not by_token and closing:
            defaults.append(closing[0])
            continue
        pairs = by_token + [(-1, closing[0] if closing else ERROR_RULE)]
        key = tuple(pairs)
        if key not in lists:
            lists[key] = len(exceptions)
            for t, r in pairs:
                exceptions += [t, r]
        defaults.append(~lists[key])

    actions = [-1]
    action_index = []
    shift_lists = {(): 0}
    for sn in order:
        shifts = tuple(sorted(((t, new[target]) for t, target in states[sn][0]), reverse=True))
        if shifts not in shift_lists:
            actions += [~target for _, target in reversed(shifts)]
            shift_lists[shifts] = len(actions)
            actions += [t for t, _ in shifts]
        action_index.append(shift_lists[shifts])
    actions.append(-1)

    by_lhs = {}
    for sn in order:
        for symbol, target in states[sn][1]:
            by_lhs.setdefault(symbol, []).append((new[sn], new[target]))
    gotos = [-1]
    list_at = {}
    for symbol in sorted(by_lhs):
        moves = by_lhs[symbol]
        targets = [t for _, t in moves]
        default = max(sorted(set(targets)), key=targets.count)
        listed = sorted(((s, t) for s, t in moves if t != default), reverse=True)
        gotos += [~t for _, t in reversed(listed)]
        list_at[symbol] = len(gotos)
        gotos.append(~default)
        gotos += [s for s, _ in listed]
    gotos.append(-1)

    goto_index, lengths = [], []
    for rule in range(rule_slots):
        goto_index.append(list_at.get(lhs_of.get(rule), 0))
        lengths.append(length_of.get(rule, 0))

    state_numbers = max(new.values()) + 1
    header = [d_count, s_count, offset, len(exceptions), len(actions), len(gotos), rule_slots, state_numbers]
    words = header + defaults + exceptions + actions + action_index + gotos + goto_index + lengths
    if not all(-32768 <= w < 32768 for w in words):
        fail('a table word does not fit 16 bits')
    return words


def main():
    bison, grammar, workdir, output = sys.argv[1:5]
    os.makedirs(workdir, exist_ok=True)
    xml_path = os.path.join(workdir, 'statement_grammar.xml')
    subprocess.run([bison, '-Wall', '-Werror', '--xml=' + xml_path, '-o',
                    os.path.join(workdir, 'statement_grammar.c'), grammar], check=True)
    states, lhs_of, length_of = read_automaton(xml_path, rule_marks(grammar))
    words = pack(states, lhs_of, length_of)
    data = b''.join((w & 0xFFFF).to_bytes(2, 'little') for w in words)
    rows = ',\n'.join(', '.join(str(x) for x in data[i:i + 24]) for i in range(0, len(data), 24))
    with open(output, 'w', encoding='ascii') as out:
        out.write('// Generated by make_parser_tables.py from statement_grammar.y; do not edit.\n')
        out.write('#include "lang/parser/scanner_table_data.h"\n\nnamespace tamrix {\n\n')
        out.write('alignas(2) const unsigned char kParserTableBytes[] = {\n%s};\n' % rows)
        out.write('const int kParserTableByteCount = %d;\n' % len(data))
        out.write('\n}  // namespace tamrix\n')


if __name__ == '__main__':
    main()
