"""The canonical text form the interop tests compare.

It is the form `xbase dump --deleted` prints: a header line
"recno<TAB>deleted<TAB>NAME..." and then, per record, the record number, '*'
when deleted (else empty) and the fields:

  C     the text decoded with the table's codepage, full field width
  N F   the value with the field's decimals; a blank field is empty
  L     T or F (a blank or '?' logical reads as F, as in FoxPro)
  D     YYYYMMDD, empty for the empty date
  T     YYYYMMDDhhmmss (with --ms: YYYYMMDDhhmmss.mmm), empty when empty
  I     the integer
  B Y   the number (compared by value on the C++ side)
  M     memo text, \\t \\n \\r \\\\ escaped; binary memos and G, W as hex
  null  \\N

This module only formats; the values come from the independent readers.
"""
import sys

# Codepage marks (header byte 29) to Python codecs. dbfread and python-dbf
# have their own tables; this one is used where a reader has none (Perl).
CODEPAGES = {
    0x00: 'cp1252', 0x01: 'cp437', 0x02: 'cp850', 0x03: 'cp1252', 0x64: 'cp852',
    0x65: 'cp866', 0xC8: 'cp1250', 0xC9: 'cp1251', 0xCA: 'cp1254', 0xCB: 'cp1253',
}

NULLABLE = 0x02
BINARY = 0x04


def escape(text):
    return (text.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n')
            .replace('\r', '\\r'))


def hexbytes(data):
    return bytes(data).hex().upper()


def number(value, decimals):
    if value is None:
        return ''
    return '%.*f' % (decimals, value)


def shortest(value):
    text = repr(float(value))
    return text[:-2] if text.endswith('.0') else text


class RawTable:
    """What the readers do not model, read straight from the file: the
    field descriptor flags, _NullFlags and the deletion marks."""

    def __init__(self, path):
        with open(path, 'rb') as f:
            self.data = f.read()
        d = self.data
        self.type = d[0]
        self.count = int.from_bytes(d[4:8], 'little')
        self.header_length = int.from_bytes(d[8:10], 'little')
        self.record_length = int.from_bytes(d[10:12], 'little')
        self.codepage_mark = d[29]
        self.fields = []   # (name, type, offset, width, decimals, flags)
        pos, offset = 32, 1
        while d[pos] != 0x0D:
            desc = d[pos:pos + 32]
            name = desc[:11].split(b'\0')[0].decode('ascii').strip().upper()
            ftype = chr(desc[11])
            width, decimals = desc[16], desc[17]
            flags = desc[18] if self.type in (0x30, 0x31, 0x32) else 0
            self.fields.append((name, ftype, offset, width, decimals, flags))
            offset += width
            pos += 32
        # Visual FoxPro numbers the _NullFlags bits in field order: one for
        # each varying-length field (V, Q), then one for each nullable field.
        self.null_bit = {}
        self.var_bit = {}
        bit = 0
        self.nullflags = None
        for name, ftype, offset, width, decimals, flags in self.fields:
            if ftype == '0':
                self.nullflags = (offset, width)
                continue
            if ftype in 'VQ':
                self.var_bit[name] = bit
                bit += 1
            if flags & NULLABLE:
                self.null_bit[name] = bit
                bit += 1

    def user_fields(self):
        return [f for f in self.fields if f[1] != '0']

    def record(self, recno):
        start = self.header_length + (recno - 1) * self.record_length
        return self.data[start:start + self.record_length]

    def deleted(self, recno):
        return self.record(recno)[0:1] == b'*'

    def is_null(self, recno, name):
        if name not in self.null_bit or self.nullflags is None:
            return False
        bit = self.null_bit[name]
        rec = self.record(recno)
        return bool(rec[self.nullflags[0] + bit // 8] >> (bit % 8) & 1)

    def is_short(self, recno, name):
        """Whether a V or Q value is shorter than its field (its length then
        being the field's last byte)."""
        if name not in self.var_bit or self.nullflags is None:
            return False
        bit = self.var_bit[name]
        rec = self.record(recno)
        return bool(rec[self.nullflags[0] + bit // 8] >> (bit % 8) & 1)

    def flags(self, name):
        for f in self.fields:
            if f[0] == name:
                return f[5]
        return 0


def emit(lines):
    out = sys.stdout.buffer
    for line in lines:
        out.write(line.encode('utf-8'))
        out.write(b'\n')
    out.flush()
