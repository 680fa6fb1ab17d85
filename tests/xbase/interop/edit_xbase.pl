#!/usr/bin/perl
# Appends a record (NAME, QTY, NOTES) with Perl's XBase to a FoxPro 2 table
# that our engine wrote.
#
# usage: edit_xbase.pl TABLE.dbf
use strict;
use warnings;
use Encode qw(encode);

my $have = eval { require XBase; 1 };
if (!$have) {
    print STDERR "Perl XBase is not installed (Debian: libdbd-xbase-perl): $@\n";
    exit 3;
}
my $table = XBase->new(name => $ARGV[0]) or die "XBase cannot open $ARGV[0]: " . XBase->errstr;
my $memo = encode('cp1252', "appended by Perl \x{e9}\r\nsecond line");
$table->set_record($table->last_record + 1, 'perl', -4.5, $memo) or die "set_record: " . $table->errstr;
$table->close;
