"""Writes a table with python-dbf and prints, in the canonical form (see
canon.py), what it wrote: the values as given to python-dbf, not read back.

usage: write_pydbf.py DIR KIND
  KIND vfp   Visual FoxPro (0x30): C N F L D T I B Y M G, binary C and M,
             nullable fields, memos over several blocks, a deleted record,
             memos replaced by longer and shorter values
  KIND fp    FoxPro 2 (0xF5) with an FPT memo: C N F L D M G
  KIND db3   dBase III (0x83) with a DBT memo: C N L D M

The table is DIR/KIND.dbf.

python-dbf's own limits shape the data (see the report in interop_test.cpp):
it strips the blanks around C values, pads binary C with blanks, writes '?'
for a logical None, numbers the _NullFlags bits by field position (so the
nullable fields come first here, where that agrees with Visual FoxPro's
numbering), and stores every memo block with the text type.
"""
import datetime
import os
import sys
from decimal import Decimal

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import canon  # noqa: E402

try:
    import dbf
except ImportError as e:  # pragma: no cover
    sys.stderr.write('python-dbf is not installed (Debian: python3-dbf): %s\n' % e)
    sys.exit(3)

NULL = object()

LONG = ''.join('Line %03d: caf\u00e9 \u00bd \u00bc \u00be, tab\tend\r\n' % i for i in range(40))
BLOB = bytes(range(256)) * 2 + b'\x00\x1a\r\n\xff'


def vfp_fields():
    # (name, python-dbf field definition, canonical kind, width, decimals)
    return [
        ('NNAME', 'NNAME C(12) null', 'C', 12, 0),
        ('NQTY', 'NQTY N(9,3) null', 'N', 9, 3),
        ('NBORN', 'NBORN D null', 'D', 8, 0),
        ('NCOUNT', 'NCOUNT I null', 'I', 4, 0),
        ('NAME', 'NAME C(24)', 'C', 24, 0),
        ('QTY', 'QTY N(12,2)', 'N', 12, 2),
        ('WHOLE', 'WHOLE N(7,0)', 'N', 7, 0),
        ('FLT', 'FLT F(14,5)', 'N', 14, 5),
        ('OK', 'OK L', 'L', 1, 0),
        ('BORN', 'BORN D', 'D', 8, 0),
        ('STAMP', 'STAMP T', 'T', 8, 0),
        ('COUNT', 'COUNT I', 'I', 4, 0),
        ('REAL', 'REAL B', 'B', 8, 0),
        ('MONEY', 'MONEY Y', 'Y', 8, 0),
        ('NOTES', 'NOTES M', 'M', 4, 0),
        ('PIC', 'PIC G', 'G', 4, 0),
        ('RAW', 'RAW C(6) binary', 'CB', 6, 0),
        ('RAWMEMO', 'RAWMEMO M binary', 'G', 4, 0),
    ]


def vfp_rows():
    return [
        ['Caf\u00e9 \u00bd\u00bc\u00be', Decimal('-12.345'), datetime.date(1999, 12, 31), -7,
         'First \u00e9\u00e8\u00ea', -1234.56, 42, 3.14159, True, datetime.date(2024, 2, 29),
         datetime.datetime(2024, 2, 29, 23, 59, 58, 123000), -2147483647, -0.1, Decimal('-922337.2036'),
         LONG, BLOB, b'\x00\x7f\x80\xff', b'\x01\x00\xfe'],
        [NULL, NULL, NULL, NULL,
         'Second', 0.0, -5, -0.00001, False, None, None, 0, 1e300, Decimal('0.0001'),
         'short memo', b'', b'', b''],
        ['x', Decimal('0.5'), datetime.date(1900, 1, 1), 2147483646,
         'Deleted row', 99999.99, 9999999, 123456.78901, True, datetime.date(1, 1, 1),
         datetime.datetime(1970, 1, 1, 0, 0, 0), 1, 2.5e-10, Decimal('123456.789'),
         'to be deleted', b'\xff', b'ab', b'\x00'],
        ['y', None, None, 0,
         'Memos edited', 1.0, 1, 1.0, False, datetime.date(2000, 1, 1),
         datetime.datetime(2000, 1, 1, 12, 0, 0, 1000), 3, 4.0, Decimal('-0.0001'),
         'first value, to grow', b'', b'', b'grows'],
    ]


def fp_fields():
    return [
        ('NAME', 'NAME C(20)', 'C', 20, 0),
        ('QTY', 'QTY N(10,2)', 'N', 10, 2),
        ('FLT', 'FLT F(12,4)', 'N', 12, 4),
        ('OK', 'OK L', 'L', 1, 0),
        ('BORN', 'BORN D', 'D', 8, 0),
        ('NOTES', 'NOTES M', 'M', 10, 0),
        ('PIC', 'PIC G', 'G', 10, 0),
    ]


def fp_rows():
    return [
        ['Fox \u00e9\u00bd\u00bc\u00be', -3.5, 2.25, True, datetime.date(1995, 5, 17), LONG, BLOB],
        ['Two', 0.0, -1.0, False, None, '', b''],
        ['Three', 12345.67, 0.0001, False, datetime.date(2038, 1, 19), 'line\r\nline', b'\x00\x01'],
    ]


def db3_fields():
    return [
        ('NAME', 'NAME C(20)', 'C', 20, 0),
        ('QTY', 'QTY N(10,2)', 'N', 10, 2),
        ('OK', 'OK L', 'L', 1, 0),
        ('BORN', 'BORN D', 'D', 8, 0),
        ('NOTES', 'NOTES M', 'M', 10, 0),
    ]


def db3_rows():
    return [
        ['dBase \u00e9', -3.5, True, datetime.date(1988, 8, 8), LONG],
        ['Two', 7.0, False, None, ''],
        ['Three', 0.25, True, datetime.date(2001, 9, 11), 'one\r\ntwo'],
    ]


def main():
    out_dir, kind = sys.argv[1], sys.argv[2]
    fields, rows = {'vfp': (vfp_fields, vfp_rows), 'fp': (fp_fields, fp_rows), 'db3': (db3_fields, db3_rows)}[kind]
    fields, rows = fields(), rows()
    path = os.path.join(out_dir, kind + '.dbf')
    table = dbf.Table(path, '; '.join(s[1] for s in fields), dbf_type=kind, codepage='cp1252')
    table.open(dbf.READ_WRITE)
    for row in rows:
        table.append(tuple(dbf.Null if v is NULL else v for v in row))
    deleted = set()
    if kind == 'vfp':
        # Record 3 deleted; record 4's memos replaced, one longer and one shorter.
        dbf.delete(table[2])
        deleted.add(3)
        with table[3] as rec:
            rec.notes = 'now a much longer value than before: ' + LONG
            rec.rawmemo = b'g'
        rows[3][14] = 'now a much longer value than before: ' + LONG
        rows[3][17] = b'g'
        with table[0] as rec:
            rec.notes = 'shorter'
        rows[0][14] = 'shorter'
    elif kind in ('fp', 'db3'):
        dbf.delete(table[1])
        deleted.add(2)
    table.close()

    lines = ['\t'.join(['recno', 'deleted'] + [s[0] for s in fields])]
    for i, row in enumerate(rows):
        recno = i + 1
        out = [str(recno), '*' if recno in deleted else '']
        for (name, _, kind_, width, decimals), v in zip(fields, row):
            out.append(expected(kind_, width, decimals, v))
        lines.append('\t'.join(out))
    canon.emit(lines)


def expected(kind, width, decimals, v):
    if v is NULL:
        return '\\N'
    if kind == 'C':
        return canon.escape(v.ljust(width))
    if kind == 'CB':
        return canon.hexbytes(v.ljust(width, b' '))  # python-dbf pads with blanks
    if kind == 'N':
        return canon.number(None if v is None else float(v), decimals)
    if kind == 'L':
        return 'T' if v else 'F'
    if kind == 'D':
        return '%04d%02d%02d' % (v.year, v.month, v.day) if v else ''
    if kind == 'T':
        if v is None:
            return ''
        return '%04d%02d%02d%02d%02d%02d.%03d' % (v.year, v.month, v.day, v.hour, v.minute, v.second,
                                                 v.microsecond // 1000)
    if kind == 'I':
        return str(v or 0)
    if kind == 'B':
        return canon.shortest(v)
    if kind == 'Y':
        return str(v)
    if kind == 'M':
        return canon.escape(v)
    if kind == 'G':
        return canon.hexbytes(v)
    raise SystemExit('unexpected kind %r' % kind)


if __name__ == '__main__':
    main()
