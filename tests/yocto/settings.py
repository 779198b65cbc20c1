#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
"""The recipe parsed by bitbake's own parser (tinfoil) once per case, with
the build folder's configuration and a case's settings on top of it: one
configuration parse for every case, where a full bitbake run reparses every
recipe. Run in an initialised build folder (oe-init-build-env).
  settings.py RECIPE <CASES
CASES: lines WHAT|NAME=VALUE;NAME=VALUE...  Prints WHAT|parsed,
WHAT|skipped: REASON or WHAT|fails: ERROR, one line a case."""
import sys

import bb.tinfoil


def main():
    recipe = sys.argv[1]
    with bb.tinfoil.Tinfoil(output=sys.stderr) as tinfoil:
        tinfoil.prepare(config_only=True, quiet=2)
        for line in sys.stdin.read().splitlines():
            what, _, settings = line.partition('|')
            data = bb.data.createCopy(tinfoil.config_data)
            for setting in filter(None, settings.split(';')):
                name, _, value = setting.partition('=')
                data.setVar(name, value)
            # A recipe that skips itself parses; bitbake keeps the reason.
            try:
                skipped = tinfoil.parse_recipe_file(recipe, config_data=data).getVar('__SKIPPED')
                print('%s|%s' % (what, 'skipped: %s' % skipped if skipped else 'parsed'))
            except bb.tinfoil.TinfoilCommandFailed as failed:
                print('%s|fails: %s' % (what, str(failed).strip().splitlines()[-1]))
            sys.stdout.flush()


if __name__ == '__main__':
    main()
