# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
SUMMARY = "Customer-information record and hash key of the product"
DESCRIPTION = "libcusinfo.so gives host programs the product's 49-byte \
customer-information record and its 16-byte hash key, fixed when the library \
is built from a provisioning file."
SECTION = "libs"
LICENSE = "MIT"
LIC_FILES_CHKSUM = "file://LICENSE;md5=f8f2cd105f5d06c507be23e2db13f2a6"

# The source: the release tarball that scripts/release.sh makes from a
# commit (libcusinfo-<version>.tar.gz). CUSINFO_RELEASE_SITE is where it
# lies, a folder (file:///srv/releases) or the integrator's own download
# site, and CUSINFO_RELEASE_SHA256 its sha256 as release.sh prints it (a
# tarball cannot carry its own checksum). For development, Yocto's
# externalsrc builds a checkout where it lies (INHERIT += "externalsrc",
# EXTERNALSRC:pn-libcusinfo in local.conf); SRC_URI is empty then, since
# externalsrc would unpack a file:// tarball, and decodes SRC_URI before
# this recipe's checks run.
CUSINFO_RELEASE_SITE ??= ""
CUSINFO_RELEASE_SHA256 ??= ""
SRC_URI = "${@'' if d.getVar('EXTERNALSRC') or not d.getVar('CUSINFO_RELEASE_SITE') else '${CUSINFO_RELEASE_SITE}/libcusinfo-${PV}.tar.gz'}"
SRC_URI[sha256sum] = "${CUSINFO_RELEASE_SHA256}"
# No oe-workdir and oe-logs links in an external checkout: it stays as it was.
EXTERNALSRC_SYMLINKS = ""

# The product's provisioning file: an absolute path outside every layer (the
# key stays out of version control). Empty: the project's development
# values, plainly fake, with a warning in the build log.
CUSINFO_PROVISIONING ??= ""

# The device library's owner, group (made unless the image has it) and
# mode, on request: whoever can read the library can read the key.
CUSINFO_DEVICE_PERMISSIONS ??= "0"
CUSINFO_OWNER ??= "root"
CUSINFO_GROUP ??= "cusinfo"
CUSINFO_MODE ??= "0640"
CUSINFO_SET_PERMISSIONS = "${@'1' if bb.utils.to_boolean(d.getVar('CUSINFO_DEVICE_PERMISSIONS')) else ''}"

# The code needs C++11 and the __atomic built-ins: every GCC and Clang that
# oe-core builds has both.
inherit cmake pkgconfig ${@'useradd' if d.getVar('CUSINFO_SET_PERMISSIONS') else ''}

# The settings, checked at parse time by one rule with Buildroot's: a bad
# one skips the recipe with a message that names it.
python () {
    import re
    def bad(var, why):
        raise bb.parse.SkipRecipe("%s: %s" % (var, why))
    if not d.getVar('EXTERNALSRC'):
        if not d.getVar('CUSINFO_RELEASE_SITE'):
            bad('CUSINFO_RELEASE_SITE', "empty: set it to where libcusinfo-%s.tar.gz lies, or build a "
                "checkout through externalsrc (EXTERNALSRC:pn-libcusinfo)" % d.getVar('PV'))
        if '://' not in d.getVar('CUSINFO_RELEASE_SITE'):
            bad('CUSINFO_RELEASE_SITE', '"%s" is no URL (a folder: file:///srv/releases)' % d.getVar('CUSINFO_RELEASE_SITE'))
        if not re.fullmatch(r'[0-9a-f]{64}', d.getVar('CUSINFO_RELEASE_SHA256') or ''):
            bad('CUSINFO_RELEASE_SHA256', "set it to the sha256 that scripts/release.sh printed "
                "for libcusinfo-%s.tar.gz" % d.getVar('PV'))
    prov = d.getVar('CUSINFO_PROVISIONING')
    if prov:
        real = os.path.realpath(prov)
        if not os.path.isabs(prov):
            bad('CUSINFO_PROVISIONING', "%s is no absolute path" % prov)
        # bitbake's file checksums take a colon for a separator.
        if ':' in prov:
            bad('CUSINFO_PROVISIONING', "%s holds a colon" % prov)
        if not os.path.isfile(real) or not os.access(real, os.R_OK):
            bad('CUSINFO_PROVISIONING', "%s is no readable regular file" % prov)
        for layer in (d.getVar('BBLAYERS') or '').split():
            layer = os.path.realpath(layer)
            if real == layer or real.startswith(layer + os.sep):
                bad('CUSINFO_PROVISIONING', "%s lies in the layer %s: keep the key out of version "
                    "control" % (prov, layer))
    if d.getVar('CUSINFO_SET_PERMISSIONS'):
        for var in ('CUSINFO_OWNER', 'CUSINFO_GROUP'):
            if not re.fullmatch(r'[a-z_][a-z0-9_-]{0,31}', d.getVar(var) or ''):
                bad(var, '"%s" is no user or group name ([a-z_][a-z0-9_-]*, at most 32 characters)'
                    % (d.getVar(var) or ''))
        if not re.fullmatch(r'0?[0-7]{3}', d.getVar('CUSINFO_MODE') or ''):
            bad('CUSINFO_MODE', '"%s" is no mode such as 0640 (three octal digits, no set-id or sticky bit)'
                % (d.getVar('CUSINFO_MODE') or ''))
}

# The provisioning file in the configure task's checksum, so an edited file
# reconfigures and rebuilds: added once every anonymous function has run,
# externalsrc's too (which sets that flag), whether local.conf or a
# bbappend (devtool's) inherits it.
addhandler cusinfo_provisioning_checksum
cusinfo_provisioning_checksum[eventmask] = "bb.event.RecipeTaskPreProcess"
python cusinfo_provisioning_checksum() {
    if e.data.getVar('CUSINFO_PROVISIONING'):
        e.data.appendVarFlag('do_configure', 'file-checksums', ' %s:True' % e.data.getVar('CUSINFO_PROVISIONING'))
}

# Before the build: the owner, once the recipe's sysroot holds the users the
# image gets (base-passwd's, those of the recipes in USERADD_DEPENDS); the
# warning for the development values.
cusinfo_check_configure() {
    if [ -n "${CUSINFO_SET_PERMISSIONS}" ] && [ "${CUSINFO_OWNER}" != root ] &&
        ! cut -d: -f1 '${RECIPE_SYSROOT}${sysconfdir}/passwd' | grep -qxF '${CUSINFO_OWNER}'; then
        bbfatal "CUSINFO_OWNER: no user ${CUSINFO_OWNER} in the image: root, a user of base-passwd, or one that a recipe in USERADD_DEPENDS makes"
    fi
    if [ -z "${CUSINFO_PROVISIONING}" ]; then
        bbwarn "CUSINFO_PROVISIONING is empty: libcusinfo gets the development values (provisioning/development.json), not a product's"
    fi
}
do_configure[prefuncs] += "cusinfo_check_configure"

# A file:// tarball is not checked by the fetcher: its sha256 is checked here.
python cusinfo_check_tarball() {
    import hashlib
    fetcher = bb.fetch2.Fetch([], d)
    for url in fetcher.urls:
        path = fetcher.localpath(url)
        with open(path, 'rb') as f:
            got = hashlib.sha256(f.read()).hexdigest()
        want = d.getVarFlag('SRC_URI', 'sha256sum')
        if got != want:
            bb.fatal("%s: sha256 %s, the recipe wants %s" % (path, got, want))
}
do_unpack[prefuncs] += "cusinfo_check_tarball"

EXTRA_OECMAKE = "-DCUSINFO_BUILD_TESTS=OFF -DCUSINFO_INSTALL_TOOL=ON \
    ${@"'-DCUSINFO_PROVISIONING=%s'" % d.getVar('CUSINFO_PROVISIONING') if d.getVar('CUSINFO_PROVISIONING') else ''}"

# What other recipes and SDKs link against: a library with the same soname,
# exports and ABI, and no product values (the Link component). It goes into
# the sysroot in the product library's place, and into libcusinfo-link at a
# path of its own, for the standard SDK (classes-recipe/cusinfo-sdk.bbclass).
# That copy stays out of the sysroot, which has the library already.
CUSINFO_LINK_ROOT = "${WORKDIR}/cusinfo-link"
do_install[cleandirs] += "${CUSINFO_LINK_ROOT}"
do_install:append() {
    DESTDIR='${CUSINFO_LINK_ROOT}' cmake --install '${B}' --component Link
    install -d -m 0755 '${D}${libdir}/cusinfo-link'
    install -m 0755 '${CUSINFO_LINK_ROOT}${libdir}/libcusinfo.so' '${D}${libdir}/cusinfo-link/libcusinfo.so'
    if [ -n "${CUSINFO_SET_PERMISSIONS}" ]; then
        chown '${CUSINFO_OWNER}:${CUSINFO_GROUP}' '${D}${libdir}/libcusinfo.so'
        chmod '${CUSINFO_MODE}' '${D}${libdir}/libcusinfo.so'
    fi
}
SYSROOT_DIRS_IGNORE += "${libdir}/cusinfo-link"
sysroot_stage_all:append() {
    install -m 0644 '${CUSINFO_LINK_ROOT}${libdir}/libcusinfo.so' '${SYSROOT_DESTDIR}${libdir}/libcusinfo.so'
}

USERADD_PACKAGES = "${PN}"
GROUPADD_PARAM:${PN} = "--system ${CUSINFO_GROUP}"

# The packages: the library alone in ${PN} (its soname has no version, so by
# Yocto's defaults it would go to -dev as a development link and leave ${PN}
# empty; as a file, not a link, it trips no QA check); the tool, which prints
# the key, in -bin, as oe-core names a library's programs; the link library
# in -link. No image takes those two unless named, and no program's
# dependencies lead to -link (libraries are looked up in ${libdir}).
PACKAGE_BEFORE_PN = "${PN}-bin ${PN}-link"
FILES_SOLIBSDEV = ""
FILES:${PN} = "${libdir}/libcusinfo.so"
FILES:${PN}-bin = "${bindir}/cusinfo"
FILES:${PN}-link = "${libdir}/cusinfo-link/libcusinfo.so"
