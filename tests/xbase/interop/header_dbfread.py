"""Prints a table's header as dbfread reads it, one item a line:

  type 0x30
  records 10
  header_length 968
  record_length 95
  last_update 2026-12-21     (dbfread: a year byte below 80 is 20YY)
  codepage_mark 0x03
  field NAME C 20 0          (every descriptor, _NullFlags included)

usage: header_dbfread.py TABLE.dbf
"""
import sys

try:
    import dbfread
except ImportError as e:  # pragma: no cover
    sys.stderr.write('dbfread is not installed (Debian: python3-dbfread): %s\n' % e)
    sys.exit(3)


class AnyParser(dbfread.FieldParser):
    # Only the header is wanted here; accept the types dbfread lacks.
    def field_type_supported(self, field_type):
        return True


def main():
    table = dbfread.DBF(sys.argv[1], parserclass=AnyParser, ignore_missing_memofile=True)
    h = table.header
    lines = [
        'type 0x%02X' % h.dbversion,
        'records %d' % h.numrecords,
        'header_length %d' % h.headerlen,
        'record_length %d' % h.recordlen,
        'last_update %s' % (table.date.isoformat() if table.date else '-'),
        'codepage_mark 0x%02X' % h.language_driver,
    ]
    for f in table.fields:
        lines.append('field %s %s %d %d' % (f.name.upper(), f.type, f.length, f.decimal_count))
    sys.stdout.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
