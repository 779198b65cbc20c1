#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
"""Differential test of the provisioning reader.

Generates provisioning files (valid ones, byte and token mutations, escapes
in every spelling, numbers at and around the limits, sizes around the limit,
LF, CR LF and CR line ends, byte-order marks, long multi-byte strings, deep
nesting, text that means something to CMake) and, from a second generator,
hostile cases (see generate_hostile) and paths that lead to no file. Runs
each through the reader (cmake -P) and through an oracle: Python's json
module plus the rules docs/provisioning.md states, the order of faults
included. The verdicts must agree, an accepted file's values must equal the
oracle's, and a refusal must come from the reader, name what the oracle
names (the exact line and column and the fault, or the member) and show no
key material. Prints the reader's median and slowest time a case.

  differential.py --reader cmake/CusInfoProvisioning.cmake --work DIR [--seed N] [--count N] [--hostile N]
"""

import argparse
import base64
import concurrent.futures
import json
import os
import random
import re
import statistics
import subprocess
import sys
import threading
import time

MEMBERS = ["id1", "id2", "id3", "field5", "field6", "field7", "field8", "hash_key"]
MAX_BYTES = 8192
FIELD_NAMES = ['"field5"', '"field6"', '"field7"', '"field8"']
PRINTABLE = "".join(chr(c) for c in range(0x20, 0x7F))


class Refused(Exception):
    """A refusal and what its message must say: expected is a regular
    expression the text after the file's name must start with."""

    def __init__(self, why, expected):
        super().__init__(why)
        self.expected = expected


# The oracle ------------------------------------------------------------

class JsonInt(str):
    """An integer as written, so that -0 is not taken for 0."""


class JsonFloat(str):
    """A number with a fraction or an exponent, as written."""


class JsonObject(list):
    """An object's (name, value) pairs in file order, repeats kept."""


def _constant(name):
    return JsonFloat(name)


def place(body, offset):
    """"line L, column C" of a byte offset: a line ends at LF, CR LF or a CR
    alone; a column counts bytes."""
    ends = list(re.finditer(rb"\r\n|\r|\n", body[:offset]))
    line = len(ends) + 1
    column = offset - (ends[-1].end() if ends else 0) + 1
    return "line %d, column %d" % (line, column)


WS = " \t\r\n"
HEX_DIGITS = "0123456789abcdefABCDEF"


def _escape_code(text, i):
    """The code unit of a \\u escape at i, or None when it is not one."""
    digits = text[i + 2:i + 6]
    if text[i + 1:i + 2] == "u" and len(digits) == 4 and all(c in HEX_DIGITS for c in digits):
        return int(digits, 16)
    return None


DIGITS = re.compile(r"[0-9]+")
INTEGER = re.compile(r"0|[1-9][0-9]*")
LITERALS = ("true", "false", "null")


def number_fault(text, i):
    """Where the number at i stops being JSON's and why, or None."""
    j = i + (text[i] == "-")
    integer = INTEGER.match(text, j)
    if not integer:
        return j, "a minus without digits"
    j = integer.end()
    if text[j:j + 1] in tuple("0123456789"):
        return j, "a number with a leading zero"
    if text[j:j + 1] == ".":
        fraction = DIGITS.match(text, j + 1)
        if not fraction:
            return j + 1, "a fraction without digits"
        j = fraction.end()
    if text[j:j + 1] in ("e", "E"):
        j += 2 if text[j + 1:j + 2] in ("+", "-") else 1
        if not DIGITS.match(text, j):
            return j, "an exponent without digits"
    return None


def literal_fault(text, i):
    """Where the text at i leaves the literal its first letter starts, or
    None; text that starts no literal is no value."""
    for word in LITERALS:
        if text[i] == word[0]:
            k = 0
            while k < len(word) and text[i + k:i + k + 1] == word[k]:
                k += 1
            return None if k == len(word) else (i + k, "an unknown literal")
    return i, "a string or an integer expected"


def string_fault(text, i):
    """The string token at i as the rules read it: its first fault, as
    (char offset, kind, what), or None; and the offset after it (None when
    it is not JSON: Python's json names the place). The file ending in it
    (a lone backslash last too) comes first, named at its quote; then a
    \\u0000 or a lone surrogate escape before the first raw control
    character or escape JSON does not define."""
    fault = None
    j = i + 1
    while j < len(text) and text[j] != '"':
        code = _escape_code(text, j) if text[j] == "\\" else None
        step = 1 if text[j] != "\\" else 6 if code is not None else 2
        if text[j] < " " or (step == 2 and text[j + 1:j + 2] not in '"\\/bfnrt'):
            return fault, None
        if fault is None and code == 0:
            fault = (j, "rule", r"(a member name|the value of \S+|the value of an unknown member) holds \\u0000")
        if fault is None and code is not None and 0xD800 <= code <= 0xDFFF:
            low = _escape_code(text, j + 6) if text[j + 6:j + 7] == "\\" else None
            if code >= 0xDC00 or low is None or not 0xDC00 <= low <= 0xDFFF:
                fault = (j, "rule", r".* holds a lone surrogate escape")
            else:
                step = 12
        j += step
    if j >= len(text):
        return (i, "syntax", r"(a member name|the value of \S+|the value of an unknown member) has no closing quote"), j
    return fault, j + 1


def scan(text, limit):
    """Walks the object's top level (valid JSON up to limit) as the rules
    read it: the first thing at or before limit that they refuse although
    Python's json may accept it, as (char offset, "syntax" or "rule", what),
    or None; and the char offsets of the member names. A member's value
    that is not a string ends the walk: a nested value at its first byte, a
    number or literal wherever it stops being JSON's."""
    names = []
    i = len(text) - len(text.lstrip(WS))
    if i < limit and text[i] != "{":
        return (i, "syntax", "the file must hold one JSON object"), names
    expect, label = "name", ""
    i += 1
    while i < len(text) and (i < limit or (i == limit and expect == "value")):
        c = text[i]
        if c == '"':
            fault, end = string_fault(text, i)
            if fault or end is None:
                return fault, names
            if expect == "name" and end <= limit:
                names.append(i)
                name = json.loads(text[i:end])
                label = "the value of " + (name if name in MEMBERS else "an unknown member")
            expect, i = ("colon" if expect == "name" else "after"), end
            continue
        if expect == "value" and c in "{[":
            kind = "an object" if c == "{" else "an array"
            return (i, "rule", "%s is %s, not a string or an integer" % (label, kind)), names
        if expect == "value" and c not in WS:
            fault = number_fault(text, i) if c in "-0123456789" else literal_fault(text, i)
            if fault:
                joint = " as " if fault[1].endswith("expected") else " in "
                return (fault[0], "syntax", fault[1] + joint + label), names
            expect = "after"
        elif c == ":":
            expect = "value"
        elif c == ",":
            expect = "name"
        i += 1
    return None, names


def oracle(data):
    """The values a correct reader takes from data, or Refused: of several
    faults the first of size, encoding, JSON (as the reader reads it), members."""
    if len(data) > MAX_BYTES:
        raise Refused("too large", "is larger than 8192 bytes")
    body = data[3:] if data.startswith(b"\xef\xbb\xbf") else data
    bad = []
    try:
        text = body.decode("utf-8")
    except UnicodeDecodeError as error:
        bad.append(error.start)
    if b"\0" in body:
        bad.append(body.index(b"\0"))
    if bad:
        where = place(body, min(bad))
        raise Refused("not UTF-8 or a NUL byte", "not valid JSON at %s: a (NUL byte|byte that is not UTF-8)" % where)
    limit = len(text)
    value = None
    try:
        value = json.loads(text, object_pairs_hook=JsonObject, parse_int=JsonInt,
                           parse_float=JsonFloat, parse_constant=_constant)
    except json.JSONDecodeError as error:
        limit = error.pos
        # A bad \u escape is named at its backslash, Python names the u;
        # Python 3.13 names a trailing comma, the reader the brace after it.
        if error.msg.startswith("Invalid \\uXXXX"):
            limit -= 1
        if error.msg.startswith("Illegal trailing comma"):
            limit = error.pos + 1 + len(text[error.pos + 1:]) - len(text[error.pos + 1:].lstrip(WS))
    fault, names = scan(text, limit)
    if fault is None and value is None:
        fault = (limit, "syntax", "")
    if fault is not None:
        at, kind, what = fault
        where = place(body, len(text[:at].encode("utf-8")))
        verdict = "not valid JSON at" if kind == "syntax" else "refused at"
        raise Refused("not JSON as the reader reads it", "%s %s: (%s)" % (verdict, where, what))
    if not isinstance(value, JsonObject):
        raise Refused("not an object", "not valid JSON at")
    seen = set()
    for index, (name, member) in enumerate(value):
        if name not in MEMBERS:
            where = place(body, len(text[:names[index]].encode("utf-8")))
            raise Refused("an unknown member", "an unknown member name at %s;" % where)
        if name in seen:
            raise Refused("a name given twice", name + " is given more than once")
        seen.add(name)
    given = dict(value)
    for name in MEMBERS:
        if name not in given:
            raise Refused(name + " missing", name + " is missing")
    return {name: member_value(name, given[name]) for name in MEMBERS}


def path_oracle(setup, data):
    """The values a correct reader takes from what stands at the path, or
    Refused: a path that leads to no regular file says why."""
    kind, arg = setup or (None, None)
    if kind in ("dir", "fifo", "dir-link"):
        raise Refused("not a regular file", "not a regular file")
    if kind == "loop" or (kind == "chain" and arg > 40):
        raise Refused("a loop or a chain too long", "cannot be opened: too many levels of symbolic links")
    if kind == "dangling":
        raise Refused("a dangling link", "cannot be opened: a symbolic link to nothing")
    return oracle(data)


def member_value(name, value):
    if isinstance(value, bool) or value is None or isinstance(value, JsonFloat):
        raise Refused(name + " of the wrong type", name + " must be")
    if name.startswith("id"):
        if isinstance(value, JsonInt):
            if not re.fullmatch(r"[0-9]+", value) or int(value) > 65535:
                raise Refused(name + " out of range", name + " must be an integer from 0 to 65535")
            return int(value)
        match = re.fullmatch(r"(0[xX])?([0-9a-fA-F]{1,4})", value)
        if not match:
            raise Refused(name + " not hex", name + " must be 1 to 4 hexadecimal digits")
        return int(match.group(2), 16)
    if isinstance(value, JsonInt):
        raise Refused(name + " is a number", name + " must be a JSON string")
    if name == "hash_key":
        if len(value) != 32:
            raise Refused("hash_key not 32 characters",
                          "hash_key must be exactly 32 hexadecimal digits, got %d characters" % len(value))
        if not re.fullmatch(r"[0-9a-fA-F]{32}", value):
            raise Refused("hash_key not hex digits", "hash_key must hold only hexadecimal digits")
        return bytes.fromhex(value)
    if any(c not in PRINTABLE for c in value):
        raise Refused(name + " not printable", name + " must be exactly 8 printable ASCII characters .0x20")
    if len(value) != 8:
        raise Refused(name + " not 8 characters",
                      "%s must be exactly 8 printable ASCII characters, got %d" % (name, len(value)))
    return value.encode("ascii")


# The generator ----------------------------------------------------------

HEX = "0123456789abcdefABCDEF"
SHORT_ESCAPES = {'"': '\\"', "\\": "\\\\", "/": "\\/"}
# Escapes that can stand before a \u0000 (or in its place).
ESCAPE_TRAPS = ["\\\\\\u0000", "\\\\\\\\\\u0000", "\\u0000", "\\\\u0000", "\\\\\\\\u0000",
                "\\/\\u0000", '\\"\\u0000', "\\u005c\\u0000", "\\u005cu0000",
                "\\u00", "\\u12G4", "\\x41", "\\'", "\\ud800", "\\udc00", "\\ud83d\\ude00",
                "\\b", "\\t", "\\u0009", "\\u007f", "\\u00e9", "\\u0041"]
NUMBERS = ["0", "1", "65535", "65536", "99999", "100000", "-0", "-1", "1e2", "1E2", "1.0",
           "65535.0", "6.5535e4", "0e0", "00", "01", "1.", ".5", "+1", "0x10", "1_0",
           "123456789012345678901234567890", "NaN", "Infinity", "-Infinity", "true", "null"]
HEX_STRINGS = ["0", "0x0", "0X0", "FFFF", "ffff", "0xFFFF", "0x", "0x10000", "fffff", "12345",
               "0xg1", " 12", "12 ", "", "0x0000", "-1", "+1", "0x-1", "1\\n"]
BYTES = [b"\0", b"\x80", b"\xc3", b"\xc3\x28", b"\xed\xa0\x80", b"\xc0\xaf", b"\xf4\x90\x80\x80",
         b"\xf4\x8f\xbf\xbf", b"\xf5\x80\x80\x80", b"\xef\xbb\xbf", b"\xc3\xa9", b"\t", b"\x1f",
         b"\x7f", b"{", b"}", b"[", b"]", b":", b",", b'"', b"\\", b" ", b"\r\n", b"\r", b"\n", b"/",
         b"a", b"0", b";", b"\\;"]
LINE_ENDS = ["\n", "\r\n", "\r"]
# Text that means something to CMake, in names and values.
CMAKE_TEXT = ["${x}", "${", "}", ";", "\\;", "[[", "]]", "[=[", "$<1:x>", "@x@", "#", "$ENV{H}", "\\", '"']


def spell_char(rng, c):
    """One character as JSON text, in one of its spellings."""
    roll = rng.random()
    if c in SHORT_ESCAPES and roll < 0.6:
        return SHORT_ESCAPES[c]
    if roll < 0.15:
        digits = "%04x" % ord(c)
        return "\\u" + (digits.upper() if rng.random() < 0.5 else digits)
    if c in SHORT_ESCAPES:
        return SHORT_ESCAPES[c] if c != "/" else "/"
    return c


def spell_string(rng, text):
    return '"' + "".join(spell_char(rng, c) for c in text) + '"'


def blank(rng, end="\n"):
    if end is None:
        end = rng.choice(LINE_ENDS)
    return rng.choice(["", "", " ", "  ", end, end, "\t", " " + end + "  "])


def valid_member(rng, name):
    if name.startswith("id"):
        value = rng.choice([0, 1, 0xF, 0x10, 0xFFF, 0x1000, 0xFFFE, 0xFFFF, rng.randrange(65536)])
        style = rng.randrange(3)
        if style == 0:
            return str(value)
        digits = "%x" % value
        digits = digits.zfill(rng.randint(len(digits), 4))
        digits = digits.upper() if rng.random() < 0.5 else digits
        return spell_string(rng, rng.choice(["", "0x", "0X"]) + digits)
    if name == "hash_key":
        return spell_string(rng, "".join(rng.choice(HEX) for _ in range(32)))
    return spell_string(rng, "".join(rng.choice(PRINTABLE) for _ in range(8)))


def spell_name(rng, name):
    return spell_string(rng, name) if rng.random() < 0.3 else '"' + name + '"'


def compose(rng, members):
    """members: list of (name text, value text). One kind of line end, or
    any (None)."""
    end = rng.choice(LINE_ENDS + [None])
    inner = ",".join(blank(rng, end) + n + blank(rng, end) + ":" + blank(rng, end) + v + blank(rng, end)
                     for n, v in members)
    text = blank(rng, end) + "{" + inner + blank(rng, end) + "}" + blank(rng, end)
    roll = rng.random()
    if roll < 0.1:
        text = "\ufeff" + text
    elif roll < 0.12:
        text = "\ufeff\ufeff" + text
    elif roll < 0.14:
        text = blank(rng, end) + "\ufeff" + text
    return text


def valid_members(rng):
    members = [(spell_name(rng, name), valid_member(rng, name)) for name in MEMBERS]
    rng.shuffle(members)
    return members


def mutate_token(rng, members):
    i = rng.randrange(len(members))
    kind = rng.randrange(9)
    if kind == 0:
        members.append((spell_string(rng, MEMBERS[rng.randrange(8)]), members[i][1]))
    elif kind == 1:
        del members[i]
    elif kind == 2:
        name = rng.choice(["id4", "hash-key", "ID1", "field 5", "0123456-789abcd",
                           "".join(rng.choice(HEX) for _ in range(32)), "id1\\u0000", ""])
        members.insert(i, ('"' + name + '"', "1"))
    elif kind == 3:
        members[i] = (members[i][0], rng.choice(["[" + members[i][1] + "]", "{}", "[]", "true",
                                                 "false", "null", '{"a":1}']))
    elif kind == 4:
        members[i] = (members[i][0], members[i][1] + ",")
    elif kind == 5:
        members[i] = (members[i][0], members[i][1] + rng.choice([" // c", " /* c */", " x"]))
    elif kind == 6:
        members[i] = (members[i][0], rng.choice(NUMBERS))
    elif kind == 7:
        members[i] = (members[i][0], '"' + rng.choice(HEX_STRINGS) + '"')
    else:
        members[i] = (members[i][0].replace('"', "'"), members[i][1])
    return members


def mutate_escape(rng, members):
    """Puts an escape (often one before a zero byte) into a string value."""
    i = rng.randrange(len(members))
    name, value = members[i]
    if not value.startswith('"'):
        return members
    if name in FIELD_NAMES and rng.random() < 0.3:
        # Eight characters, the last ones escaped, then a zero byte: a reader
        # that stopped at the zero byte would see a valid field.
        count, last = rng.choice([(7, "\\\\"), (7, '\\"'), (7, "\\/"), (7, "\\u0041"),
                                  (7, "\\u005c"), (6, "\\\\\\\\")])
        head = "".join(rng.choice("ABCDEFG") for _ in range(count))
        members[i] = (name, '"' + head + last + "\\u0000" + rng.choice(["", "XYZ", "\\\\"]) + '"')
        return members
    body = value[1:-1]
    cut = rng.randrange(len(body) + 1)
    trap = rng.choice(ESCAPE_TRAPS)
    # Keep the length right now and then, so only the escape can refuse it.
    drop = rng.choice([0, 0, 1, 2, 3])
    body = body[:cut] + trap + body[cut + drop:]
    members[i] = (name, '"' + body + '"')
    return members


def mutate_bytes(rng, data):
    for _ in range(rng.randint(1, 3)):
        at = rng.randrange(len(data) + 1)
        piece = rng.choice(BYTES) if rng.random() < 0.8 else bytes([rng.randrange(256)])
        kind = rng.randrange(3)
        if kind == 0:
            data = data[:at] + piece + data[at:]
        elif kind == 1:
            data = data[:at] + data[at + 1:]
        else:
            data = data[:at] + piece + data[at + len(piece):]
    return data


def long_string(rng, members):
    """A string of many characters, multi-byte ones most often, that brings
    the file to about the size limit."""
    i = rng.randrange(len(members))
    piece = rng.choice(["\u00e9", "\u20ac", "\U0001f600", "\\u00e9", "\\ud83d\\ude00", "a", "\u00e9a"])
    size = sum(len(n.encode()) + len(v.encode()) + 4 for n, v in members)
    room = MAX_BYTES - size + rng.choice([-60, -9, -1, 0, 1, 9, 60])
    members[i] = (members[i][0], '"' + piece * max(0, room // len(piece.encode())) + '"')
    return members


def nesting(rng, members):
    """A value nested deep, of arrays and objects, closed or not."""
    i = rng.randrange(len(members))
    depth = rng.choice([1, 2, 3, 10, 300, 1000, 2500, 3500])
    opens, closes = [], []
    kinds = rng.choice(["[", "{", "both"])
    for _ in range(depth):
        kind = rng.choice("[{") if kinds == "both" else kinds
        if kind == "[":
            opens.append("[" + blank(rng, None))
            closes.append("]")
        else:
            opens.append("{" + spell_string(rng, rng.choice(["a", "id1", "x;y", "${x}"])) + ":")
            closes.append("}" + blank(rng, None))
    inner = rng.choice(["1", '"x"', "[]", "{}", "true", "[1, 2]", '{"a": [0, -1.5e3, null]}'])
    closes.reverse()
    if rng.random() < 0.2:
        del closes[-rng.randint(1, min(3, depth)):]
    members[i] = (members[i][0], "".join(opens) + inner + "".join(closes))
    return members


def cmake_text(rng, members):
    """Text that means something to CMake, where a value or a name stands."""
    i = rng.randrange(len(members))
    piece = "".join(rng.choice(CMAKE_TEXT) for _ in range(rng.randint(1, 5)))
    name = members[i][0]
    roll = rng.random()
    if name in FIELD_NAMES and roll < 0.6:
        members[i] = (name, spell_string(rng, (piece + " " * 8)[:8]))
    elif roll < 0.8:
        members[i] = (name, spell_string(rng, piece))
    else:
        members.insert(i, (spell_string(rng, piece), spell_string(rng, rng.choice(CMAKE_TEXT))))
    return members


def sized(rng, data):
    """The file padded with blanks to a size around the limit."""
    target = MAX_BYTES + rng.choice([-2, -1, 0, 0, 1, 2, 100])
    padding = max(0, target - len(data))
    where = rng.randrange(3)
    if where == 0:
        return data + b" " * padding
    if where == 1:
        return b"\n" * padding + data
    close = data.rfind(b"}")
    return data[:close] + b" " * padding + data[close:] if close >= 0 else data


def generate(rng):
    members = valid_members(rng)
    kind = rng.randrange(16)  # 0 and 10 to 12: valid as generated
    if kind == 1:
        members = mutate_token(rng, members)
    elif kind in (2, 3, 4):
        for _ in range(rng.randint(1, 2)):
            members = mutate_escape(rng, members)
    elif kind == 5:
        members = mutate_token(rng, mutate_escape(rng, members))
    elif kind == 13:
        members = long_string(rng, members)
    elif kind == 14:
        members = nesting(rng, members)
    elif kind == 15:
        members = cmake_text(rng, members)
    data = compose(rng, members).encode("utf-8")
    if kind in (6, 7) or (kind in (13, 14, 15) and rng.random() < 0.4):
        data = mutate_bytes(rng, data)
    elif kind == 8:
        data = sized(rng, data)
    elif kind == 9 and rng.random() < 0.3:
        data = rng.choice([b"", b" ", b"[]", b"{}", b'"x"', b"1", b"\xef\xbb\xbf", b"{\"id1\":1}",
                           b"\xef\xbb{}", b"\xef\xbb\xbf\r\n\r", b"\r", b"{\r"])
    return data


# The hostile generator --------------------------------------------------
# Files as they reach a build machine by hand: several faults at once,
# faults inside nested values, cut short, line ends mixed, keys pasted in
# other forms, Windows paths, DOS end-of-file bytes and NUL padding, merge
# conflicts and diffs, UTF-8 at the edge of each byte range; and paths that
# lead to no file, or that hold text meaning something to CMake or a shell.

# Numbers and literals that stop short of JSON's, and their neighbours.
MALFORMED = ["-", "-x", "--1", "-Infinity", "Infinity", "NaN", "nan", "1.", "1.x", "1.e5", ".5", "+1",
             "1e", "1E+", "1e-x", "1.5e", "1.5.3", "1e5.5", "00", "-01", "0x10", "1_0", "t", "tru", "tRue",
             "truex", "f", "fals", "falsey", "n", "nul", "nulll", "None", "undefined", "-0.0e-0"]
# Nested values with faults inside or after them.
NESTED = ["[1.]", "[1,-]", "[1,nul]", "[NaN]", '{"a":"\\u0000"}', "[1,]", '{"a" 1}', "[", "{", "[[[[",
          '{"id1":[}', '["\\ud800"]', "[1 2]", '{"a":1}}', "[]]", '[/* c */]', '{"a":[1,{"b":tru}]}']
# UTF-8 at the edges of each byte range, valid and not.
UTF8_EDGES = [b"\x7f", b"\xc2\x80", b"\xdf\xbf", b"\xe0\xa0\x80", b"\xed\x9f\xbf", b"\xee\x80\x80",
              b"\xef\xbf\xbf", b"\xf0\x90\x80\x80", b"\xf4\x8f\xbf\xbf", b"\xc0\x80", b"\xc1\xbf",
              b"\xe0\x80\x80", b"\xe0\x9f\xbf", b"\xed\xa0\x80", b"\xed\xbf\xbf", b"\xf0\x80\x80\x80",
              b"\xf0\x8f\xbf\xbf", b"\xf4\x90\x80\x80", b"\xf5\x80\x80\x80", b"\xf8\x88\x80\x80\x80",
              b"\xfe", b"\xff", b"\x80", b"\xbf", b"\xe2\x82", b"\xf0\x9f\x98", b"\xc3"]
WINDOWS_PATHS = ["C:\\Users\\admin\\prov.json", "D:\\keys\\new\\k", "\\\\server\\share\\tab", "C:\\temp\\",
                 "C:\\ABCDE", "C:\\u0041\\b", "C:\\fIELD\\5"]
# Text and paths that mean something to CMake or a shell, in file names.
PATH_PIECES = [" ", ";", "${x}", "${}", "[[", "]]", "#", '"', "'", "\\", "$", "\u00e9", "a b", "*", "\\;"]


def member_index(members, wanted):
    """The index of the member named wanted (however spelt), or any."""
    for i, (name, _) in enumerate(members):
        try:
            if json.loads(name) == wanted:
                return i
        except ValueError:
            continue
    return 0


def malformed_value(rng, members):
    i = rng.randrange(len(members))
    members[i] = (members[i][0], rng.choice(MALFORMED))
    return members


def nested_fault(rng, members):
    """A value nested, faults inside it, another fault after it now and then."""
    i = rng.randrange(len(members))
    depth = rng.choice([0, 0, 1, 3])
    members[i] = (members[i][0], "[" * depth + rng.choice(NESTED) + "]" * depth)
    if rng.random() < 0.3:
        members.insert(i + 1, rng.choice([('"id1"', "1."), ('"idx"', "1"), ('"id2"', '"\\u0000"'), ("id3", "2")]))
    return members


def pasted_key(rng, members):
    """The key as other tools write it: a UUID, a C array, base64, spaced or prefixed hex."""
    key = bytes(rng.randrange(256) for _ in range(16))
    uuid = "%s-%s-%s-%s-%s" % tuple(key.hex()[a:b] for a, b in ((0, 8), (8, 12), (12, 16), (16, 20), (20, 32)))
    c_array = "{" + ", ".join("0x%02x" % b for b in key) + "}"
    value = rng.choice(['"%s"' % uuid, '"{%s}"' % uuid.upper(), c_array, '"%s"' % c_array,
                        "[" + ", ".join(str(b) for b in key) + "]", '"%s"' % base64.b64encode(key).decode(),
                        '"%s"' % " ".join("%02x" % b for b in key), '"0x%s"' % key.hex(), '"%s"' % key.hex().upper()])
    members[member_index(members, "hash_key")] = ('"hash_key"', value)
    return members


def windows_path(rng, members):
    """A Windows path pasted into a value or a name, its backslashes as typed or escaped."""
    path = rng.choice(WINDOWS_PATHS)
    text = '"' + (path.replace("\\", "\\\\") if rng.random() < 0.5 else path) + '"'
    i = rng.randrange(len(members))
    if rng.random() < 0.8:
        members[i] = (members[i][0], text)
    else:
        members.insert(i, (text, "1"))
    return members


def several_faults(rng, members):
    for _ in range(rng.randint(2, 4)):
        mutate = rng.choice([mutate_token, mutate_escape, malformed_value, nested_fault, pasted_key,
                             windows_path, cmake_text])
        members = mutate(rng, members)
    return members


def lines(members):
    """One member a line, LF line ends."""
    return "{\n" + ",\n".join("  %s: %s" % member for member in members) + "\n}\n"


def mixed_ends(rng, text):
    return "".join(rng.choice(["\n", "\r\n", "\r", "\n\r"]) if c == "\n" else c for c in text)


def merge_or_diff(rng, text):
    """Merge-conflict markers around a line, or a diff's prefixes and header."""
    rows = text.split("\n")
    if rng.random() < 0.5:
        at = rng.randrange(len(rows))
        theirs = rows[at].replace('"', "'") if rng.random() < 0.5 else rows[at]
        rows[at:at + 1] = ["<<<<<<< HEAD", rows[at], "=======", theirs, ">>>>>>> provisioning"]
    else:
        mark = rng.choice(["+", " ", "-", None])
        rows = [(mark or rng.choice("+- ")) + row for row in rows]
        if rng.random() < 0.5:
            rows[:0] = ["--- a/product.json", "+++ b/product.json", "@@ -1,10 +1,10 @@"]
    return "\n".join(rows)


def dos_tail(rng, data):
    """A DOS end-of-file byte, NUL padding, or both, after the text or in it."""
    tail = rng.choice([b"\x1a", b"\r\n\x1a", b"\x1a" * 7, b"\0" * rng.randint(1, 512), b"\x1a" + b"\0" * 127])
    at = len(data) if rng.random() < 0.8 else rng.randrange(len(data) + 1)
    return data[:at] + tail + data[at:]


def utf8_edge(rng, data):
    """A character at the edge of a UTF-8 byte range, most often inside a string."""
    quotes = [m.end() for m in re.finditer(b'"', data)]
    at = rng.choice(quotes) if quotes and rng.random() < 0.8 else rng.randrange(len(data) + 1)
    piece = rng.choice(UTF8_EDGES)
    drop = rng.choice([0, 0, 1, 2])
    return data[:at] + piece + data[at + drop:]


def path_setup(rng):
    """What stands at the reader's path: a folder, a FIFO, a symbolic-link
    loop, a chain of links (the system follows 40), a dangling link, a link
    to a folder; or a regular file whose name holds odd text."""
    kind = rng.choice(["dir", "fifo", "loop", "chain", "dangling", "dir-link", "odd", "odd"])
    if kind == "chain":
        return kind, rng.choice([1, 2, 39, 40, 41, 60])
    if kind == "odd":
        return kind, "".join(rng.choice(PATH_PIECES) for _ in range(rng.randint(1, 4)))
    return kind, None


def generate_hostile(rng):
    """A file (bytes) and what stands at its path (None: the file itself)."""
    members = valid_members(rng)
    kind = rng.randrange(11)
    mutate = {0: several_faults, 1: nested_fault, 2: malformed_value, 3: pasted_key, 4: windows_path}
    if kind in mutate:
        members = mutate[kind](rng, members)
    text = lines(members) if kind in (5, 6, 7) else compose(rng, members)
    if kind == 6:
        text = mixed_ends(rng, text)
    elif kind == 7:
        text = merge_or_diff(rng, text)
    data = text.encode("utf-8")
    if kind == 0 and rng.random() < 0.3:
        data = mutate_bytes(rng, data)
    elif kind == 5:
        data = data[:rng.randrange(len(data) + 1)]
    elif kind == 8:
        data = dos_tail(rng, data)
    elif kind == 9:
        data = utf8_edge(rng, data)
    setup = path_setup(rng) if kind == 10 else None
    if setup and rng.random() < 0.5:
        data = generate(rng)
    return data, setup


# The reader -------------------------------------------------------------

DEFINE = re.compile(r"#define CUSIF_PROV_(\w+) (.*)")
HEX_RUN = re.compile(r"[0-9a-fA-F]{6,}")


def run_reader(cmake, reader, path, header):
    """The reader's exit code (None when it hangs), output, values (when
    it accepts) and time."""
    if os.path.exists(header):
        os.remove(header)
    start = time.monotonic()
    try:
        done = subprocess.run([cmake, "-DCUSINFO_PROVISIONING=" + path, "-DCUSINFO_HEADER=" + header,
                               "-P", reader], capture_output=True, encoding="utf-8", errors="replace", timeout=60)
    except subprocess.TimeoutExpired:
        return None, "the reader did not end within 60 s", None, time.monotonic() - start
    seconds = time.monotonic() - start
    values = None
    if done.returncode == 0:
        values = {}
        with open(header, encoding="ascii") as generated:
            for line in generated:
                match = DEFINE.match(line)
                if match:
                    values[match.group(1).lower()] = match.group(2)
    return done.returncode, done.stdout + done.stderr, values, seconds


def remove(paths):
    for path in paths:
        if os.path.isdir(path) and not os.path.islink(path):
            os.rmdir(path)
        elif os.path.lexists(path):
            os.remove(path)


def make_path(work, index, data, setup):
    """Puts a case at its path as setup says; returns the path and every
    name it made."""
    kind, arg = setup or (None, None)
    base = os.path.join(work, "case-%d" % index)
    path = base + (arg if kind == "odd" else "") + ".json"
    links = ["%s.link-%d" % (base, k) for k in range(1, arg)] if kind == "chain" else []
    made = links + [base + ".target", base + ".loop", base + ".dir", path]
    remove(made)
    if kind == "dir":
        os.mkdir(path)
    elif kind == "fifo":
        os.mkfifo(path)
    elif kind == "loop":
        os.symlink(os.path.basename(path), base + ".loop")
        os.symlink(os.path.basename(base + ".loop"), path)
    elif kind == "dangling":
        os.symlink(os.path.basename(base + ".missing"), path)
    elif kind == "dir-link":
        os.mkdir(base + ".dir")
        os.symlink(os.path.basename(base + ".dir"), path)
    elif kind == "chain":
        # The path is the last of arg links, each to the one before it, the first to the file.
        target = base + ".target"
        with open(target, "wb") as out:
            out.write(data)
        for link in links + [path]:
            os.symlink(os.path.basename(target), link)
            target = link
    else:
        with open(path, "wb") as out:
            out.write(data)
    return path, made


def header_value(name, value):
    """A value of the oracle's as the generated header writes it."""
    if name.startswith("id"):
        return str(value)
    return ", ".join("0x%02x" % b for b in value)


def check(index, case, cmake, reader, work):
    """Returns a list of findings for one case (empty when it agrees),
    whether the oracle accepts it, and the reader's time."""
    data, setup = case
    path, made = make_path(work, index, data, setup)
    header = os.path.join(work, "case-%d" % index, "CusInfoProvisioning.h")
    try:
        expected = path_oracle(setup, data)
        why = None
    except Refused as refusal:
        expected = None
        why = refusal
    code, output, values, seconds = run_reader(cmake, reader, path, header)
    flat = " ".join(output.split())
    findings = []
    if code is None:
        findings.append(output)
    elif expected is not None and code != 0:
        findings.append("the oracle accepts it, the reader refuses it: " + flat[:300])
    elif expected is None and code == 0:
        findings.append("the oracle refuses it (%s), the reader accepts it" % why)
    elif expected is not None:
        for name in MEMBERS:
            # Hex as the file spells it: compared without case.
            if (values.get(name) or "").lower() != header_value(name, expected[name]):
                findings.append("%s: the reader wrote %r" % (name, values.get(name)))
        if output:
            findings.append("an accepted file printed: " + flat[:300])
    else:
        message = flat.split("Call Stack")[0]
        # As the message is flattened: a blank in the path may have been a line break.
        prefix = " ".join(("Provisioning file %s:" % path).split()) + " "
        if prefix not in message:
            findings.append("not the reader's own message: " + message[:300])
        else:
            said = message.split(prefix, 1)[1]
            if not re.match(why.expected, said):
                findings.append("the oracle expects %r (%s), the reader says: %s" % (why.expected, why, said[:300]))
            if HEX_RUN.search(said):
                findings.append("a run of hex digits in the message: " + said[:300])
    if not findings:
        remove(made)
    return findings, expected is not None, seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reader", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=2000, help="files of the first generator's classes")
    parser.add_argument("--hostile", type=int, default=1000, help="cases of the hostile generator's classes")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    # The system's limit of 40 links counts those in the folder's path too.
    args.work = os.path.realpath(args.work)
    rng = random.Random(args.seed)
    cases = [(generate(rng), None) for _ in range(args.count)]
    cases += [generate_hostile(rng) for _ in range(args.hostile)]
    # Python's json reads nesting by recursion (in the pool's threads).
    sys.setrecursionlimit(100000)
    threading.stack_size(64 << 20)
    accepted = 0
    failed = 0
    times = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(check, i, case, args.cmake, args.reader, args.work)
                   for i, case in enumerate(cases)]
        for i, future in enumerate(futures):
            findings, valid, seconds = future.result()
            accepted += valid
            times.append((seconds, i))
            if findings:
                failed += 1
                for finding in findings:
                    print("FAIL: case-%d: %s" % (i, finding))
    slowest, which = max(times)
    print("differential (seed %d): %d cases (%d hostile), %d valid by the oracle"
          % (args.seed, len(cases), args.hostile, accepted))
    print("the reader's time a case (%d jobs): median %.3f s, slowest %.3f s (case-%d)"
          % (args.jobs, statistics.median(t for t, _ in times), slowest, which))
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
