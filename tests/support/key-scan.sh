# shellcheck shell=bash
# shellcheck source-path=SCRIPTDIR
# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
# Key material where git does not look, and finding it again in whatever a
# tool copied or packed. Sourced (after key.sh's helpers, which it sources).
# Scratch folders holding the key are made in KEY_WORK (default: the
# current folder), owner-only, never in $TMPDIR.
#   key_seed CHECKOUT [FIXTURE]
#       makes a product of its own key (FIXTURE's values, default
#       tests/provisioning/fixture.json) and leaves its key material in every
#       kind of place beside what git tracks in the git checkout CHECKOUT
#       (KEY_SEED_PLACES, relative to it); prints the key (lower-case hex).
#       The product build tree's library stands at KEY_SEED_LIBRARY.
#   key_scan TREE KEY
#       prints each file below TREE (or TREE itself, a file) that holds the
#       key KEY (hex): its 16 bytes, its hex digits in any case or its byte
#       list as the generated header writes it ("0x0a, 0xB1, ..."); and
#       likewise each member of every archive there, unpacked (tar and its
#       compressions, .deb and .ddeb, .dsc through dpkg-source -x, .zip,
#       single .gz/.xz/.bz2/.zst files), and of archives in those, as
#       "ARCHIVE: MEMBER". Sorted; status 1, saying why, when it cannot read
#       a file or unpack an archive.

# shellcheck source=key.sh
. "$(dirname "${BASH_SOURCE[0]}")/key.sh"

# One of each kind of place: product files untracked at the top and excluded
# (.git/info/exclude) in a folder; a product build tree of another name than
# build/, at depth, with cpack's staging and archives; the staging and
# debhelper's folder an earlier package build left in debian/; a second
# checkout inside, with its own build tree and the package it built beside
# it. As key_scan names them.
key_seed_version=$(bash "$(dirname "${BASH_SOURCE[0]}")/../../scripts/version.sh" \
  "$(dirname "${BASH_SOURCE[0]}")/../../CMakeLists.txt")
# shellcheck disable=SC2034 # for the scripts that source this file
KEY_SEED_PLACES=(
  product-x.json
  secure/product-x.json
  work/products/x/cusinfo-provisioning/CusInfoProvisioning.h
  work/products/x/libcusinfo.so
  "work/products/x/_CPack_Packages/Linux/TGZ/libcusinfo-$key_seed_version-Linux/Runtime/lib/libcusinfo.so"
  "work/products/x/packages/libcusinfo-$key_seed_version-Linux-Runtime.tar.gz: lib/libcusinfo.so"
  debian/libcusinfo/usr/lib/x86_64-linux-gnu/libcusinfo.so
  debian/.debhelper/libcusinfo/dbgsym-root/usr/lib/debug/.build-id/00/cusinfo.debug
  vendor/libcusinfo/out/cusinfo-provisioning/CusInfoProvisioning.h
  vendor/libcusinfo/out/libcusinfo.so
  "vendor/libcusinfo_${key_seed_version}_amd64.deb: usr/lib/x86_64-linux-gnu/libcusinfo.so"
)
# shellcheck disable=SC2034
KEY_SEED_LIBRARY=work/products/x/libcusinfo.so

key_seed() {
  local checkout=$1 fixture=${2:-$(dirname "${BASH_SOURCE[0]}")/../provisioning/fixture.json}
  local key upper tree=work/products/x staged
  if [[ ! -d "$checkout/.git" || ! -f "$fixture" ]]; then
    echo "key_seed: $checkout is no git checkout, or there is no file $fixture" >&2
    return 1
  fi
  key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  upper=$(tr a-f A-F <<<"$key")
  mkdir -p "$checkout/secure" "$checkout/$tree" &&
    sed "s/\"hash_key\" *: *\"[^\"]*\"/\"hash_key\": \"$key\"/" "$fixture" >"$checkout/product-x.json" &&
    sed "s/\"hash_key\" *: *\"[^\"]*\"/\"hash_key\": \"$upper\"/" "$fixture" >"$checkout/secure/product-x.json" &&
    echo /secure/ >>"$checkout/.git/info/exclude" || return 1
  # The upper-case file, so that the generated header writes upper-case bytes.
  if ! { cmake -S "$checkout" -B "$checkout/$tree" -DCUSINFO_BUILD_TESTS=OFF \
    "-DCUSINFO_PROVISIONING=$checkout/secure/product-x.json" &&
    cmake --build "$checkout/$tree" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" &&
    (cd "$checkout/$tree" && cpack); } >"$checkout/$tree.log" 2>&1; then
    cat "$checkout/$tree.log" >&2
    echo "key_seed: the product build in $checkout/$tree failed" >&2
    return 1
  fi
  rm -f "$checkout/$tree.log"
  # What dh_auto_install and dh_strip leave: the staged library, and its
  # debug file's folder (a copy that holds the key, as an unsplit one would).
  staged=$checkout/debian/libcusinfo/usr/lib/x86_64-linux-gnu
  mkdir -p "$staged" "$checkout/debian/.debhelper/libcusinfo/dbgsym-root/usr/lib/debug/.build-id/00" &&
    cp "$checkout/$tree/libcusinfo.so" "$staged/" &&
    cp "$checkout/$tree/libcusinfo.so" "$checkout/debian/.debhelper/libcusinfo/dbgsym-root/usr/lib/debug/.build-id/00/cusinfo.debug" &&
    echo "misc:Depends=" >"$checkout/debian/libcusinfo.substvars" &&
    touch "$checkout/debian/debhelper-build-stamp" || return 1
  # A second checkout, of the same commits, with a build tree of its own,
  # and the library's package it built (dpkg-buildpackage writes it beside).
  local deb="$checkout/vendor/deb"
  scratch_git clone -q "$checkout" "$checkout/vendor/libcusinfo" &&
    cp -a "$checkout/$tree" "$checkout/vendor/libcusinfo/out" &&
    mkdir -m 0755 "$deb" "$deb/DEBIAN" && mkdir -p "$deb/usr/lib/x86_64-linux-gnu" && cp "$checkout/$tree/libcusinfo.so" "$deb/usr/lib/x86_64-linux-gnu/" &&
    printf '%s\n' "Package: libcusinfo" "Version: $key_seed_version" "Architecture: amd64" \
      "Maintainer: The libcusinfo developers <developers@libcusinfo.example>" "Description: the seed's" >"$deb/DEBIAN/control" &&
    dpkg-deb --root-owner-group -b "$deb" "$checkout/vendor/libcusinfo_${key_seed_version}_amd64.deb" >/dev/null &&
    rm -r "$deb" || return 1
  echo "$key"
}

# key_has_byte KEY BYTE: whether KEY (lower-case hex) holds BYTE.
key_has_byte() {
  local at
  for ((at = 0; at < ${#1}; at += 2)); do [[ "${1:at:2}" != "$2" ]] || return 0; done
  return 1
}

# key_scan_grep DIR KEY: the files below DIR that hold KEY, NUL-separated.
key_scan_grep() {
  local dir=$1 key=$2 bytes="" status=0 list="" at
  # The header's list ("0x0a, 0xb1, ..."), and the bytes as grep -P takes them.
  for ((at = 0; at < 32; at += 2)); do
    list+="${list:+, }0x${key:at:2}" bytes+="\\x${key:at:2}"
  done
  {
    LC_ALL=C grep -rlaiZF -e "$key" -e "$list" -- "$dir" || [[ $? -eq 1 ]] || status=1
    # Lines end at a newline byte (records at a zero byte with -z): a key
    # that holds both is found by its offsets, file by file.
    if ! key_has_byte "$key" 0a; then
      LC_ALL=C grep -rlaZP -e "$bytes" -- "$dir" || [[ $? -eq 1 ]] || status=1
    elif ! key_has_byte "$key" 00; then
      LC_ALL=C grep -rlazZP -e "$bytes" -- "$dir" || [[ $? -eq 1 ]] || status=1
    else
      local file
      while IFS= read -r -d '' file; do
        [[ -z "$(key_offsets "$file" "$key")" ]] || printf '%s\0' "$file"
      done < <(find "$dir" -type f -print0)
    fi
  }
  return "$status"
}

# key_unpack ARCHIVE DIR: ARCHIVE's members in the new folder DIR.
key_unpack() {
  local archive=$1 dir=$2
  case "$archive" in
    *.deb | *.ddeb | *.udeb) dpkg-deb -R "$archive" "$dir" ;;
    *.dsc) rmdir "$dir" && dpkg-source --no-check --no-copy -x "$archive" "$dir" >/dev/null ;;
    *.zip) unzip -qq "$archive" -d "$dir" ;;
    *.tar | *.tar.* | *.tgz | *.tbz2 | *.txz) tar -xf "$archive" -C "$dir" --no-same-owner ;;
    *.gz) gzip -dc -- "$archive" >"$dir/$(basename "$archive" .gz)" ;;
    *.xz) xz -dc -- "$archive" >"$dir/$(basename "$archive" .xz)" ;;
    *.bz2) bzip2 -dc -- "$archive" >"$dir/$(basename "$archive" .bz2)" ;;
    *.zst) zstd -qdc -- "$archive" >"$dir/$(basename "$archive" .zst)" ;;
  esac && chmod -R u+rwX "$dir"
}

# key_scan_in DIR KEY LABEL SCRATCH: key_scan's lines for DIR, its files
# named LABEL followed by their path below DIR.
key_scan_in() {
  local dir=$1 key=$2 label=$3 scratch=$4 file status=0 name inner
  local -a archives=()
  while IFS= read -r -d '' file; do
    printf '%s%s\n' "$label" "${file#"$dir"/}"
  done < <(key_scan_grep "$dir" "$key" || echo "key_scan: cannot read every file below $dir" >&2)
  while IFS= read -r -d '' file; do archives+=("$file"); done < <(find "$dir" -type f \( -name '*.tar' \
    -o -name '*.tar.*' -o -name '*.tgz' -o -name '*.tbz2' -o -name '*.txz' -o -name '*.deb' -o -name '*.ddeb' \
    -o -name '*.udeb' -o -name '*.dsc' -o -name '*.zip' -o -name '*.gz' -o -name '*.xz' -o -name '*.bz2' \
    -o -name '*.zst' \) -print0)
  for file in "${archives[@]}"; do
    name=${file#"$dir"/}
    inner=$(mktemp -d "$scratch/unpacked.XXXXXX") || return 1
    if ! key_unpack "$file" "$inner" 2>"$scratch/unpack.log"; then
      echo "key_scan: cannot unpack $label$name: $(head -c 300 "$scratch/unpack.log")" >&2
      status=1
      continue
    fi
    key_scan_in "$inner" "$key" "$label$name: " "$scratch" || status=1
  done
  return "$status"
}

key_scan() {
  local tree=$1 key=$2 scratch status=0 lines
  if [[ ! "$key" =~ ^[0-9a-fA-F]{32}$ || ! -e "$tree" ]]; then
    echo "key_scan: no key, or nothing at $tree" >&2
    return 1
  fi
  key=$(tr A-F a-f <<<"$key")
  scratch=$(mktemp -d "${KEY_WORK:-$PWD}/key-scan.XXXXXX") || return 1
  if [[ -d "$tree" ]]; then
    lines=$(key_scan_in "$tree" "$key" "$tree/" "$scratch" 2>"$scratch/errors") || status=1
  else
    mkdir "$scratch/file" && cp -- "$tree" "$scratch/file/" &&
      lines=$(key_scan_in "$scratch/file" "$key" "$(dirname "$tree")/" "$scratch" 2>"$scratch/errors") || status=1
  fi
  [[ ! -s "$scratch/errors" ]] || { cat "$scratch/errors" >&2; status=1; }
  rm -rf "$scratch"
  [[ -z "$lines" ]] || LC_ALL=C sort -u <<<"$lines"
  return "$status"
}
