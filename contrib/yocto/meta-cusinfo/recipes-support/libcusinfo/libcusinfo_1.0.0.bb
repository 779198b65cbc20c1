# SPDX-FileCopyrightText: 2026 The libcusinfo developers
# SPDX-License-Identifier: MIT
SUMMARY = "Customer-information record and hash key of the product"
DESCRIPTION = "libcusinfo.so gives host programs the product's 49-byte \
customer-information record and its 16-byte hash key, fixed when the library \
is built from a provisioning file."
SECTION = "libs"
LICENSE = "MIT"
LIC_FILES_CHKSUM = "file://LICENSE;md5=f8f2cd105f5d06c507be23e2db13f2a6"

# The source. For products, the release tarball that scripts/release.sh
# makes from a commit (libcusinfo-<version>.tar.gz): CUSINFO_RELEASE_SITE is
# where it lies, a folder (file:///srv/releases) or the integrator's own
# download site, and CUSINFO_RELEASE_SHA256 its sha256 as release.sh prints
# it (a tarball cannot carry its own checksum). For development, CUSINFO_CHECKOUT
# names a checkout of the project, built where it lies (externalsrc) with
# its working-tree files; its build trees are left alone.
CUSINFO_RELEASE_SITE ??= ""
CUSINFO_RELEASE_SHA256 ??= ""
CUSINFO_CHECKOUT ??= ""
SRC_URI = "${CUSINFO_RELEASE_SITE}/libcusinfo-${PV}.tar.gz"
SRC_URI[sha256sum] = "${CUSINFO_RELEASE_SHA256}"
inherit ${@'externalsrc' if d.getVar('CUSINFO_CHECKOUT') else ''}
EXTERNALSRC = "${CUSINFO_CHECKOUT}"
# No oe-workdir and oe-logs links in the checkout: it stays as it was.
EXTERNALSRC_SYMLINKS = ""

# The product's provisioning file: an absolute path outside every layer (the
# key stays out of version control). Empty: the project's development
# values, plainly fake, with a warning in the build log. Its contents are in
# the configure task's checksum, so an edited file reconfigures and rebuilds.
CUSINFO_PROVISIONING ??= ""
do_configure[file-checksums] += "${@'%s:True' % d.getVar('CUSINFO_PROVISIONING') if d.getVar('CUSINFO_PROVISIONING') else ''}"

# The device library's owner, group (made when the image has none) and mode,
# on request: whoever can read the library can read the key.
CUSINFO_DEVICE_PERMISSIONS ??= "0"
CUSINFO_OWNER ??= "root"
CUSINFO_GROUP ??= "cusinfo"
CUSINFO_MODE ??= "0640"
CUSINFO_SET_PERMISSIONS = "${@'1' if bb.utils.to_boolean(d.getVar('CUSINFO_DEVICE_PERMISSIONS')) else ''}"
CUSINFO_NEW_GROUP = "${@'1' if d.getVar('CUSINFO_SET_PERMISSIONS') and d.getVar('CUSINFO_GROUP') != 'root' else ''}"

inherit cmake pkgconfig ${@'useradd' if d.getVar('CUSINFO_NEW_GROUP') else ''}

python () {
    import re
    checkout = d.getVar('CUSINFO_CHECKOUT')
    if not checkout and not d.getVar('CUSINFO_RELEASE_SITE'):
        raise bb.parse.SkipRecipe("set CUSINFO_RELEASE_SITE to where libcusinfo-%s.tar.gz lies, "
                                  "or CUSINFO_CHECKOUT to a checkout of libcusinfo" % d.getVar('PV'))
    if not checkout and not re.fullmatch(r'[0-9a-f]{64}', d.getVar('CUSINFO_RELEASE_SHA256') or ''):
        raise bb.parse.SkipRecipe("set CUSINFO_RELEASE_SHA256 to the sha256 that scripts/release.sh printed "
                                  "for libcusinfo-%s.tar.gz" % d.getVar('PV'))
    if checkout and not os.path.isfile(os.path.join(checkout, 'src', 'CusInfo.cpp')):
        raise bb.parse.SkipRecipe("CUSINFO_CHECKOUT: %s is no checkout of libcusinfo" % checkout)
    if checkout:
        # externalsrc keeps file:// entries: the tarball is not fetched.
        d.setVar('SRC_URI', '')
    prov = d.getVar('CUSINFO_PROVISIONING')
    if prov:
        if not os.path.isabs(prov):
            raise bb.parse.SkipRecipe("CUSINFO_PROVISIONING must be an absolute path: %s" % prov)
        # bitbake's file checksums take a colon for a separator.
        if ':' in prov:
            raise bb.parse.SkipRecipe("CUSINFO_PROVISIONING must not hold a colon: %s" % prov)
        real = os.path.realpath(prov)
        for layer in (d.getVar('BBLAYERS') or '').split():
            if real.startswith(os.path.realpath(layer) + os.sep):
                raise bb.parse.SkipRecipe("CUSINFO_PROVISIONING lies in the layer %s: keep the key out of "
                                          "version control" % layer)
        if not os.path.isfile(prov):
            raise bb.parse.SkipRecipe("CUSINFO_PROVISIONING: %s does not exist" % prov)
    if d.getVar('CUSINFO_SET_PERMISSIONS'):
        for var in ('CUSINFO_OWNER', 'CUSINFO_GROUP'):
            if not re.fullmatch(r'[a-z_][a-z0-9_-]*', d.getVar(var) or ''):
                raise bb.parse.SkipRecipe("%s: not a user or group name: '%s'" % (var, d.getVar(var) or ''))
        if not re.fullmatch(r'0?[0-7]{3}', d.getVar('CUSINFO_MODE') or ''):
            raise bb.parse.SkipRecipe("CUSINFO_MODE: not an octal mode like 0640: '%s'" % (d.getVar('CUSINFO_MODE') or ''))
}

# A file:// tarball is not checked by the fetcher: its sha256 is checked here.
python cusinfo_check_tarball() {
    import hashlib
    if d.getVar('CUSINFO_CHECKOUT'):
        return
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

do_configure:prepend() {
    if [ -z "${CUSINFO_PROVISIONING}" ]; then
        bbwarn "CUSINFO_PROVISIONING is empty: libcusinfo gets the development values (provisioning/development.json), not a product's"
    fi
}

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

# The packages: the library alone in ${PN}, its development files in -dev,
# the tool (it prints the key) and the link library in packages of their own
# that no image takes unless named (no program's dependencies lead to
# libcusinfo-link: shared libraries are looked up in ${libdir}, not in its
# folder). The library's soname is libcusinfo.so, without a version:
# by Yocto's defaults an unversioned .so goes to -dev (the development link)
# and ${PN} stays empty. It is a file, not a link, so in ${PN} no QA check
# (dev-so looks for links) fires and none is skipped.
PACKAGE_BEFORE_PN = "${PN}-tool ${PN}-link"
FILES_SOLIBSDEV = ""
FILES:${PN} = "${libdir}/libcusinfo.so"
FILES:${PN}-tool = "${bindir}/cusinfo"
FILES:${PN}-link = "${libdir}/cusinfo-link/libcusinfo.so"
