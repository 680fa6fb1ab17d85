#!/usr/bin/perl
# Prints a table in the canonical form (see canon.py) as Perl's XBase module
# (libdbd-xbase-perl) reads it.
#
# usage: dump_xbase.pl TABLE.dbf [--ms]
#
# XBase does not model nulls or the binary flag; those come from the raw
# header and _NullFlags here, as in dump_dbfread.py. Where XBase hands back a
# value in another form (dates as numbers, datetimes as Unix seconds, I as an
# unsigned number) the conversion is noted at the spot.
use strict;
use warnings;
use POSIX qw(floor);
use Encode qw(decode encode);

my $have = eval { require XBase; 1 };
if (!$have) {
    print STDERR "Perl XBase is not installed (Debian: libdbd-xbase-perl): $@\n";
    exit 3;
}

my ($path, @opts) = @ARGV;
my $with_ms = grep { $_ eq '--ms' } @opts;

# The raw header: descriptor flags, _NullFlags and the codepage mark.
open(my $fh, '<:raw', $path) or die "$path: $!";
my $raw = do { local $/; <$fh> };
close $fh;
my $type = ord(substr($raw, 0, 1));
my $header_length = unpack('v', substr($raw, 8, 2));
my $record_length = unpack('v', substr($raw, 10, 2));
my $mark = ord(substr($raw, 29, 1));
my %codepages = (0x00 => 'cp1252', 0x01 => 'cp437', 0x02 => 'cp850', 0x03 => 'cp1252',
                 0x64 => 'cp852', 0x65 => 'cp866', 0xC8 => 'cp1250', 0xC9 => 'cp1251',
                 0xCA => 'cp1254', 0xCB => 'cp1253');
my $encoding = $codepages{$mark} or die sprintf("no codepage for mark 0x%02X\n", $mark);
my $vfp = ($type == 0x30 || $type == 0x31 || $type == 0x32);
my (%flags, %null_bit, $nullflags_offset);
{
    my ($pos, $offset, $bit) = (32, 1, 0);
    while (ord(substr($raw, $pos, 1)) != 0x0D) {
        my $d = substr($raw, $pos, 32);
        my $name = uc((split /\0/, substr($d, 0, 11))[0]);
        my $t = substr($d, 11, 1);
        my $width = ord(substr($d, 16, 1));
        my $fl = $vfp ? ord(substr($d, 18, 1)) : 0;
        $flags{$name} = $fl;
        if ($t eq '0') {
            $nullflags_offset = $offset;
        } else {
            $bit++ if $t eq 'V' || $t eq 'Q';
            if ($fl & 0x02) { $null_bit{$name} = $bit++; }
        }
        $offset += $width;
        $pos += 32;
    }
}

sub is_null {
    my ($recno, $name) = @_;
    return 0 unless exists $null_bit{$name} && defined $nullflags_offset;
    my $bit = $null_bit{$name};
    my $at = $header_length + ($recno - 1) * $record_length + $nullflags_offset + int($bit / 8);
    return (ord(substr($raw, $at, 1)) >> ($bit % 8)) & 1;
}

sub escape {
    my $s = shift;
    $s =~ s/\\/\\\\/g;
    $s =~ s/\t/\\t/g;
    $s =~ s/\n/\\n/g;
    $s =~ s/\r/\\r/g;
    return $s;
}

sub text { return encode('UTF-8', decode($encoding, shift, Encode::FB_CROAK)); }

sub shortest {
    # The shortest text that reads back as the same double.
    my $v = shift;
    for my $p (1 .. 17) {
        my $s = sprintf('%.*g', $p, $v);
        return $s if $s + 0 == $v;
    }
    return sprintf('%.17g', $v);
}

my $table = XBase->new(name => $path) or die "XBase cannot open $path: " . XBase->errstr;
my @names = $table->field_names;
my @types = $table->field_types;
my @lengths = $table->field_lengths;
my @decimals = $table->field_decimals;
my @cols = grep { $types[$_] ne '0' } 0 .. $#names;

binmode STDOUT, ':raw';
print join("\t", 'recno', 'deleted', map { $names[$_] } @cols), "\n";
for my $i (0 .. $table->last_record) {
    my ($deleted, @values) = $table->get_record($i);
    die "XBase cannot read record " . ($i + 1) . ": " . $table->errstr unless defined $deleted;
    my $recno = $i + 1;
    my @out = ($recno, $deleted ? '*' : '');
    for my $c (@cols) {
        my ($n, $t, $len, $dec, $v) = ($names[$c], $types[$c], $lengths[$c], $decimals[$c], $values[$c]);
        if (is_null($recno, $n)) { push @out, '\\N'; next; }
        my $binary = $flags{$n} & 0x04;
        if ($t eq 'C') {
            $v = '' unless defined $v;
            # XBase chops trailing blanks; the field's width restores them.
            $v .= ' ' x ($len - length $v) if length $v < $len;
            if ($binary) { push @out, uc unpack('H*', $v); next; }
            push @out, escape(text($v));
        } elsif ($t eq 'N' || $t eq 'F') {
            push @out, defined $v ? sprintf('%.*f', $dec, $v) : '';
        } elsif ($t eq 'L') {
            push @out, ($v ? 'T' : 'F');
        } elsif ($t eq 'D') {
            # XBase reads a date as the number YYYYMMDD.
            push @out, defined $v ? sprintf('%08d', $v) : '';
        } elsif ($t eq 'T') {
            # XBase reads a datetime as Unix seconds (day - 2440588) * 86400
            # + ms / 1000; the empty datetime (day 0) comes out as 4713 BC.
            if (!defined $v || $v == -2440588 * 86400) { push @out, ''; next; }
            my $secs = floor($v);
            my $ms = int(($v - $secs) * 1000 + 0.5);
            if ($ms == 1000) { $secs++; $ms = 0; }
            my @g = gmtime($secs);
            my $s = sprintf('%04d%02d%02d%02d%02d%02d', $g[5] + 1900, $g[4] + 1, $g[3], $g[2], $g[1], $g[0]);
            $s .= sprintf('.%03d', $ms) if $with_ms;
            push @out, $s;
        } elsif ($t eq 'I') {
            # XBase unpacks I as unsigned ('V'); the bits are a signed int32.
            $v -= 4294967296 if $v >= 2147483648;
            push @out, $v;
        } elsif ($t eq 'Y' || ($t eq 'B' && $len == 8)) {
            push @out, shortest($v);
        } elsif ($t eq 'M' && !$binary) {
            push @out, defined $v ? escape(text($v)) : '';
        } elsif ($t =~ /^[MGWPB]$/) {
            push @out, defined $v && length $v ? uc unpack('H*', $v) : '';
        } else {
            die "unexpected field type $t\n";
        }
    }
    print join("\t", @out), "\n";
}
$table->close;
