"""Prints how Python's codec for a codepage decodes each byte 0x80-0xFF:
"HH XXXX" (the code point in hex), or "HH -" where the codec leaves the byte
undefined.

usage: codec_table.py CODEC      e.g. cp1252
"""
import sys


def main():
    codec = sys.argv[1]
    lines = []
    for b in range(0x80, 0x100):
        try:
            ch = bytes([b]).decode(codec)
            lines.append('%02X %04X' % (b, ord(ch)))
        except UnicodeDecodeError:
            lines.append('%02X -' % b)
    sys.stdout.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
