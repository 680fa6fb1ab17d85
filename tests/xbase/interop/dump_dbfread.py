"""Prints a table in the canonical form (see canon.py) as dbfread reads it.

usage: dump_dbfread.py TABLE.dbf [--ms]

dbfread does not model _NullFlags, the binary flag of C and M fields, the
varying length of V and Q fields, or the W (blob) type; those are taken from
the raw header and record bytes here (see canon.RawTable). Record numbers and
deletion marks come from the raw file, the values from dbfread's parser.
"""
import datetime
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import canon  # noqa: E402

try:
    import dbfread
    from dbfread.field_parser import FieldParser
except ImportError as e:  # pragma: no cover
    sys.stderr.write('dbfread is not installed (Debian: python3-dbfread): %s\n' % e)
    sys.exit(3)


class Parser(FieldParser):
    def parseQ(self, field, data):  # varbinary; rendered from the raw bytes
        return None

    # W (blob) is a binary memo like G; dbfread does not know the type.
    def parseW(self, field, data):
        return self.parseG(field, data)

    # The memo's bytes as dbfread's memo reader returns them, undecoded (for
    # M fields with the binary flag, which dbfread would decode as text).
    def memo_bytes(self, field, data):
        return self.get_memo(self._parse_memo_index(data))


def main():
    path = sys.argv[1]
    with_ms = '--ms' in sys.argv[2:]
    raw = canon.RawTable(path)
    table = dbfread.DBF(path, parserclass=Parser, char_decode_errors='strict',
                        encoding=table_encoding(raw))
    fields = [f for f in table.fields if f.type != '0']
    lines = ['\t'.join(['recno', 'deleted'] + [f.name.upper() for f in fields])]
    # Walk the records ourselves to know their numbers; dbfread's own walk
    # (table.records / table.deleted) is used to check the count below.
    with table._open_memofile() as memofile:
        parser = Parser(table, memofile)
        for recno in range(1, raw.count + 1):
            rec = raw.record(recno)
            out = [str(recno), '*' if rec[0:1] == b'*' else '']
            offset = 1
            values = {}
            for f in table.fields:
                data = rec[offset:offset + f.length]
                offset += f.length
                if f.type == '0':
                    continue
                if f.type == 'M' and raw.flags(f.name.upper()) & canon.BINARY:
                    values[f.name] = parser.memo_bytes(f, data)
                else:
                    values[f.name] = parser.parse(f, data)
            for f in fields:
                out.append(render(raw, recno, f, values[f.name], with_ms))
            lines.append('\t'.join(out))
    live = sum(1 for _ in table.records)
    dead = sum(1 for _ in table.deleted)
    if live + dead != raw.count:
        sys.stderr.write('dbfread walks %d records, the header counts %d\n' % (live + dead, raw.count))
        sys.exit(4)
    canon.emit(lines)


def render(raw, recno, f, v, with_ms):
    name = f.name.upper()
    if raw.is_null(recno, name):
        return '\\N'
    flags = raw.flags(name)
    t = f.type
    if t in 'VQ':
        # dbfread reads V as C and does not know Q or the varying length:
        # when the field's "varlength" bit in _NullFlags is set, its last
        # byte holds the length of the value.
        data = raw_field(raw, recno, name)
        if raw.is_short(recno, name):
            data = data[:data[-1]]
        if t == 'Q' or flags & canon.BINARY:
            return canon.hexbytes(data)
        return canon.escape(data.decode(table_encoding(raw)))
    if t == 'C':
        if flags & canon.BINARY:
            return canon.hexbytes(raw_field(raw, recno, name))
        return canon.escape(v.ljust(f.length))
    if t in 'NF':
        return canon.number(v, f.decimal_count)
    if t == 'L':
        return 'T' if v else 'F'
    if t == 'D':
        return '%04d%02d%02d' % (v.year, v.month, v.day) if v else ''
    if t == 'T':
        if v is None:
            return ''
        s = '%04d%02d%02d%02d%02d%02d' % (v.year, v.month, v.day, v.hour, v.minute, v.second)
        return s + ('.%03d' % (v.microsecond // 1000) if with_ms else '')
    if t == 'I':
        return str(v)
    if t == 'Y':
        return str(v)
    if t == 'B' and raw.type in (0x30, 0x31, 0x32):
        return canon.shortest(v)
    if t == 'M' and not flags & canon.BINARY:
        if v is None:
            return ''
        if isinstance(v, bytes):  # a picture or object block in a text memo
            v = v.decode(table_encoding(raw))
        return canon.escape(v)
    if t in 'MGWPB':
        return canon.hexbytes(v) if v else ''
    raise SystemExit('unexpected field type %r' % t)


def raw_field(raw, recno, name):
    for fname, ftype, offset, width, decimals, flags in raw.fields:
        if fname == name:
            return raw.record(recno)[offset:offset + width]
    raise KeyError(name)


def table_encoding(raw):
    # dbfread's own table, except that mark 0 ("no codepage": the writer's
    # ANSI codepage, as FoxPro reads it) means cp1252 rather than ASCII.
    if raw.codepage_mark == 0:
        return 'cp1252'
    return dbfread.codepages.guess_encoding(raw.codepage_mark)


if __name__ == '__main__':
    main()
