#!/usr/bin/perl
# Writes a table with Perl's XBase module and prints, in the canonical form
# (see canon.py), what it wrote: the values as given to XBase.
#
# usage: write_xbase.pl DIR KIND
#   KIND fox   FoxPro 2 (0xF5) with an FPT memo: C N F L D M
#   KIND db3   dBase III (0x83) with a DBT memo: C N L D M
#   KIND vfp   Visual FoxPro (0x30) without memo fields: C N L D I T Y
#              (XBase's create gives M, G, P and B fields 10 bytes even in a
#              0x30 table, where Visual FoxPro has 4-byte binary memo pointers
#              and 8-byte doubles, so neither memos nor B here)
#
# In each, record 2 is deleted and record 3's memo (if any) replaced by a
# longer value. The table is DIR/KIND.dbf; its bytes are cp1252 text.
use strict;
use warnings;
use Encode qw(encode decode);

my $have = eval { require XBase; 1 };
if (!$have) {
    print STDERR "Perl XBase is not installed (Debian: libdbd-xbase-perl): $@\n";
    exit 3;
}

my ($dir, $kind) = @ARGV;
die "usage: write_xbase.pl DIR fox|db3|vfp\n" unless defined $kind;

sub cp { return encode('cp1252', decode('UTF-8', shift)); }   # UTF-8 source text to table bytes

my $long = join('', map { sprintf("Line %03d: caf\xC3\xA9 \xC2\xBD \xC2\xBC \xC2\xBE\r\n", $_) } 0 .. 29);
my (@names, @types, @lengths, @decimals, @rows, $version);

if ($kind eq 'fox' || $kind eq 'db3') {
    @names = qw(NAME QTY OK BORN NOTES);
    @types = qw(C N L D M);
    @lengths = (20, 10, 1, 8, 10);
    @decimals = (0, 2, 0, 0, 0);
    if ($kind eq 'fox') {
        splice(@names, 2, 0, 'FLT');
        splice(@types, 2, 0, 'F');
        splice(@lengths, 2, 0, 12);
        splice(@decimals, 2, 0, 4);
    }
    $version = $kind eq 'fox' ? 0xF5 : 0x83;
    @rows = (
        ["Perl caf\xC3\xA9 \xC2\xBD\xC2\xBC\xC2\xBE", -3.5, 0.125, 1, '20240131', $long],
        ['Deleted', 0, -2.5, 0, undef, 'gone'],
        ['Grows', 12345.67, 99999.9999, 1, '19991231', "one\r\ntwo"],
        ['Empty memo', 0.01, 0, undef, '20000229', ''],
    );
    if ($kind eq 'db3') { splice(@$_, 2, 1) for @rows; }
} elsif ($kind eq 'vfp') {
    @names = qw(NAME QTY OK BORN COUNT STAMP MONEY);
    @types = qw(C N L D I T Y);
    @lengths = (16, 9, 1, 8, 4, 8, 8);
    @decimals = (0, 3, 0, 0, 0, 0, 4);
    $version = 0x30;
    # STAMP is Unix seconds for XBase: 2024-02-29 12:34:56 UTC. (XBase drops
    # fractions of a second when it writes, and writes 0 as 1970-01-01.)
    @rows = (
        # MONEY stays positive: XBase writes a negative currency value 0.0002
        # too low (it stores ~(x + 1) for -x), so -1234.5678 would come back
        # as -1234.5680 from any correct reader.
        ["Perl \xC2\xBD", -1.125, 1, '20240229', -123456, 1709210096, 1234.5678],
        ['Deleted', 0, 0, undef, 0, 0, 0],
        ['Third', 999.999, 0, '18991231', 2147483647, 946684800, 0.0001],
    );
} else {
    die "unknown kind $kind\n";
}

my $name = "$dir/$kind.dbf";
my $table = XBase->create(name => $name, version => $version, codepage => 0x03,
                          field_names => \@names, field_types => \@types,
                          field_lengths => \@lengths, field_decimals => \@decimals)
    or die "XBase cannot create $name: " . XBase->errstr;
for my $i (0 .. $#rows) {
    my @bytes = map { defined $_ && $_ =~ /[^\x00-\x7F]/ ? cp($_) : $_ } @{ $rows[$i] };
    $table->set_record($i, @bytes) or die "set_record $i: " . $table->errstr;
}
$table->delete_record(1) or die "delete_record: " . $table->errstr;
my $memo_col;
for my $c (0 .. $#types) { $memo_col = $c if $types[$c] eq 'M'; }
if (defined $memo_col) {
    my $grown = "now longer: " . $long;
    $rows[2][$memo_col] = $grown;
    my @bytes = map { defined $_ && $_ =~ /[^\x00-\x7F]/ ? cp($_) : $_ } @{ $rows[2] };
    $table->set_record(2, @bytes) or die "set_record 2: " . $table->errstr;
}
$table->close;

sub escape {
    my $s = shift;
    $s =~ s/\\/\\\\/g;
    $s =~ s/\t/\\t/g;
    $s =~ s/\n/\\n/g;
    $s =~ s/\r/\\r/g;
    return $s;
}

sub shortest {
    my $v = shift;
    for my $p (1 .. 17) {
        my $s = sprintf('%.*g', $p, $v);
        return $s if $s + 0 == $v;
    }
    return sprintf('%.17g', $v);
}

binmode STDOUT, ':raw';
print join("\t", 'recno', 'deleted', @names), "\n";
for my $i (0 .. $#rows) {
    my @out = ($i + 1, $i == 1 ? '*' : '');
    for my $c (0 .. $#types) {
        my ($t, $len, $dec, $v) = ($types[$c], $lengths[$c], $decimals[$c], $rows[$i][$c]);
        if ($t eq 'C') {
            my $chars = length(decode('UTF-8', $v));
            push @out, escape($v . (' ' x ($len - $chars)));
        } elsif ($t eq 'N' || $t eq 'F') {
            push @out, defined $v ? sprintf('%.*f', $dec, $v) : '';
        } elsif ($t eq 'L') {
            push @out, $v ? 'T' : 'F';
        } elsif ($t eq 'D') {
            push @out, defined $v ? $v : '';
        } elsif ($t eq 'I') {
            push @out, $v;
        } elsif ($t eq 'B' || $t eq 'Y') {
            push @out, shortest($v);
        } elsif ($t eq 'T') {
            my @g = gmtime(int $v);
            push @out, sprintf('%04d%02d%02d%02d%02d%02d.%03d', $g[5] + 1900, $g[4] + 1, $g[3], $g[2], $g[1], $g[0],
                               int(($v - int $v) * 1000 + 0.5));
        } elsif ($t eq 'M') {
            push @out, escape($v);
        }
    }
    print join("\t", @out), "\n";
}
