# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# The machine's Debian archive and private apt configurations on it, for the
# tests that fetch Debian packages by name. Sourced. The machine's own apt and
# dpkg state are never touched: a private configuration has its own lists,
# status, caches and sources below a folder of the caller's.
#   cusinfo_cache [SUB]          the tests' cache folder (or SUB below it):
#                                $CUSINFO_CACHE, else $XDG_CACHE_HOME/cusinfo,
#                                else ~/.cache/cusinfo
#   apt_source ETC SUITE         "URI KEYRING" of the first enabled deb source
#                                in the apt folder ETC that serves SUITE
#   machine_release              the machine's release (its codename)
#   machine_archive              "URI KEYRING" of the source that serves the
#                                machine's own release: the archive whose other
#                                suites (bookworm, trixie) the tests use
#   MIPSEL_SUITE                 the suite the tests take mipsel packages from:
#                                Debian 12's, the last release with mipsel
#   private_apt DIR SUITE ARCH [TYPES]
#                                a private configuration in DIR for SUITE's
#                                main component of the machine's archive, for
#                                ARCH (TYPES: deb, deb-src or both; default
#                                deb); its apt options are left in PRIVATE_APT

cusinfo_cache() {
  local base=${CUSINFO_CACHE:-}
  if [[ -z "$base" ]]; then
    if [[ -n "${XDG_CACHE_HOME:-}" ]]; then
      base=$XDG_CACHE_HOME/cusinfo
    elif [[ -n "${HOME:-}" ]]; then
      base=$HOME/.cache/cusinfo
    else
      echo "cusinfo_cache: set HOME (or XDG_CACHE_HOME, or CUSINFO_CACHE): the tests keep their caches there" >&2
      return 1
    fi
  fi
  printf '%s\n' "$base${1:+/$1}"
}

# In apt's order: ETC/sources.list, then ETC/sources.list.d/ by name (deb822
# .sources files and one-line .list files); field names and yes/no values in
# any case. KEYRING is empty where there is none or the key is written inline.
apt_source() {
  local etc=$1 suite=$2 file
  for file in "$etc/sources.list" "$etc/sources.list.d/"*; do
    [[ -f "$file" ]] || continue
    case "$file" in
      *.sources)
        LC_ALL=C awk -v suite="$suite" 'BEGIN {RS = ""; FS = "\n"}
          {deb = 0; uri = ""; key = ""; served = 0; off = 0
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^#/ || $i !~ /^[A-Za-z-]+:/) continue
             name = tolower(substr($i, 1, index($i, ":") - 1))
             value = substr($i, index($i, ":") + 1)
             n = split(value, w, /[ \t]+/)
             if (w[1] == "") {for (j = 1; j < n; j++) w[j] = w[j + 1]; n--}
             if (name == "enabled" && tolower(w[1]) == "no") off = 1
             if (name == "types") for (j = 1; j <= n; j++) if (w[j] == "deb") deb = 1
             if (name == "uris") uri = w[1]
             if (name == "signed-by") key = w[1]
             if (name == "suites") for (j = 1; j <= n; j++) if (w[j] == suite) served = 1}
           if (deb && served && !off && uri != "") {print uri (key == "" ? "" : " " key); exit}}' "$file" ;;
      *.list)
        LC_ALL=C awk -v suite="$suite" '$1 != "deb" {next}
          {key = ""; i = 2
           if ($2 ~ /^\[/) {
             for (; i <= NF; i++) {
               if ($i ~ /^\[?signed-by=/) {key = $i; sub(/^\[?signed-by=/, "", key); sub(/\]$/, "", key)}
               if ($i ~ /\]$/) break}
             i++}
           if ($(i + 1) == suite) {print $i (key == "" ? "" : " " key); exit}}' "$file" ;;
    esac
  done | head -n 1
}

# shellcheck disable=SC2034 # for the scripts that source this file
MIPSEL_SUITE=bookworm

machine_release() {
  awk -F= '$1 == "VERSION_CODENAME" {gsub(/["\047]/, "", $2); print $2}' /etc/os-release
}

machine_archive() {
  local codename source
  codename=$(machine_release)
  source=$(apt_source /etc/apt "$codename")
  if [[ -z "$codename" || -z "$source" ]]; then
    echo "machine_archive: no deb source in /etc/apt/sources.list(.d) serves this machine's release (${codename:-no codename in /etc/os-release})" >&2
    return 1
  fi
  printf '%s\n' "$source"
}

PRIVATE_APT=()
private_apt() {
  local dir=$1 suite=$2 arch=$3 types=${4:-deb} source uri keyring
  source=$(machine_archive) || return 1
  read -r uri keyring <<<"$source"
  mkdir -p "$dir/state" "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/sources.list.d" \
    "$dir/preferences.d" || return 1
  [[ -f "$dir/state/status" ]] || : >"$dir/state/status"
  # Only this source: nothing an older configuration left in the folder.
  rm -f "$dir/sources.list.d/"*
  {
    printf 'Types: %s\nURIs: %s\nSuites: %s\nComponents: main\n' "$types" "$uri" "$suite"
    [[ -f "$keyring" ]] && printf 'Signed-By: %s\n' "$keyring"
  } >"$dir/sources.list.d/archive.sources"
  # shellcheck disable=SC2034 # for the scripts that source this file
  PRIVATE_APT=(-o "APT::Architecture=$arch" -o "APT::Architectures::=$arch"
    -o "Dir::State=$dir/state" -o "Dir::State::Lists=$dir/lists" -o "Dir::State::status=$dir/state/status"
    -o "Dir::Cache=$dir/cache" -o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$dir/sources.list.d"
    -o "Dir::Etc::Preferences=/dev/null" -o "Dir::Etc::PreferencesParts=$dir/preferences.d"
    -o "Debug::NoLocking=true" -o "APT::Sandbox::User=$(id -un)")
}
