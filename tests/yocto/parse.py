#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
"""Stands in for bitbake's parse of the layer's recipe, for what its
settings need: local.conf's assignments (NAME:pn-libcusinfo taken as NAME),
then the recipe's, expanded as bitbake expands them (${NAME} first, then
${@...}); then the anonymous functions in bitbake's order: those of the
classes local.conf's INHERIT names or the recipe inherits before its own
(externalsrc's part that reads SRC_URI: it decodes each entry and keeps the
file:// ones, and it sets the configure task's file checksums), the
recipe's, those of the classes a bbappend inherits (devtool's workspace:
BBAPPEND_INHERIT=externalsrc); then the recipe's handlers of
bb.event.RecipeTaskPreProcess. Prints "parsed" or "skipped: REASON", then
NAME=value for each NAME asked for (NAME[flag] for a flag, "inherit" for
the classes the recipe inherits). No bitbake is run.
    parse.py RECIPE NAMES [NAME=VALUE...]
"""
import os
import re
import sys
import types

VAR = re.compile(r"\${[a-zA-Z0-9\-_+./~:]+}")
PYTHON = re.compile(r"\${@(?:{.*?}|.)+?}")
URL = re.compile(r"(?P<type>[^:]*)://((?P<user>[^/;]+)@)?(?P<location>[^;]+)(;(?P<parm>.*))?")


class SkipRecipe(Exception):
    pass


class MalformedUrl(Exception):
    pass


def to_boolean(value):
    return str(value).lower() in ("y", "yes", "1", "true")


bb = types.SimpleNamespace(parse=types.SimpleNamespace(SkipRecipe=SkipRecipe),
                           utils=types.SimpleNamespace(to_boolean=to_boolean))


class Data:
    """The datastore, as much of bitbake's as the recipe uses."""

    def __init__(self):
        self.values, self.flags = {}, {}

    def expand(self, text):
        while "${" in text:
            old = text
            text = VAR.sub(lambda m: self.values.get(m.group()[2:-1], m.group()), text)
            text = PYTHON.sub(lambda m: str(eval(m.group()[3:-1], {"d": self, "bb": bb, "os": os})), text)
            if text == old:
                break
        return text

    def getVar(self, name, expand=True):
        value = self.values.get(name)
        return self.expand(value) if expand and value is not None else value

    def setVar(self, name, value):
        self.values[name] = value

    def getVarFlag(self, name, flag, expand=True):
        value = self.flags.get((name, flag))
        return self.expand(value) if expand and value is not None else value

    def setVarFlag(self, name, flag, value):
        self.flags[(name, flag)] = value

    def appendVarFlag(self, name, flag, value):
        self.flags[(name, flag)] = (self.flags.get((name, flag)) or "") + value


def statements(path):
    """The recipe's lines with continuations joined; a function's body as
    one statement."""
    lines, body = [], None
    with open(path, encoding="utf-8") as recipe:
        text = recipe.read().replace("\\\n", "")
    for line in text.splitlines():
        if body is not None:
            if line == "}":
                lines.append(body)
                body = None
            else:
                body[1].append(line)
        elif line.endswith("{") and "(" in line:
            body = (line, [])
        elif line.strip() and not line.startswith("#"):
            lines.append(line)
    return lines


def externalsrc_anonymous(d):
    """externalsrc.bbclass's anonymous function, the part that reads SRC_URI
    and the flag it sets."""
    if not d.getVar("EXTERNALSRC"):
        return
    local = []
    for url in (d.getVar("SRC_URI") or "").split():
        match = URL.match(url)
        if not match:
            raise MalformedUrl(url)
        if match.group("type") == "file":
            local.append(url)
    d.setVar("SRC_URI", " ".join(local))
    d.setVarFlag("do_configure", "file-checksums", "${@srctree_configure_hash_files(d)}")


def main(recipe, names, settings):
    d = Data()
    for setting in settings:
        name, value = setting.split("=", 1)
        d.setVar(name.removesuffix(":pn-libcusinfo"), value)
    d.setVar("PV", os.path.basename(recipe)[len("libcusinfo_"):-len(".bb")])
    inherits, anonymous, functions, handlers = [], [], {}, []
    assignment = re.compile(r'(?P<name>[^\s\[]+)(\[(?P<flag>[^\]]+)\])? *(?P<op>\?\?=|\?=|\+=|=) *"(?P<value>.*)"$')
    for statement in statements(recipe):
        if isinstance(statement, tuple):
            body = "\n".join(line[4:] for line in statement[1])
            named = re.fullmatch(r"python (\S+)\(\) \{", statement[0])
            if re.fullmatch(r"python \(\) \{", statement[0]):
                anonymous.append(body)
            elif named:
                functions[named.group(1)] = body
            continue
        if statement.startswith("addhandler "):
            handlers.append(statement.split()[1])
            continue
        if statement.startswith("inherit "):
            inherits += d.expand(statement[len("inherit "):]).split()
            continue
        match = assignment.match(statement)
        if not match:
            continue
        name, flag, op, value = match.group("name", "flag", "op", "value")
        old = d.getVarFlag(name, flag, False) if flag else d.getVar(name, False)
        if op in ("??=", "?=") and old is not None:
            continue
        if op == "+=":
            value = (old + " " if old else "") + value
        if flag:
            d.setVarFlag(name, flag, value)
        else:
            d.setVar(name, value)
    try:
        if "externalsrc" in (d.getVar("INHERIT") or "").split() + inherits:
            externalsrc_anonymous(d)
        for body in anonymous:
            exec(compile(body, recipe, "exec"), {"d": d, "bb": bb, "os": os})
        if "externalsrc" in (d.getVar("BBAPPEND_INHERIT") or "").split():
            externalsrc_anonymous(d)
        for name in handlers:
            if d.getVarFlag(name, "eventmask") == "bb.event.RecipeTaskPreProcess":
                exec(compile(functions[name], recipe, "exec"),
                     {"e": types.SimpleNamespace(data=d), "d": d, "bb": bb, "os": os})
        print("parsed")
    except SkipRecipe as skip:
        print("skipped: %s" % skip)
    except MalformedUrl as url:
        print("MalformedUrl: %s" % url)
    for name in names.split():
        if name == "inherit":
            print("inherit=%s" % " ".join(inherits))
        elif "[" in name:
            var, flag = name[:-1].split("[")
            print("%s=%s" % (name, (d.getVarFlag(var, flag, False) or "").strip()))
        else:
            print("%s=%s" % (name, d.getVar(name) or ""))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
