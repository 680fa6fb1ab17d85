"""Prints a table in the canonical form (see canon.py) as python-dbf reads it.

usage: dump_pydbf.py TABLE.dbf [--ms]

python-dbf reads Visual FoxPro (0x30, 0x31), FoxPro (0xF5, 0x03) and dBase
III (0x03, 0x83) tables and models nulls itself (numbering the _NullFlags
bits by field position). It decodes the G and P memos of tables other than
Visual FoxPro as text, so binary content there fails to read; the tests
leave those fields out for python-dbf.
"""
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import canon  # noqa: E402

try:
    import dbf
except ImportError as e:  # pragma: no cover
    sys.stderr.write('python-dbf is not installed (Debian: python3-dbf): %s\n' % e)
    sys.exit(3)


def main():
    path = sys.argv[1]
    with_ms = '--ms' in sys.argv[2:]
    raw = canon.RawTable(path)
    # Mark 0 ("no codepage") is read as cp1252, as FoxPro and our engine do;
    # python-dbf would take it for ASCII.
    codepage = 'cp1252' if raw.codepage_mark == 0 else None
    table = dbf.Table(path, codepage=codepage)
    table.open(dbf.READ_ONLY)
    try:
        names = [n for n in table.field_names if n.lower() != '_nullflags']
        lines = ['\t'.join(['recno', 'deleted'] + [n.upper() for n in names])]
        for rec in table:
            recno = dbf.recno(rec) + 1
            out = [str(recno), '*' if dbf.is_deleted(rec) else '']
            for n in names:
                info = table.field_info(n)
                if chr(info.field_type) in 'GP' and raw.type not in (0x30, 0x31, 0x32):
                    out.append('(unread)')  # see the module's note
                    continue
                out.append(render(info, raw.flags(n.upper()), rec[n], with_ms))
            lines.append('\t'.join(out))
    finally:
        table.close()
    canon.emit(lines)


def render(info, flags, v, with_ms):
    t = chr(info.field_type)
    if v is dbf.Null:
        return '\\N'
    if t == 'C':
        if isinstance(v, bytes):
            return canon.hexbytes(v)
        return canon.escape((v or '').ljust(info.length))
    if t in 'NF':
        return canon.number(v, info.decimal)
    if t == 'L':
        return 'T' if v is True or v == dbf.Truth else 'F'
    if t == 'D':
        return '%04d%02d%02d' % (v.year, v.month, v.day) if v else ''
    if t == 'T':
        if not v:
            return ''
        s = '%04d%02d%02d%02d%02d%02d' % (v.year, v.month, v.day, v.hour, v.minute, v.second)
        return s + ('.%03d' % (v.microsecond // 1000) if with_ms else '')
    if t == 'I':
        return str(v)
    if t == 'Y':
        return str(v)
    if t == 'B':
        return canon.shortest(v)
    if t == 'M':
        if flags & canon.BINARY or isinstance(v, bytes):
            return canon.hexbytes(v) if v else ''  # an empty memo comes back as ''
        return canon.escape(v or '')
    if t in 'GP':
        return canon.hexbytes(v) if v else ''
    raise SystemExit('unexpected field type %r' % t)


if __name__ == '__main__':
    main()
