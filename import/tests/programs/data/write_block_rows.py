# Writes blocks.csv for wfopen_large_csv_in_blocks.prg: 60000 rows of
# i, x = i/7 and z = i*0.1 (each the shortest text that reads back exactly),
# and a text; x is NA every 500th row, the text quoted with a delimiter and
# a line break every 997th row, and every 1999th row holds only i.
#
# With the argument "texts", texts.csv for wfopen_text_csv_in_blocks.prg
# instead: 70000 rows of a name n<i>, i and i/4; the name of row 50000 is 60
# letters long and that of row 60000 is 100 long; every 1000th name is
# quoted, and the name of every 3001st row is empty.
#
# With the argument "numbers", numbers.csv for
# wfopen_numeric_csv_in_blocks.prg instead: 80000 rows of numbers only, the
# text replaced by w, the awkward number i % 8 names in the table below (as
# written there, blanks and signs kept).
#
# With the argument "marked", marked.csv for wfopen_utf8_csv_in_blocks.prg
# instead: a UTF-8 byte-order mark, then 70000 rows of a name n\u00e9<i> in
# UTF-8, i and i/4; every 1000th name is quoted.
import sys

AWKWARD = [
    '4.9406564584124654e-324',   # the least subnormal, 2^-1074
    '2.2250738585072014E-308',   # the least normal, 2^-1022
    '0.30000000000000004',       # 0.1 + 0.2, seventeen digits
    '-1.7976931348623157e308',   # the most negative double
    '+9007199254740993',         # 2^53 + 1, which rounds to 2^53
    '-0.0',
    ' 1e23 ',                    # the double nearest 10^23
    '00012.5000',
]
if sys.argv[1:] == ['texts']:
    with open('texts.csv', 'w', newline='') as f:
        f.write('name,i,q\n')
        for i in range(1, 70001):
            name = f'n{i}'
            if i == 50000:
                name = 'L' * 60
            elif i == 60000:
                name = ''.join(chr(ord('a') + k % 26) for k in range(100))
            elif i % 3001 == 0:
                name = ''
            elif i % 1000 == 0:
                name = f'"{name}"'
            f.write(f'{name},{i},{i / 4!r}\n')
    sys.exit(0)
if sys.argv[1:] == ['marked']:
    with open('marked.csv', 'w', newline='', encoding='utf-8-sig') as f:
        f.write('name,i,q\n')
        for i in range(1, 70001):
            name = f'n\u00e9{i}'
            if i % 1000 == 0:
                name = f'"{name}"'
            f.write(f'{name},{i},{i / 4!r}\n')
    sys.exit(0)
numbers = sys.argv[1:] == ['numbers']
rows = 80000 if numbers else 60000
with open('numbers.csv' if numbers else 'blocks.csv', 'w', newline='') as f:
    f.write('i,x,z,w\n' if numbers else 'i,x,z,t\n')
    for i in range(1, rows + 1):
        if i % 1999 == 0:
            f.write(f'{i}\n')
            continue
        x = 'NA' if i % 500 == 0 else repr(i / 7)
        if numbers:
            last = AWKWARD[i % 8]
        else:
            last = f'"row {i}, with\nbreak"' if i % 997 == 0 else f'w{i}'
        f.write(f'{i},{x},{i * 0.1!r},{last}\n')
