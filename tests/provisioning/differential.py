#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
"""Differential test of the provisioning reader.

Generates provisioning files (valid ones, byte and token mutations, escapes
in every spelling, numbers at and around the limits, sizes around the limit)
and runs each through the reader (cmake -P) and through an oracle: Python's
json module plus the rules docs/provisioning.md states. The verdicts must agree, an
accepted file's values must equal the oracle's, and a refusal must come from
the reader, name a member or a position, and show no key material.

  differential.py --reader cmake/CusInfoProvisioning.cmake --work DIR [--seed N] [--count N]
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import subprocess
import sys

MEMBERS = ["id1", "id2", "id3", "field5", "field6", "field7", "field8", "hash_key"]
MAX_BYTES = 8192
FIELD_NAMES = ['"field5"', '"field6"', '"field7"', '"field8"']
PRINTABLE = "".join(chr(c) for c in range(0x20, 0x7F))


class Refused(Exception):
    pass


# The oracle ------------------------------------------------------------

class JsonInt(str):
    """An integer as written, so that -0 is not taken for 0."""


class JsonFloat(str):
    """A number with a fraction or an exponent, as written."""


def _pairs(pairs):
    names = [name for name, _ in pairs]
    if len(set(names)) != len(names):
        raise Refused("a name given twice")
    return dict(pairs)


def _no_constant(name):
    raise Refused("not JSON: " + name)


def oracle(data):
    """The values a correct reader takes from data, or Refused."""
    if len(data) > MAX_BYTES:
        raise Refused("too large")
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        raise Refused("not UTF-8")
    if "\0" in text:
        raise Refused("a NUL byte")
    if text.startswith("\ufeff"):
        text = text[1:]
    try:
        value = json.loads(text, object_pairs_hook=_pairs, parse_int=JsonInt,
                           parse_float=JsonFloat, parse_constant=_no_constant)
    except json.JSONDecodeError:
        raise Refused("not JSON")
    if not isinstance(value, dict):
        raise Refused("not an object")
    for name in value:
        if name not in MEMBERS:
            raise Refused("an unknown member")
    values = {}
    for name in MEMBERS:
        if name not in value:
            raise Refused(name + " missing")
        values[name] = member_value(name, value[name])
    return values


def member_value(name, value):
    if isinstance(value, (dict, list, bool)) or value is None or isinstance(value, JsonFloat):
        raise Refused(name + " of the wrong type")
    if any(0xD800 <= ord(c) <= 0xDFFF for c in value):
        raise Refused(name + " holds a surrogate")
    if name.startswith("id"):
        if isinstance(value, JsonInt):
            if not re.fullmatch(r"[0-9]+", value) or int(value) > 65535:
                raise Refused(name + " out of range")
            return int(value)
        match = re.fullmatch(r"(0[xX])?([0-9a-fA-F]{1,4})", value)
        if not match:
            raise Refused(name + " not hex")
        return int(match.group(2), 16)
    if isinstance(value, JsonInt):
        raise Refused(name + " is a number")
    if name == "hash_key":
        if not re.fullmatch(r"[0-9a-fA-F]{32}", value):
            raise Refused("hash_key not 32 hex digits")
        return bytes.fromhex(value)
    if len(value) != 8 or any(c not in PRINTABLE for c in value):
        raise Refused(name + " not 8 printable characters")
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
         b"\xef\xbb\xbf", b"\xc3\xa9", b"\t", b"\x1f", b"\x7f", b"{", b"}", b"[", b"]", b":",
         b",", b'"', b"\\", b" ", b"\r\n", b"/", b"a", b"0", b";", b"\\;"]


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


def blank(rng):
    return rng.choice(["", "", " ", "  ", "\n", "\r\n", "\t", " \n  "])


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
    """members: list of (name text, value text)."""
    inner = ",".join(blank(rng) + n + blank(rng) + ":" + blank(rng) + v + blank(rng) for n, v in members)
    text = blank(rng) + "{" + inner + blank(rng) + "}" + blank(rng)
    if rng.random() < 0.1:
        text = "\ufeff" + text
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
    kind = rng.randrange(13)  # 0 and 10 to 12: valid as generated
    if kind == 1:
        members = mutate_token(rng, members)
    elif kind in (2, 3, 4):
        for _ in range(rng.randint(1, 2)):
            members = mutate_escape(rng, members)
    elif kind == 5:
        members = mutate_token(rng, mutate_escape(rng, members))
    data = compose(rng, members).encode("utf-8")
    if kind in (6, 7):
        data = mutate_bytes(rng, data)
    elif kind == 8:
        data = sized(rng, data)
    elif kind == 9 and rng.random() < 0.3:
        data = rng.choice([b"", b" ", b"[]", b"{}", b'"x"', b"1", b"\xef\xbb\xbf", b"{\"id1\":1}"])
    return data


# The reader -------------------------------------------------------------

DEFINE = re.compile(r"#define CUSIF_PROV_(\w+) (.*)")
POSITION = re.compile(r"line [0-9]+, column [0-9]+")
NAMED = re.compile(r"(?:^|: )(id1|id2|id3|field5|field6|field7|field8|hash_key) ")
HEX_RUN = re.compile(r"[0-9a-fA-F]{6,}")


def run_reader(cmake, reader, path, header):
    if os.path.exists(header):
        os.remove(header)
    done = subprocess.run([cmake, "-DCUSINFO_PROVISIONING=" + path, "-DCUSINFO_HEADER=" + header,
                           "-P", reader], capture_output=True, text=True, errors="replace", timeout=60)
    values = None
    if done.returncode == 0:
        values = {}
        with open(header, encoding="ascii") as generated:
            for line in generated:
                match = DEFINE.match(line)
                if match:
                    values[match.group(1).lower()] = match.group(2)
    return done.returncode, done.stdout + done.stderr, values


def header_value(name, value):
    """A value of the oracle's as the generated header writes it."""
    if name.startswith("id"):
        return str(value)
    return ", ".join("0x%02x" % b for b in value)


def check(index, data, cmake, reader, work):
    """Returns a list of findings for one file (empty when it agrees)."""
    path = os.path.join(work, "case-%d.json" % index)
    header = os.path.join(work, "case-%d" % index, "CusInfoProvisioning.h")
    with open(path, "wb") as out:
        out.write(data)
    try:
        expected = oracle(data)
        why = None
    except Refused as refusal:
        expected = None
        why = str(refusal)
    code, output, values = run_reader(cmake, reader, path, header)
    flat = " ".join(output.split())
    findings = []
    if expected is not None and code != 0:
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
        prefix = "Provisioning file %s: " % path
        if prefix not in message:
            findings.append("not the reader's own message: " + message[:300])
        else:
            said = message.split(prefix, 1)[1]
            if not (POSITION.search(said) or NAMED.search(": " + said) or "larger than 8192 bytes" in said):
                findings.append("names no member and no position: " + said[:300])
            if HEX_RUN.search(said):
                findings.append("a run of hex digits in the message: " + said[:300])
    if not findings:
        os.remove(path)
    return findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--reader", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--cmake", default="cmake")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    rng = random.Random(args.seed)
    files = [generate(rng) for _ in range(args.count)]
    accepted = 0
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(check, i, data, args.cmake, args.reader, args.work)
                   for i, data in enumerate(files)]
        for i, future in enumerate(futures):
            findings = future.result()
            try:
                oracle(files[i])
                accepted += 1
            except Refused:
                pass
            if findings:
                failed += 1
                for finding in findings:
                    print("FAIL: case-%d.json: %s" % (i, finding))
    print("differential (seed %d): %d files, %d valid by the oracle" % (args.seed, args.count, accepted))
    print("%d passed, %d failed" % (args.count - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
