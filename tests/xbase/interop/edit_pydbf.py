"""Changes a table that our engine wrote, with python-dbf: replaces record
2's NOTES memo by a longer value and appends a record (NAME, QTY, NOTES).

usage: edit_pydbf.py TABLE.dbf
"""
import sys

try:
    import dbf
except ImportError as e:  # pragma: no cover
    sys.stderr.write('python-dbf is not installed (Debian: python3-dbf): %s\n' % e)
    sys.exit(3)


def long_text(lines):
    return ''.join('Line %03d: caf\u00e9 \u00bd \u00bc \u00be, tab\tend\r\n' % i for i in range(lines))


def main():
    table = dbf.Table(sys.argv[1])
    table.open(dbf.READ_WRITE)
    with table[1] as rec:
        rec.notes = 'replaced by python-dbf: ' + long_text(3)
    table.append(('python', 3.25, 'appended by python-dbf \u00e9'))
    table.close()


if __name__ == '__main__':
    main()
