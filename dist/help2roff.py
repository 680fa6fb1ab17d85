#!/usr/bin/env python3
"""Turns a program's --help text into a manual page, so that the two cannot
drift apart: the build runs the program and writes the page from what it prints.

The help text is read as: a first line "usage: PROGRAM ARGS"; plain lines
(paragraphs); entries, indented by two blanks, a term and its description
apart by two or more blanks, the description going on in lines indented
further; and headings, lines ending in a colon.

usage: help2roff.py --name N --summary TEXT --source TEXT --output FILE
                    [--entries TITLE] [--see-also PAGE ...] -- COMMAND ARG ...
"""
import argparse
import re
import subprocess
import sys


def escape(text):
    """Roff-safe text: backslashes and minus signs kept literal."""
    return text.replace("\\", "\\e").replace("-", "\\-")


def line(text):
    """A text line that roff takes as text even when it starts with . or '."""
    return "\\&" + text if text[:1] in (".", "'") else text


def style_word(word):
    """Bold for what is typed as it stands, italic for what stands for a value."""
    m = re.fullmatch(r"([\[(]*)(.*?)([\])|,.]*)", word)
    lead, core, tail = m.groups()
    if re.fullmatch(r"-{1,2}[A-Za-z][\w-]*|[a-z][a-z0-9_-]*", core):
        core = "\\fB" + escape(core) + "\\fR"
    elif re.fullmatch(r"[A-Z][A-Z0-9_]*(?:[=:|,.][A-Z0-9_\[\]:.a-z]*)*", core):
        core = "\\fI" + escape(core) + "\\fR"
    else:
        core = escape(core)
    return escape(lead) + core + escape(tail)


def style_term(term):
    return " ".join(style_word(w) for w in term.split(" "))


def entry_indent(lines, i):
    """The .TP indent for the block of entries starting at lines[i]: the
    column the help text itself puts their descriptions in, within bounds
    that leave the descriptions room on a terminal."""
    for text in lines[i:]:
        body = text.strip()
        if not body or (len(text) - len(text.lstrip(" "))) == 0:
            break
        m = re.match(r"  \S.*? {2,}(?=\S)", text)
        if m:
            return max(8, min(len(m.group(0)) - 2, 24))
    return None


def convert(help_text, args):
    lines = [l.rstrip() for l in help_text.rstrip("\n").split("\n")]
    m = re.fullmatch(r"usage: (\S+) ?(.*)", lines[0], re.IGNORECASE)
    if not m:
        sys.exit("help2roff: the help text does not start with 'usage: PROGRAM'")
    out = [
        '.TH %s 1 "" "%s" "User Commands"' % (args.name.upper(), escape(args.source)),
        ".SH NAME",
        "%s \\- %s" % (escape(args.name), escape(args.summary)),
        # Options and names are not to be hyphenated or spread.
        ".nh",
        ".ad l",
        ".SH SYNOPSIS",
        ".B %s" % escape(m.group(1)),
    ]
    if m.group(2):
        out.append(line(style_term(m.group(2))))

    started_entries = False  # the first entry is out (and its section heading)
    described = False  # the DESCRIPTION heading is out
    indent = None  # .TP indent of the current block of entries; None outside one
    paragraph = False  # the previous line was text of a paragraph
    for i, text in enumerate(lines[1:], start=1):
        depth = len(text) - len(text.lstrip(" "))
        body = text.strip()
        if not body:
            paragraph = False
            continue
        if depth == 0:
            if indent is not None:
                out.append(".PP")
                indent = None
            if body.endswith(":"):
                out.append(".SS " + escape(body[:-1]))
                paragraph = False
                continue
            if not started_entries and not described:
                out.append(".SH DESCRIPTION")
                described = True
            elif re.match(r"[A-Z][\w ]*:", body) or not paragraph:
                # A line such as "Exit status: ..." starts a paragraph of its own.
                if not out[-1].startswith((".SH", ".SS", ".PP")):
                    out.append(".PP")
            out.append(line(escape(body)))
            paragraph = True
            continue
        if depth == 2:
            if not started_entries and args.entries:
                out.append(".SH " + escape(args.entries))
            started_entries = True
            if indent is None:
                indent = entry_indent(lines, i) or 8
            paragraph = False
            term, desc = (re.split(r" {2,}", body, maxsplit=1) + [""])[:2]
            out.append(".TP %d" % indent)
            out.append(line(style_term(term)))
            if desc:
                out.append(line(escape(desc)))
            continue
        # Deeper: the description of the entry above goes on.
        out.append(line(escape(body)))
    if args.see_also:
        out.append(".SH SEE ALSO")
        out.append(",\n".join("\\fB%s\\fR(1)" % escape(p) for p in args.see_also))
    return "\n".join(out) + "\n"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--name", required=True)
    p.add_argument("--summary", required=True)
    p.add_argument("--source", required=True)
    p.add_argument("--output", required=True)
    p.add_argument("--entries", help="section title for the indented entries")
    p.add_argument("--see-also", nargs="*", default=[])
    p.add_argument("command", nargs="+")
    args = p.parse_args()
    run = subprocess.run(args.command, capture_output=True, text=True)
    if run.returncode != 0 or not run.stdout:
        sys.exit("help2roff: %s exited with %d: %s" % (" ".join(args.command), run.returncode, run.stderr))
    page = convert(run.stdout, args)
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(page)


if __name__ == "__main__":
    main()
